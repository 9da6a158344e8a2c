#pragma once

#include <juce_graphics/juce_graphics.h>

namespace juce
{

/** The colours of the main menu bar and its buttons.

    The menu bar reads them from the QvLookAndFeel set on it, or uses a
    default-constructed record when it has none.
*/
struct MainMenuColours
{
    /** Top colour of the bar's vertical gradient. */
    Colour barTopColour { 0xff252629 };

    /** Bottom colour of the bar's vertical gradient. */
    Colour barBottomColour { 0xff252629 };

    /** Carried along with the others; nothing draws with it. */
    Colour spareColour { 0x00000000 };

    /** Content colour of a bar button whose toggle state is on. */
    Colour overColour { 0xffd63232 };

    /** Content colour of a bar button at rest. */
    Colour normalColour { 0xffb3b6bd };

    /** Content colour of a disabled bar button. */
    Colour dimmedColour { 0xff51565f };

    /** Second colour of the blinking hardware-link button. */
    Colour usbBlinkColour { 0xff0092ff };
};

} // namespace juce
