/*
 * Tests the snapshot strip of 32 numbered toggle buttons and the holder that slides it in and out.
 * `readDisplay` renders a button and samples its seven-segment cells to read back the two digits.
 * The layout is checked against a unit u taken from the strip size. Clicks, the radio group and
 * hover hints are checked through the strip's callbacks. The holder moves between open, opening,
 * closed and closing, with a delay before opening and a slide, and is tested both with and without
 * animation and when it is asked to change while a wait or slide is still running.
 */
#include "qv_gui/snapshots/QvSnapshotsAnimated.h"

#include <qv_test/TestMouse.h>

#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include <qv_test/GuiTestAccess.h>

using namespace juce;
using namespace toolkit2_test;
using HolderAccess = QvSnapshotsAnimated::TestAccess;

namespace
{

/** Reads a rendered button back as two digits: samples the seven classic
    segment positions of each cell (in the cell's design units) and decodes them. */
String readDisplay (QvSnapshots::SnapshotNumber& button)
{
    // The image is cleared to transparent, so only what the button draws can count as lit.
    Image img (Image::ARGB, button.getWidth(), button.getHeight(), true);
    {
        Graphics g (img);
        button.paintButton (g, false, false);
    }

    // The distance in design units from the first cell to the second, used to shift the sample
    // points.
    const auto cellWidth = button.getSecondCellOffset();
    // a (top), b (upper right), c (lower right), d (bottom), e (lower left), f (upper left), g (middle)
    const Point<float> samples[7] = { { 3.5f, 1.0f }, { 11.0f, 5.5f }, { 11.0f, 14.5f }, { 3.5f, 19.0f }, { 1.0f, 14.5f }, { 1.0f, 5.5f }, { 3.5f, 10.0f } };
    // A pattern that matches no entry reads as '?', so a wrong rendering fails the string
    // comparison.
    const std::map<int, char> patterns { { 0b0111111, '0' }, { 0b0000110, '1' }, { 0b1011011, '2' }, { 0b1001111, '3' }, { 0b1100110, '4' }, { 0b1101101, '5' }, { 0b1111101, '6' }, { 0b0000111, '7' }, { 0b1111111, '8' }, { 0b1101111, '9' } };
    String text;

    for (int cell = 0; cell < 2; ++cell)
    {
        int bits = 0;

        for (int s = 0; s < 7; ++s)
        {
            // Each point is shifted into its cell in design units, then mapped to pixels by the
            // button's glyph transform.
            const auto p = (samples[s] + Point<float> (cellWidth * (float) cell, 0.0f)).transformedBy (button.getGlyphTransform());
            // A segment counts as lit when its red channel is above 120. An unlit segment of an
            // off button has brightness 0.4, so its channels reach about 102 at most and stay
            // below the threshold.
            if (img.getPixelAt (roundToInt (p.x), roundToInt (p.y)).getRed() > 120)
                bits |= 1 << s;
        }

        const auto found = patterns.find (bits);
        text << (found != patterns.end() ? found->second : '?');
    }

    return text;
}

struct SnapshotStripTest : ::testing::Test
{
    SnapshotStripTest() { strip.setBounds (0, 0, 1250, 112); }

