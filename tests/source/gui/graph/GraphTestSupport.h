#pragma once

#include "gui/chart/ChartHandle.h"
#include "gui/graph/AuditionGraphNode.h"
#include "gui/graph/ChannelGraphNode.h"
#include "gui/graph/GraphRootComponent.h"
#include "gui/theme/Cvx_GUI.h"

#include <qv_test/ManualFrameClock.h>
#include <qv_test/TestPluginInstance.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

/*
    Small stand-ins and a fixture for the curve-tree tests: a part node whose
    curve is one bell and whose handle records what the tree asks of it, and
    the product's parameter store with a frame clock stepped by hand.
*/
namespace graph_test
{
using namespace ParamData;

/** A round handle that records what the tree asks of it, in order (frames are counted). */
struct RecordingHandle : DigitalFilterHandle
{
    RecordingHandle (CalvexaParamsManager& m, int id, std::vector<std::string>& l)
        : DigitalFilterHandle (m, nullptr, static_cast<FilterHandleId> (id), id >= filterHpfR ? 1 : 0, juce::Colours::orange)
        , log (l)
    {
    }

    void setChartGainRange (juce::Range<float> r) override
    {
        log.push_back ("gain " + juce::String (r.getStart()).toStdString());
        DigitalFilterHandle::setChartGainRange (r);
    }

    void setChartFreqRange (juce::Range<float> r) override
    {
        log.push_back ("freq");
        DigitalFilterHandle::setChartFreqRange (r);
    }

    void paintHandle (juce::Graphics& g) override
    {
        log.push_back ("paint handle");
        DigitalFilterHandle::paintHandle (g);
    }

    void performAnimation (double ms) override
    {
        ++frames; // counted: frames must not allocate
        DigitalFilterHandle::performAnimation (ms);
    }

    void onAnimationEnd() override
    {
        log.push_back ("end");
        DigitalFilterHandle::onAnimationEnd();
    }

    void setHandleFreq (const float&) override {}
    void setHandleGain (const float&) override {}
    void setHandleCurv (const float&) override {}
    void recallPositionForAllParams (const float&, const float&, const float&) override {}
    void performDragging (const juce::Point<float>&, const juce::MouseEvent&) override {}
    void updateHandlePosition() override { ++placements; }

    std::vector<std::string>& log;
    int frames = 0, placements = 0;
};

/** A part node drawing one bell (frequency, gain in dB), with a recording handle. */
class BellPartNode : public CVX_GraphPartNode
{
public:
    BellPartNode (CalvexaParamsManager& m, int id, std::vector<std::string>& paintLog, float hz = 1000.0f, float gainDb = 0.0f)
        : CVX_GraphPartNode (juce::Colours::orange, static_cast<FilterHandleId> (id))
        , log (paintLog)
        , manager (m)
    {
        setParametricEqValues (&bell, hz, gainDb, 1.6f);
        defineHandle();
    }

    void defineHandle() override { setHandle (std::make_unique<RecordingHandle> (manager, filterId, handleLog)); }

    // The tests set the flags the alpha state follows, as an owning part node does.
    using GraphColouredNode::dragged;
    using GraphColouredNode::filterEnabled;
    using GraphColouredNode::hovered;
    using GraphColouredNode::mouseOverEditor;

    RecordingHandle& getRecordingHandle() const { return *static_cast<RecordingHandle*> (getHandle()); }
    int getHandleFrames() const { return getRecordingHandle().frames; }

    void setGraphSize (int width, int height, bool recurse) override
    {
        CVX_GraphPartNode::setGraphSize (width, height, recurse);
        resizeMagnitudeBlock (width);
        omegas.resize ((size_t) juce::jmax (0, width));
        FilterGraphData unused;
        setFrequencyGrid (unused, getMagnitudes(), omegas.data(), width, chartFreqRange.getStart(), chartFreqRange.getEnd());
        recalculatePath();
    }

    void applyFilterToGraphData() override
    {
        const auto count = getNumMagnitudes();
        juce::FloatVectorOperations::fill (getMagnitudes(), 1.0f, count);
        FilterGraphData data { 0, 0, count, getMagnitudes(), omegas.data() };
        bell.applyToGraph (&data);
        convertMagnitudesToDecibels (data);
    }

    void recalculateNodeHandle() override {}

    void paintGraph (juce::Graphics& g) override
    {
        log.push_back ("curve " + std::to_string (filterId));
        CVX_GraphPartNode::paintGraph (g);
    }

