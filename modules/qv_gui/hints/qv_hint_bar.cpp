#include "qv_gui/hints/qv_hint_bar.h"

namespace juce
{

namespace
{
    constexpr float hintFontHeight = 14.0f;
} // namespace

qv_hint_bar::qv_hint_bar (QvParamsManager& managerToUse, int hintParamIdToShow)
    : manager (managerToUse), hintParamId (hintParamIdToShow)
{
    addAndMakeVisible (hintText);

    hintText.textEditor.setColour (TextEditor::backgroundColourId, barColour);
    hintText.renderText();
    hintText.textEditor.setColour (TextEditor::textColourId, Colours::white);
    hintText.renderText();

    setInterceptsMouseClicks (false, false);
    hintText.setInterceptsMouseClicks (false, false);
    hintText.textEditor.setInterceptsMouseClicks (false, false);

    manager.addNonAutomatableParamListener (this, hintParamId, QvParamsManager::sendInitialValue);
}

qv_hint_bar::~qv_hint_bar()
{
    manager.removeNonAutomatableParamListener (this, hintParamId);
}

void qv_hint_bar::paint (Graphics& g)
{
    g.fillAll (barColour);
}

void qv_hint_bar::resized()
{
    hintText.setBounds (getLocalBounds());

    // A plain font with the default typeface name, so the default look-and-feel
    // picks its face.
    hintText.baseFont = Font (hintFontHeight);
    hintText.defineTokens();
    hintText.renderText();

    hintBarResized();
}

void qv_hint_bar::nonAutomatableParamValueChanged (int index, var value)
{
    if (index != hintParamId)
        return;

    hintText.textEditor.setText (value.toString(), false);
    hintText.renderText();
    repaint();
}

void qv_hint_bar::hintBarResized()
{
}

} // namespace juce
