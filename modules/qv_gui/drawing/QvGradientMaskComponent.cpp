/*
 * Paints the mask and, on each resize, gives it the new size and rebuilds its gradients.
 */
#include "qv_gui/drawing/QvGradientMaskComponent.h"

namespace juce
{

void QvGradientMaskComponent::paint (Graphics& g)
{
    mask.paint (g);
}

void QvGradientMaskComponent::resized()
{
    mask.width = getWidth();
    mask.height = getHeight();
    mask.updateGradients();
}

} // namespace juce
