#pragma once

#include <juce_graphics/juce_graphics.h>

namespace juce
{

/** The menu bar's icons, read from their stored outlines. */
namespace MenuBarIcons
{
    Path getMenuIcon();
    Path getUndoIcon();
    Path getRedoIcon();
    Path getUsbIcon();
    Path getMinusIcon();
    Path getPlusIcon();
} // namespace MenuBarIcons

} // namespace juce
