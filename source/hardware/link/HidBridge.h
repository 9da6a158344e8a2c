#pragma once

#include "hardware/frames/HidFrame.h"
#include "hardware/frames/HidMainFrameCodec.h"
#include "hardware/frames/HidSettingsCodec.h"
#include "parameters/ParamData.h"
#include "qv_hid/parameters/HidAutomatableParameter.h"
#include "qv_hid/parameters/HidNonAutomatableParameter.h"
#include "qv_hid/parameters/HidUnitValueCollector.h"
#include "qv_hid/device/HidDevice.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class CalvexaParamsManager;

/**
    The sync bridge between one plug-in instance and one unit.

    It listens to the unit's device: every input report (a main frame or a
    settings frame) is answered with at most one 64-byte output report that
    carries the values the plug-in wants changed on the unit. At connect it
    stores the unit's first main frame and first settings frame of the active
    bank, then pushes the plug-in's six main values and its whole settings (as
    bank A); afterwards it keeps both sides in step. A preset load makes the
    plug-in's values overwrite the unit's; a hardware recall replays the frames
    stored at connect into the plug-in and back to the unit.

    It holds one hardware parameter object per automatable parameter (with its
    settings-frame codec), the six main-frame values, "SELECTED CHANNEL" and the
    sixteen meters, all registered with the parameter manager. The values the
    unit reports are picked up on the message thread by one collector, which
    the HID thread wakes when a value arrives (without posting a message or
    allocating). Every value follows the same pick-up rule (HidValueSync): a
    newer plug-in value wins over a unit value not applied yet.

    The frames' layouts and value conversions are the codecs'
    (HidMainFrameCodec, HidSettingsCodec); the bridge holds the protocol state
    machine and the per-value objects. The codec functions are also reachable
    under the bridge's name.
*/
class CalvexaHidBridge : public juce::HidDevice::Listener
{
public:
    /** Protocol states (2 is not used). */
    enum SyncState
    {
        waitMainFrame = 0,
        waitSettingsFrame = 1,
        pushMainFrame = 3,
        pushAllSettings = 4,
        running = 5,
        loadingPreset = 6,
        pushMainAfterPreset = 7,
        pushSettingsAfterPreset = 8,
        recallMainFrame = 9,
        recallSettingsFrame = 10
    };

    /** Progress of the hardware recall. */
    enum RecallStep
    {
        recallDone = 0,
        recallRequested = 1,
        storedMainFrameSent = 2,
        settingsDue = 3,
        storedSettingsFrameSent = 4
    };

    static constexpr int numAutomatable = ParamData::numAutomatableParams;

