/*
 * Builds and runs the control box of one filter of one channel, looking up what the filter carries
 * (sliders, colour, auto-Q, lock, option pop-up) in a static table keyed by the filter's
 * first-channel id. The constructor creates the on/off strip, the sliders and the optional
 * toggles, then registers parameter listeners that deliver current values at once, so visibility
 * and tint are set before first paint. The box is owner of the strip and toggles, turning their
 * presses, clicks and releases into parameter gestures and writes. As mouse listener of its
 * children, it tracks the hovered and dragged filter, which for the passive section can be any of
 * several filters of its channel.
 */
#include "gui/params/FilterParamsBox.h"

#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParameterTools.h"

namespace
{
using namespace ParamData;
using ParameterTools::roundToIntSafe;

/** What a box holds for one filter, by the filter's first-channel id. */
struct BoxContent
{
    // The first-channel filter id; a second-channel id is this value shifted left by
    // secondChannelShift.
    int leftFilterId;
    juce::Colour colour;
    std::vector<int> leftSliders; ///< in layout order
    // A first-channel parameter index; forChannel adds the channel to reach the second channel's.
    int leftAutoQ;                ///< -1 for none
    // Used unchanged for both channels, since it is not passed through forChannel.
    int lock;                     ///< -1 for none
};

const std::vector<BoxContent>& boxContents()
{
    // Built once on first call and shared by every box; entries without auto-Q or lock hold -1.
    static const std::vector<BoxContent> contents {
        { filterHpfL, Cvx_GUI::filterHpfColour, { idHpfFreqL, idHpfResonanceL }, -1, -1 },
        { filterLpfL, Cvx_GUI::filterLpfColour, { idLpfFreqL }, -1, -1 },
        { filterEq1L, Cvx_GUI::filterEq1Colour, { idEq1FreqL, idEq1BandwidthL, idEq1GainL }, idEq1AutoQL, idEq1Lock },
        { filterEq2L, Cvx_GUI::filterEq2Colour, { idEq2FreqL, idEq2BandwidthL, idEq2GainL }, idEq2AutoQL, idEq2Lock },
        { filterEq3L, Cvx_GUI::filterEq3Colour, { idEq3FreqL, idEq3BandwidthL, idEq3GainL }, idEq3AutoQL, idEq3Lock },
        { filterEq4L, Cvx_GUI::filterEq4Colour, { idEq4FreqL, idEq4BandwidthL, idEq4GainL }, idEq4AutoQL, idEq4Lock },
        { filterLoBoostL,
          Cvx_GUI::filterPasColour,
          { idPulLoBoostL, idPulLoCutL, idPulLoFreqL, idPulHiBoostL, idPulHiBoostBandwidthL, idPulHiBoostFreqL, idPulHiCutL,
            idPulHiCutFreqL },
          -1,
          -1 },
    };

    return contents;
}

const BoxContent& contentFor (int filterId, int channel)
{
    // Recovers the table key from a second-channel id, e.g. filterEq2L << secondChannelShift
    // shifted back right gives filterEq2L.
    const auto leftId = channel == 0 ? filterId : filterId >> secondChannelShift;

    for (const auto& content : boxContents())
        if (content.leftFilterId == leftId)
            return content;

    jassertfalse; // not a filter of the band panel
    // Falls back to the first entry so callers always get a valid reference.
    return boxContents().front();
}

// Second-channel parameters follow their first-channel ones, e.g. idEq1AutoQL with channel 1 gives
// idEq1AutoQL + 1, while -1 stays -1.
int forChannel (int leftIndex, int channel) { return leftIndex < 0 ? -1 : leftIndex + channel; }

/** The HPF, EQ1 and EQ4 have variants, chosen in their option pop-up. */
bool hasOptionPopUp (int filterId, int channel)
{
    const auto leftId = contentFor (filterId, channel).leftFilterId;
    return leftId == filterHpfL || leftId == filterEq1L || leftId == filterEq4L;
}

// Rounds first, so any value from 0.5 up counts as on.
bool isSwitchedOn (float value) { return roundToIntSafe (value) != 0; }

constexpr int sliderColumnsAtMost = 3;
} // namespace

