#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The resize corner's constrainer: the framework's, without the resize start
    and end notifications it would otherwise send to the component. */
class QV_ComponentBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void resizeStart() override {}
    void resizeEnd() override {}

    /** Through the component's positioner if it has one, else its own bounds. */
    void applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds) override;
};
