#pragma once

#include "qv_meters/analyser/QvRealFft.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace juce
{

/**
    Makes and destroys the analyser's transforms on a thread of its own, so
    that the message thread never waits for FFTW's planner: measuring a size
    for the first time in a process takes up to a second, and a destruction
    waits while another instance's planner measures.

    The engine asks for a transform of a size in its apply; if none is ready,
    planning starts (a later request for another size replaces it) and the
    engine goes on with what it has. When the plan is made, `planReady` is
    called on the planning thread, and the engine takes the plan in its next
    apply, under its pause. Transforms the engine no longer uses are handed
    back and destroyed on the planning thread.

    takePlan, withdrawRequest and retire: one thread (the message thread); none
    of them waits for planning.
*/
class QvFftPlanner : private Thread
{
public:
    explicit QvFftPlanner (std::function<void()> planReady);

    /** Waits for a plan being made (if any) and destroys what is left. */
    ~QvFftPlanner() override;

    /** The transform of 2^order points if the planning thread has made it;
        otherwise asks for it and returns null. */
    std::unique_ptr<QvRealFft> takePlan (int order);

    /** Forgets the outstanding request, if any: a plan being made is
        destroyed when it is done, and one made but not taken is destroyed
        on the planning thread. */
    void withdrawRequest();

    /** Destroys a transform on the planning thread. */
    void retire (std::unique_ptr<QvRealFft> plan);

    /** Whether a plan has been asked for and not been taken yet. */
    bool hasRequest() const;

private:
    void run() override;
    void startIfNeeded();

    const std::function<void()> planReady;

    // Guards the three fields below; never held while planning.
    mutable std::mutex lock;
    int wantedOrder = 0; // 0: nothing wanted
    std::unique_ptr<QvRealFft> ready;
    std::vector<std::unique_ptr<QvRealFft>> retired;

    WaitableEvent workEvent;

    JUCE_DECLARE_NON_COPYABLE (QvFftPlanner)
};

} // namespace juce
