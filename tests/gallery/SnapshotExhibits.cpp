/*
 * Draws the animated snapshot holder in four states, then single snapshot buttons off and on. The
 * same holder and strip are reused, so each change persists into every later row.
 */
#include "Gallery.h"

#include "qv_gui/snapshots/QvSnapshotsAnimated.h"

QV_GALLERY_EXHIBIT (snapshot_strip)
{
    juce::QvSnapshotsAnimated holder;
    holder.setSize (1000, 90);
    auto& strip = holder.getStrip();
    // Button indices start at 0, so index 6 is snapshot 7.
    strip.getButton (6).setToggleState (true, juce::dontSendNotification);

    sheet.add ("open, snapshot 7 selected", holder);

    sheet.newRow();
    // Moving the strip up by 45 px, half of the 90 px holder height, shows it mid-slide.
    strip.setTopLeftPosition (0, -45);
    sheet.add ("half way through a slide", holder);

    sheet.newRow();
    holder.setShouldBeOpened (false, false);
    sheet.add ("closed", holder);

    sheet.newRow();
    holder.setShouldBeOpened (true, false);
    strip.getButton (31).setToggleState (true, juce::dontSendNotification);
    holder.setSize (1250, 112);
    sheet.add ("1250 x 112, snapshot 32 selected", holder);

    sheet.newRow();
    for (int number : { 1, 7, 10, 32 })
    {
        // Numbers start at 1 and indices at 0.
        auto& b = strip.getButton (number - 1);
        for (bool on : { false, true })
        {
            b.setToggleState (on, juce::dontSendNotification);
            sheet.add (juce::String (number) + (on ? " on" : " off"), b);
        }
    }
}
