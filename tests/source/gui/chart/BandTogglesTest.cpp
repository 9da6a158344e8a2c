// The AUTO-Q and LOCK toggles: presses, releases and clicks in both
// placements of the AUTO-Q toggle, told to an owner that acts as a band
// read-out or a band box does, the gears' shift and alpha, and the colours
// they draw in.

#include "gui/chart/BandToggles.h"
#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParamsManager.h"

#include <qv_test/GestureChecks.h>
#include <qv_test/ImageChecks.h>
#include <qv_test/TestMouse.h>
#include <qv_test/TestPluginInstance.h>

#include <gtest/gtest.h>

namespace
{
using namespace ParamData;
using toolkit2_test::leftButton;
using toolkit2_test::mouseEvent;

/** Does what a band read-out or band box does for its toggles (itself as source):
    a press opens a gesture, the release closes it, the click writes the new
    state when it differs from the stored one; the lock's click writes inside
    a gesture of its own. Logs the release and the click. */
struct ToggleOwner : juce::QvParamsManager::AutomatableParamListener,
                     ChartAutoQToggle::Owner,
                     EqLockToggle::Owner
{
    // autoQParam picks which auto-Q parameter this owner drives; the lock always drives idEq2Lock.
    ToggleOwner (CalvexaParamsManager& m, int autoQParam)
        : manager (m)
        , autoQId (autoQParam)
    {
    }

    // A press opens a gesture on autoQId with the owner as source, and autoQReleased closes it. If
    // the release never comes, the gesture check at the end of a test fails.
    void autoQPressed() override { manager.beginParamGesture (this, autoQId); }
    void autoQEntered() override { ++entered; }

    // Records the gesture depth before ending the gesture, so a test can see whether the press's
    // gesture was still open at release time. Depth 1 means it was open.
    void autoQReleased() override
    {
        log.push_back ("up, depth " + std::to_string (manager.getGestureDepth (autoQId)));
        manager.endParamGesture (this, autoQId);
    }

    // Writes only when on differs from the stored state (any non-zero value counts as on). A click
    // that agrees with the stored value therefore writes nothing but is still logged.
    void autoQClicked (bool on) override
    {
        log.push_back ("click");

        if (on != (manager.getParamValue (autoQId) != 0.0f))
            manager.setParamValue (this, autoQId, on ? 1.0f : 0.0f);
    }

    // The lock wraps its single write in its own begin/end pair. The spy therefore sees exactly
    // one begin for each change, and none for a click that matches the stored state.
    void lockClicked (bool on) override
    {
        if (on != (manager.getParamValue (idEq2Lock) != 0.0f))
        {
            manager.beginParamGesture (this, idEq2Lock);
            manager.setParamValue (this, idEq2Lock, on ? 1.0f : 0.0f);
            manager.endParamGesture (this, idEq2Lock);
        }
    }

    /** The clicks only (the releases left out). */
    std::vector<std::string> clicks() const
    {
        std::vector<std::string> found;

        for (const auto& entry : log)
            if (entry == "click")
                found.push_back (entry);

        return found;
    }

    CalvexaParamsManager& manager;
    const int autoQId;
    std::vector<std::string> log;
    int entered = 0;
};

struct Toggles : ::testing::Test
{
    // press uses the same point as position and press point. dragTo and release keep the press
    // point at (12, 9), near the centre of a 25 x 18 toggle, and release carries no held buttons.
    void press (juce::Component& c, juce::Point<float> at) { c.mouseDown (mouseEvent (c, at, leftButton, at)); }
    void dragTo (juce::Component& c, juce::Point<float> at) { c.mouseDrag (mouseEvent (c, at, leftButton, { 12.0f, 9.0f })); }
    void release (juce::Component& c, juce::Point<float> at) { c.mouseUp (mouseEvent (c, at, {}, { 12.0f, 9.0f })); }

    // A click is a press and release at the same point with no drag between them.
    void click (juce::Component& c)
    {
        press (c, { 12.0f, 9.0f });
        release (c, { 12.0f, 9.0f });
    }

