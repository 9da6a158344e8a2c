#pragma once

#include "qv_core/params/QvParamsManager.h"

namespace juce
{

/** The unit's side of one automatable parameter: values turned on the unit
    reach the store with an object of this type as their source, which is how
    linkers and auto-Q setters recognise them. */
class HidAutomatableParameter : public QvParamsManager::AutomatableParamListener
{
public:
    ~HidAutomatableParameter() override = default;
};

} // namespace juce
