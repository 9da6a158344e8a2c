/*
 * Tests the hint bar and the hint texts behind it. The static lookups are checked for their
 * automatable and internal ids: both channels of a pair share one text, formatted and plain forms
 * match, and out-of-range ids give empty text. The bar itself is checked by driving the store's
 * internal values through hovered widgets. Hovering writes an id, the bar turns it into
 * naHintDescription and shows it, and leaving empties both. Further tests cover the bar's start,
 * its destruction, and the elision of long formatted text to the bar's width.
 */
#include "gui/editor/HintBar.h"
#include "gui/theme/Cvx_GUI.h"
#include "processor/PluginInstance.h"
#include "qv_gui/hints/Qv_ComponentWithHint.h"

#include "MenuBarTestSupport.h"

#include <set>

using menubar_test::mouseAt;

namespace
{
// The single Unicode ellipsis character, which elision appends.
const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

juce::String utf8 (const char* text)
{
    // Reads the literal as UTF-8, so texts with characters beyond ASCII compare correctly against
    // the hint strings.
    return juce::String (juce::CharPointer_UTF8 (text));
}

/** The bar with its text editor in reach. */
struct InspectableHintBar : HintBar
{
    using HintBar::HintBar;
    // Exposes the formatted-text member the bar keeps, so tests can inspect the editor and its
    // token fonts.
    juce::TextEditor& editor() { return hintText.textEditor; }
    juce::QvFormattedText& text() { return hintText; }
};

struct HintBarTest : ::testing::Test
{
    // The header's full width, wide enough that short hints are not elided.
    HintBarTest() { bar.setBounds (0, 0, 1250, 40); }

    // The description as the store holds it, which the bar writes when a hover id arrives.
    juce::String description() { return m.getNonAutomatableParamValue (ParamData::naHintDescription).toString(); }
    juce::String shown() { return bar.getFullText(); }

    CalvexaPluginInstance instance;
    CalvexaParamsManager& m = instance.getCalvexaParamsManager();
    // Declared after instance and m, so the bar is built on a store that already exists.
    InspectableHintBar bar { m };
};
} // namespace

//==============================================================================
TEST (HintTexts, everyHostParameterHasOneTextSharedByItsChannelPair)
{
    // Collects texts to count how many differ, since channel pairs share theirs.
    std::set<juce::String> distinct;

    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
    {
        const auto text = HintBar::getAutomatableParamHint (id);
        EXPECT_TRUE (text.startsWith ("<b>")) << id;
        EXPECT_TRUE (text.contains ("</b>")) << id;
        distinct.insert (text);
    }

    // Each left id and its matching right id must give the same text.
    for (int pair = 0; pair < CalvexaParamsManager::numChannelPairs; ++pair)
        EXPECT_EQ (HintBar::getAutomatableParamHint (CalvexaParamsManager::leftIds[(size_t) pair]),
                   HintBar::getAutomatableParamHint (CalvexaParamsManager::rightIds[(size_t) pair]));

    // 40 channel pairs, "EQ MODE", four locks, "SNAPSHOT": 46 texts in all.
    EXPECT_EQ (distinct.size(), 46u);

    // Ids outside the host range, including negative ones and INT_MIN, give an empty string.
    for (int outside : { -1, 86, 1000, std::numeric_limits<int>::min() })
        EXPECT_EQ (HintBar::getAutomatableParamHint (outside), juce::String()) << outside;

    EXPECT_EQ (HintBar::getAutomatableParamHint (ParamData::idEq2GainL),
               "<b>EQ2 GAIN:</b> Boosts or cuts the chosen frequency band. <b>Tip:</b> Reduce before boosting when possible.");
    EXPECT_EQ (HintBar::getAutomatableParamHint (69),
               "<b>EQ1 CHANNEL GAIN LOCK:</b> Links gain changes across channels while preserving offset. "
               "<b>Tip:</b> Useful for balanced adjustments in Mid-Side or Dual-Mono.");
    // Ids 1 and 2 are the engage pair, so they share the ENGAGE text.
    EXPECT_EQ (HintBar::getAutomatableParamHint (1), HintBar::getAutomatableParamHint (2));
    EXPECT_TRUE (HintBar::getAutomatableParamHint (1).startsWith ("<b>ENGAGE:</b>"));
    EXPECT_TRUE (HintBar::getAutomatableParamHint (85).startsWith ("<b>SNAPSHOTS:</b> Stores up to 32"));
}

