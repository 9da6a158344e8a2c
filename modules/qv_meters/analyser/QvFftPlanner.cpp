/*
 * Builds transforms of a requested size and destroys handed-back ones on a worker thread, so
 * callers never wait for planning. takePlan returns a finished plan of the matching size, or
 * records the order and wakes the worker. The worker stores the plan in `ready` and calls
 * planReady. One mutex guards the request, the ready plan and the retired list, and is never held
 * while a plan is built or destroyed.
 */
#include "qv_meters/analyser/QvFftPlanner.h"

namespace juce
{

QvFftPlanner::QvFftPlanner (std::function<void()> onPlanReady)
    : Thread ("QV FFT planner")
    , planReady (std::move (onPlanReady))
{
}

QvFftPlanner::~QvFftPlanner()
{
    // The exit flag is set before the wake, so the woken loop sees it; stopThread (-1) waits
    // however long a plan takes.
    signalThreadShouldExit();
    workEvent.signal();
    stopThread (-1);

    // The thread is gone: nobody plans here any more.
    const std::lock_guard<std::mutex> guard (lock);
    ready.reset();
    retired.clear();
}

std::unique_ptr<QvRealFft> QvFftPlanner::takePlan (int order)
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (ready != nullptr && ready->getSize() == (1 << order))
            return std::move (ready);

        // A ready plan of another size is retired, so it is destroyed on the worker, not here.
        if (ready != nullptr)
            retired.push_back (std::move (ready));

        wantedOrder = order;
    }

    startIfNeeded();
    workEvent.signal();
    return nullptr;
}

void QvFftPlanner::withdrawRequest()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        wantedOrder = 0;

        // A plan made for the request but not taken is not wanted either:
        // kept, it would read as a request for good.
        if (ready == nullptr)
            return;

        retired.push_back (std::move (ready));
    }

    workEvent.signal();
}

void QvFftPlanner::retire (std::unique_ptr<QvRealFft> plan)
{
    if (plan == nullptr)
        return;

    {
        const std::lock_guard<std::mutex> guard (lock);
        retired.push_back (std::move (plan));
    }

    startIfNeeded();
    workEvent.signal();
}

bool QvFftPlanner::hasRequest() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return wantedOrder != 0 || ready != nullptr;
}

void QvFftPlanner::startIfNeeded()
{
    if (! isThreadRunning())
        startThread (Thread::Priority::normal);
}

void QvFftPlanner::run()
{
    while (! threadShouldExit())
    {
        int order = 0;
        std::vector<std::unique_ptr<QvRealFft>> toDestroy;

        {
            const std::lock_guard<std::mutex> guard (lock);
            // Swapping moves the destruction of retired plans outside the lock.
            toDestroy.swap (retired);

            // While a plan waits to be taken, none is built.
            if (ready == nullptr)
                order = wantedOrder;
        }

        toDestroy.clear();

        if (order == 0)
        {
            workEvent.wait (-1);
            continue;
        }

        auto plan = std::make_unique<QvRealFft> (order);
        auto isWanted = false;

        {
            const std::lock_guard<std::mutex> guard (lock);

            // A request for another size meanwhile makes this plan useless.
            if (wantedOrder == order && ready == nullptr)
            {
                ready = std::move (plan);
                wantedOrder = 0;
                isWanted = true;
            }
        }

        // A plan adopted above is null here; a stale one is destroyed without the lock.
        plan.reset();

        // Runs on the planning thread with no lock held.
        if (isWanted && planReady)
            planReady();
    }
}

} // namespace juce