//==============================================================================
FilterParamsBox::FilterParamsBox (CalvexaParamsManager& m, int id, int channelIndex)
    : manager (m)
    , filterId (id)
    , channel (channelIndex)
    , bypassIndex (getBypassParamForFilter (id))
    , autoQIndex (forChannel (contentFor (id, channelIndex).leftAutoQ, channelIndex))
    , lockIndex (contentFor (id, channelIndex).lock)
    , passiveChannel (contentFor (id, channelIndex).leftFilterId == filterLoBoostL ? channelIndex + 1 : 0)
    , colour (contentFor (id, channelIndex).colour)
    , draggedPassiveFilter ((int) filterLoBoostL << (channelIndex == 0 ? 0 : secondChannelShift))
    , hoveredPassiveFilter (draggedPassiveFilter)
{
    // Each slider's index is the table's first-channel index plus the channel.
    setOpaque (true);

    for (auto leftIndex : contentFor (filterId, channel).leftSliders)
        sliders.add (new ParamSlider (manager, leftIndex + channel, colour));

    // Only EQ boxes have auto-Q, and their sliders run frequency, bandwidth, gain, so index 2 is
    // the gain.
    if (autoQIndex >= 0)
        gainSlider = sliders[2];

    if (hasOptionPopUp (filterId, channel))
        optionPopUp = std::make_unique<FilterSettingsPanel> (manager, filterId, colour);

    // The strip is passed the box as its Owner, so its press, hover, release and click reach the
    // onOff methods below.
    onOffButton = std::make_unique<FilterOnOffButton> (static_cast<FilterOnOffButton::Owner&> (*this), manager, filterId, colour);
    addAndMakeVisible (*onOffButton);
    // Recursive, so the box also sees mouse events of the strip's children; mouseExit and
    // mouseDown rely on this.
    onOffButton->addMouseListener (this, true);

    for (auto* slider : sliders)
    {
        addAndMakeVisible (slider);
        slider->addMouseListener (this, true);
    }

    if (optionPopUp != nullptr)
        buildPopUpButton();

    if (autoQIndex >= 0)
        buildAutoQToggle();

    if (lockIndex >= 0)
        buildLockToggle();

    // Must come after every child exists: the initial values delivered here at once show or hide
    // sliders and toggles and set their states.
    registerListeners();

    if (optionPopUp != nullptr)
    {
        // Hidden until its button fades it in; above the box's other children.
        addChildComponent (*optionPopUp);
        optionPopUp->setAlwaysOnTop (true);
    }
}

FilterParamsBox::~FilterParamsBox() = default;

void FilterParamsBox::buildPopUpButton()
{
    popUpButton = std::make_unique<PopUpFilterSettingsButton> (*optionPopUp, colour);
    addAndMakeVisible (*popUpButton);
    // Non-recursive: only the button's and panel's own events reach the box.
    popUpButton->addMouseListener (this, false);
    optionPopUp->addMouseListener (this, false);
}

void FilterParamsBox::buildAutoQToggle()
{
    autoQToggle = std::make_unique<AutoQToggle> (static_cast<ChartAutoQToggle::Owner&> (*this), colour);
    autoQToggle->setHintParamId (manager, naAutomatableParamId, autoQIndex);
    autoQToggle->addMouseListener (this, true);
    addAndMakeVisible (*autoQToggle);
}

void FilterParamsBox::autoQPressed()
{
    // Opens the gesture with the box as source and publishes this box's filter as the dragged one.
    manager.beginParamGesture (asSource(), autoQIndex);
    manager.setNonAutomatableParamValue (nullptr, naMouseDragFilter, filterId);
}

void FilterParamsBox::autoQEntered()
{
    manager.setNonAutomatableParamValue (nullptr, naMouseOverFilter, filterId);
}

void FilterParamsBox::autoQReleased()
{
    manager.endParamGesture (asSource(), autoQIndex);
}

void FilterParamsBox::autoQClicked (bool on)
{
    // Writes only when the clicked state differs from the stored value, so an unchanged state
    // sends nothing.
    if (on != isSwitchedOn (manager.getParamValue (autoQIndex)))
        manager.setParamValue (asSource(), autoQIndex, on ? 1.0f : 0.0f);

    autoQToggle->repaint();
}

void FilterParamsBox::buildLockToggle()
{
    // A child only while the channels are independent (see showLockToggle).
    lockToggle = std::make_unique<EqLockToggle> (static_cast<EqLockToggle::Owner&> (*this), colour);
    lockToggle->setHintParamId (manager, naAutomatableParamId, lockIndex);
    lockToggle->addMouseListener (this, true);
}

