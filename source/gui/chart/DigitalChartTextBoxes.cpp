#include "gui/chart/DigitalChartTextBoxes.h"

#include "gui/chart/ChartPopUpFilterSettingsButton.h"
#include "gui/chart/DigitalFilterHandles.h"
#include "gui/chart/FilterSettingsPanel.h"
#include "gui/theme/Cvx_GUI.h"
#include "qv_core/text/NumericTextEntry.h"
#include "qv_gui/drawing/FigmaShadow.h"

#include <cmath>

using namespace ParamData;

namespace
{
bool isOn (float value) noexcept
{
    return std::nearbyint (value) != 0.0f;
}

juce::String whole (float value)
{
    return juce::String (static_cast<int> (std::nearbyint (value)));
}

/** The option button and its panel, for the filters with variants. */
void addOptionButton (ChartTextBox& readOut, CalvexaParamsManager& manager, int filterId, juce::Colour colour)
{
    readOut.settingsPanel = std::make_unique<FilterSettingsPanel> (manager, filterId, colour);
    readOut.popUpButton = std::make_unique<ChartPopUpFilterSettingsButton> (*readOut.settingsPanel);
    readOut.popUpButton->setInterceptsMouseClicks (false, false);
    readOut.addAndMakeVisible (*readOut.popUpButton);
    readOut.popUpButton->setAlwaysOnTop (true);
}

/** Keeps the option panel's position and sizes it to its rows. */
void sizeOptionPanel (ChartTextBox& readOut)
{
    if (readOut.settingsPanel != nullptr)
        readOut.settingsPanel->setSize (FilterSettingsPanel::chartPanelWidth,
                                        FilterSettingsPanel::rowHeight * readOut.settingsPanel->getNumRows());
}
} // namespace

//==============================================================================
namespace digital_readout_text
{
juce::String hertz (float hz) { return whole (hz) + " Hz"; }
juce::String percent (float value) { return whole (value) + " %"; }
juce::String wholeKilohertz (float hz) { return whole (hz / 1000.0f) + " kHz"; }
juce::String kilohertzShown (float hz) { return juce::String ((hz - 5.0f) / 1000.0f, 2) + " kHz"; }
juce::String kilohertzTyped (float hz) { return juce::String (hz / 1000.0f, 2) + " kHz"; }
juce::String decibels (float db) { return juce::String (db, 1) + " dB"; }
juce::String bandwidth (float q) { return juce::String (q, 1) + " BW"; }
juce::String oneDecimal (float value) { return juce::String (value, 1); }
} // namespace digital_readout_text

namespace text = digital_readout_text;

//==============================================================================
void ResonanceValueTextBox::mouseDrag (const juce::MouseEvent& e)
{
    HandleValueTextBox::mouseDrag (e);

    if (extraFlag || extraParamId < 0)
        return;

    extraFlag = true;
    paramsManager.beginParamGesture (nullptr, extraParamId);
    paramsManager.setParamValue (nullptr, extraParamId, 1.0f);
    paramsManager.endParamGesture (nullptr, extraParamId);
}

void BandwidthValueTextBox::mouseDrag (const juce::MouseEvent& e)
{
    HandleValueTextBox::mouseDrag (e);

    if (! extraFlag || extraParamId < 0)
        return;

    extraFlag = false;
    paramsManager.beginParamGesture (nullptr, extraParamId);
    paramsManager.setParamValue (nullptr, extraParamId, 0.0f);
    paramsManager.endParamGesture (nullptr, extraParamId);
}

//==============================================================================
DigitalChartTextBox::DigitalChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle,
                                          juce::Colour accentColour, int engagedImageKey, int bypassedImageKey)
    : ChartTextBox (manager, channelIndex, owningHandle)
    , accent (accentColour)
    , engagedKey (engagedImageKey)
    , bypassedKey (bypassedImageKey)
{
}

DigitalChartTextBox::~DigitalChartTextBox() = default;

float DigitalChartTextBox::currentValue (int id) const
{
    return juce::isPositiveAndBelow (id, paramsManager.getNumAutomatableParams()) ? paramsManager.getParamValue (id) : 0.0f;
}

