/*
 * A settings panel for the analyser and the window that hosts it. Each knob and button writes its
 * non-automatable value into the parameter manager on user action. The panel also listens for the
 * same values and sets its controls with notifications off, so showing a value never writes it
 * back. The Input and Output buttons read the stored route, map it to the route after their click
 * and write that. The tooltip window and its scaled look exist only while hints are visible, and
 * the hosting window deletes itself when closed.
 */
#include "gui/analyser/CvxFftSettingsWindow.h"

#include "gui/theme/Cvx_GUI.h"
#include "gui/theme/HintTexts.h"
#include "parameters/ParamData.h"
#include "qv_core/text/NumericTextEntry.h"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace
{
using namespace ParamData;

/** The values the window mirrors, in the order it registers for them. */
constexpr int watchedValues[] = { naHintsVisible, naAnalyserOnOff, naAnalyserResolution, naAnalyserSpeed,
                                  naAnalyserFreeze, naAnalyserSlope, naAnalyserZoom, naAnalyserIoRouteId };

/** Nearest integer, halves to the even neighbour. */
int roundEven (float x)
{
    return (int) std::nearbyint (x);
}

int trunc (float x)
{
    // Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
    return (int) x;
}

/** A number in its shortest form with at most six significant digits. */
juce::String shortest (float value)
{
    std::ostringstream out;
    // The default float format prints, for example, 75.5 as "75.5" and 50 as "50", with no
    // trailing zeros.
    out << std::setprecision (6) << value;
    return out.str();
}

/** The typed text as a number, or nothing when the parser refuses it. */
std::optional<float> parseTyped (const juce::String& text, const juce::String& unit)
{
    // The check runs on a copy and the number is read from that copy, so the caller's text stays
    // as typed.
    auto copy = text;

    if (! juce::isFormattedToNumber (copy, unit))
        return std::nullopt;

    return copy.getFloatValue();
}
} // namespace

//==============================================================================
CvxFftSettingsComponent::CvxFftSettingsComponent (juce::QvParamsManager& m, std::function<juce::String (int)> hintText)
    : manager (m)
{
    // The tooltips are the hint bar's texts of the values, without bold tokens.
    const auto hint = [&hintText] (int id) {
        // A supplied hintText function replaces the standard hint text for every control.
        return hintText != nullptr ? hintText (id) : Cvx_GUI::nonAutomatableParamHint (id, false);
    };

    powerButton.setComponentID ("button");
    addAndMakeVisible (powerButton);
    // A click toggles the button before onClick runs, so the value written is the new state.
    powerButton.onClick = [this] { manager.setNonAutomatableParamValue (this, naAnalyserOnOff, powerButton.getToggleState()); };
    powerButton.setTooltip (hint (naAnalyserOnOff));

    powerLabel.setColour (juce::Label::textColourId, juce::Colour (0xffb3b6bd));
    powerLabel.setJustificationType (juce::Justification::centred);
    powerLabel.setText ("POWER", juce::dontSendNotification);
    powerLabel.setEditable (false);
    addAndMakeVisible (powerLabel);

    resolutionSlider.defineSliderParams ("RESOLUTION", { "min", "", "", "", "", "", "max" }, { 6.0, 12.0, 1.0 }, 10.0f, 0.1f, false);
    // Resolution is the only knob that writes a rounded integer; the others write the knob's
    // double.
    bindKnob (resolutionSlider, naAnalyserResolution, true);
    resolutionSlider.setTooltip (hint (naAnalyserResolution));

    speedSlider.defineSliderParams ("SPEED", { "slow", "fast" }, { 0.0, 1.0, 0.01 }, 0.75f, 0.1f, true);
    bindKnob (speedSlider, naAnalyserSpeed, false);
    speedSlider.updateText();
    speedSlider.setTooltip (hint (naAnalyserSpeed));

    freezeButton.setButtonText ("Freeze");
    freezeButton.onClick = [this] { manager.setNonAutomatableParamValue (this, naAnalyserFreeze, freezeButton.getToggleState()); };
    addAndMakeVisible (freezeButton);
    freezeButton.setTooltip (hint (naAnalyserFreeze));

    slopeSlider.defineSliderParams ("SLOPE", { "-6dB", "-3dB", "0dB", "3dB", "6dB" }, { -6.0, 6.0, 0.1 }, 0.0f, 0.1f, true);
    bindKnob (slopeSlider, naAnalyserSlope, false);
    slopeSlider.setTooltip (hint (naAnalyserSlope));

    zoomSlider.defineSliderParams ("ZOOM", { "120dB", "90dB", "60dB", "30dB" }, { -120.0, -30.0, 0.1 }, -90.0f, 0.1f, true);
    bindKnob (zoomSlider, naAnalyserZoom, false);
    zoomSlider.setTooltip (hint (naAnalyserZoom));

    inputButton.setButtonText ("Input");
    // The stored route is read anew on each click, so the result follows what the manager holds,
    // not the buttons' lit state.
    inputButton.onClick = [this] { writeRoute (routeAfterInputClick (juce::roundToInt (storedNumber (naAnalyserIoRouteId)))); };
    addAndMakeVisible (inputButton);
    inputButton.setTooltip (hint (naAnalyserIoRouteId));

    outputButton.setButtonText ("Output");
    outputButton.onClick = [this] { writeRoute (routeAfterOutputClick (juce::roundToInt (storedNumber (naAnalyserIoRouteId)))); };
    addAndMakeVisible (outputButton);
    outputButton.setTooltip (hint (naAnalyserIoRouteId));

    defineSliderTextBoxes();

    setAlwaysOnTop (true);
    setSize (trunc (720.0f * uiScale), trunc (200.0f * uiScale));

    // Every watched value is registered with sendInitialValue, and all registrations are kept in
    // one member list.
    for (auto id : watchedValues)
        registrations.add (manager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::sendInitialValue));
}

