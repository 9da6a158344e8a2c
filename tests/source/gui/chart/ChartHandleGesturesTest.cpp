// The ledger of the gestures a handle has open: what it closes, in which
// order, as which source, and that nothing stays open when it goes.

#include "gui/chart/ChartHandleGestures.h"
#include "parameters/ParamsManager.h"

#include <qv_test/GestureChecks.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using namespace ParamData;

/** Records every gesture announcement of the watched parameters with its source. */
struct GestureLog : juce::QvParamsManager::AutomatableParamListener
{
    GestureLog (juce::QvParamsManager& manager, std::initializer_list<int> watched)
    {
        for (auto id : watched)
            registrations.add (manager.addParamListener (this, id, juce::QvParamsManager::noInitialValue));
    }

    void paramGestureChanged (AutomatableParamListener* source, int id, bool starting) override
    {
        events.push_back ({ starting ? id : -id, source });
    }

    std::vector<std::pair<int, AutomatableParamListener*>> events; // +id begin, -id end
    juce::QvParamsManager::Registrations registrations;
};

struct Ledger : ::testing::Test
{
    CalvexaParamsManager manager;
    GestureLog handle { manager, {} }; // stands for the handle: the source of the gestures
    GestureLog log { manager, { idEq2FreqL, idEq2GainL, idEq2BandwidthL } };
};

TEST_F (Ledger, ClosesWhatItOpenedInReverseOrderOnce)
{
    ChartHandleGestures gestures (manager, handle);
    gestures.begin ({ idEq2FreqL, -1, idEq2GainL, idEq2BandwidthL }); // -1: the filter has no such parameter
    EXPECT_TRUE (gestures.anyOpen());

    gestures.endAll();
    gestures.endAll(); // a drag end that runs twice
    EXPECT_FALSE (gestures.anyOpen());

    using Event = std::pair<int, juce::QvParamsManager::AutomatableParamListener*>;
    const std::vector<Event> expected { { idEq2FreqL, &handle }, { idEq2GainL, &handle }, { idEq2BandwidthL, &handle }, { -idEq2BandwidthL, &handle }, { -idEq2GainL, &handle }, { -idEq2FreqL, &handle } };
    EXPECT_EQ (log.events, expected);
    EXPECT_TRUE (qv_test::allGestureDepthsZero (manager));
}

TEST_F (Ledger, LeavesAnotherSourcesGestureOpenAndClosesItsOwnWhenItGoes)
{
    manager.beginParamGesture (nullptr, idEq2GainL); // a value box's drag, say
    {
        ChartHandleGestures gestures (manager, handle);
        gestures.begin ({ idEq2FreqL, idEq2GainL });
        gestures.endAll();
        EXPECT_EQ (manager.getGestureDepth (idEq2GainL), 1) << "the box's gesture stays open";

        gestures.begin ({ idEq2BandwidthL }); // its handle goes mid-drag
    }
    EXPECT_EQ (manager.getGestureDepth (idEq2BandwidthL), 0);

    manager.endParamGesture (nullptr, idEq2GainL);
    EXPECT_TRUE (qv_test::allGestureDepthsZero (manager));
}
} // namespace
