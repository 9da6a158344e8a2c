/*
 * Tests the hint mix-in Qv_ComponentWithHint and the hint bar. While a widget is hovered, the
 * mix-in writes its hint index into a non-automatable parameter slot of the store, and it writes
 * −1 on exit. The hint bar listens to the description slot and shows its value as formatted text.
 * A store preloaded with the initial values, a recording listener and synthetic enter and exit
 * events drive the tests, with no window or real mouse involved.
 */
#include "parameters/ParamData.h"
#include "qv_core/params/QvParamsManager.h"
#include "qv_gui/hints/Qv_ComponentWithHint.h"
#include "qv_gui/hints/qv_hint_bar.h"

#include <qv_test/ImageChecks.h>

#include <vector>

namespace
{
using namespace gui_toolkit_test;

constexpr int hintDescription = ParamData::naHintDescription;
constexpr int automatableParamId = ParamData::naAutomatableParamId;
constexpr int nonAutomatableParamId = ParamData::naNonAutomatableParamId;

/** A parameter store holding the internal values with their initial values. */
struct HintStore : juce::QvParamsManager
{
    // Params are added in index order, so the store's slot numbers match ParamData's indexes.
    HintStore()
    {
        for (int i = 0; i < ParamData::numNonAutomatableParams; ++i)
            addNonAutomatableParam (ParamData::getNonAutomatableInitValue (i));
    }
};

struct Recorder : juce::QvParamsManager::NonAutomatableParamListener
{
    // Keeps every delivered (id, value) pair in arrival order, so tests can compare whole
    // sequences.
    void nonAutomatableParamValueChanged (int id, juce::var value) override { heard.push_back ({ id, value }); }
    std::vector<std::pair<int, juce::var>> heard;
};

// Builds an event at (2, 2) with the component as both event component and originator, no
// modifiers, no clicks and no drag.
juce::MouseEvent mouseEventOver (juce::Component& component)
{
    const juce::Point<float> position (2.0f, 2.0f);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 0, false);
}

void hover (juce::Component& component)
{
    // Calls the handler directly, as the framework would when the pointer enters.
    component.mouseEnter (mouseEventOver (component));
}

void leave (juce::Component& component)
{
    component.mouseExit (mouseEventOver (component));
}

//==============================================================================
class HintMixIn : public ::testing::Test
{
protected:
    HintMixIn()
    {
        // Both slots are registered with noInitialValue, so the recorder hears only changes made
        // during the test. The fixture keeps the registrations, declared after the store, so
        // listening lasts the whole test and ends before the store is destroyed.
        registrations.add (store.addNonAutomatableParamListener (&recorder, automatableParamId, juce::QvParamsManager::noInitialValue));
        registrations.add (store.addNonAutomatableParamListener (&recorder, nonAutomatableParamId, juce::QvParamsManager::noInitialValue));
    }

    HintStore store;
    Recorder recorder;
    juce::QvParamsManager::Registrations registrations;
};

TEST_F (HintMixIn, publishesTheIndexWhileHoveredAndWithdrawsIt)
{
    juce::Qv_ComponentWithHint<juce::Component> first, second;
    // Each widget publishes its own index (17 or 23) into the same slot.
    first.setHintParamId (store, automatableParamId, 17);
    second.setHintParamId (store, automatableParamId, 23);

    hover (first);
    EXPECT_EQ ((int) store.getNonAutomatableParamValue (automatableParamId), 17);

    // Moving straight across: the framework sends the exit before the enter.
    leave (first);
    hover (second);
    leave (second);

    // Because the exit comes before the enter, −1 appears between the two indexes instead of one
    // value overwriting the other.
    const std::vector<std::pair<int, juce::var>> expected = {
        { automatableParamId, 17 }, { automatableParamId, -1 }, { automatableParamId, 23 }, { automatableParamId, -1 }
    };
    EXPECT_EQ (recorder.heard, expected);
    EXPECT_TRUE (store.getNonAutomatableParamValue (automatableParamId).isInt());
}

TEST_F (HintMixIn, internalValueIndexesGoToTheirOwnSlot)
{
    juce::Qv_ComponentWithHint<juce::Label> label;
    // The index goes to the slot the widget was given, so internal-value hints stay apart from
    // parameter hints.
    label.setHintParamId (store, nonAutomatableParamId, ParamData::naAnalyserSpeed);

    hover (label);
    leave (label);

    const std::vector<std::pair<int, juce::var>> expected = {
        { nonAutomatableParamId, (int) ParamData::naAnalyserSpeed }, { nonAutomatableParamId, -1 }
    };
    EXPECT_EQ (recorder.heard, expected);
}

TEST_F (HintMixIn, widgetKeepsItsOwnHoverBehaviour)
{
    juce::Qv_ComponentWithHint<juce::TextButton> button;
    button.setVisible (true); // a hidden button ignores the mouse
    button.setHintParamId (store, automatableParamId, 5);

    // The mix-in still passes the event on to the button, which enters its over state while the
    // index is published.
    hover (button);
    EXPECT_EQ (button.getState(), juce::Button::buttonOver);
    EXPECT_EQ ((int) store.getNonAutomatableParamValue (automatableParamId), 5);

    leave (button);
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal);
    EXPECT_EQ ((int) store.getNonAutomatableParamValue (automatableParamId), -1);
}

