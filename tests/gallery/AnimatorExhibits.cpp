/*
 * Gallery exhibits of the v-blank component animator, driven by a manual frame clock so each
 * capture shows a known moment. The first block fades a swatch out over 200 ms, capturing every 50
 * ms and once more after the animator's timer step; the second moves a 20-pixel swatch from x 0 to
 * x 180 over 400 ms and draws eleven frames 40 ms apart stacked in one tile.
 */
#include "Gallery.h"

#include "../support/qv_test/ManualFrameClock.h"
#include "../support/qv_test/GuiTestAccess.h"
#include "qv_gui/animation/QvVBlankComponentAnimator.h"

namespace
{
struct Swatch : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xffd56f0b));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    }
};
} // namespace

// Frames of a fade-out and of a move that starts and ends at rest, stepped by hand.
QV_GALLERY_EXHIBIT (component_animator)
{
    const auto background = juce::Colour (0xff181419);

    {
        qv_test::ManualFrameClock clock;
        juce::Component stage;
        Swatch swatch;
        stage.setSize (80, 40);
        stage.setVisible (true);
        swatch.setBounds (20, 10, 40, 20);
        stage.addAndMakeVisible (swatch);
        juce::QvVBlankComponentAnimator animator (clock);
        animator.fadeOut (&swatch, 200);

        // Five captures, at 0, 50, 100, 150 and 200 ms; the clock advances only before each
        // capture after the first.
        for (int ms = 0; ms <= 200; ms += 50)
        {
            if (ms > 0)
                clock.step (50);

            sheet.add ("fade-out " + juce::String (ms) + " ms", 80, 40, [&] (juce::Graphics& g) {
                g.fillAll (background);
                stage.paintEntireComponent (g, false);
            });
        }

        // Fired by hand through test access, so the animator's housekeeping runs at a known point
        // before the last capture.
        juce::QvVBlankComponentAnimator::TestAccess::fireTimer (animator);
        sheet.add ("after housekeeping: hidden", 80, 40, [&] (juce::Graphics& g) {
            g.fillAll (background);
            stage.paintEntireComponent (g, false);
        });
    }

    sheet.newRow();

    {
        qv_test::ManualFrameClock clock;
        juce::Component stage;
        Swatch swatch;
        stage.setSize (200, 30);
        stage.setVisible (true);
        swatch.setBounds (0, 5, 20, 20);
        stage.addAndMakeVisible (swatch);
        juce::QvVBlankComponentAnimator animator (clock);
        const juce::Rectangle<int> target (180, 5, 20, 20);
        animator.animateComponent (&swatch, &target, 1.0f, 400, false, 0.0, 0.0);

        // The clock steps inside the tile's paint callback, so all eleven frames are produced
        // while the tile is drawn; 11 strips of 30 pixels make the 330-pixel height.
        sheet.add ("move, speeds 0 and 0: every 40 ms", 200, 30 * 11, [&] (juce::Graphics& g) {
            for (int frame = 0; frame <= 10; ++frame)
            {
                if (frame > 0)
                    clock.step (40);

                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (0, 30 * frame);
                // Each frame is clipped to its own 30-pixel strip, and alternate strips are
                // brightened to mark where one frame ends.
                g.reduceClipRegion (0, 0, 200, 30);
                g.fillAll (frame % 2 == 0 ? background : background.brighter (0.1f));
                stage.paintEntireComponent (g, false);
            }
        });
    }
}