void DigitalChartTextBox::installEngageActions()
{
    engageButton.onMouseDown = [this] { paramsManager.beginParamGesture (this, bypassParamId); };
    engageButton.onClick = [this] {
        const auto bypassed = ! engageButton.getToggleState();
        paramsManager.setParamValue (this, bypassParamId, bypassed ? 1.0f : 0.0f);
        showBypass (bypassed);
        bypassChangedByClick (bypassed);
    };
    engageButton.onMouseUp = [this] { paramsManager.endParamGesture (this, bypassParamId); };
}

void DigitalChartTextBox::showBypass (bool bypassed)
{
    backgroundIndex = bypassed ? 1 : 0;
    engageButton.setToggleState (! bypassed, juce::dontSendNotification);

    for (auto* box : valueBoxes)
    {
        box->setGreyed (bypassed);
        box->repaint();
    }

    repaint();
}

//==============================================================================
void DigitalChartTextBox::setTypedEntry (HandleValueTextBox& box, TypedEntry entry)
{
    box.onTextChange = [this, &box, entry] { applyTypedText (box, entry); };
}

bool DigitalChartTextBox::applyTypedText (HandleValueTextBox& box, const TypedEntry& entry)
{
    const auto index = valueBoxes.indexOf (&box);
    auto typed = box.getText();

    if (juce::isFormattedToNumber (typed, entry.unit) && juce::isPositiveAndBelow (index, ranges.size()))
    {
        auto v = static_cast<float> (ranges[index]->snapToLegalValue (static_cast<double> (static_cast<float> (typed.getDoubleValue()))));

        if (entry.limitToBox)
            v = v < box.valueRange.getStart() ? box.valueRange.getStart() : juce::jmin (v, box.valueRange.getEnd());

        if (entry.wholeNumber)
            v = std::nearbyint (v);

        box.showValue (entry.textAfter (v), v);
        paramsManager.beginParamGesture (this, box.paramId);
        paramsManager.setParamValue (this, box.paramId, v);
        paramsManager.endParamGesture (this, box.paramId);
        return true;
    }

    // Refused: the box shows the current value again; nothing is written.
    auto current = currentValue (box.paramId);

    if (entry.wholeNumber)
        current = std::nearbyint (current);

    box.showValue (entry.textAfter (current), current);
    return false;
}

//==============================================================================
void DigitalChartTextBox::renderBackgrounds()
{
    auto& engaged = backgroundImages[0];
    auto& bypassed = backgroundImages[1];
    engaged = juce::ImageCache::getFromHashCode (engagedKey);
    bypassed = juce::ImageCache::getFromHashCode (bypassedKey);

    // Every read-out of a kind, in both channels, shares the pictures rendered first.
    if (engaged.isValid() && bypassed.isValid())
        return;

    const auto w = 2 * getWidth(), h = 2 * getHeight();
    juce::Path outer, inner;
    outer.addRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 20.0f);
    inner.addRoundedRectangle (2.0f, 2.0f, (float) juce::jmax (0, w - 4), (float) juce::jmax (0, h - 4), 18.0f);

    auto render = [&] (juce::uint8 whiteAlpha, juce::uint8 accentAlpha) {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xbf242528));
        g.fillPath (outer);
        juce::FigmaShadow { juce::Colours::white.withAlpha (whiteAlpha), 0, 0, 5, 1 }.drawInnerShadowForPath (g, outer);
        juce::FigmaShadow { accent.withAlpha (accentAlpha), 0, 0, 10, 1 }.drawInnerShadowForPath (g, inner);
        return image;
    };

    engaged = render (0x8b, 0x73);
    bypassed = render (0x42, 0x33);
    juce::ImageCache::addImageToCache (engaged, engagedKey);
    juce::ImageCache::addImageToCache (bypassed, bypassedKey);
}

