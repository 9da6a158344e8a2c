#pragma once

#include "qv_gui/menubar/MenuBarButton.h"

namespace juce
{

/** A menu-bar button that shows an icon, filled in the content colour and fitted
    into its own bounds; pressed, it shrinks by pressShrink on each side.
    Message thread only. */
class MenuBarShapeButton : public MenuBarButton
{
public:
    MenuBarShapeButton() = default;

    /** Replaces the icon; a new icon takes the height of the one it replaces. */
    void setShape (const Path& newShape);
    const Path& getShape() const noexcept { return shape; }

    /** Fits the icon, centred, into a box of the given height in the middle of the button. */
    void setContentHeight (float height) override;

    /** The icon's width at the given height; 0 without an icon. */
    int getContentWidthForHeight (float height) override;

    /** Centres the icon in the button without scaling it. */
    void resized() override;

    void paintButton (Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    Path shape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarShapeButton)
};

} // namespace juce