    QvSnapshots strip;
};

// Every button, once on, reads as its 1-based number padded to two digits ("01" to "32"). Its name
// carries the same 1-based number.
TEST_F (SnapshotStripTest, everyButtonReadsAsItsTwoDigitNumber)
{
    for (int i = 0; i < QvSnapshots::numButtons; ++i)
    {
        auto& button = strip.getButton (i);
        button.setToggleState (true, dontSendNotification);
        EXPECT_EQ (readDisplay (button), String (i + 1).paddedLeft ('0', 2)) << button.getName();
    }

    EXPECT_EQ (strip.getButton (6).getName(), "SnapButton_7");
    EXPECT_EQ (strip.getButton (31).getName(), "SnapButton_32");
}

TEST_F (SnapshotStripTest, theTwoDigitCellsAreSeparatedByAGap)
{
    // A lit 1 is the right-hand bars of its cell: without a clear gap before the
    // next cell, "10" reads as one glyph next to a 0 ("I0").
    for (int index : { 9, 0, 31 }) // "10", "01", "32"
    {
        auto& button = strip.getButton (index);
        button.setToggleState (true, dontSendNotification);

        Image img (Image::ARGB, button.getWidth(), button.getHeight(), true);
        {
            Graphics g (img);
            button.paintButton (g, false, false);
        }

        // Columns of the glyph area where neither lit nor unlit segments are drawn.
        const auto glyphs = button.getUnlitPath().getBounds().transformedBy (button.getGlyphTransform()).toNearestIntEdges();
        const auto isInked = [&] (int x) {
            // A column counts as inked when any pixel in the glyph rows has red above 0x1c. The
            // face colour's red of 0x11 stays below that.
            for (int y = glyphs.getY(); y < glyphs.getBottom(); ++y)
                if (img.getPixelAt (x, y).getRed() > 0x1c)
                    return true;
            return false;
        };

        int longestInnerGap = 0, run = 0;

        // Two columns at each edge are skipped so that the edge columns of the glyph area are not
        // counted as a gap.
        for (int x = glyphs.getX() + 2; x < glyphs.getRight() - 2; ++x)
        {
            run = isInked (x) ? 0 : run + 1;
            longestInnerGap = jmax (longestInnerGap, run);
        }

        // A segment bar is 1.6 units wide; the gap must be wider than a bar.
        const auto barWidth = 1.6f * button.getGlyphTransform().mat00;
        EXPECT_GT ((float) longestInnerGap, barWidth) << button.getName() << ": " << longestInnerGap << " px";
        EXPECT_EQ (readDisplay (button), String (index + 1).paddedLeft ('0', 2));
    }
}

TEST_F (SnapshotStripTest, digitsOfAnOffButtonAreDimNotDark)
{
    auto& button = strip.getButton (7); // "08"
    const auto cellWidth = button.getSecondCellOffset();
    // Sample point g, the middle bar, of the second cell, which holds the 8 of "08".
    const auto middle = Point<float> (3.5f + cellWidth, 10.0f).transformedBy (button.getGlyphTransform()); // of the 8
    // A point on a bar that the test expects to stay dark in every digit, so when on it must be
    // drawn only faintly.
    const auto centreBar = Point<float> (6.0f, 14.5f).transformedBy (button.getGlyphTransform());          // never lit for a digit

    const auto pixel = [&] (bool on, Point<float> p) {
        button.setToggleState (on, dontSendNotification);
        Image img (Image::ARGB, button.getWidth(), button.getHeight(), true);
        Graphics g (img);
        button.paintButton (g, false, false);
        return img.getPixelAt (roundToInt (p.x), roundToInt (p.y));
    };

    EXPECT_EQ (pixel (true, middle), Colour (0xfff32426));
    // When off, the digit keeps the hue of the lit colour but drops to a brightness of 0.4.
    EXPECT_NEAR (pixel (false, middle).getBrightness(), 0.4f, 0.01f);
    // Hue wraps around at 1, so the distance is taken the short way round.
    const auto hueDistance = std::abs (pixel (false, middle).getHue() - Colour (0xfff32426).getHue());
    EXPECT_LT (jmin (hueDistance, 1.0f - hueDistance), 0.01f);

    // 95 % of the way to the face colour (edges of the thin bar are anti-aliased into the face)
    const auto faint = Colour (0xfff32426).interpolatedWith (Colour (0xff111111), 0.95f);
    const auto drawn = pixel (true, centreBar);
    EXPECT_GT (drawn.getRed(), 0x11);
    // The faint bar is drawn slightly above the face colour but no brighter than 95 % of the way
    // towards it.
    EXPECT_LE (drawn.getRed(), faint.getRed());
    EXPECT_NEAR (drawn.getGreen(), 0x11, 2);
}

// Here u = 12.44. A button is (int) 6u = 74 by (int) 4u = 49. Sixteen columns take 1184, so the
// row starts at (1250 − 1184)/2 = 33. Two rows take 98, which leaves 7 above.
TEST_F (SnapshotStripTest, layoutOfA1250By112Strip)
{
    // u = 112 / 9; buttons (int) 6u × (int) 4u, touching, centred
    EXPECT_EQ (strip.getButton (0).getBounds(), Rectangle<int> (33, 7, 74, 49));
    EXPECT_EQ (strip.getButton (15).getBounds(), Rectangle<int> (33 + 15 * 74, 7, 74, 49));
    EXPECT_EQ (strip.getButton (16).getBounds(), Rectangle<int> (33, 56, 74, 49));
    EXPECT_EQ (strip.getButton (31).getBounds(), Rectangle<int> (33 + 15 * 74, 56, 74, 49));

    const auto u = 112.0f / 9.0f;
    const auto face0 = strip.getButton (0).getFace();
    // The face is 5u × 3u, leaving a margin of one unit between neighbouring faces.
    EXPECT_NEAR (face0.getWidth(), 62.2f, 0.05f);
    EXPECT_NEAR (face0.getHeight(), 37.3f, 0.05f);
    // The faces are centred as one float grid 95u wide (16 × 6u less one margin) and 7u high,
    // independent of the integer button bounds.
    EXPECT_NEAR (face0.getX() + 33.0f, (1250.0f - 95.0f * u) / 2.0f, 1e-3f);
    EXPECT_NEAR (face0.getY() + 7.0f, (112.0f - 7.0f * u) / 2.0f, 1e-3f);

    // Button 17 is in the second column of the second row, so its face lies 6u to the right of and
    // 4u below face 0.
    const auto face17 = strip.getButton (17).getFace().translated (33.0f + 74.0f, 56.0f);
    EXPECT_NEAR (face17.getX(), (1250.0f - 95.0f * u) / 2.0f + 6.0f * u, 1e-3f);
    EXPECT_NEAR (face17.getY(), (112.0f - 7.0f * u) / 2.0f + 4.0f * u, 1e-3f);

    const auto glyphs = strip.getButton (0).getUnlitPath().getBounds().transformedBy (strip.getButton (0).getGlyphTransform());
    EXPECT_NEAR (glyphs.getHeight(), 0.76666665f * face0.getHeight(), 1e-3f);
    EXPECT_NEAR (glyphs.getCentreX(), face0.getCentreX(), 1e-3f);
    EXPECT_NEAR (glyphs.getCentreY(), face0.getCentreY(), 1e-3f);
}

TEST_F (SnapshotStripTest, widthLimitedStripCentresVertically)
{
    // The width limits u here: 16 buttons of 6u = 60 fill 960 of 970, which leaves 5 on each side.
    // The two rows of 40 are centred in the 200-pixel height at y = 60.
    strip.setBounds (0, 0, 970, 200); // u = 10
    EXPECT_EQ (strip.getButton (0).getBounds(), Rectangle<int> (5, 60, 60, 40));
    // The face sits half a unit (5 pixels) inside its button.
    EXPECT_NEAR (strip.getButton (0).getFace().getX(), 5.0f, 1e-4f);
    EXPECT_NEAR (strip.getButton (0).getFace().getY(), 5.0f, 1e-4f);
}

// Every click is reported, including a click on the button that is already on. Setting the toggle
// from code reports nothing but still turns the other buttons off.
TEST_F (SnapshotStripTest, clicksReportTheButtonTurnedOnAndTheRadioGroupKeepsOneOn)
{
    Array<int> clicked;
    strip.onSnapshotClicked = [&] (int index) { clicked.add (index); };

    strip.getButton (4).triggerClick();
    qv_test::drainMessageQueue();
    strip.getButton (20).triggerClick();
    qv_test::drainMessageQueue();
    strip.getButton (20).triggerClick(); // a click on the button that is on keeps it on
    qv_test::drainMessageQueue();

    EXPECT_EQ (clicked, Array<int> ({ 4, 20, 20 }));
    EXPECT_FALSE (strip.getButton (4).getToggleState());
    EXPECT_TRUE (strip.getButton (20).getToggleState());

    strip.getButton (9).setToggleState (true, dontSendNotification); // the owner following "SNAPSHOT"
    EXPECT_EQ (clicked.size(), 3);
    EXPECT_FALSE (strip.getButton (20).getToggleState());
}

TEST_F (SnapshotStripTest, clickWithoutCallbackStillToggles)
{
    strip.getButton (3).triggerClick();
    qv_test::drainMessageQueue();
    EXPECT_TRUE (strip.getButton (3).getToggleState());
}

// The hint is published only when the mouse crosses the strip's outer edge. Moving between buttons
// or onto the strip's background is not reported, and an exit that is delivered twice gives a
// single false.
TEST_F (SnapshotStripTest, hintIsPublishedOnlyWhenTheMouseEntersOrLeavesTheWholeStrip)
{
    Array<bool> hints;
    strip.hintFunction = [&] (bool hovered) { hints.add (hovered); };
    auto& a = strip.getButton (0);
    auto& b = strip.getButton (1);

    strip.mouseEnter (mouseEvent (a, { 10, 10 })); // straight onto a button
    strip.mouseExit (mouseEvent (a, { 80, 10 }));  // a → b: the exit lands inside the strip
    strip.mouseEnter (mouseEvent (b, { 6, 10 }));
    strip.mouseExit (mouseEvent (b, { 10, 60 })); // b → the strip's own background
    strip.mouseEnter (mouseEvent (strip, { 100, 106 }));
    EXPECT_EQ (hints, Array<bool> ({ true }));

    strip.mouseExit (mouseEvent (strip, { 100, 120 })); // out below
    strip.mouseExit (mouseEvent (strip, { 100, 130 })); // delivered twice: own event and as listener
    EXPECT_EQ (hints, Array<bool> ({ true, false }));
}

//==============================================================================
/** A holder 1000 × 90 whose owner counts the open-state reports. */
struct SnapshotHolderTest : ::testing::Test
{
    SnapshotHolderTest()
    {
        holder.setBounds (0, 0, 1000, 90);
        holder.onOpenStateChanged = [this] { ++reports; };
    }