CvxFftSettingsComponent::~CvxFftSettingsComponent()
{
    // Drops the tooltip window and its look in the order setHintsVisible keeps.
    setHintsVisible (false);
}

void CvxFftSettingsComponent::bindKnob (KYT_FFT_RotarySlider& knob, int id, bool writesInteger)
{
    knob.onValueChange = [this, &knob, id, writesInteger] {
        const auto value = writesInteger ? juce::var (juce::roundToInt (knob.getValue())) : juce::var (knob.getValue());
        manager.setNonAutomatableParamValue (this, id, value);
    };

    knob.addSliderToParent (*this);
}

void CvxFftSettingsComponent::defineSliderTextBoxes()
{
    // Text the parser refuses changes nothing: the box shows the value again.
    const auto refused = [] (CvxFftSlider& knob) {
        knob.valueChanged();
        return knob.getValue();
    };

    speedSlider.textFromValueFunction = [] (double v) { return shortest ((float) v * 100.0f) + "%"; };
    // Typed percent is divided by 100, so "75%" gives 0.75.
    speedSlider.valueFromTextFunction = [this, refused] (const juce::String& text) {
        const auto typed = parseTyped (text, "%");
        return typed ? (double) (*typed / 100.0f) : refused (speedSlider);
    };
    speedSlider.valueChanged();

    slopeSlider.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " dB/oct."; };
    slopeSlider.valueFromTextFunction = [this, refused] (const juce::String& text) {
        const auto typed = parseTyped (text, "dB");

        if (! typed)
            return refused (slopeSlider);

        // Values outside ±6 are clamped. When the clamped value equals the current one the slider
        // reports no change, so the box is refreshed here. Typing 9 with the slope already at 6
        // shows "6.0 dB/oct." again.
        const auto clamped = juce::jlimit (-6.0f, 6.0f, *typed);

        if ((double) clamped == slopeSlider.getValue())
            slopeSlider.valueChanged();

        return (double) clamped;
    };
    slopeSlider.valueChanged();

    // Zoom is stored negative but shown as a positive depth: -90 shows "90.0 dB".
    zoomSlider.textFromValueFunction = [] (double v) { return juce::String (-v, 1) + " dB"; };
    zoomSlider.valueFromTextFunction = [this, refused] (const juce::String& text) {
        const auto typed = parseTyped (text, "dB");
        // The typed sign is ignored, so "60" and "-60" both give -60.
        return typed ? (double) -std::abs (*typed) : refused (zoomSlider);
    };
    zoomSlider.valueChanged();
}

//==============================================================================
int CvxFftSettingsComponent::routeAfterInputClick (int route) noexcept
{
    // The listener lights Input on routes 0 and 2 and Output on 1 and 2. An Input click flips only
    // the input side: 0 (input only) gives 3 (neither), 1 (output only) gives 2 (both), 2 gives 1
    // and 3 gives 0.
    switch (route)
    {
    case 0: return 3;
    case 1: return 2;
    case 2: return 1;
    case 3: return 0;
    default: return -1;
    }
}

int CvxFftSettingsComponent::routeAfterOutputClick (int route) noexcept
{
    // An Output click flips only the output side: 0 (input only) gives 2 (both), 1 gives 3
    // (neither), 2 gives 0 and 3 gives 1. Any other route gives -1.
    switch (route)
    {
    case 0: return 2;
    case 1: return 3;
    case 2: return 0;
    case 3: return 1;
    default: return -1;
    }
}

void CvxFftSettingsComponent::writeRoute (int route)
{
    // A -1 from an unknown route writes nothing and leaves the stored route as it was.
    if (route >= 0)
        manager.setNonAutomatableParamValue (this, naAnalyserIoRouteId, route);
}