TEST (HintTexts, internalValuesHaveTextsOnlyWhereTheyHaveControls)
{
    // Only these internal ids have a text; every other id, in range or not, gives an empty string.
    const std::set<int> withText { 0, 1, 2, 3, 4, 5, 14, 15, 34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 47, 51 };

    // Runs two past each end of the range to cover out-of-range ids on both sides.
    for (int id = -2; id <= ParamData::numNonAutomatableParams + 1; ++id)
    {
        const auto formatted = HintBar::getNonAutomatableParamHint (id, true);
        const auto plain = HintBar::getNonAutomatableParamHint (id, false);

        EXPECT_EQ (formatted.isNotEmpty(), withText.count (id) == 1) << id;
        EXPECT_FALSE (plain.contains ("<b>") || plain.contains ("</b>")) << id;
        // The plain form is the formatted form with its bold tags removed, and nothing else.
        EXPECT_EQ (plain, formatted.replace ("<b>", "").replace ("</b>", "")) << id;
    }

    // Characters beyond ASCII survive both forms unchanged.
    EXPECT_EQ (HintBar::getNonAutomatableParamHint (39, false),
               utf8 ("ANALYSER SLOPE: Adjusts spectral tilt compensation from \xe2\x80\x93"
                     "6 dB/oct to +6 dB/oct. "
                     "Tip: Raise the slope to emphasise highs, lower it to highlight lows."));
    EXPECT_TRUE (HintBar::getNonAutomatableParamHint (34, true).contains (utf8 ("(\xc2\xb1"
                                                                                "6 dB or \xc2\xb1"
                                                                                "15 dB)")));
    EXPECT_EQ (HintBar::getNonAutomatableParamHint (3, true),
               "<b>A/B BUTTON:</b> Toggles between two independent states of the plugin for fast comparison. "
               "<b>Tip:</b> Use A/B to check whether changes truly improve the mix.");
}

//==============================================================================
TEST_F (HintBarTest, hoveredWidgetsShowTheirTextAndLeavingEmptiesIt)
{
    juce::Qv_ComponentWithHint<juce::Component> eq2GainLeft, eq2GainRight, engageRight, eq1Lock, meterType, dragValue;
    eq2GainLeft.setHintParamId (m, ParamData::naAutomatableParamId, ParamData::idEq2GainL);
    eq2GainRight.setHintParamId (m, ParamData::naAutomatableParamId, ParamData::idEq2GainR);
    // Id 2 is the right engage parameter; its expected text below is that of id 1, since the pair
    // shares one text.
    engageRight.setHintParamId (m, ParamData::naAutomatableParamId, 2);
    eq1Lock.setHintParamId (m, ParamData::naAutomatableParamId, 69);
    meterType.setHintParamId (m, ParamData::naNonAutomatableParamId, ParamData::naLevelMeterType);
    dragValue.setHintParamId (m, ParamData::naNonAutomatableParamId, ParamData::naHandleXyqDrag);

    struct Case
    {
        juce::Component* widget;
        juce::String expected;
    };

    const Case cases[] = {
        { &eq2GainLeft, HintBar::getAutomatableParamHint (27) },
        { &eq2GainRight, HintBar::getAutomatableParamHint (27) },
        { &engageRight, HintBar::getAutomatableParamHint (1) },
        { &eq1Lock, HintBar::getAutomatableParamHint (69) },
        { &meterType, HintBar::getNonAutomatableParamHint (14, true) },
        { &dragValue, {} }, // a value without a text empties the bar
    };

    for (const auto& c : cases)
    {
        c.widget->setSize (40, 20);
        c.widget->mouseEnter (mouseAt (*c.widget, {}));
        EXPECT_EQ (description(), c.expected);
        EXPECT_EQ (shown(), c.expected);

        // Leaving must empty both the stored description and the shown text before the next widget
        // is hovered.
        c.widget->mouseExit (mouseAt (*c.widget, {}));
        EXPECT_EQ (description(), juce::String());
        EXPECT_EQ (shown(), juce::String());
    }
}

TEST (HintBarStart, showsTheCurrentDescriptionAndListensOnlyToLaterHovers)
{
    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();
    m.setNonAutomatableParamValue (nullptr, ParamData::naHintDescription, "<b>Now:</b> shown");
    m.setNonAutomatableParamValue (nullptr, ParamData::naAutomatableParamId, 5);

    HintBar bar (m);
    // The bar shows the description already stored, but an id written before it existed is not
    // turned into text.
    EXPECT_EQ (bar.getFullText(), "<b>Now:</b> shown") << "an index written before the bar existed is not turned into text";

    // A later write of an internal id is turned into that id's formatted text.
    m.setNonAutomatableParamValue (nullptr, ParamData::naNonAutomatableParamId, 42);
    EXPECT_EQ (bar.getFullText(), HintBar::getNonAutomatableParamHint (42, true));
}