void DigitalChartTextBox::layOutRows (int rows)
{
    const auto w = getWidth(), h = getHeight();
    const auto font = Cvx_GUI::qv_latoFont.withHeight (12.0f * uiScale);

    for (auto* box : valueBoxes)
        box->setFont (font);

    sizeOptionPanel (*this);

    const auto r = static_cast<int> (std::nearbyint (static_cast<float> (h) / static_cast<float> (rows)));

    for (int i = 0; i < valueBoxes.size(); ++i)
        valueBoxes[i]->setBounds (r, i * r, w - r, r);

    renderBackgrounds();
}

//==============================================================================
void DigitalChartTextBox::unhoverButtons (juce::Component* except)
{
    if (popUpButton != nullptr && popUpButton.get() != except)
        popUpButton->showOverState (false);

    if (autoQToggle != nullptr && autoQToggle != except)
    {
        autoQToggle->hoverAlpha = 0.7f;
        autoQToggle->setState (juce::Button::buttonNormal);

        if (std::exchange (autoQHintShown, false) && autoQToggle->hintFunction)
            autoQToggle->hintFunction (false);
    }
}

void DigitalChartTextBox::takeButton (juce::Component& button)
{
    unhoverButtons (&button);
    takeButtonHover();
}

juce::Component* DigitalChartTextBox::mouseEntered (const juce::Point<int>& point)
{
    if (! isVisible())
    {
        clearHover();

        if (settingsPanel != nullptr)
        {
            if (hidePanelWithReadOut)
                settingsPanel->setVisible (false);
            else if (settingsPanel->isVisible())
                settingsPanel->fadeOut();
        }

        return nullptr;
    }

    isOverReadOut = getBounds().contains (point);

    if (! isOverReadOut && settingsPanel != nullptr && settingsPanel->isVisible())
        settingsPanel->fadeOut();

    isOverEngageButton = engageButton.isVisible() && boundsInParent (engageButton).contains (point);
    setEngageButtonHovered (isOverEngageButton);

    if (isOverEngageButton)
    {
        takeButton (engageButton);
        return &engageButton;
    }

    if (popUpButton != nullptr && popUpButton->isVisible() && boundsInParent (*popUpButton).contains (point))
    {
        takeButton (*popUpButton);
        popUpButton->showOverState (true);
        return popUpButton.get();
    }

    if (autoQToggle != nullptr && autoQToggle->isVisible() && boundsInParent (*autoQToggle).contains (point))
    {
        takeButton (*autoQToggle);
        autoQToggle->hoverAlpha = 1.0f;
        autoQToggle->setState (juce::Button::buttonOver);

        if (! std::exchange (autoQHintShown, true) && autoQToggle->hintFunction)
            autoQToggle->hintFunction (true);

        return autoQToggle;
    }

    unhoverButtons (nullptr);
    return ChartTextBox::mouseEntered (point);
}

//==============================================================================
HpfChartTextBox::HpfChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle)
    : DigitalChartTextBox (manager, channelIndex, owningHandle, Cvx_GUI::filterHpfColour, 37, 47)
    , slopeParamId (channelIndex == 0 ? idHpfSlopeL : idHpfSlopeR)
    , resonantParamId (channelIndex == 0 ? idHpfResonantEnableL : idHpfResonantEnableR)
{
    bypassParamId = channelIndex == 0 ? idHpfBypassL : idHpfBypassR;
    freqParamId = channelIndex == 0 ? idHpfFreqL : idHpfFreqR;
    curvParamId = channelIndex == 0 ? idHpfResonanceL : idHpfResonanceR;
    const auto filter = static_cast<FilterHandleId> (channelIndex == 0 ? filterHpfL : filterHpfR);

    showEngageButton (Cvx_GUI::filterHpfColour);
    installEngageActions();

    auto& frequency = addValueBox (std::make_unique<HandleValueTextBox> (manager, freqParamId, *this, freqParamId, -1, curvParamId, filter),
                                   juce::Justification::centred);
    auto resonance = std::make_unique<ResonanceValueTextBox> (manager, curvParamId, *this, freqParamId, -1, curvParamId, filter);
    resonance->extraParamId = resonantParamId;
    resonanceBox = resonance.get();
    addValueBox (std::move (resonance), juce::Justification::centred);

    setTypedEntry (frequency, { "Hz", text::hertz, true, false });
    setTypedEntry (*resonanceBox, { "%", text::percent, true, false });

    addOptionButton (*this, manager, filter, Cvx_GUI::filterHpfColour);
    listenTo ({ bypassParamId, freqParamId, curvParamId, slopeParamId, resonantParamId });
}

