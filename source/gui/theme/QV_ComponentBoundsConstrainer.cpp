/*
 * Places components exactly as the framework's constrainer does; only the resize notifications
 * differ.
 */
#include "gui/theme/QV_ComponentBoundsConstrainer.h"

void QV_ComponentBoundsConstrainer::applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds)
{
    juce::ComponentBoundsConstrainer::applyBoundsToComponent (component, bounds);
}
