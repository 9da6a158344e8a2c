// The shared end-of-interaction check: it must fail on every kind of
// unbalanced gesture an editor can leave behind.

#include <qv_test/GestureChecks.h>

#include "parameters/ParamsManager.h"

namespace
{
TEST (GestureChecks, PassBalancedGesturesAndNameEveryUnbalancedIndex)
{
    CalvexaParamsManager manager;
    qv_test::GestureSpy spy (manager);

    manager.beginParamGesture (nullptr, 7);
    manager.beginParamGesture (nullptr, 7); // nested: the spy sees the outermost pair only
    manager.setParamValue (nullptr, 7, 60.0f);
    manager.endParamGesture (nullptr, 7);
    manager.endParamGesture (nullptr, 7);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
    EXPECT_EQ (spy.getBegins (7), 1);

    manager.beginParamGesture (nullptr, 19); // left open
    manager.beginParamGesture (nullptr, 21); // left open too
    manager.endParamGesture (nullptr, 22);   // no gesture to close: the store ignores it
    const auto result = qv_test::allGesturesClosed (manager, spy);
    EXPECT_FALSE (result);
    EXPECT_NE (std::string (result.message()).find ("19: depth 1"), std::string::npos) << result.message();
    EXPECT_NE (std::string (result.message()).find ("21: 1 begins, 0 ends"), std::string::npos) << result.message();
    EXPECT_EQ (std::string (result.message()).find ("22:"), std::string::npos) << result.message();
    EXPECT_FALSE (qv_test::allGestureDepthsZero (manager));

    manager.endParamGesture (nullptr, 19);
    EXPECT_FALSE (qv_test::allGestureDepthsZero (manager)) << "21 is still open";
    manager.endParamGesture (nullptr, 21);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}
} // namespace