    qv_test::TestPluginInstance instance;
    CalvexaParamsManager& manager = instance.manager();
    // The spy counts gesture begins per parameter, and allGesturesClosed uses it to check that
    // every begin was ended.
    qv_test::GestureSpy spy { manager };
};

TEST_F (Toggles, ChartToggleClickWritesTheNewStateOnceInsideOneGesture)
{
    ToggleOwner owner (manager, idEq2AutoQL);
    ChartAutoQToggle toggle (owner, Cvx_GUI::filterEq2Colour);
    toggle.setBounds (0, 0, 25, 18);
    // The handlers are called directly here, so they still run even though the toggle ignores real
    // clicks.
    toggle.setInterceptsMouseClicks (false, false); // the chart forwards the events

    click (toggle);
    EXPECT_TRUE (toggle.getToggleState());
    // The first click turns the toggle on, writes 1 and opens exactly one gesture through the
    // owner's autoQPressed. The gears' shift is 0 while on and 1.875 while off.
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2AutoQL), 1.0f);
    EXPECT_EQ (spy.getBegins (idEq2AutoQL), 1);
    EXPECT_EQ (toggle.gearShift(), 0.0f);

    click (toggle);
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2AutoQL), 0.0f);
    EXPECT_EQ (toggle.gearShift(), 1.875f);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (Toggles, AClickThatLeavesTheStoredStateWritesNothing)
{
    // Auto-Q was switched on elsewhere while the toggle still shows off.
    manager.setParamValue (nullptr, idEq3AutoQL, 1.0f);
    ToggleOwner owner (manager, idEq3AutoQL);
    ChartAutoQToggle toggle (owner, Cvx_GUI::filterEq3Colour);
    toggle.setBounds (0, 0, 25, 18);

    struct Recorder : juce::QvParamsManager::AutomatableParamListener
    {
        void paramValueChanged (int, float) override { ++writes; }
        int writes = 0;
    } recorder;

    auto recording = manager.addParamListener (&recorder, idEq3AutoQL, juce::QvParamsManager::noInitialValue);
    click (toggle);
    EXPECT_EQ (recorder.writes, 0);
    EXPECT_EQ (owner.clicks().size(), 1u);
    recording.reset();
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (Toggles, ChartToggleReleasedOutsideDoesNotSwitch)
{
    ToggleOwner owner (manager, idEq1AutoQR);
    ChartAutoQToggle toggle (owner, Cvx_GUI::filterEq1Colour);
    toggle.setBounds (0, 0, 25, 18);

    press (toggle, { 12.0f, 9.0f });
    EXPECT_EQ (toggle.getState(), juce::Button::buttonDown);
    // While pressed, the gears' alpha is 0.55 × 0.8.
    EXPECT_FLOAT_EQ (toggle.gearAlpha (false, true), 0.55f * 0.8f);
    // Dragging to x 40 leaves the 25 px toggle, so it falls back to buttonNormal. The release
    // there gives no click, no toggle change and no write, yet the gesture still closes.
    dragTo (toggle, { 40.0f, 9.0f });
    EXPECT_EQ (toggle.getState(), juce::Button::buttonNormal);
    release (toggle, { 40.0f, 9.0f });
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_TRUE (owner.clicks().empty());
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq1AutoQR), 0.0f);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (Toggles, BandBoxToggleClosesItsGestureBeforeTheClickWrites)
{
    ToggleOwner owner (manager, idEq4AutoQL);
    AutoQToggle toggle (owner, Cvx_GUI::filterEq4Colour);
    toggle.setBounds (0, 0, 25, 18);
    toggle.setVisible (true);

    // Entering reports to the owner once, raises the hover alpha to 1 and gives a gear alpha of
    // 0.5 when hovered.
    toggle.mouseEnter (mouseEvent (toggle, { 12.0f, 9.0f }));
    EXPECT_EQ (owner.entered, 1);
    EXPECT_EQ (toggle.getHoverAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (toggle.gearAlpha (true, false), 0.5f);

    click (toggle);
    // The release is logged before the click, at depth 1. The press's gesture is therefore closed
    // before autoQClicked writes, so that write lies outside it.
    EXPECT_EQ (owner.log, (std::vector<std::string> { "up, depth 1", "click" }));
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq4AutoQL), 1.0f);
    EXPECT_EQ (toggle.gearShift(), 0.0f);

    toggle.mouseExit (mouseEvent (toggle, { -5.0f, -5.0f }));
    // After the mouse leaves and the toggle is on, the gear alpha settles at 0.7.
    EXPECT_FLOAT_EQ (toggle.gearAlpha (false, false), 0.7f);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (Toggles, LockToggleWritesWithinItsOwnGesture)
{
    ToggleOwner owner (manager, idEq2AutoQL);
    EqLockToggle lock (owner, Cvx_GUI::filterEq2Colour);
    lock.setBounds (0, 0, 38, 18);
    lock.setVisible (true);

    click (lock);
    // Each click flips the lock inside one gesture of its own. The icon alpha is 0.7 while locked
    // and 0.35 while unlocked.
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2Lock), 1.0f);
    EXPECT_EQ (spy.getBegins (idEq2Lock), 1);
    EXPECT_FLOAT_EQ (lock.iconAlpha(), 0.7f);
    click (lock);
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2Lock), 0.0f);
    EXPECT_FLOAT_EQ (lock.iconAlpha(), 0.35f);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (Toggles, TheyDrawInTheFilterColourOnlyWhileTheBandIsEngaged)
{
    ToggleOwner owner (manager, idEq3AutoQL);
    ChartAutoQToggle gears (owner, Cvx_GUI::filterEq3Colour);
    EqLockToggle lock (owner, Cvx_GUI::filterEq3Colour);
    gears.setBounds (0, 0, 50, 36);
    lock.setBounds (0, 0, 76, 36);
    // The states are set without notification, so the owner is never called while painting.
    gears.setToggleState (true, juce::dontSendNotification);
    lock.setToggleState (true, juce::dontSendNotification);

    // The casts give the initializer list a single element type.
    for (juce::Component* c : { (juce::Component*) &gears, (juce::Component*) &lock })
    {
        for (bool engaged : { false, true })
        {
            gears.setUsesFilterColour (engaged);
            lock.setUsesFilterColour (engaged);
            // Each toggle is painted into a cleared image of its own size. The most opaque pixel
            // must match the filter colour when engaged, or the label colour when not, within 3
            // per channel.
            juce::Image image (juce::Image::ARGB, c->getWidth(), c->getHeight(), true);
            juce::Graphics g (image);
            c->paintEntireComponent (g, false);

            // The most opaque pixel carries the drawing colour.
            juce::Colour strongest;

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                        strongest = image.getPixelAt (x, y);

            const auto expected = engaged ? Cvx_GUI::filterEq3Colour : Cvx_GUI::labelColour;
            EXPECT_GT (strongest.getAlpha(), 100);
            EXPECT_NEAR (strongest.getRed(), expected.getRed(), 3);
            EXPECT_NEAR (strongest.getGreen(), expected.getGreen(), 3);
            EXPECT_NEAR (strongest.getBlue(), expected.getBlue(), 3);
        }
    }
}
} // namespace
