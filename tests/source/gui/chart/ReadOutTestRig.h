#pragma once

#include "gui/chart/ChartHandle.h"
#include "gui/chart/ChartTextBox.h"
#include "gui/theme/Cvx_GUI.h"

#include <gtest/gtest.h>
#include <qv_test/DesktopWindows.h>
#include <qv_test/GestureChecks.h>
#include <qv_test/TestPluginInstance.h>

#include <functional>
#include <vector>

/*
    What the read-out and value-box tests share: a stand-in handle (the real
    ones derive from the handle base elsewhere), a read-out holding the value
    boxes a filter has, laid out in rows under its engage button, placed on a
    component standing for the chart, and synthetic events in the chart's
    coordinates, as the chart panel forwards them.
*/
namespace readout_test
{
using namespace ParamData;

/** A plain handle; its audition delay auditions no band. */
struct StandInHandle : DigitalFilterHandle
{
    StandInHandle (CalvexaParamsManager& m, int id)
        : DigitalFilterHandle (m, nullptr, static_cast<FilterHandleId> (id), id >= filterHpfR ? 1 : 0, Cvx_GUI::filterEq2Colour)
    {
    }

    void setHandleFreq (const float&) override {}
    void setHandleGain (const float&) override {}
    void setHandleCurv (const float&) override {}
    void recallPositionForAllParams (const float&, const float&, const float&) override {}
    void performDragging (const juce::Point<float>&, const juce::MouseEvent&) override {}
    void updateHandlePosition() override {}
};

/** A value box of a read-out: its parameter, the filter's three indexes, and its kind. */
struct BoxSpec
{
    int param, x, y, curv;
};

/** A read-out of 94 x 72 at (200, 100) of the chart: the engage button at
    (4, 4, 16, 16) and one row per box, 24 high, from x 24 to the right edge. */
struct TestReadOut : ChartTextBox
{
    TestReadOut (CalvexaParamsManager& m, ChartHandle& h, int filter, std::vector<BoxSpec> specs)
        : ChartTextBox (m, h.getChannel(), h, { h.getBypassParamId() })
    {
        for (const auto& s : specs)
            addValueBox (std::make_unique<HandleValueTextBox> (m, s.param, *this, s.x, s.y, s.curv, static_cast<FilterHandleId> (filter)),
                         juce::Justification::centred);

        showEngageButton (Cvx_GUI::filterEq2Colour);
        setBounds (200, 100, 94, 72);
        getEngageButton().setBounds (4, 4, 16, 16);

        for (int i = 0; i < getValueBoxes().size(); ++i)
            getValueBoxes()[i]->setBounds (24, i * 24, 70, 24);
    }

    /** What the engage button tells the read-out, as a test wants it handled. */
    std::function<void()> whenEngagePressed = [] {};
    std::function<void (bool)> whenEngageClicked = [] (bool) {};
    std::function<void()> whenEngageReleased = [] {};

    void engagePressed() override { whenEngagePressed(); }
    void engageClicked (bool engaged) override { whenEngageClicked (engaged); }
    void engageReleased() override { whenEngageReleased(); }

    // What a concrete read-out sets up for itself, open to the tests.
    using ChartTextBox::addOptionButton;
    using ChartTextBox::setBackgrounds;
    using ChartTextBox::setMovingFrequencyText;
    using ChartTextBox::showBypassedBackground;
};

/** The chart the read-out sits on (the graph root in the editor). */
struct Chart : juce::Component
{
    Chart() { setSize (1038, 379); }
};

/** A synthetic event of the chart at `pos`, pressed at `down`, at a given time. */
inline juce::MouseEvent chartEvent (juce::Component& chart, juce::Point<float> pos, juce::Point<float> down,
                                    juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                    juce::Time time = juce::Time::getCurrentTime())
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &chart, &chart, time, down, time, 1, pos != down);
}

inline juce::MouseWheelDetails wheelDelta (float deltaY, float deltaX = 0.0f)
{
    juce::MouseWheelDetails w;
    w.deltaX = deltaX;
    w.deltaY = deltaY;
    w.isReversed = false;
    w.isSmooth = false;
    w.isInertial = false;
    return w;
}

/** The filter's published values ("HANDLE XYQ DRAG") as numbers; empty when none. */
inline std::vector<double> published (CalvexaParamsManager& m)
{
    std::vector<double> out;

    if (auto* array = m.getNonAutomatableParamValue (naHandleXyqDrag).getArray())
        for (const auto& v : *array)
            out.push_back ((double) v);

    return out;
}

/** A plug-in instance with a host attached; every test ends with the gesture check. */
struct ReadOutRig : ::testing::Test
{
    ReadOutRig() { instance.addListener (&host); }

    ~ReadOutRig() override
    {
        chart.removeFromDesktop();
        EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
        host.expectMatched();
        instance.removeListener (&host);
    }

    /** Puts the chart on the display when there is one, so that a text editor
        opened in it can take the keyboard focus. */
    void showChartOnDisplay()
    {
        if (! qv_test::prepareForDesktopWindows())
            return;

        chart.addToDesktop (0);
        chart.setVisible (true);
    }

    void clearPublished() { manager.setNonAutomatableParamValue (nullptr, naHandleXyqDrag, juce::var()); }

    qv_test::TestPluginInstance instance;
    CalvexaParamsManager& manager = instance.manager();
    qv_test::GestureSpy spy { manager };
    qv_test::HostGestureSpy host;
    Chart chart;
};

} // namespace readout_test