    /** What the bridge tells the one that owns it (the plug-in instance). */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** The bridge's unit was opened (true), or lost or released (false).
            HID thread when the unit is opened, closed or unplugged; message
            thread when the unit manager releases it. Must neither block nor
            wait for the message thread. */
        virtual void unitConnectionChanged (bool connected) = 0;
    };

    /** Builds every hardware parameter object, registered with the manager and
        seeded with the plug-in's current values, all pending to be sent. Message
        thread, or the host's thread that builds the instance. `clock` times
        the automatable objects' gestures. The bridge is not attached to any
        device here. */
    CalvexaHidBridge (Owner& owner, CalvexaParamsManager& manager,
                      juce::HidAutomatableParameter::Clock clock = &juce::HidAutomatableParameter::wallClockMs);

    /** Message thread, or the host's thread that drops the instance. The
        bridge must already be released from its unit. Stops its collector
        first, which waits for a collection under way on the message thread. */
    ~CalvexaHidBridge() override;

    //==============================================================================
    /** HID thread: one input report in, at most one 64-byte answer out. */
    void hidDeviceReceiveCallback (char* report, int length, char*& output, int& outputLength) override;

    /** HID thread when the unit is opened, closed or unplugged; message thread
        when the unit manager releases the unit. Returns to waitMainFrame and
        tells the owner, which keeps "IS CONNECTED" and, on a loss, tries to
        connect again. */
    void hidConnectionCallback (bool connected) override;

    /** Message thread, before a preset or a reset is applied: from now on
        frames are ignored, and while connected every pending value is drained
        (it then goes out again from its resend). During the connect sequence
        nothing changes: the sequence's push carries the preset's values. */
    void beginLoadingPreset();

    /** Message thread, before a host state or a preset replaces the values:
        values from the unit not applied yet are dropped, and the plug-in's
        values go to the unit in their place. Covers every value the unit
        reports and the plug-in writes: the settings, the six main-frame
        values and "SELECTED CHANNEL" (the meters only ever come from the
        unit). */
    void discardPendingFromUnit();

    /** Message thread, after the preset or reset was applied: the plug-in's
        values overwrite the unit's with the next main frame and the next
        settings frame of the plug-in's bank. */
    void endLoadingPreset();

    /** Message thread: "revertHardwareSettings". The frames stored at connect
        are taken over by the plug-in and sent back to the unit. Refused
        (false, nothing changes) while the connect sequence has not yet stored
        them and pushed the plug-in's state, or while no unit is connected. */
    bool requestHardwareRecall();

    /** Message thread: takes every value from the unit that still waits for
        the collector, and applies it, or drops it where a newer plug-in value
        is on its way. Returns how many. */
    int collectPendingFromUnit() { return unitValueCollector->collectNow(); }

    /** Any thread: true once a unit has been opened for this bridge, also
        when it was lost again since. A bridge serves one claim, so this tells
        whether that claim ever came to a connection. */
    bool hasBeenConnected() const noexcept { return beenConnected.load(); }

    /** Any thread. */
    int getState() const noexcept { return protocol.load() & stateMask; }
    int getRecallStep() const noexcept { return stepOf (protocol.load()); }

    /** The states from connecting until the plug-in's state was pushed. */
    static bool isConnectSequence (int state) noexcept;

    //==============================================================================
    /** HID thread: offers a settings frame's values to the objects, in frame
        order. A frame equal to the last one read offers nothing. Reads exactly
        64 bytes; a shorter buffer or a null pointer is refused. */
    void readHidSettingsFrame (const char* frame, int length);

    /** Builds a settings answer from `base`: a copy with every pending value
        written into its place and byte 0 set to `kind`. True if at least one
        value was pending. */
    bool patchSettingsAnswer (const char* base, char* answer, int kind);

    juce::HidAutomatableParameter* getParameter (int id) const noexcept { return parameters[id]; }
    juce::HidNonAutomatableParameter* getMainValue (int index) const noexcept { return mainValues[index]; }
    juce::HidNonAutomatableParameter* getSelectedChannelObject() const noexcept { return selectedChannel.get(); }
    juce::HidNonAutomatableParameter* getMeter (int index) const noexcept { return meters[index]; }

    //==============================================================================
    /** The codecs' conversion functions of an id, as the per-value objects use them. */
    static std::function<float (int)> getLambdaHidIntToFloat (int id) { return HidSettingsCodec::getLambdaHidIntToFloat (id); }
    static std::function<int (float)> getLambdaHidFloatToInt (int id) { return HidSettingsCodec::getLambdaHidFloatToInt (id); }
    static std::function<void (char*, int)> getLambdaUpdateFrame (int id) { return HidSettingsCodec::getLambdaUpdateFrame (id); }
    static std::function<juce::var (int)> getNonAutomatableLambdaHidIntToVar (int id) { return HidMainFrameCodec::getNonAutomatableLambdaHidIntToVar (id); }
    static std::function<int (juce::var)> getNonAutomatableLambdaHidVarToInt (int id) { return HidMainFrameCodec::getNonAutomatableLambdaHidVarToInt (id); }
    static std::function<void (char*, int)> getNonAutomatableLambdaUpdateFrame (int id) { return HidMainFrameCodec::getNonAutomatableLambdaUpdateFrame (id); }

private:
    static constexpr int stateMask = 0xFF;
    static constexpr int stepShift = 8;
    static constexpr int makeWord (int state, int step) noexcept { return state | (step << stepShift); }
    static constexpr int stepOf (int word) noexcept { return (word >> stepShift) & 0xFF; }

    /** Any thread: moves the protocol to `newWord` unless the connect
        sequence runs, which the preset and recall requests leave alone.
        True if it moved. */
    bool switchStateUnlessConnecting (int newWord) noexcept;

    /** Every object that takes values from the unit, in the order frames offer them. */
    juce::Array<juce::HidUnitValueReceiver*> receiversInFrameOrder() const;

    bool isStoredBank (int kind) const noexcept;
    bool isPluginBank (int kind) const noexcept;

    /** The protocol word after a frame of this kind, or -1 when the state
        does not take the frame. Decides only; changes nothing. */
    int nextWordFor (int word, int kind) const noexcept;

    /** Message thread: from now on frames are ignored, unless the connect
        sequence runs. True when it stopped reading. */
    bool stopReadingForPreset();

    /** Carries out what a taken frame does in this state (after the move to
        the next word succeeded); fills the answer and returns true to send it. */
    bool actOnFrame (int state, int step, const char* report, int kind, char* answer);

    Owner& owner;
    CalvexaParamsManager& manager;

    juce::OwnedArray<juce::HidAutomatableParameter> parameters;
    juce::OwnedArray<juce::HidNonAutomatableParameter> mainValues; // in mainValueIds order
    std::unique_ptr<juce::HidNonAutomatableParameter> selectedChannel;
    juce::OwnedArray<juce::HidNonAutomatableParameter> meters;
    std::unique_ptr<juce::HidUnitValueCollector> unitValueCollector; // polls all of the above

    // The registrations of the objects above, which go before the objects do.
    juce::QvParamsManager::Registrations registrations;

    // The protocol state and the recall step in one word, so that the message
    // thread's requests and the HID thread's transitions are each one atomic
    // step: the HID thread moves on only with a compare-and-exchange from the
    // word it acted on, so a request made meanwhile is never overwritten.
    std::atomic<int> protocol { makeWord (waitMainFrame, recallDone) };
    std::atomic<bool> beenConnected { false };

    // HID thread only.
    std::array<char, HidFrame::size> connectMainFrame {};
    std::array<char, HidFrame::size> connectSettingsFrame {};
    std::array<char, HidFrame::size> lastSettingsFrame {};

    JUCE_DECLARE_NON_COPYABLE (CalvexaHidBridge)
};
