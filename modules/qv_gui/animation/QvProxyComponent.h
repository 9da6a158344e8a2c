#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** A still image of a component, shown in its place while the component animator
    moves or fades the image instead of the component itself.

    Built by the animator on the message thread. While the proxy is visible the
    animated component is hidden; destroying a visible proxy shows the component again.
*/
class QvProxyComponent : public Component
{
public:
    /** Takes a snapshot of the component, and puts the proxy into the component's
        parent (or onto the desktop, for a component with a window of its own). */
    explicit QvProxyComponent (Component& componentToStandIn);
    ~QvProxyComponent() override;

    void paint (Graphics&) override;
    std::unique_ptr<AccessibilityHandler> createAccessibilityHandler() override;

private:
    WeakReference<Component> component;
    WeakReference<Component> parent;
    Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvProxyComponent)
};

} // namespace juce
