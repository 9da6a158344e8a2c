/*
 * Base of the chart handle read-outs. It holds the value boxes with their legal ranges, the engage
 * button, an optional option button with its panel, and the engaged and bypassed background
 * images. The chart panel hit-tests through mouseEntered and hitTest with points in the parent's
 * (the chart's) coordinates. Each hit test sets isOverReadOut and isOverEngageButton, updates the
 * boxes' hover and dimming, and reports a PointerPlace to the owning handle. addValueBox fills
 * valueBoxes and ranges together, so a box's index is also its range's index. A frequency moved in
 * a box comes back through frequencyMoved to showMovingFrequency, which writes only to the first
 * box.
 */
#include "gui/chart/ChartTextBox.h"

#include "gui/chart/FilterSettingsPanel.h"
#include "gui/theme/Cvx_GUI.h"

#include <cmath>

using namespace ParamData;

ChartTextBox::ChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle, ParamIds ids)
    : paramsManager (manager)
    , channel (channelIndex)
    , bypassParamId (ids.bypass)
    , freqParamId (ids.frequency)
    , gainParamId (ids.gain)
    , curvParamId (ids.curv)
    , owner (owningHandle)
    , engageButton (*this)
{
    // The read-out is not opaque, so the chart shows through wherever the background image is
    // transparent or missing. It takes no clicks, so the chart panel receives every mouse event.
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

ChartTextBox::ChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle)
    : ChartTextBox (manager, channelIndex, owningHandle, ParamIds {})
{
}

ChartTextBox::~ChartTextBox() = default;

//==============================================================================
HandleValueTextBox& ChartTextBox::addValueBox (std::unique_ptr<HandleValueTextBox> box, juce::Justification justification)
{
    box->setColour (juce::Label::textColourId, Cvx_GUI::chartLabelColour);
    box->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    // The third argument false keeps the typed text when the editor loses focus instead of
    // discarding it.
    box->setEditable (false, true, false);
    box->setJustificationType (justification);
    // The range is stored in the same call that stores the box below, which keeps ranges[i] paired
    // with valueBoxes[i].
    ranges.add (new juce::NormalisableRange<double> (CalvexaParamsManager::getRangeForParam (box->getParamId(), false)));
    addAndMakeVisible (*box);

    // The engage button stays above the boxes.
    engageButton.toFront (false);
    // valueBoxes takes ownership, and the reference is returned for the caller's layout.
    return *valueBoxes.add (box.release());
}

const juce::NormalisableRange<double>* ChartTextBox::getLegalRange (const HandleValueTextBox& box) const
{
    const auto index = valueBoxes.indexOf (&box);
    // A box not added here gives index -1, which fails the range check and returns null.
    return juce::isPositiveAndBelow (index, ranges.size()) ? ranges[index] : nullptr;
}

void ChartTextBox::addOptionButton (std::unique_ptr<FilterSettingsPanel> panel)
{
    // The panel is stored before the button is made, because the button keeps a reference to it.
    // The panel is only given a parent in parentHierarchyChanged.
    settingsPanel = std::move (panel);
    popUpButton = std::make_unique<ChartPopUpFilterSettingsButton> (*settingsPanel, *this);
    popUpButton->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*popUpButton);
    // Always-on-top keeps the option button above any boxes added after it.
    popUpButton->setAlwaysOnTop (true);
}

void ChartTextBox::setBackgrounds (const juce::Image& engaged, const juce::Image& bypassed)
{
    backgroundImages[0] = engaged;
    backgroundImages[1] = bypassed;
}

void ChartTextBox::showEngageButton (juce::Colour filterColour)
{
    engageButton.setIconColour (filterColour);
    engageButton.setHintParamId (paramsManager, naAutomatableParamId, bypassParamId);
    addAndMakeVisible (engageButton);
    engageButton.setAlwaysOnTop (true);
}

void ChartTextBox::listenTo (std::initializer_list<int> ids)
{
    for (auto id : ids)
        registrations.add (paramsManager.addParamListener (this, id, juce::QvParamsManager::sendInitialValue));
}

//==============================================================================
void ChartTextBox::dimAllBut (const HandleValueTextBox* hovered)
{
    for (auto* box : valueBoxes)
        box->setDimmed (hovered != nullptr && box != hovered);
}

void ChartTextBox::clearHover()
{
    isOverEngageButton = false;
    // A default PointerPlace has every flag false: no lock, and the pointer is neither over the
    // read-out nor over its button.
    owner.readOutPointerChanged ({});
    dimAllBut (nullptr);
}

void ChartTextBox::takeButtonHover()
{
    for (auto* box : valueBoxes)
        box->mouseEntered (false);

    dimAllBut (nullptr);

    PointerPlace onButton;
    onButton.overReadOut = true;
    onButton.overEngageButton = true;
    owner.readOutPointerChanged (onButton);
}

bool ChartTextBox::locatePointer (juce::Point<int> point)
{
    // getBounds is in the parent's coordinates, the same as the point, so no conversion is needed;
    // boundsInParent shifts the children the same way.
    isOverReadOut = getBounds().contains (point);
    // A hidden engage button never counts as under the pointer.
    isOverEngageButton = engageButton.isVisible() && boundsInParent (engageButton).contains (point);
    engageButton.setPointerOver (isOverEngageButton);
    return isOverEngageButton;
}

