#pragma once

#include <juce_core/juce_core.h>

namespace Cvx_GUI
{
/** The help text of a host parameter, with its bold tokens ("<b>" ... "</b>");
    empty for any index outside 0 ... 85. Each left/right pair shares one text. */
juce::String automatableParamHint (int id);

/** The help text of an internal value, empty for an index without one. With
    formatted false every "<b>" and "</b>" is removed and nothing else changes. */
juce::String nonAutomatableParamHint (int id, bool formatted);
} // namespace Cvx_GUI
