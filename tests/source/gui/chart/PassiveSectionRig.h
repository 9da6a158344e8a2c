#pragma once

#include "gui/chart/ChartPartFactory.h"
#include "gui/chart/PassiveChartTextBoxes.h"
#include "gui/chart/PassiveFilterHandles.h"
#include "gui/graph/PassivePartGraphNodes.h"

#include <qv_test/GestureChecks.h>
#include <qv_test/MessageLoop.h>
#include <qv_test/TestMouse.h>
#include <qv_test/TestPluginInstance.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

/*
    What the passive handle and read-out tests share: the first channel's four
    passive part nodes (each with its handle and read-out) on a 1038 x 379
    chart at +-15 dB, driven as the chart panel drives them, with a host spy.
*/
namespace passive_test
{
using namespace ParamData;

constexpr int width = 1038, height = 379;
const juce::Range<float> frequencies (6.0f, 50000.0f), levels (-15.0f, 15.0f);

inline float xOf (float hz)
{
    return (float) width * std::log10 (hz / 6.0f) / std::log10 (50000.0f / 6.0f);
}

inline float yOf (float decibels)
{
    return (float) height * (15.0f - decibels) / 30.0f;
}

struct PassiveSectionRig : ::testing::Test
{
    /** The channel engaged and the section on, then the four nodes built and placed. */
    void SetUp() override
    {
        instance.addListener (&hostSpy);
        set (idEngageL, 1.0f);
        set (idPulBypassL, 0.0f);
        const auto handles = makeChartHandleMaker (manager, &panelWheel);
        loBoost = place (std::make_unique<LoBoostPartGraphNode> (manager, 0, handles));
        loCut = place (std::make_unique<LoCutPartGraphNode> (manager, 0, handles));
        hiBoost = place (std::make_unique<HiBoostPartGraphNode> (manager, 0, handles));
        hiCut = place (std::make_unique<HiCutPartGraphNode> (manager, 0, handles));
    }

    void TearDown() override
    {
        for (auto& n : nodes)
            n->updateListeners (false);

        instance.removeListener (&hostSpy);
    }

    /** Sized and registered as the chart builds and selects a channel's subtree. */
    template <typename Node>
    Node* place (std::unique_ptr<Node> node)
    {
        auto* raw = node.get();
        raw->setChartFrequencyRange_Impl (frequencies, false);
        raw->setChartGainRange_Impl (levels, false);
        raw->setGraphSize (width, height, false);
        raw->updateListeners (true);
        raw->recallAllParams();
        nodes.push_back (std::move (node));
        return raw;
    }

    static PassiveFilterHandle& handleOf (PassivePartGraphNode* node) { return *static_cast<PassiveFilterHandle*> (node->getHandle()); }
    static PassiveChartTextBox& readOutOf (PassivePartGraphNode* node) { return *handleOf (node).getPassiveReadOut(); }

    /** Press on the handle, move its centre to `to`, take a look, release. */
    void dragTo (PassivePartGraphNode* node, juce::Point<float> to, const std::function<void()>& whileHeld = {})
    {
        auto& h = handleOf (node);
        const auto e = toolkit2_test::mouseEvent (chart, to, toolkit2_test::leftButton);
        h.pointerPressed (e, to);
        h.performDragging (to, e);

        if (whileHeld)
            whileHeld();

        h.pointerReleased (e);
    }

    juce::Array<juce::var> published() const { return *manager.getNonAutomatableParamValue (naHandleXyqDrag).getArray(); }

    /** After the stereo linker's queued copies to the other channel have arrived too. */
    void expectBalanced()
    {
        qv_test::drainMessageQueue();
        EXPECT_TRUE (qv_test::allGestureDepthsZero (manager));
        hostSpy.expectMatched();
    }

    void set (int id, float v) { manager.setParamValue (nullptr, id, v); }

    qv_test::TestPluginInstance instance;
    CalvexaParamsManager& manager = instance.manager();
    qv_test::HostGestureSpy hostSpy;
    juce::QvMouseWheelWaitableEvent panelWheel { 1000 };
    juce::Component chart;
    std::vector<std::unique_ptr<PassivePartGraphNode>> nodes;
    LoBoostPartGraphNode* loBoost = nullptr;
    LoCutPartGraphNode* loCut = nullptr;
    HiBoostPartGraphNode* hiBoost = nullptr;
    HiCutPartGraphNode* hiCut = nullptr;
};
} // namespace passive_test