    // Animations are cancelled so that the desktop animator does not keep running on the strip
    // after the fixture is destroyed.
    ~SnapshotHolderTest() override { Desktop::getInstance().getAnimator().cancelAllAnimations (false); }

    // Runs the message loop until the holder reaches `state` and returns false if the timeout
    // passes first.
    bool waitForState (int state, int timeoutMs = 3000)
    {
        return qv_test::runMessageLoopUntil ([&] { return holder.getState() == state; }, timeoutMs);
    }

    QvSnapshots& strip() { return holder.getStrip(); }

    QvSnapshotsAnimated holder;
    int reports = 0;
};

TEST_F (SnapshotHolderTest, withoutAnimationTheStripJumps)
{
    // A new holder starts open, with the strip filling it.
    EXPECT_EQ (holder.getState(), QvSnapshotsAnimated::open);
    EXPECT_EQ (strip().getBounds(), Rectangle<int> (0, 0, 1000, 90));

    holder.setShouldBeOpened (false, false);
    EXPECT_EQ (holder.getState(), QvSnapshotsAnimated::closed);
    // When closed, the strip is hidden and parked one strip height above the holder.
    EXPECT_EQ (strip().getBounds(), Rectangle<int> (0, -90, 1000, 90));
    EXPECT_FALSE (strip().isVisible());
    EXPECT_EQ (reports, 1);

    holder.setSize (1200, 100);
    // Resizing while closed keeps the strip parked above, at the new height.
    EXPECT_EQ (strip().getBounds(), Rectangle<int> (0, -100, 1200, 100)) << "resized while closed";

    holder.setShouldBeOpened (true, false);
    EXPECT_EQ (strip().getBounds(), Rectangle<int> (0, 0, 1200, 100));
    EXPECT_TRUE (strip().isVisible());
    EXPECT_EQ (reports, 2);
}

// Opening makes the strip visible and reports at once. The strip stays still for the delay, then
// slides down to rest at y = 0. No second report comes when it arrives.
TEST_F (SnapshotHolderTest, openingShowsAndReportsAtOnceThenWaitsThenSlidesIn)
{
    holder.setShouldBeOpened (false, false);
    reports = 0;

    const auto start = Time::getMillisecondCounter();
    holder.setShouldBeOpened (true, true);
    EXPECT_EQ (holder.getState(), QvSnapshotsAnimated::opening);
    EXPECT_TRUE (strip().isVisible());
    EXPECT_EQ (reports, 1);

    // JUCE's timers may fire some tens of milliseconds early, and a loaded
    // machine may run the loop late: check the wait only where time allows it.
    qv_test::runMessageLoopFor (100);
    // The still-waiting check counts only if the loop really came back within 140 ms.
    if (Time::getMillisecondCounter() - start < 140)
    {
        EXPECT_EQ (strip().getY(), -90) << "still waiting";
    }

    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return strip().getY() > -90; }, 1000));
    const auto moved = Time::getMillisecondCounter() - start;
    EXPECT_GE (moved, 140u);

    ASSERT_TRUE (waitForState (QvSnapshotsAnimated::open));
    const auto arrived = Time::getMillisecondCounter() - start;
    EXPECT_GE (arrived, 450u);  // at rest at the end: the last half pixel is reached early
    EXPECT_LE (arrived, 1500u); // timers may run late on a busy machine
    EXPECT_EQ (strip().getBounds(), Rectangle<int> (0, 0, 1000, 90));
    EXPECT_EQ (reports, 1);
}

