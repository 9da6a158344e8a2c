#pragma once

#include "qv_gui/drawing/QvGradientMask.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** A component that fades its edges into solid colour: lay it over content and
    set up its mask (colours, fade and band sizes, which edges). Message thread. */
class QvGradientMaskComponent : public Component
{
public:
    QvGradientMaskComponent() = default;
    ~QvGradientMaskComponent() override = default;

    /** The mask to set up; call updateGradients (or resize) after changing it. */
    QvGradientMask& getMask() noexcept { return mask; }

    void paint (Graphics& g) override;

    /** Stores the size in the mask and rebuilds its gradients. */
    void resized() override;

private:
    QvGradientMask mask;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvGradientMaskComponent)
};

} // namespace juce
