#pragma once

#include <qv_test/MessageLoop.h>
#include "PresetContainers.h"
#include "processor/StateTree.h"

namespace preset_test
{
inline void setAndSettle (CalvexaParamsManager& m, int id, float v)
{
    m.setParamValue (nullptr, id, v);
    qv_test::drainMessageQueue();
}

/** An instance whose snapshots 0 and 3 differ from the defaults, left on snapshot 3. */
inline void makeDistinctive (CalvexaPluginInstance& instance)
{
    auto& m = instance.getCalvexaParamsManager();
    setAndSettle (m, ParamData::idEq2GainL, 4.5f);
    setAndSettle (m, ParamData::idHpfFreqR, 60.0f);
    setAndSettle (m, ParamData::idSnapshot, 3.0f);
    setAndSettle (m, ParamData::idEq1GainR, -6.0f);
    setAndSettle (m, ParamData::idOutLevelL, 2.0f);
}

} // namespace preset_test
