#include "gui/editor/HintBar.h"
#include "gui/theme/Cvx_GUI.h"
#include "gui/theme/HintTexts.h"

HintBar::HintBar (CalvexaParamsManager& m)
    : qv_hint_bar (m, ParamData::naHintDescription)
{
    // Only a widget hovered from now on changes the text.
    for (const int id : { ParamData::naAutomatableParamId, ParamData::naNonAutomatableParamId })
        registrations.add (manager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::noInitialValue));
}

void HintBar::nonAutomatableParamValueChanged (int id, juce::var value)
{
    // The write names no source, so the base hears it and shows the text.
    if (id == ParamData::naAutomatableParamId)
        manager.setNonAutomatableParamValue (nullptr, ParamData::naHintDescription, getAutomatableParamHint ((int) value));
    else if (id == ParamData::naNonAutomatableParamId)
        manager.setNonAutomatableParamValue (nullptr, ParamData::naHintDescription, getNonAutomatableParamHint ((int) value, true));
    else
        qv_hint_bar::nonAutomatableParamValueChanged (id, value);
}

void HintBar::hintBarResized()
{
    // The editor's default look draws every font looked up by name in Lato
    // Bold, so plain and bold runs would look alike: give both their own face.
    constexpr float height = 14.0f;
    hintText.tokenFonts.set (0, Cvx_GUI::qv_latoFont.withHeight (height));
    hintText.tokenFonts.set (1, Cvx_GUI::qv_latoBoltFont.withHeight (height));
    showText();
}

juce::String HintBar::getAutomatableParamHint (int id)
{
    return Cvx_GUI::automatableParamHint (id);
}

juce::String HintBar::getNonAutomatableParamHint (int id, bool formatted)
{
    return Cvx_GUI::nonAutomatableParamHint (id, formatted);
}