void FilterParamsBox::lockClicked (bool on)
{
    if (on != isSwitchedOn (manager.getParamValue (lockIndex)))
    {
        // No gesture is open from a press here, so begin, write and end run together around the
        // single change.
        manager.beginParamGesture (asSource(), lockIndex);
        manager.setParamValue (asSource(), lockIndex, on ? 1.0f : 0.0f);
        manager.endParamGesture (asSource(), lockIndex);
    }

    lockToggle->repaint();
}

void FilterParamsBox::showLockToggle (bool shouldBeShown)
{
    if (shouldBeShown)
    {
        addAndMakeVisible (*lockToggle);
        // Listening to the lock only while shown; the initial value syncs the toggle at once, and
        // assigning replaces any earlier registration.
        lockListening = manager.addParamListener (this, lockIndex, juce::QvParamsManager::sendInitialValue);
    }
    else
    {
        lockToggle->setVisible (false);
        removeChildComponent (lockToggle.get());
        // Dropping the registration stops lock updates to the hidden toggle.
        lockListening.reset();
    }
}

void FilterParamsBox::hideOptionPopUp()
{
    // The box hides it at once; only the panel itself fades out, after a
    // choice or when the pointer leaves it.
    optionPopUp->hideAtOnce();
}

// The strip writes with itself as source: it flips its own state on click.
void FilterParamsBox::onOffPressed()
{
    // Uses the strip as source, matching the write in onOffClicked, and publishes pressId, which
    // for the passive section may name another filter of the channel.
    manager.beginParamGesture (onOffButton.get(), bypassIndex);
    manager.setNonAutomatableParamValue (nullptr, naMouseDragFilter, pressId());
}

void FilterParamsBox::onOffEntered()
{
    manager.setNonAutomatableParamValue (nullptr, naMouseOverFilter, hoverId());
}

void FilterParamsBox::onOffReleased()
{
    manager.endParamGesture (onOffButton.get(), bypassIndex);
}

void FilterParamsBox::onOffClicked (bool engaged)
{
    // Engaged means not bypassed, so engaged writes 0 and bypassed 1.
    manager.setParamValue (onOffButton.get(), bypassIndex, engaged ? 0.0f : 1.0f);
}

void FilterParamsBox::registerListeners()
{
    // Collects the ids first so all registrations below share one loop and the same initial-value
    // delivery.
    std::vector<int> listenedParams;

    // Only lock boxes react to the EQ mode, which decides whether the lock toggle is shown.
    if (lockIndex >= 0)
        listenedParams.push_back (idEqMode);

    const auto leftId = contentFor (filterId, channel).leftFilterId;

    if (leftId == filterEq1L)
        listenedParams.push_back (idEq1ShelfEnableL + channel);
    else if (leftId == filterEq4L)
        listenedParams.push_back (idEq4ShelfEnableL + channel);
    else if (leftId == filterHpfL)
        listenedParams.push_back (idHpfResonantEnableL + channel);

    if (autoQIndex >= 0)
        listenedParams.push_back (autoQIndex);

    listenedParams.push_back (bypassIndex);

    // Every registration delivers the current value, so visibility and
    // highlight are right from the start.
    for (auto id : listenedParams)
        registrations.add (manager.addParamListener (this, id, juce::QvParamsManager::sendInitialValue));

    std::vector<int> listenedValues;
    listenedValues.push_back (naMouseOverFilter);

    // Only the passive section tracks drags, because its strip may report any of its channel's
    // filters.
    if (isPassive())
        listenedValues.push_back (naMouseDragFilter);

    for (auto id : listenedValues)
        registrations.add (manager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::sendInitialValue));
}

ParamSlider* FilterParamsBox::getSliderFor (int paramIndex) const noexcept
{
    // Linear search by parameter index; nullptr when this box has no such slider.
    for (auto* slider : sliders)
        if (slider->getParamIndex() == paramIndex)
            return slider;

    return nullptr;
}

//==============================================================================
bool FilterParamsBox::isPassiveFilterOfChannel (int id) const noexcept
{
    if (! isPassive())
        return false;

    // passiveChannel is 2 for the second channel, whose filter ids are shifted by
    // secondChannelShift.
    const auto shift = passiveChannel == 2 ? secondChannelShift : 0;

    // The five first-channel ids this box counts as its own; a match needs the id after shifting
    // for the channel.
    for (int leftId : { 0x40, 0x80, 0xC0, 0x100, 0x200 })
        if (id == (leftId << shift))
            return true;

    return false;
}