juce::Component* ChartTextBox::mouseEntered (const juce::Point<int>& point)
{
    if (! isVisible())
    {
        // On a hidden read-out, every hover flag except isOverReadOut is cleared and nothing takes
        // the events.
        clearHover();
        return nullptr;
    }

    // The engage button is tested first, so it wins over any value box beneath it.
    if (locatePointer (point))
    {
        takeButtonHover();
        return &engageButton;
    }

    HandleValueTextBox* hovered = nullptr;
    HandleValueTextBox* thirdValueBox = nullptr;
    PointerPlace place;

    // Every box is told whether the pointer is on it, so an earlier hover clears. On the frequency
    // box only lockGain is set; on any other box only lockFrequency is set. With overlapping boxes
    // the last match becomes the hovered box, and both locks can be set.
    for (auto* box : valueBoxes)
    {
        const auto inside = box->isVisible() && boundsInParent (*box).contains (point);
        box->mouseEntered (inside);

        if (! inside)
            continue;

        hovered = box;

        if (box->isFrequencyBox())
            place.lockGain = true;
        else
            place.lockFrequency = true;

        // Only the third-value box becomes a direct target; a frequency or gain box under the
        // pointer leaves the returned target null.
        if (box->isThirdValueBox())
            thirdValueBox = box;
    }

    place.overReadOut = hovered != nullptr;
    // The pointer has left the engage button, so the handle no longer counts it as there.
    place.overEngageButton = false;
    owner.readOutPointerChanged (place);

    dimAllBut (hovered);
    return thirdValueBox;
}

//==============================================================================
ChartTextBox::Hit ChartTextBox::hitTest (juce::Point<int> point)
{
    Hit hit;
    // This runs the full hit test, so the owner is told and hover and dimming change as a side
    // effect.
    hit.target = mouseEntered (point);
    // On a hidden read-out, mouseEntered returns before locatePointer, so isOverReadOut could
    // still hold an earlier result; the isVisible test hides it.
    hit.inside = isVisible() && isOverReadOut;
    hit.overButton = isVisible() && isOverEngageButton;
    return hit;
}

bool ChartTextBox::isValueEditorOpen() const
{
    for (auto* box : valueBoxes)
        if (box->isBeingEdited())
            return true;

    return false;
}

bool ChartTextBox::openValueEditorAt (juce::Point<int> point)
{
    for (auto* box : valueBoxes)
    {
        // The first visible, enabled box under the point opens its editor; hidden or disabled
        // boxes are passed over.
        if (box->isVisible() && box->isEnabled() && boundsInParent (*box).contains (point))
        {
            box->showEditor();
            return true;
        }
    }

    return false;
}

void ChartTextBox::forwardModifierKeys (const juce::ModifierKeys& modifiers)
{
    for (auto* box : valueBoxes)
    {
        // Only the first hovered box receives the keys; the others get nothing.
        if (box->isHovered())
        {
            box->modifierKeysChanged (modifiers);
            return;
        }
    }
}

//==============================================================================
void ChartTextBox::setFrequencyTextBox (float frequency)
{
    // A resolution of 100 Hz is used to decide whether the frequency is on a step.
    showMovingFrequency (frequency, 100.0f);
}

void ChartTextBox::showMovingFrequency (float frequency, float resolutionHz)
{
    // Nothing is shown before a box has been added.
    if (valueBoxes.isEmpty() || ranges.isEmpty())
        return;

    // The first range belongs to the first box, which is taken to be the frequency box.
    const auto& legal = *ranges.getFirst();
    // The frequency is snapped to a legal value and then clamped into [start, end].
    const auto snapped = juce::jlimit (legal.start, legal.end, legal.snapToLegalValue ((double) frequency));
    // With a resolution of 100: 1234 snapped to 1200 gives 12 against 12, so it is on a step and
    // shown upright. 1290 snapped to 1200 gives 13 against 12, so it is between steps and shown
    // italic.
    const auto onAStep = std::nearbyint (frequency / resolutionHz) == std::nearbyint ((float) snapped / resolutionHz);

    auto& box = *valueBoxes.getFirst();
    box.showBetweenSteps (! onAStep);
    // The text comes from the function set by setMovingFrequencyText, which returns an empty
    // string until one is set. The raw frequency is passed along with it.
    box.showValue (freqToTextInterpolatedFunction (frequency, nodeDragInProgress), frequency);
    box.repaint();
}

//==============================================================================
void ChartTextBox::parentHierarchyChanged()
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    // The read-out is hidden on every new parent, so it appears only when its handle shows it.
    setVisible (false);

    // The panel is moved only when it is not already a child of this parent, so a repeated
    // hierarchy change does not add it again.
    if (settingsPanel != nullptr && settingsPanel->getParentComponent() != parent)
    {
        parent->addChildComponent (*settingsPanel);
        settingsPanel->setAlwaysOnTop (true);
    }
}

void ChartTextBox::paint (juce::Graphics& g)
{
    // backgroundIndex starts at 1, so the bypassed look is drawn until a read-out picks the
    // engaged one; any value above 1 is treated as 1.
    const auto& image = backgroundImages[backgroundIndex <= 1 ? backgroundIndex : 1];

    // An unset image draws nothing, and the read-out is then transparent.
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