TEST (HintBarLifetime, aDestroyedBarNoLongerWritesTexts)
{
    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();
    auto bar = std::make_unique<HintBar> (m);

    m.setNonAutomatableParamValue (nullptr, ParamData::naAutomatableParamId, 3);
    EXPECT_EQ (m.getNonAutomatableParamValue (ParamData::naHintDescription).toString(), HintBar::getAutomatableParamHint (3));

    bar.reset();
    // With the bar gone, writing ids no longer replaces the stored description, which keeps
    // "kept".
    m.setNonAutomatableParamValue (nullptr, ParamData::naHintDescription, "kept");
    m.setNonAutomatableParamValue (nullptr, ParamData::naAutomatableParamId, 5);
    m.setNonAutomatableParamValue (nullptr, ParamData::naNonAutomatableParamId, 42);
    EXPECT_EQ (m.getNonAutomatableParamValue (ParamData::naHintDescription).toString(), "kept");
}

//==============================================================================
TEST_F (HintBarTest, aTextWiderThanTheBarEndsInAnEllipsisOnOneLine)
{
    bar.setBounds (0, 0, 300, 40);
    // Id 85 has the longest text tested here, far wider than 300 pixels.
    m.setNonAutomatableParamValue (nullptr, ParamData::naAutomatableParamId, 85);

    auto& editor = bar.editor();
    const auto text = editor.getText();

    EXPECT_EQ (shown(), HintBar::getAutomatableParamHint (85)) << "the whole text is kept";
    // The ellipsis may come before a closing bold tag when the cut falls inside a bold run.
    EXPECT_TRUE (text.endsWith (ellipsis) || text.endsWith (ellipsis + "</b>")) << text;
    EXPECT_TRUE (text.startsWith ("<b>SNAPSHOTS:</b> Stores"));
    EXPECT_FALSE (editor.isMultiLine());
    EXPECT_LE (editor.getTextWidth(), editor.getWidth());

    // Plain and bold runs have faces of their own, whatever the default look.
    EXPECT_FALSE (bar.text().tokenFonts[0].isBold());
    // Token 0 is the plain run and token 1 the bold run; each must use its own typeface.
    EXPECT_NE (bar.text().tokenFonts[0].getTypefacePtr(), bar.text().tokenFonts[1].getTypefacePtr());
    EXPECT_EQ (bar.text().tokenFonts[1].getTypefacePtr(), Cvx_GUI::qv_latoBoltFont.getTypefacePtr());

    // Wider again: the whole text comes back.
    bar.setBounds (0, 0, 3000, 40);
    // Widening the bar brings the full text back in the editor.
    EXPECT_EQ (editor.getText(), HintBar::getAutomatableParamHint (85));
}

TEST (HintBarElision, cutsAtTheLastCharacterThatFitsAndClosesOpenTokens)
{
    juce::QvFormattedText fonts;
    fonts.baseFont = juce::Font (14.0f);
    fonts.defineTokens();

    // Measures plain text, without tags, in the base font or its bold form.
    const auto width = [&] (const juce::String& plain, bool bold = false) { return (bold ? fonts.baseFont.boldened() : fonts.baseFont).getStringWidthFloat (plain); };

    const juce::String text ("<b>EQ1 GAIN:</b> Boosts or cuts");
    // The width the whole text needs once the tags are removed.
    const auto full = width ("EQ1 GAIN:", true) + width (" Boosts or cuts");

    // Five pixels to spare keeps the text whole with no ellipsis.
    EXPECT_EQ (juce::qv_hint_bar::elideToWidth (text, fonts, full + 5.0f), text);
    EXPECT_EQ (juce::qv_hint_bar::elideToWidth ({}, fonts, 0.0f), juce::String());

    // Two pixels short forces a cut inside the plain run, so the bold run stays whole.
    const auto cutInPlain = juce::qv_hint_bar::elideToWidth (text, fonts, full - 2.0f);
    EXPECT_TRUE (cutInPlain.startsWith ("<b>EQ1 GAIN:</b> Boosts or c")) << cutInPlain;
    EXPECT_TRUE (cutInPlain.endsWith (ellipsis)) << cutInPlain;

    // Room for "EQ1 GA" plus the ellipsis in bold, with 0.5 spare: the cut falls in the bold run,
    // so the closing tag must be added after the ellipsis.
    const auto cutInBold = juce::qv_hint_bar::elideToWidth (text, fonts, width ("EQ1 GA", true) + width (ellipsis, true) + 0.5f);
    EXPECT_EQ (cutInBold, "<b>EQ1 GA" + ellipsis + "</b>");

    // One pixel fits no character, so only the ellipsis is left.
    EXPECT_EQ (juce::qv_hint_bar::elideToWidth (text, fonts, 1.0f), ellipsis);
}
