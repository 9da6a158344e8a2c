/*
 * Stands a still snapshot in for a component while it is animated. The constructor copies the
 * component's bounds, transform and alpha, joins its parent or the desktop, captures it at the
 * display's pixel scale and, when it is visible, takes its place. Paint stretches the snapshot
 * over whatever bounds the animator sets. Destroying a visible proxy gives the place back.
 */
#include "qv_gui/animation/QvProxyComponent.h"

namespace juce
{

QvProxyComponent::QvProxyComponent (Component& c)
    : component (&c)
{
    setWantsKeyboardFocus (false);
    setBounds (c.getBounds());
    setTransform (c.getTransform());
    setAlpha (c.getAlpha());
    setInterceptsMouseClicks (false, false);

    if (auto* p = c.getParentComponent())
    {
        p->addAndMakeVisible (this);
        parent = p;
    }
    else if (c.isOnDesktop() && c.getPeer() != nullptr)
    {
        addToDesktop (c.getPeer()->getStyleFlags() | ComponentPeer::windowIgnoresKeyPresses);
    }

    const auto* display = Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());
    // Display scale times the component's own scale keeps the image sharp: on a 2x display a
    // 100x50 component gives a 200x100 image, which paint scales back by 0.5.
    const auto scale = (float) (display != nullptr ? display->scale : 1.0)
                       * Component::getApproximateScaleFactorForComponent (&c);

    image = c.createComponentSnapshot (c.getLocalBounds(), false, scale);

    if (c.isVisible())
    {
        setVisible (true);
        // Going just behind the component before hiding it keeps the proxy at the component's
        // place among its siblings.
        toBehind (&c);
        c.setVisible (false);
    }
}

QvProxyComponent::~QvProxyComponent()
{
    if (isVisible())
    {
        setVisible (false);

        if (auto* p = parent.get())
            p->removeChildComponent (this);

        // The animated component may be gone already: it is shown only if it still exists.
        if (auto* c = component.get())
            c->setVisible (true);
    }
}

void QvProxyComponent::paint (Graphics& g)
{
    g.setOpacity (1.0f);
    g.drawImageTransformed (image,
                            AffineTransform::scale ((float) getWidth() / (float) jmax (1, image.getWidth()),
                                                    (float) getHeight() / (float) jmax (1, image.getHeight())),
                            false);
}

std::unique_ptr<AccessibilityHandler> QvProxyComponent::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}

} // namespace juce
