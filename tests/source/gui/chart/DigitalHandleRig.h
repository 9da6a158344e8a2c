#pragma once

#include "gui/chart/ChartPanel.h"
#include "gui/chart/DigitalFilterHandles.h"
#include "gui/graph/DigitalPartGraphNodes.h"
#include "gui/theme/Cvx_GUI.h"

#include <qv_test/GestureChecks.h>
#include <qv_test/GuiTestAccess.h>
#include <qv_test/ManualFrameClock.h>
#include <qv_test/TestMouse.h>
#include <qv_test/TestPluginInstance.h>

#include <gtest/gtest.h>

#include <vector>

/*
    The chart panel at 1038 x 379 pixels (6 Hz ... 50 kHz, -15 ... +15 dB) with
    the product's part nodes and handles, built when a test first asks for a
    node (so values stored before that arrive through the recall), handles
    driven as the panel drives them, and recorders of what reaches the store.
*/
namespace digital_handle_test
{
using namespace ParamData;

constexpr int chartWidth = 1038, chartHeight = 379;

/** Records every change of the watched parameters, with its source, in order. */
struct WriteRecorder : juce::QvParamsManager::AutomatableParamListener
{
    struct Write
    {
        AutomatableParamListener* source;
        int id;
        float value;
    };

    WriteRecorder (CalvexaParamsManager& manager, std::initializer_list<int> ids)
    {
        for (auto id : ids)
            registrations.add (manager.addParamListener (this, id, juce::QvParamsManager::noInitialValue));
    }

    void paramValueChanged (AutomatableParamListener* source, int id, float value) override { writes.push_back ({ source, id, value }); }

    int count (int id) const
    {
        int n = 0;

        for (auto& w : writes)
            n += w.id == id ? 1 : 0;

        return n;
    }

    std::vector<Write> writes;
    juce::QvParamsManager::Registrations registrations;
};

/** Records the published "HANDLE XYQ DRAG" arrays and the audition values. */
struct DragRecorder : juce::QvParamsManager::NonAutomatableParamListener
{
    explicit DragRecorder (CalvexaParamsManager& manager)
    {
        for (auto id : { naHandleXyqDrag, naFilterAuditionLeft, naFilterAuditionRight })
            registrations.add (manager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::noInitialValue));
    }

    void nonAutomatableParamValueChanged (int id, juce::var value) override
    {
        if (id == naHandleXyqDrag)
            arrays.push_back (value);
        else
            auditions.push_back ({ id, static_cast<int> (value) });
    }

    std::vector<double> last() const
    {
        std::vector<double> v;

        if (! arrays.empty())
            for (auto& e : *arrays.back().getArray())
                v.push_back (static_cast<double> (e));

        return v;
    }

    std::vector<juce::var> arrays;
    std::vector<std::pair<int, int>> auditions;
    juce::QvParamsManager::Registrations registrations;
};

/** The round handle a digital part node owns (each of the product's nodes has one). */
inline RoundFilterHandle* roundHandleOf (const DigitalPartGraphNode& node)
{
    return dynamic_cast<RoundFilterHandle*> (node.getHandle());
}

struct Rig : ::testing::Test
{
    Rig() { chart.setSize (chartWidth, chartHeight); }

    ~Rig() override { panel.reset(); }

    ChartPanel& chartPanel()
    {
        if (panel == nullptr)
        {
            panel = std::make_unique<ChartPanel> (manager, ChartPanel::PartNodeFactory {}, clock);
            panel->getGraphRoot().setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, true);
            panel->setVisible (true);
            panel->setBounds (0, 0, chartWidth, chartHeight);
        }

        return *panel;
    }

    template <typename Node>
    Node& node (int filterId)
    {
        auto* n = dynamic_cast<Node*> (chartPanel().findPartNode (filterId));
        EXPECT_NE (n, nullptr) << filterId;
        return *n;
    }

    HpfPartGraphNode& hpfNode (int channel = 0) { return node<HpfPartGraphNode> (channel == 0 ? filterHpfL : filterHpfR); }
    LpfPartGraphNode& lpfNode (int channel = 0) { return node<LpfPartGraphNode> (channel == 0 ? filterLpfL : filterLpfR); }

    ParametricPartGraphNode& bandNode (ParametricEqNo band, int channel = 0)
    {
        const auto id = filterEq1L << static_cast<int> (band);
        return node<ParametricPartGraphNode> (channel == 0 ? id : id << secondChannelShift);
    }

    void set (int id, float v)
    {
        manager.beginParamGesture (nullptr, id);
        manager.setParamValue (nullptr, id, v);
        manager.endParamGesture (nullptr, id);
    }

    void setNa (int id, const juce::var& v) { manager.setNonAutomatableParamValue (nullptr, id, v); }

    juce::MouseEvent event (juce::Point<float> p, int clicks = 1)
    {
        return toolkit2_test::mouseEvent (chart, p, toolkit2_test::leftButton, {}, clicks);
    }

    /** The chart panel's sequence: press, moves of the node centre, release. */
    void press (ChartHandle& h, juce::Point<float> at) { h.pointerPressed (event (at), at); }

    void move (ChartHandle& h, juce::Point<float> centre) { h.performDragging (centre, event (centre)); }

    void release (ChartHandle& h, juce::Point<float> at) { h.pointerReleased (event (at)); }

    void drag (ChartHandle& h, juce::Point<float> from, std::initializer_list<juce::Point<float>> path)
    {
        press (h, from);

        for (auto p : path)
            move (h, p);

        release (h, path.size() > 0 ? *(path.end() - 1) : from);
    }

    /** One wheel event at a distinct time stamp (or at the given one), as the chart panel passes it. */
    void wheel (ChartHandle& h, float deltaY, float deltaX = 0.0f, bool reversed = false, juce::int64 time = -1)
    {
        juce::MouseWheelDetails w { deltaX, deltaY, reversed, false, false };
        const auto stamp = juce::Time (time >= 0 ? time : ++wheelClock);
        juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &chart, &chart, stamp, {}, stamp, 1, false);
        h.wheelTurned (e, w, {});
    }

    /** Ends a wheel gesture without waiting: the detector's two quiet periods. */
    static void endWheelGesture (ChartHandle& h)
    {
        if (h.getWheelGesture() != nullptr && h.getWheelGesture()->isGestureRunning())
        {
            juce::QvMouseWheelWaitableEvent::TestAccess::fireTimer (*h.getWheelGesture());
            juce::QvMouseWheelWaitableEvent::TestAccess::fireTimer (*h.getWheelGesture());
        }
    }

    static float xOf (float hz) { return chartWidth * std::log10 (hz / 6.0f) / std::log10 (50000.0f / 6.0f); }
    static float yOf (float db) { return chartHeight * (15.0f - db) / 30.0f; }

    qv_test::TestPluginInstance instance;
    CalvexaParamsManager& manager = instance.manager();
    qv_test::GestureSpy spy { manager };
    qv_test::ManualFrameClock clock;
    std::unique_ptr<ChartPanel> panel;
    juce::Component chart;
    juce::int64 wheelClock = 1000;
};
} // namespace digital_handle_test
