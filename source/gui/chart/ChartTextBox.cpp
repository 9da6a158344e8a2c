#include "gui/chart/ChartTextBox.h"

#include "gui/chart/ChartPopUpFilterSettingsButton.h"
#include "gui/chart/FilterSettingsPanel.h"
#include "gui/theme/Cvx_GUI.h"

#include <cmath>

using namespace ParamData;

ChartTextBox::ChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle)
    : paramsManager (manager)
    , channel (channelIndex)
    , owner (owningHandle)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

ChartTextBox::~ChartTextBox()
{
    for (auto id : watchedIds)
        paramsManager.removeParamListener (this, id);
}

//==============================================================================
HandleValueTextBox& ChartTextBox::addValueBox (std::unique_ptr<HandleValueTextBox> box, juce::Justification justification)
{
    box->setColour (juce::Label::textColourId, Cvx_GUI::chartLabelColour);
    box->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    box->setEditable (false, true, false);
    box->setJustificationType (justification);
    ranges.add (new juce::NormalisableRange<double> (CalvexaParamsManager::getRangeForParam (box->paramId, false)));
    addAndMakeVisible (*box);

    // The engage button stays above the boxes.
    engageButton.toFront (false);
    return *valueBoxes.add (box.release());
}

void ChartTextBox::showEngageButton (juce::Colour filterColour)
{
    engageButton.colour = filterColour;
    engageButton.setHintParamId (paramsManager, naAutomatableParamId, bypassParamId);
    addAndMakeVisible (engageButton);
    engageButton.setAlwaysOnTop (true);
}

void ChartTextBox::listenTo (std::initializer_list<int> ids)
{
    for (auto id : ids)
    {
        watchedIds.push_back (id);
        paramsManager.addParamListener (this, id, juce::QvParamsManager::sendInitialValue);
    }
}

//==============================================================================
void ChartTextBox::dimAllBut (const HandleValueTextBox* hovered)
{
    for (auto* box : valueBoxes)
        box->setDimmed (hovered != nullptr && box != hovered);
}

void ChartTextBox::setEngageButtonHovered (bool hovered)
{
    engageButton.showOverState (hovered);

    if (hovered == engageButton.hintShown)
        return;

    engageButton.hintShown = hovered;

    if (engageButton.hintFunction)
        engageButton.hintFunction (hovered);
}

void ChartTextBox::clearHover()
{
    isOverEngageButton = false;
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

juce::Component* ChartTextBox::mouseEntered (const juce::Point<int>& point)
{
    if (! isVisible())
    {
        clearHover();
        return nullptr;
    }

    isOverReadOut = getBounds().contains (point);
    isOverEngageButton = engageButton.isVisible() && boundsInParent (engageButton).contains (point);
    setEngageButtonHovered (isOverEngageButton);

    if (isOverEngageButton)
    {
        takeButtonHover();
        return &engageButton;
    }

    HandleValueTextBox* hovered = nullptr;
    HandleValueTextBox* thirdValueBox = nullptr;
    PointerPlace place;

    for (auto* box : valueBoxes)
    {
        const auto inside = box->isVisible() && boundsInParent (*box).contains (point);
        box->mouseEntered (inside);

        if (! inside)
            continue;

        hovered = box;

        if (box->axis == 0)
            place.lockGain = true;
        else
            place.lockFrequency = true;

        if (box->axis == 2)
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
    hit.target = mouseEntered (point);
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
        if (box->isHovered)
        {
            box->modifierKeysChanged (modifiers);
            return;
        }
    }
}

//==============================================================================
void ChartTextBox::setFrequencyTextBox (float frequency)
{
    showMovingFrequency (frequency, 100.0f);
}

void ChartTextBox::showMovingFrequency (float frequency, float resolutionHz)
{
    if (valueBoxes.isEmpty() || ranges.isEmpty())
        return;

    const auto& legal = *ranges.getFirst();
    const auto snapped = juce::jlimit (legal.start, legal.end, legal.snapToLegalValue ((double) frequency));
    const auto onAStep = std::nearbyint (frequency / resolutionHz) == std::nearbyint ((float) snapped / resolutionHz);

    auto& box = *valueBoxes.getFirst();
    box.alphaMultiplier = onAStep ? 1.0f : 0.75f;
    box.updateColour();
    box.setTextBoxFontItalic (! onAStep);
    box.showValue (freqToTextInterpolatedFunction (frequency, interpolationFlag), frequency);
    box.repaint();
}

//==============================================================================
void ChartTextBox::parentHierarchyChanged()
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    setVisible (false);

    if (settingsPanel != nullptr && settingsPanel->getParentComponent() != parent)
    {
        parent->addChildComponent (*settingsPanel);
        settingsPanel->setAlwaysOnTop (true);
    }
}

void ChartTextBox::paint (juce::Graphics& g)
{
    const auto& image = backgroundImages[backgroundIndex <= 1 ? backgroundIndex : 1];

    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