TEST_F (SnapshotHolderTest, closingSlidesOutThenHidesAndReports)
{
    holder.slideMs = 100;
    holder.setShouldBeOpened (false, true);
    EXPECT_EQ (holder.getState(), QvSnapshotsAnimated::closing);
    // Closing reports nothing until the slide has ended and the strip has been hidden.
    EXPECT_EQ (reports, 0);

    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return strip().getY() == -90; }, 1000));
    EXPECT_TRUE (strip().isVisible()) << "hidden only after half the delay";
    ASSERT_TRUE (waitForState (QvSnapshotsAnimated::closed));
    EXPECT_FALSE (strip().isVisible());
    EXPECT_EQ (reports, 1);
}

// A close during the opening delay skips the slide. The holder is closed at once, the strip is
// hidden, and the close is reported.
TEST_F (SnapshotHolderTest, closeDuringTheOpeningWaitHidesAtOnce)
{
    holder.setShouldBeOpened (false, false);
    holder.setShouldBeOpened (true, true);
    reports = 0;

    holder.setShouldBeOpened (false, true);
    EXPECT_EQ (holder.getState(), QvSnapshotsAnimated::closed);
    EXPECT_FALSE (strip().isVisible());
    EXPECT_EQ (strip().getY(), -90);
    EXPECT_EQ (reports, 1);

    qv_test::runMessageLoopFor (400);
    EXPECT_EQ (strip().getY(), -90) << "no slide follows";
}

