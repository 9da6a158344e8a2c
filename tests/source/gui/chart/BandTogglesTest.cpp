// The AUTO-Q and LOCK toggles: presses, releases and clicks in both
// placements of the AUTO-Q toggle with the owner's actions installed as a
// band read-out or a band box installs them, the gears' shift and alpha, and
// the colours they draw in.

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

struct Toggles : ::testing::Test
{
    /** The actions a band read-out or band box installs on an AUTO-Q toggle (itself as source). */
    void installAutoQ (ChartAutoQToggle& t, int id)
    {
        t.onMouseDownFunc = [this, id] { manager.beginParamGesture (&owner, id); };
        t.onMouseUpFunc = [this, id] { manager.endParamGesture (&owner, id); };
        t.onClick = [this, &t, id] {
            log.push_back ("click");

            if (t.getToggleState() != (manager.getParamValue (id) != 0.0f))
                manager.setParamValue (&owner, id, t.getToggleState() ? 1.0f : 0.0f);
        };
    }

    void press (juce::Component& c, juce::Point<float> at) { c.mouseDown (mouseEvent (c, at, leftButton, at)); }
    void dragTo (juce::Component& c, juce::Point<float> at) { c.mouseDrag (mouseEvent (c, at, leftButton, { 12.0f, 9.0f })); }
    void release (juce::Component& c, juce::Point<float> at) { c.mouseUp (mouseEvent (c, at, {}, { 12.0f, 9.0f })); }

    void click (juce::Component& c)
    {
        press (c, { 12.0f, 9.0f });
        release (c, { 12.0f, 9.0f });
    }

    qv_test::TestPluginInstance instance;
    CalvexaParamsManager& manager = instance.manager();
    qv_test::GestureSpy spy { manager };
    juce::QvParamsManager::AutomatableParamListener owner;
    std::vector<std::string> log;
};

TEST_F (Toggles, ChartToggleClickWritesTheNewStateOnceInsideOneGesture)
{
    ChartAutoQToggle toggle (Cvx_GUI::filterEq2Colour);
    toggle.setBounds (0, 0, 25, 18);
    toggle.setInterceptsMouseClicks (false, false); // the chart forwards the events
    installAutoQ (toggle, idEq2AutoQL);

    click (toggle);
    EXPECT_TRUE (toggle.getToggleState());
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
    ChartAutoQToggle toggle (Cvx_GUI::filterEq3Colour);
    toggle.setBounds (0, 0, 25, 18);
    installAutoQ (toggle, idEq3AutoQL);

    struct Recorder : juce::QvParamsManager::AutomatableParamListener
    {
        void paramValueChanged (int, float) override { ++writes; }
        int writes = 0;
    } recorder;

    manager.addParamListener (&recorder, idEq3AutoQL, juce::QvParamsManager::noInitialValue);
    click (toggle);
    EXPECT_EQ (recorder.writes, 0);
    EXPECT_EQ (log.size(), 1u);
    manager.removeParamListener (&recorder, idEq3AutoQL);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (Toggles, ChartToggleReleasedOutsideDoesNotSwitch)
{
    ChartAutoQToggle toggle (Cvx_GUI::filterEq1Colour);
    toggle.setBounds (0, 0, 25, 18);
    installAutoQ (toggle, idEq1AutoQR);

    press (toggle, { 12.0f, 9.0f });
    EXPECT_EQ (toggle.getState(), juce::Button::buttonDown);
    EXPECT_FLOAT_EQ (toggle.gearAlpha (false, true), 0.55f * 0.8f);
    dragTo (toggle, { 40.0f, 9.0f });
    EXPECT_EQ (toggle.getState(), juce::Button::buttonNormal);
    release (toggle, { 40.0f, 9.0f });
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_TRUE (log.empty());
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq1AutoQR), 0.0f);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (Toggles, BandBoxToggleClosesItsGestureBeforeTheClickWrites)
{
    AutoQToggle toggle (Cvx_GUI::filterEq4Colour);
    toggle.setBounds (0, 0, 25, 18);
    toggle.setVisible (true);
    installAutoQ (toggle, idEq4AutoQL);
    toggle.onMouseUpFunc = [this] {
        log.push_back ("up, depth " + std::to_string (manager.getGestureDepth (idEq4AutoQL)));
        manager.endParamGesture (&owner, idEq4AutoQL);
    };

    int entered = 0;
    toggle.onMouseEnterFunc = [&entered] { ++entered; };
    toggle.mouseEnter (mouseEvent (toggle, { 12.0f, 9.0f }));
    EXPECT_EQ (entered, 1);
    EXPECT_EQ (toggle.hoverAlpha, 1.0f);
    EXPECT_FLOAT_EQ (toggle.gearAlpha (true, false), 0.5f);

    click (toggle);
    EXPECT_EQ (log, (std::vector<std::string> { "up, depth 1", "click" }));
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq4AutoQL), 1.0f);
    EXPECT_EQ (toggle.gearShift(), 0.0f);

    toggle.mouseExit (mouseEvent (toggle, { -5.0f, -5.0f }));
    EXPECT_FLOAT_EQ (toggle.gearAlpha (false, false), 0.7f);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (Toggles, LockToggleWritesWithinItsOwnGesture)
{
    EqLockToggle lock (Cvx_GUI::filterEq2Colour);
    lock.setBounds (0, 0, 38, 18);
    lock.setVisible (true);
    lock.onClick = [this, &lock] {
        const auto on = lock.getToggleState();

        if (on != (manager.getParamValue (idEq2Lock) != 0.0f))
        {
            manager.beginParamGesture (&owner, idEq2Lock);
            manager.setParamValue (&owner, idEq2Lock, on ? 1.0f : 0.0f);
            manager.endParamGesture (&owner, idEq2Lock);
        }
    };

    click (lock);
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
    ChartAutoQToggle gears (Cvx_GUI::filterEq3Colour);
    EqLockToggle lock (Cvx_GUI::filterEq3Colour);
    gears.setBounds (0, 0, 50, 36);
    lock.setBounds (0, 0, 76, 36);
    gears.setToggleState (true, juce::dontSendNotification);
    lock.setToggleState (true, juce::dontSendNotification);

    for (juce::Component* c : { (juce::Component*) &gears, (juce::Component*) &lock })
    {
        for (bool engaged : { false, true })
        {
            gears.useFilterColour = lock.useFilterColour = engaged;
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