float CvxFftSettingsComponent::storedNumber (int id) const
{
    const auto value = manager.getNonAutomatableParamValue (id);
    // Booleans count as numbers, with true as 1. Any other stored type gives -1, which the route
    // maps turn into no write.
    return (value.isInt() || value.isInt64() || value.isDouble() || value.isBool()) ? (float) (double) value : -1.0f;
}

//==============================================================================
void CvxFftSettingsComponent::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
    case naAnalyserResolution:
    case naAnalyserSpeed:
    case naAnalyserSlope:
    case naAnalyserZoom:
        showControlValue (id);
        break;

    case naAnalyserFreeze:
        freezeButton.setToggleState ((bool) manager.getNonAutomatableParamValue (id), juce::dontSendNotification);
        break;

    case naAnalyserOnOff:
        powerButton.setToggleState ((bool) value, juce::dontSendNotification);
        break;

    case naAnalyserIoRouteId:
    {
        // A route that is not a number becomes -1 and leaves both buttons dark. Route 3 also
        // lights neither.
        const auto route = (value.isInt() || value.isInt64() || value.isDouble()) ? (int) value : -1;
        inputButton.setToggleState (route == 0 || route == 2, juce::dontSendNotification);
        outputButton.setToggleState (route == 1 || route == 2, juce::dontSendNotification);
        break;
    }

    case naHintsVisible:
        setHintsVisible ((bool) value);
        break;

    default:
        break;
    }
}

void CvxFftSettingsComponent::showControlValue (int id)
{
    // Any id other than the first three falls through to the zoom knob; only the four knob ids
    // reach here.
    auto& knob = id == naAnalyserResolution ? resolutionSlider
                 : id == naAnalyserSpeed    ? speedSlider
                 : id == naAnalyserSlope    ? slopeSlider
                                            : zoomSlider;

    // Setting the value without notification keeps onValueChange from writing it back to the
    // manager.
    knob.setValue ((double) storedNumber (id), juce::dontSendNotification);
    knob.valueChanged(); // the value box follows without writing anything
}

void CvxFftSettingsComponent::setHintsVisible (bool visible)
{
    // The window is created only when hints turn on and none exists, and torn down only when they
    // turn off. Repeated values therefore change nothing.
    if (visible && tooltipWindow == nullptr)
    {
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, tooltipDelayMs);
        tooltipLaf = std::make_unique<ToolTipWindow_LAF> (uiScale);
        tooltipWindow->setLookAndFeel (tooltipLaf.get());
        tooltipWindow->setOpaque (false);
    }
    else if (! visible && tooltipWindow != nullptr)
    {
        // The look is detached before the window is destroyed and freed after it, because a JUCE
        // LookAndFeel must outlive every component still using it.
        tooltipWindow->setLookAndFeel (nullptr);
        tooltipWindow.reset();
        tooltipLaf.reset();
    }
}

//==============================================================================
void CvxFftSettingsComponent::paint (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff27272c), 0.0f, 0.0f, juce::Colour (0xff181419), 0.0f, h, false));
    g.fillAll();

    // A darker band covers the bottom quarter; at 200 px height that is the lowest 50 px.
    const auto q = roundEven (h * 0.25f);
    g.setColour (juce::Colour (0x40000000));
    g.fillRect (0, getHeight() - q, getWidth(), q);
}

void CvxFftSettingsComponent::resized()
{
    // The scale is read from the manager on every layout. The tooltip look was built with a
    // reference to uiScale, so it sees the value stored here.
    const auto s = storedNumber (naScaleFactor);
    uiScale = s;

    const auto box = [s] (float x, float y, float w, float h) {
        return juce::Rectangle<int> (trunc (x * s), trunc (y * s), trunc (w * s), trunc (h * s));
    };

    powerLabel.setFont (Cvx_GUI::qv_latoFont.withHeight (17.0f * s));
    powerLabel.setBounds (box (40.0f, 15.0f, 75.0f, 20.0f));
    powerButton.setBounds (box (40.0f + 4.0f, 50.0f + 4.0f, 75.0f - 5.0f, 75.0f - 5.0f));

    KYT_FFT_RotarySlider* knobs[] = { &resolutionSlider, &speedSlider, &slopeSlider, &zoomSlider };

    for (int i = 0; i < 4; ++i)
    {
        // Four knobs of 75 units sit 140 units apart, at x 180, 320, 460 and 600.
        const auto b = box (40.0f + (float) (i + 1) * 140.0f, 50.0f, 75.0f, 75.0f);
        knobs[i]->setSliderBounds (b.getX(), b.getY(), b.getWidth(), b.getHeight());
    }

    // The bottom row sits 15 units above the lower edge. At s = 1 Input is at x 23 with width 46,
    // Output at 69 + 4 = 73, and Freeze at 120 - 7 + 44 = 157 with width 40.
    const auto rowY = trunc ((float) getHeight() - 20.0f * s - 15.0f * s);
    const auto rowHeight = trunc (20.0f * s);
    const auto inputWidth = roundEven (1.15f * 40.0f * s);
    inputButton.setBounds (roundEven (23.0f * s), rowY, inputWidth, rowHeight);
    outputButton.setBounds (trunc ((float) inputButton.getRight() + 4.0f * s), rowY, inputWidth, rowHeight);
    freezeButton.setBounds (trunc (3.0f * 40.0f * s - (float) roundEven (7.0f * s) + 11.0f * 4.0f * s), rowY,
                            trunc (40.0f * s), rowHeight);
}