TEST_F (SnapshotHolderTest, openDuringTheOpeningWaitChangesNothing)
{
    holder.setShouldBeOpened (false, false);
    holder.setShouldBeOpened (true, true);
    holder.setShouldBeOpened (true, true);
    // The two reports come from the first close and the first open. Asking to open again neither
    // reports nor changes the 200 ms delay timer.
    EXPECT_EQ (reports, 2);
    EXPECT_EQ (HolderAccess::getTimerInterval (holder), 200);
    ASSERT_TRUE (waitForState (QvSnapshotsAnimated::open));
}

TEST_F (SnapshotHolderTest, openDuringTheClosingWaitStartsTheOpeningWait)
{
    holder.slideMs = 60;
    holder.setShouldBeOpened (false, true);
    // After the close slide, a timer runs before the strip is hidden. The test waits for that
    // timer.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return HolderAccess::isTimerRunning (holder); }, 1000));

    // An open inside that wait restarts the opening delay. The strip was never hidden, so nothing
    // is reported.
    holder.setShouldBeOpened (true, true);
    EXPECT_EQ (holder.getState(), QvSnapshotsAnimated::opening);
    EXPECT_TRUE (strip().isVisible());
    EXPECT_EQ (HolderAccess::getTimerInterval (holder), 200);
    ASSERT_TRUE (waitForState (QvSnapshotsAnimated::open));
    EXPECT_EQ (strip().getY(), 0);
    EXPECT_EQ (reports, 0) << "the strip was never hidden";
}

