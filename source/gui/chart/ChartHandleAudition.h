#pragma once

#include "parameters/ParamsManager.h"

#include <functional>

/**
    The filter audition of one handle: while its filter is dragged, the band it
    stands for is heard on its own.

    With "AUDITING OPTION" on, arm starts a 200 ms delay; when it passes, the
    band the handle names at that moment (EQ1 and EQ4 choose by their shelf
    switch) is written to the channel's audition value, and in stereo mode to
    the other channel's too. The delay stops when it fires, so a drag that goes
    on re-arms it and the band is written again. end stops the delay and writes
    0 to both audition values: the end of every drag, of the node or of one of
    its read-out's value boxes.

    The handle owns it and is the source of every write, so it is not told of
    them. Message thread only: the writes, the delay and its callback.
*/
class ChartHandleAudition : private juce::Timer
{
public:
    using Source = juce::QvParamsManager::NonAutomatableParamListener;
    using BandToAudition = std::function<ParamData::AuditionFilterId()>;

    /** `bandToAudition` is asked for the band when the delay passes. */
    ChartHandleAudition (CalvexaParamsManager& manager, int channel, Source& source, BandToAudition bandToAudition);
    ~ChartHandleAudition() override;

    static constexpr int delayMilliseconds = 200;

    /** With "AUDITING OPTION" on, starts the delay unless it runs. */
    void arm();

    /** Stops the delay and writes 0 to both audition values. */
    void end();

    /** With "AUDITING OPTION" on, writes the band to this channel's audition value
        and, in stereo mode, to the other channel's. */
    void start (ParamData::AuditionFilterId band);

    /** Writes 0 to both audition values. */
    void stop();

    /** Lets tests fire the delay at once and look at it; defined by the tests only. */
    struct TestAccess;

private:
    /** Message thread: the delay has passed. */
    void timerCallback() override;

    bool isAuditioningOn() const;

    CalvexaParamsManager& manager;
    const int channel;
    Source& source;
    const BandToAudition bandToAudition;

    JUCE_DECLARE_NON_COPYABLE (ChartHandleAudition)
};
