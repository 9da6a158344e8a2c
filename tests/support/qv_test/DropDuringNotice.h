#pragma once

#include "qv_core/params/QvParamsManager.h"
#include <qv_test/MessageLoop.h>

#include <atomic>
#include <functional>

namespace qv_test
{

/**
    For tests of an object dropped on another thread while the message thread
    works for it: listens to a value, holds the message thread inside its
    first notice until another thread has begun the drop, and notes whether
    that drop had already ended when the notice returns (it must not have:
    the drop waits for the message thread's work on the object).

    As a non-automatable listener every notice counts; as an automatable one,
    the notices of `holdOn` (a value change, a gesture's begin or its end).
*/
struct DropDuringNotice : juce::QvParamsManager::NonAutomatableParamListener,
                          juce::QvParamsManager::AutomatableParamListener
{
    enum class Notice
    {
        valueChange,
        gestureBegin,
        gestureEnd
    };

    DropDuringNotice() = default;

    explicit DropDuringNotice (Notice automatableNotice)
        : holdOn (automatableNotice) {}

    /** Another thread: waits until the message thread is inside the notice,
        then runs `drop`. */
    void dropWhileInside (const std::function<void()>& drop)
    {
        waitUntil ([this] { return inside.load(); }, 10000);
        dropBegan = true;
        drop();
        dropEnded = true;
    }

    void nonAutomatableParamValueChanged (int, juce::var) override { hold(); }

    void paramValueChanged (int, float) override
    {
        if (holdOn == Notice::valueChange)
            hold();
    }

    void paramGestureChanged (int, bool starting) override
    {
        if (holdOn == (starting ? Notice::gestureBegin : Notice::gestureEnd))
            hold();
    }

    /** Message thread: the first time only, waits there for the drop. */
    void hold()
    {
        if (inside.exchange (true))
            return;

        waitUntil ([this] { return dropBegan.load(); }, 10000);

        // The drop is given a moment to show that it waits.
        waitUntil ([this] { return dropEnded.load(); }, 200);
        dropEndedWhileInside = dropEnded;
    }

    const Notice holdOn = Notice::valueChange;
    std::atomic<bool> inside { false }, dropBegan { false }, dropEnded { false };
    bool dropEndedWhileInside = false; // written on the message thread
};

} // namespace qv_test