HpfChartTextBox::~HpfChartTextBox() = default;

FilterIconType HpfChartTextBox::iconFor (float slope, float resonant) noexcept
{
    return static_cast<FilterIconType> ((isOn (slope) ? 1 : 0) + (isOn (resonant) ? 4 : 0));
}

void HpfChartTextBox::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    engageButton.setBounds (5, 5, 25, 18);
    popUpButton->setBounds (5, getHeight() - 23, 25, 18);
    layOutRows (2);
}

void HpfChartTextBox::paramValueChanged (int id, float value)
{
    if (id == bypassParamId)
        showBypass (isOn (value));
    else if (id == freqParamId)
        valueBoxes[0]->showValue (text::hertz (value), value);
    else if (id == curvParamId)
        valueBoxes[1]->showValue (text::percent (value), value);
    else if (id == slopeParamId || id == resonantParamId)
    {
        const auto slope = id == slopeParamId ? value : currentValue (slopeParamId);
        const auto resonant = id == resonantParamId ? value : currentValue (resonantParamId);
        popUpButton->setFilterIcon (iconFor (slope, resonant));
        popUpButton->repaint();

        if (id == resonantParamId)
            resonanceBox->extraFlag = isOn (value);
    }
}

//==============================================================================
LpfChartTextBox::LpfChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle)
    : DigitalChartTextBox (manager, channelIndex, owningHandle, Cvx_GUI::filterLpfColour, 38, 48)
{
    bypassParamId = channelIndex == 0 ? idLpfBypassL : idLpfBypassR;
    freqParamId = channelIndex == 0 ? idLpfFreqL : idLpfFreqR;
    const auto filter = static_cast<FilterHandleId> (channelIndex == 0 ? filterLpfL : filterLpfR);

    showEngageButton (Cvx_GUI::filterLpfColour);
    installEngageActions();

    auto& frequency = addValueBox (std::make_unique<HandleValueTextBox> (manager, freqParamId, *this, freqParamId, -1, -1, filter),
                                   juce::Justification::centred);
    setTypedEntry (frequency, { "Hz", text::wholeKilohertz, false, false });
    listenTo ({ bypassParamId, freqParamId });
}

LpfChartTextBox::~LpfChartTextBox() = default;

void LpfChartTextBox::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    engageButton.setBounds (5, 8, 25, 18);
    layOutRows (1);
}

void LpfChartTextBox::paramValueChanged (int id, float value)
{
    if (id == bypassParamId)
        showBypass (isOn (value));
    else if (id == freqParamId)
        valueBoxes[0]->showValue (text::wholeKilohertz (value), value);
}

