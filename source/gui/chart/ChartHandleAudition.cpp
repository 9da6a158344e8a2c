/*
 * Writes a handle's filter audition into the audition values. arm starts the delay only with the
 * auditing option on; the callback stops it and writes the band asked for then, and end stops the
 * delay and clears both channels.
 */
#include "gui/chart/ChartHandleAudition.h"

using namespace ParamData;

ChartHandleAudition::ChartHandleAudition (CalvexaParamsManager& m, int channelIndex, Source& writer, BandToAudition band)
    : manager (m)
    , channel (channelIndex)
    , source (writer)
    , bandToAudition (std::move (band))
{
}

ChartHandleAudition::~ChartHandleAudition()
{
    stopTimer();
}

bool ChartHandleAudition::isAuditioningOn() const
{
    return static_cast<bool> (manager.getNonAutomatableParamValue (naAuditingOption));
}

void ChartHandleAudition::arm()
{
    if (isAuditioningOn() && ! isTimerRunning())
        startTimer (delayMilliseconds);
}

void ChartHandleAudition::timerCallback()
{
    // Stopped first so the delay fires once; a drag that goes on re-arms it through arm.
    stopTimer();
    start (bandToAudition());
}

void ChartHandleAudition::end()
{
    stopTimer();
    stop();
}

void ChartHandleAudition::start (AuditionFilterId band)
{
    if (! isAuditioningOn())
        return;

    // Channel 0 writes left; any other index writes right.
    const auto own = channel == 0 ? naFilterAuditionLeft : naFilterAuditionRight;
    const auto other = channel == 0 ? naFilterAuditionRight : naFilterAuditionLeft;
    manager.setNonAutomatableParamValue (&source, own, static_cast<int> (band));

    // An EQ mode of 0 is the stereo mode, so the band reaches both channels.
    if (static_cast<int> (manager.getParamValue (idEqMode)) == 0)
        manager.setNonAutomatableParamValue (&source, other, static_cast<int> (band));
}

void ChartHandleAudition::stop()
{
    manager.setNonAutomatableParamValue (&source, naFilterAuditionLeft, 0);
    manager.setNonAutomatableParamValue (&source, naFilterAuditionRight, 0);
}