//==============================================================================
CvxFftSettingsComponent::ToolTipWindow_LAF::ToolTipWindow_LAF (const float& source)
    : scaleSource (source)
{
}

juce::TextLayout CvxFftSettingsComponent::ToolTipWindow_LAF::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    const auto s = scale();
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::horizontallyJustified);
    attributed.setWordWrap (juce::AttributedString::byWord);
    // Font height scales with s but stays within 0.1 to 10000. Lines are balanced to a width of
    // 400 units.
    attributed.append (text, juce::Font (juce::jlimit (0.1f, 10000.0f, 12.0f * s)), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (attributed, (float) roundEven (400.0f * s));
    return layout;
}

juce::Rectangle<int> CvxFftSettingsComponent::ToolTipWindow_LAF::getTooltipBounds (const juce::String& text,
                                                                                   juce::Point<int> screenPos,
                                                                                   juce::Rectangle<int> parentArea)
{
    const auto s = scale();
    const auto layout = layoutTooltipText (text, juce::Colours::black);
    const auto pad = (float) roundEven (20.0f * s);
    // The size is the text layout plus 20 units of padding, which drawTooltip takes back as 10
    // units on each side.
    const auto w = trunc (layout.getWidth() + pad), h = trunc (layout.getHeight() + pad);

    // The tip goes left of the cursor when the cursor is in the right half of the area, otherwise
    // right of it. It goes above the cursor in the lower half, otherwise below.
    const auto x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - (roundEven (12.0f * s) + w)
                                                                               : screenPos.x + roundEven (24.0f * s);
    const auto y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - (roundEven (6.0f * s) + h)
                                                                                : screenPos.y + roundEven (6.0f * s);

    // The size is limited to the parent area first, so constrainedWithin only has to move the box
    // inside it.
    return juce::Rectangle<int> (x, y, juce::jmin (w, parentArea.getWidth()), juce::jmin (h, parentArea.getHeight()))
        .constrainedWithin (parentArea);
}

void CvxFftSettingsComponent::ToolTipWindow_LAF::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto s = scale();
    const auto area = juce::Rectangle<int> (width, height).toFloat();

    g.setColour (juce::Colour (0xe6ffffff));
    g.fillRoundedRectangle (area, 10.0f * s);
    g.setColour (juce::Colours::black);
    // The border is inset by half of its width s, so the whole stroke stays inside the tooltip.
    g.drawRoundedRectangle (area.reduced (0.5f * s), 10.0f * s - 0.5f * s, s);

    const auto inner = area.reduced (10.0f * s);
    // Widths and heights are clamped to zero when the tooltip is smaller than its padding.
    layoutTooltipText (text, juce::Colours::black)
        .draw (g, inner.withSize (juce::jmax (0.0f, inner.getWidth()), juce::jmax (0.0f, inner.getHeight())));
}

//==============================================================================
CvxFftSettingsWindow::CvxFftSettingsWindow (juce::QvParamsManager& manager, std::function<void()> onClose,
                                            std::function<juce::String (int)> hintText)
    : juce::DocumentWindow (title, juce::Colour (0xff36383d), juce::DocumentWindow::closeButton, true)
    , onCloseButtonClick (std::move (onClose))
    , content (manager, std::move (hintText))
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    // The content is a member, not owned by the window; the destructor removes it before members
    // are destroyed.
    setContentNonOwned (&content, true);
}

CvxFftSettingsWindow::~CvxFftSettingsWindow()
{
    clearContentComponent();
}

bool CvxFftSettingsWindow::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const auto anyKeyHeld = mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();

    // Only a bare Escape closes the window. Any other key, or Escape with a modifier held, returns
    // false so the key is passed on.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || anyKeyHeld)
        return false;

    closeButtonPressed();
    return true;
}

void CvxFftSettingsWindow::closeButtonPressed()
{
    // The callback runs while the window still exists. After delete this nothing may touch the
    // window, so it must be created with new and dropped by its owner once closed.
    if (onCloseButtonClick != nullptr)
        onCloseButtonClick();

    delete this;
}