    void paintHandle (juce::Graphics& g) override
    {
        log.push_back ("handle " + std::to_string (filterId));
        CVX_GraphPartNode::paintHandle (g);
    }

    std::vector<std::string>& log;
    CalvexaParamsManager& manager;
    std::vector<std::string> handleLog;
    ParametricEqStructCPP bell;
    std::vector<float> omegas;
};

/** The product's store and a hand-stepped frame clock. */
struct StoreFixture : ::testing::Test
{
    void set (int id, float value) { manager.setParamValue (nullptr, id, value); }
    void setNa (int id, const juce::var& value) { manager.setNonAutomatableParamValue (nullptr, id, value); }

    /** Engages the channel with every filter bypassed (and the HPF at its lowest step). */
    void flatChannel (int channel)
    {
        set (idEngageL + channel, 1.0f);

        for (auto id : { idHpfBypassL, idLpfBypassL, idEq1BypassL, idEq2BypassL, idEq3BypassL, idEq4BypassL, idPulBypassL })
            set (id + channel, 1.0f);
    }

    qv_test::TestPluginInstance instance; // host parameters attached, as in the plug-in
    CalvexaParamsManager& manager = instance.manager();
    qv_test::ManualFrameClock clock;
};

/** The curve tree as the chart builds it: root, switch, two channel nodes with
    a few stand-in part nodes each, registered like the chart panel does. */
struct TreeFixture : StoreFixture
{
    static constexpr int width = 1038, height = 379;

    void buildTree (const std::vector<int>& partIds = { filterEq1L, filterEq2L, filterEq3L, filterHpfL })
    {
        root = std::make_unique<GraphRootComponent> (clock);
        auto channelSwitch = std::make_unique<ChannelSwitchGraphNode> (manager);

        for (int channel = 0; channel < 2; ++channel)
        {
            auto node = std::make_unique<ChannelGraphNode> (manager, channel);
            channels[channel] = node.get();

            for (auto id : partIds)
            {
                auto part = std::make_unique<BellPartNode> (manager, id << (secondChannelShift * channel), paintLog);
                parts.push_back (part.get());
                node->addNode (std::move (part));
            }

            channelSwitch->addNode (std::move (node));
        }

        root->addNode (std::move (channelSwitch));
        root->setInterceptsMouseClicks (false, true);
        root->setVisible (true);

        for (auto id : { naMouseOverEditor, naMouseOverFilter, naMouseDragFilter, naGraphScale })
            rootRegistrations.add (manager.addNonAutomatableParamListener (root.get(), id, juce::QvParamsManager::sendInitialValue));

        for (auto id : { idEngageL, idEngageR })
            rootRegistrations.add (manager.addParamListener (root.get(), id, juce::QvParamsManager::sendInitialValue));

        root->setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, true);
        root->setBounds (0, 0, width, height);
    }

    void TearDown() override
    {
        rootRegistrations.clear();
        root.reset();
    }

    /** Steps frames of `ms` until the root's animation has ended (at most a second). */
    void finishAnimation (int ms = 16)
    {
        for (int t = 0; t < 1000 && root->isAnimating(); t += ms)
            clock.step (ms);
    }

    std::unique_ptr<GraphRootComponent> root;
    juce::QvParamsManager::Registrations rootRegistrations;
    ChannelGraphNode* channels[2] {};
    std::vector<BellPartNode*> parts;
    std::vector<std::string> paintLog;
};

/** The bounds of each closed sub-path of a path (the rectangles of the audition overlay). */
inline std::vector<juce::Rectangle<float>> subPathBounds (const juce::Path& path)
{
    std::vector<juce::Rectangle<float>> result;
    juce::Path::Iterator it (path);
    float left = 0, top = 0, right = 0, bottom = 0;

    const auto include = [&] (float x, float y) {
        left = juce::jmin (left, x);
        right = juce::jmax (right, x);
        top = juce::jmin (top, y);
        bottom = juce::jmax (bottom, y);
    };

    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
        {
            left = right = it.x1;
            top = bottom = it.y1;
        }
        else if (it.elementType == juce::Path::Iterator::lineTo)
        {
            include (it.x1, it.y1);
        }
        else if (it.elementType == juce::Path::Iterator::closePath)
        {
            result.push_back (juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom));
        }
    }

    return result;
}
} // namespace graph_test