TEST_F (HintMixIn, withoutAHintFunctionNothingIsWritten)
{
    // setHintParamId is never called, so hovering changes only the button state.
    juce::Qv_ComponentWithHint<juce::ToggleButton> toggle;
    toggle.setVisible (true);

    hover (toggle);
    EXPECT_EQ (toggle.getState(), juce::Button::buttonOver);
    leave (toggle);

    EXPECT_TRUE (recorder.heard.empty());
}

/** A widget that also listens to the index it writes. */
struct ListeningWidget : juce::Qv_ComponentWithHint<juce::Component>,
                         Recorder
{
};

TEST_F (HintMixIn, theWidgetHearsItsOwnChangeBecauseItCarriesNoSource)
{
    ListeningWidget widget;
    widget.setHintParamId (store, automatableParamId, 40);
    // The registration must stay alive until the hover, or the widget would hear nothing. Exactly
    // one change is expected: the widget's own write of 40.
    const auto listening = store.addNonAutomatableParamListener (&widget, automatableParamId, juce::QvParamsManager::noInitialValue);

    hover (widget);

    ASSERT_EQ (widget.heard.size(), 1u);
    EXPECT_EQ ((int) widget.heard[0].second, 40);
}

//==============================================================================
struct CountingHintBar : juce::qv_hint_bar
{
    using qv_hint_bar::qv_hint_bar;

    // Counts each call so tests can see a resize reaching the bar's own layout hook.
    void hintBarResized() override { ++resizes; }

    // Exposes the bar's formatted text so tests can read what it shows.
    juce::QvFormattedText& text() { return hintText; }

    int resizes = 0;
};

class HintBar : public ::testing::Test
{
protected:
    HintStore store;
};

TEST_F (HintBar, showsTheCurrentValueAtOnceAndEveryChangeOfItsIndex)
{
    // Writing before the bar exists checks that construction shows the current value. Every write
    // passes nullptr as the source.
    store.setNonAutomatableParamValue (nullptr, hintDescription, "<b>Tip:</b> first");
    CountingHintBar bar (store, hintDescription);
    EXPECT_EQ (bar.text().textEditor.getText(), "<b>Tip:</b> first");

    store.setNonAutomatableParamValue (nullptr, hintDescription, "<b>EQ1 L frequency:</b> sets the frequency.");
    EXPECT_EQ (bar.text().textEditor.getText(), "<b>EQ1 L frequency:</b> sets the frequency.");

    // A value that is not a string shows as its text.
    store.setNonAutomatableParamValue (nullptr, hintDescription, 42);
    EXPECT_EQ (bar.text().textEditor.getText(), "42");

    // Other indexes leave the bar alone, even when delivered to it directly.
    store.setNonAutomatableParamValue (nullptr, hintDescription - 1, "not a hint");
    // Both a write to a neighbouring slot and a direct callback with another id must leave the
    // text at "42".
    bar.nonAutomatableParamValueChanged (automatableParamId, "not a hint");
    EXPECT_EQ (bar.text().textEditor.getText(), "42");
}

TEST_F (HintBar, resizeLaysTheTextOutAgainAtHeight14)
{
    CountingHintBar bar (store, hintDescription);

    for (const auto* text : { "", "<b>Tip:</b> text" })
    {
        SCOPED_TRACE (text);
        store.setNonAutomatableParamValue (nullptr, hintDescription, text);
        const auto resizesBefore = bar.resizes;

        // The width changes on every pass (600 + resizes), because a setSize to the same size
        // would not resize and the count would not rise.
        bar.setSize (600 + bar.resizes, 40);

        EXPECT_EQ (bar.resizes, resizesBefore + 1);
        // The text fills the bar and is laid out at height 14 for the base font, the bold token
        // font and the editor, including when the text is empty.
        EXPECT_EQ (bar.text().getBounds(), bar.getLocalBounds());
        EXPECT_EQ (bar.text().baseFont.getHeight(), 14.0f);
        EXPECT_EQ (bar.text().tokenFonts[1].getHeight(), 14.0f);
        EXPECT_EQ (bar.text().textEditor.getFont().getHeight(), 14.0f);
    }
}

TEST_F (HintBar, drawsWhiteTextOnBlackAndIgnoresTheMouse)
{
    CountingHintBar bar (store, hintDescription);
    bar.setSize (600, 30);
    store.setNonAutomatableParamValue (nullptr, hintDescription, "<b>OUTPUT LEVEL:</b> Controls the output gain.");

    const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
    // The top-right corner and a point near the right end of the middle row must be exactly black,
    // while some text pixels are near white.
    EXPECT_TRUE (pixelNear (image, 599, 0, juce::Colours::black, 0));
    EXPECT_TRUE (pixelNear (image, 590, 15, juce::Colours::black, 0));

    int whitePixels = 0;

    for (int x = 0; x < 600; ++x)
        for (int y = 0; y < 30; ++y)
            whitePixels += image.getPixelAt (x, y).getBrightness() > 0.95f ? 1 : 0;

    EXPECT_GT (whitePixels, 20);

    // A null result means neither the bar nor its text takes mouse clicks at that point.
    EXPECT_EQ (bar.getComponentAt (10, 10), nullptr);
}

TEST_F (HintBar, stopsListeningWhenDestroyed)
{
    {
        CountingHintBar bar (store, hintDescription);
    }

    // The write happens after the bar is destroyed, so the test passes only if that write no
    // longer reaches it.
    store.setNonAutomatableParamValue (nullptr, hintDescription, "after the bar is gone");
    SUCCEED();
}
} // namespace
