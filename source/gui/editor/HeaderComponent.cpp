/*
 * Lays out a header group's title in the upper half, paints it only when a title was given, and
 * draws text toggles in the header colour. showsSecondChannel combines the selected-channel value
 * with the EQ mode that is read from the manager.
 */
#include "gui/editor/HeaderComponent.h"

#include "gui/theme/Cvx_GUI.h"
#include "gui/theme/HeaderButtonColour.h"
#include "parameters/ParamsManager.h"

namespace
{
constexpr float titleFontHeight = 16.25f;
constexpr float buttonFontHeight = 17.5f;
} // namespace

HeaderComponent::HeaderComponent (const juce::String& title, CalvexaParamsManager& m)
    : manager (m)
    , titled (title.isNotEmpty())
{
    setName (title);
}

void HeaderComponent::resized()
{
    titleFont = Cvx_GUI::qv_latoFont.withHeight (titleFontHeight);
    titleArea = { 0, 0, getWidth(), controlsTop() };
}

bool HeaderComponent::showsSecondChannel (const juce::var& selectedChannel) const
{
    // Example: 0.5 selects the second channel and 0.49 the first. In stereo, with the mode
    // rounding to 0, the result is always false.
    const auto secondChannel = ! ((float) (double) selectedChannel < 0.5f);
    const auto stereo = juce::roundToInt (manager.getParamValue (ParamData::idEqMode)) == 0;
    return secondChannel && ! stereo;
}

void HeaderComponent::paint (juce::Graphics& g)
{
    // Untitled groups, such as the engage and focus groups, leave titleArea unused.
    if (! titled)
        return;

    g.setFont (titleFont);
    g.setColour (Cvx_GUI::selectedLabelColour);
    g.drawFittedText (getName(), titleArea, juce::Justification::centred, 1);
}

//==============================================================================
HeaderButton::HeaderButton (const juce::String& buttonText)
    : Qv_ComponentWithHint<juce::Button> (buttonText)
{
    setButtonText (buttonText);
    setClickingTogglesState (true);
}

void HeaderButton::resized()
{
    textFont = Cvx_GUI::qv_latoFont.withHeight (buttonFontHeight);
}

void HeaderButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    Cvx_GUI::setHeaderButtonColour (this, g, isHighlighted, isDown);
    g.setFont (textFont);
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
}