//==============================================================================
ParametricChartTextBox::ParametricChartTextBox (CalvexaParamsManager& manager, int channelIndex, ParametricEqNo band,
                                                Owner& owningHandle)
    : DigitalChartTextBox (manager, channelIndex, owningHandle, digital_handle_ids::bandColour (band),
                           39 + static_cast<int> (band), 49 + static_cast<int> (band))
    , eqNo (band)
    , autoQParamId (bandParams (band, channelIndex).autoQ)
    , shelfParamId (bandParams (band, channelIndex).shelf)
    , autoQ (digital_handle_ids::bandColour (band), ChartAutoQToggle::Style::chart)
{
    const auto ids = bandParams (band, channelIndex);
    bypassParamId = ids.bypass;
    freqParamId = ids.freq;
    gainParamId = ids.gain;
    curvParamId = ids.bandwidth;
    hidePanelWithReadOut = false;

    // The chart forwards press, drag and release to the toggle.
    autoQToggle = &autoQ;
    autoQ.setInterceptsMouseClicks (false, false);
    autoQ.setHintParamId (manager, naAutomatableParamId, autoQParamId);
    autoQ.onClick = [this] { autoQClicked(); };
    autoQ.onMouseDownFunc = [this] { paramsManager.beginParamGesture (this, autoQParamId); };
    autoQ.onMouseUpFunc = [this] { paramsManager.endParamGesture (this, autoQParamId); };

    if (shelfParamId >= 0)
        addOptionButton (*this, manager, ids.filter, accent);

    showEngageButton (accent);
    installEngageActions();

    auto& frequency = addValueBox (std::make_unique<HandleValueTextBox> (manager, freqParamId, *this, freqParamId, gainParamId, curvParamId, ids.filter),
                                   juce::Justification::centredBottom);
    auto& gain = addValueBox (std::make_unique<HandleValueTextBox> (manager, gainParamId, *this, freqParamId, gainParamId, curvParamId, ids.filter),
                              juce::Justification::centred);
    auto width = std::make_unique<BandwidthValueTextBox> (manager, curvParamId, *this, freqParamId, gainParamId, curvParamId, ids.filter);
    width->extraParamId = autoQParamId;
    bandwidthBox = width.get();
    addValueBox (std::move (width), juce::Justification::centredTop);

    const auto inKilohertz = band == parametricEq3 || band == parametricEq4;
    setTypedEntry (frequency, { "Hz", inKilohertz ? text::kilohertzTyped : text::hertz, ! inKilohertz, false });
    setTypedEntry (gain, { "", text::oneDecimal, false, true });
    setTypedEntry (*bandwidthBox, { "BW", text::oneDecimal, false, false });

    addAndMakeVisible (autoQ);
    autoQ.setAlwaysOnTop (true);
    listenTo ({ bypassParamId, freqParamId, gainParamId, curvParamId, autoQParamId });

    if (shelfParamId >= 0)
        listenTo ({ shelfParamId });
}

ParametricChartTextBox::~ParametricChartTextBox() = default;

void ParametricChartTextBox::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    engageButton.setBounds (5, 5, 25, 18);

    if (popUpButton != nullptr)
        popUpButton->setBounds (5, engageButton.getBottom() + 5, 25, 18);

    autoQ.setBounds (5, getHeight() - 23, 25, 18);
    layOutRows (3);
}

void ParametricChartTextBox::bypassChangedByClick (bool bypassed)
{
    autoQ.useFilterColour = ! bypassed;
    autoQ.repaint();
}

void ParametricChartTextBox::autoQClicked()
{
    const auto on = autoQ.getToggleState();

    if (on != (currentValue (autoQParamId) != 0.0f))
        paramsManager.setParamValue (this, autoQParamId, on ? 1.0f : 0.0f);

    bandwidthBox->extraFlag = on;
    bandwidthBox->setEnabled (! on);
    autoQ.repaint();
}

void ParametricChartTextBox::paramValueChanged (int id, float value)
{
    if (id == bypassParamId)
    {
        showBypass (isOn (value));
        bypassChangedByClick (isOn (value));
    }
    else if (id == freqParamId)
    {
        const auto inKilohertz = eqNo == parametricEq3 || eqNo == parametricEq4;
        valueBoxes[0]->showValue (inKilohertz ? text::kilohertzShown (value) : text::hertz (value), value);
    }
    else if (id == gainParamId)
        valueBoxes[1]->showValue (text::decibels (value), value);
    else if (id == curvParamId)
        valueBoxes[2]->showValue (text::bandwidth (value), value);
    else if (id == autoQParamId)
    {
        const auto on = isOn (value);
        autoQ.setToggleState (on, juce::dontSendNotification);
        bandwidthBox->extraFlag = on;
        bandwidthBox->setEnabled (! on);
    }
    else if (id == shelfParamId)
    {
        const auto bell = ! isOn (value);
        bandwidthBox->setVisible (bell);
        autoQ.setVisible (bell);
        popUpButton->setFilterIcon (bell ? FilterIconType::bell : (eqNo == parametricEq1 ? FilterIconType::lowShelf : FilterIconType::highShelf));
        repaint();
    }
}