// Picks what a strip press names: a dragged filter of this channel first, then a hovered one, else
// the box's own filter id.
int FilterParamsBox::pressId() const noexcept
{
    if (! isPassive())
        return filterId;

    if (isPassiveFilterOfChannel (draggedPassiveFilter))
        return draggedPassiveFilter;

    return isPassiveFilterOfChannel (hoveredPassiveFilter) ? hoveredPassiveFilter : filterId;
}

// The hovered passive filter when it belongs to this channel, otherwise the box's own filter.
int FilterParamsBox::hoverId() const noexcept
{
    if (isPassive() && isPassiveFilterOfChannel (hoveredPassiveFilter))
        return hoveredPassiveFilter;

    return filterId;
}

//==============================================================================
void FilterParamsBox::mouseExit (const juce::MouseEvent& e)
{
    // Runs for the children's exits too.
    if (optionPopUp != nullptr && optionPopUp->isVisible())
    {
        // Converts to box coordinates, since the event may come from a child.
        const auto position = e.getEventRelativeTo (this).position;

        // An exit from one child into another part of the box keeps the pop-up open.
        if (getLocalBounds().toFloat().contains (position))
            return;

        hideOptionPopUp();
    }

    // A pop-up menu somewhere keeps the hover.
    if (! (bool) manager.getNonAutomatableParamValue (naPopupMenuOpened))
        manager.setNonAutomatableParamValue (nullptr, naMouseOverFilter, -1);
}

void FilterParamsBox::mouseDown (const juce::MouseEvent& e)
{
    // Runs for the children's presses too: one outside the open pop-up closes it.
    if (optionPopUp == nullptr || ! optionPopUp->isVisible())
        return;

    // The pop-up is a child, so its bounds are in box coordinates like the converted position.
    if (! optionPopUp->getBounds().toFloat().contains (e.getEventRelativeTo (this).position))
        hideOptionPopUp();
}

void FilterParamsBox::paint (juce::Graphics& g)
{
    g.fillAll (Cvx_GUI::backgroundColour);

    if (hovered)
    {
        // A fainter tint of the filter colour while bypassed, a stronger one while engaged.
        g.setColour (colour.withAlpha ((juce::uint8) (bypassed ? 0x26 : 0x4c)));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.75f);
    }
}

void FilterParamsBox::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Skips layout before the box has a real size.
    if (w < 1 || h < 1)
        return;

    // Strip and each slider cell are a quarter of the height: h = 192 gives 48, so up to three
    // sliders sit at y 48, 96 and 144.
    const auto strip = roundToIntSafe (h * 0.25);
    onOffButton->setBounds (0, 0, w, strip);

    if (sliders.size() <= sliderColumnsAtMost)
    {
        for (int i = 0; i < sliders.size(); ++i)
            sliders[i]->setBounds (0, strip * (i + 1), w, strip);
    }
    else
    {
        // The passive section: lo | hi boost | hi cut, three cells per column at most.
        const auto columnWidth = roundToIntSafe (w / 3.0);

        // Fills column by column: with w = 415, slider 7 goes to column 7 / 3 = 2, row 7 % 3 = 1,
        // at x = 2 * 415 / 3 rounded to 277, y = 2 * strip.
        for (int i = 0; i < sliders.size(); ++i)
        {
            const auto column = i / sliderColumnsAtMost;
            const auto row = i % sliderColumnsAtMost;
            sliders[i]->setBounds (roundToIntSafe (column * w / 3.0), strip * (row + 1), columnWidth, strip);
        }
    }

    if (lockToggle != nullptr)
    {
        // Centred vertically in the strip: strip 48 gives side 32 and margin 8.
        const auto side = roundToIntSafe (strip / 1.5);
        const auto margin = roundToIntSafe ((strip - side) * 0.5);
        lockToggle->setBounds (margin, onOffButton->getY() + margin, side, side);
    }

    if (popUpButton != nullptr)
    {
        const auto side = roundToIntSafe (strip * 0.5);
        const auto margin = roundToIntSafe ((strip - side) * 0.5);
        popUpButton->setBounds (w - side - margin, margin, side, side);
        // Placed 8 pixels below the button and inset 8 on each side, with one rowHeight per row of
        // the pop-up.
        optionPopUp->setBounds (8, popUpButton->getBottom() + 8, w - 16, FilterSettingsPanel::rowHeight * optionPopUp->getNumRows());
    }

    if (autoQToggle != nullptr)
    {
        const auto side = roundToIntSafe (h * 0.25 / 1.25);
        // Right-aligned 6 pixels from the edge and centred in the row of the second slider (the
        // bandwidth).
        autoQToggle->setBounds (w - side - 6, sliders[1]->getY() + roundToIntSafe ((strip - side) * 0.5), side, side);
    }

    // Forces each slider to lay out again even where setBounds left its size unchanged.
    for (auto* slider : sliders)
        slider->resized();
}

