#pragma once

#include "qv_gui/animation/QvFrameClock.h"

#include <algorithm>
#include <vector>

namespace qv_test
{

/** A frame clock that tests step by hand: time stands still until step() moves
    it on and delivers one frame to every attached component that still exists.
    A component counts as on a display when it and all its parents are visible,
    so no window is needed. Message thread only. */
class ManualFrameClock : public juce::QvFrameClock
{
public:
    ManualFrameClock()
    {
        // Room for the usual number of animations, so that stepping a frame
        // allocates nothing in tests that count allocations.
        subscriptions.reserve (64);
        delivering.reserve (64);
    }

    ~ManualFrameClock() override
    {
        for (auto* s : subscriptions)
            s->owner = nullptr;
    }

    std::unique_ptr<Attachment> attach (juce::Component& c, std::function<void()> onFrame) override
    {
        auto s = std::make_unique<Subscription> (*this, c, std::move (onFrame));
        subscriptions.push_back (s.get());
        return s;
    }

    double getMillisecondCounterHiRes() override { return now; }

    /** Sets the time frames are measured with, without delivering a frame. */
    void setTime (double ms) { now = ms; }

    bool isShowing (const juce::Component& c) override
    {
        for (auto* p = &c; p != nullptr; p = p->getParentComponent())
            if (! p->isVisible())
                return false;

        return true;
    }

    /** Moves time on by ms, then delivers one frame. */
    void step (double ms)
    {
        now += ms;
        delivering.assign (subscriptions.begin(), subscriptions.end());

        for (auto* s : delivering)
            if (std::find (subscriptions.begin(), subscriptions.end(), s) != subscriptions.end()
                && s->component != nullptr)
                s->onFrame();
    }

    /** Delivers `count` frames, `ms` apart. */
    void stepFrames (int count, double ms)
    {
        for (int i = 0; i < count; ++i)
            step (ms);
    }

    size_t getNumAttached() const { return subscriptions.size(); }

private:
    struct Subscription : Attachment
    {
        Subscription (ManualFrameClock& o, juce::Component& c, std::function<void()> f)
            : owner (&o)
            , component (&c)
            , onFrame (std::move (f)) {}

        ~Subscription() override
        {
            if (owner != nullptr)
                owner->subscriptions.erase (std::find (owner->subscriptions.begin(), owner->subscriptions.end(), this));
        }

        ManualFrameClock* owner;
        juce::WeakReference<juce::Component> component;
        std::function<void()> onFrame;
    };

    std::vector<Subscription*> subscriptions, delivering;
    double now = 1000.0;
};

/** Makes a clock the default of animators built while it lives. */
struct ScopedDefaultFrameClock
{
    explicit ScopedDefaultFrameClock (juce::QvFrameClock& c)
        : previous (juce::QvFrameClock::setDefault (&c)) {}
    ~ScopedDefaultFrameClock() { juce::QvFrameClock::setDefault (previous); }

    juce::QvFrameClock* previous;
};

} // namespace qv_test
