#pragma once

namespace juce
{

/** The polymorphic base of the objects that carry values between the unit and
    the parameter store. Listeners that must ignore changes coming from the
    unit recognise them by the source's type. */
class HwParameter
{
public:
    virtual ~HwParameter() = default;
};

} // namespace juce