//==============================================================================
void FilterParamsBox::paramValueChanged (int id, float value)
{
    const auto on = isSwitchedOn (value);

    if (id == bypassIndex)
    {
        // Bypass on means bypassed; the toggles drop the filter colour while it is.
        bypassed = on;

        if (autoQToggle != nullptr)
            autoQToggle->setUsesFilterColour (! bypassed);

        if (lockToggle != nullptr)
            lockToggle->setUsesFilterColour (! bypassed);

        repaint();
        return;
    }

    if (id == idEqMode && lockToggle != nullptr)
    {
        // Values other than the three modes leave the toggle as it is.
        const auto mode = roundToIntSafe (value);

        // Shown in modes 1 and 2, hidden in mode 0.
        if (mode == 1 || mode == 2)
            showLockToggle (true);
        else if (mode == 0)
            showLockToggle (false);

        return;
    }

    if (id == lockIndex && lockToggle != nullptr)
    {
        lockToggle->setToggleState (on, juce::dontSendNotification);
        return;
    }

    if (id == autoQIndex && autoQToggle != nullptr)
    {
        autoQToggle->setToggleState (on, juce::dontSendNotification);
        return;
    }

    switch (id)
    {
    case idHpfResonantEnableL:
    case idHpfResonantEnableR:
        // The case labels cover both channels' ids, but the slider index adds this box's channel;
        // only this channel's parameter is registered here.
        showSliderFor (idHpfResonanceL + channel, on);
        break;

    case idEq1ShelfEnableL:
    case idEq1ShelfEnableR:
        // Shelf enabled hides the bell controls, so the flag is inverted.
        showBellControls (idEq1BandwidthL + channel, ! on);
        break;

    case idEq4ShelfEnableL:
    case idEq4ShelfEnableR:
        showBellControls (idEq4BandwidthL + channel, ! on);
        break;

    default:
        break;
    }
}

void FilterParamsBox::showSliderFor (int paramIndex, bool shouldBeVisible)
{
    if (auto* slider = getSliderFor (paramIndex))
        slider->setVisible (shouldBeVisible);
}

void FilterParamsBox::showBellControls (int bandwidthIndex, bool shouldBeVisible)
{
    // A shelf has no bandwidth, so neither its slider nor auto-Q applies.
    showSliderFor (bandwidthIndex, shouldBeVisible);

    if (autoQToggle != nullptr)
        autoQToggle->setVisible (shouldBeVisible);
}

void FilterParamsBox::nonAutomatableParamValueChanged (int id, juce::var value)
{
    // A hovered or dragged filter id; -1 when nothing is hovered.
    const auto v = (int) value;

    if (id == naMouseOverFilter)
    {
        if (v == filterId)
        {
            setHovered (true);
        }
        else if (isPassiveFilterOfChannel (v))
        {
            // Remembers which of the channel's filters is hovered, so hoverId and pressId can
            // report it.
            hoveredPassiveFilter = v;
            setHovered (true);
        }
        else
        {
            setHovered (false);
        }
    }
    else if (id == naMouseDragFilter && isPassive())
    {
        // A drag elsewhere, or none, clears it to -1, so pressId falls back to the hovered filter.
        draggedPassiveFilter = isPassiveFilterOfChannel (v) ? v : -1;
    }
}

void FilterParamsBox::setHovered (bool shouldBeHovered)
{
    hovered = shouldBeHovered;
    // Tells the strip to leave out its own engaged tint while the box shows its highlight.
    onOffButton->setBoxHighlighted (hovered);
    repaint();
}