// An open halfway through a close slide reverses the slide from where the strip is. It takes less
// than the full 600 ms because only the remaining distance is covered.
TEST_F (SnapshotHolderTest, openHalfWayThroughACloseSlideReversesIt)
{
    holder.slideMs = 600;
    holder.setShouldBeOpened (false, true);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return strip().getY() <= -45; }, 2000));

    holder.setShouldBeOpened (true, true); // cancels; the reverse starts on the animator's message
    holder.setShouldBeOpened (true, true); // asked again while cancelling: still one reversal
    const auto start = Time::getMillisecondCounter();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return holder.getState() == QvSnapshotsAnimated::opening; }, 1000));
    const auto reversedFrom = strip().getY();
    EXPECT_LT (reversedFrom, -30);

    ASSERT_TRUE (waitForState (QvSnapshotsAnimated::open));
    const auto took = Time::getMillisecondCounter() - start;
    EXPECT_LT (took, 600u) << "only the distance left";
    EXPECT_EQ (strip().getY(), 0);
    EXPECT_TRUE (strip().isVisible());
    EXPECT_EQ (reports, 0);
}

// If the holder is asked to close again before the reversal has started, the original close slide
// continues to the end, hides the strip and reports once.
TEST_F (SnapshotHolderTest, askingBackWhileAReversalIsPendingCarriesOnTheFirstSlide)
{
    holder.slideMs = 600;
    holder.setShouldBeOpened (false, true);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return strip().getY() <= -30; }, 2000));

    holder.setShouldBeOpened (true, true);
    holder.setShouldBeOpened (false, true); // changed its mind before the reversal began
    ASSERT_TRUE (waitForState (QvSnapshotsAnimated::closed));
    EXPECT_FALSE (strip().isVisible());
    EXPECT_EQ (reports, 1);
}

// A close during an opening slide reverses it, and the strip ends hidden at −90.
TEST_F (SnapshotHolderTest, closeDuringAnOpeningSlideReversesIt)
{
    holder.setShouldBeOpened (false, false);
    holder.delayMs = 10;
    holder.slideMs = 600;
    holder.setShouldBeOpened (true, true);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return strip().getY() > -60; }, 2000));

    holder.setShouldBeOpened (false, true);
    ASSERT_TRUE (waitForState (QvSnapshotsAnimated::closed));
    EXPECT_FALSE (strip().isVisible());
    EXPECT_EQ (strip().getY(), -90);
}

// The end of another component's animation must not end the 400 ms opening delay early. At 200 ms
// the strip is still waiting at −90.
TEST_F (SnapshotHolderTest, otherAnimationsEndingDoNotCutTheOpeningWaitShort)
{
    Component other;
    other.setBounds (0, 0, 10, 10);
    holder.setShouldBeOpened (false, false);
    holder.delayMs = 400;
    holder.setShouldBeOpened (true, true);

    Desktop::getInstance().getAnimator().animateComponent (&other, { 50, 0, 10, 10 }, 1.0f, 30, false, 1.0, 1.0);
    qv_test::runMessageLoopFor (200);
    EXPECT_FALSE (Desktop::getInstance().getAnimator().isAnimating (&other));
    EXPECT_EQ (holder.getState(), QvSnapshotsAnimated::opening);
    EXPECT_EQ (strip().getY(), -90);
}

// A change without animation stops a running slide and puts the strip at its final place at once.
TEST_F (SnapshotHolderTest, changeWithoutAnimationStopsARunningSlide)
{
    holder.slideMs = 400;
    holder.setShouldBeOpened (false, true);
    qv_test::runMessageLoopFor (100);

    holder.setShouldBeOpened (true, false);
    qv_test::runMessageLoopFor (500);
    EXPECT_EQ (holder.getState(), QvSnapshotsAnimated::open);
    EXPECT_EQ (strip().getY(), 0);
    EXPECT_TRUE (strip().isVisible());
}

} // namespace
