#pragma once

#include "hardware/HidFrame.h"
#include "parameters/ParamData.h"
#include "qv_core/params/ThreadBarierNonAutomatableParameter.h"
#include "qv_hid/HidAutomatableParameter.h"
#include "qv_hid/HidNonAutomatableParameter.h"
#include "qv_hid/HidUnitValueCollector.h"
#include "qv_hid/device/HidDevice.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class CalvexaPluginInstance;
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
    unit reports are picked up on the message thread by one collector that
    polls these objects, so no report makes the HID thread post a message.

    The static part holds the main frame's codec: where each non-automatable hardware
    value sits in the main frame (or, for "SELECTED CHANNEL", in the settings
    frame), how a frame value becomes a plug-in value and back, and how a main
    frame is read into the value objects and how a main answer is built.

    Main frame layout (kind 0; multi-byte values big-endian; other bytes are
    neither read nor changed):
    - 1-2: the unit's serial number, unsigned 16-bit;
    - 12-27: input meters, 29-44: output meters, signed 16-bit in 0.1 dB, in
      the order peak L, peak R, peak-hold L, peak-hold R, RMS L, RMS R,
      RMS-hold L, RMS-hold R (byte 28 is no meter);
    - 51 bit 0: active bank; 56: meter mode; 57: peak-hold mode;
      61: channel focus; 63 bit 1: chart scale, bit 2: linked engage.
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

    /** Settings-frame ids: 0..84 travel in settings frames, "SNAPSHOT" never. */
    static constexpr int numAutomatable = ParamData::numAutomatableParams;
    static constexpr int numCarriedInSettings = ParamData::idSnapshot;

    /** Builds every hardware parameter object, registered with the manager and
        seeded with the plug-in's current values, all pending to be sent. Message
        thread. `clock` times the automatable objects' gestures. The bridge is
        not attached to any device here. */
    CalvexaHidBridge (CalvexaPluginInstance& instance, CalvexaParamsManager& manager,
                      juce::HidAutomatableParameter::Clock clock = &juce::HidAutomatableParameter::wallClockMs);

    /** Message thread. The bridge must already be released from its unit. */
    ~CalvexaHidBridge() override;

    //==============================================================================
    /** HID thread: one input report in, at most one 64-byte answer out. */
    void hidDeviceReceiveCallback (char* report, int length, char*& output, int& outputLength) override;

    /** HID thread when the unit is opened, closed or unplugged; message thread
        when the unit manager releases the unit. Hands "IS CONNECTED" to the
        message thread; on a loss also returns to waitMainFrame and has the
        instance try to connect again. */
    void hidConnectionCallback (bool connected) override;

    /** Message thread, before a preset or a reset is applied: from now on
        frames are ignored, and while connected every pending value is drained
        (it then goes out again from its resend). */
    void beginLoadingPreset();

    /** Message thread, before a host state replaces the values: values from
        the unit not applied yet are dropped, and the plug-in's values go to
        the unit in their place. */
    void discardPendingFromUnit();

    /** Message thread, after the preset or reset was applied: the plug-in's
        values overwrite the unit's with the next main frame and the next
        settings frame of the plug-in's bank. */
    void endLoadingPreset();

    /** Message thread: "revertHardwareSettings". The frames stored at connect
        are taken over by the plug-in and sent back to the unit. */
    void requestHardwareRecall();

    /** Message thread: applies every value received from the unit that is
        still waiting for the collector's next tick. Returns how many. */
    int collectPendingFromUnit() { return unitValueCollector->collectNow(); }

    /** Any thread. */
    int getState() const noexcept { return protocol.load() & stateMask; }
    int getRecallStep() const noexcept { return protocol.load() >> stepShift; }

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
    /** The settings-frame codec of an automatable id (0..85): frame value to
        plug-in value, plug-in value to frame value, and the frame writer. */
    static std::function<float (int)> getLambdaHidIntToFloat (int id);
    static std::function<int (float)> getLambdaHidFloatToInt (int id);
    static std::function<void (char*, int)> getLambdaUpdateFrame (int id);

    /** An automatable id's frame value read from a settings frame as the reader
        offers it; -1 for "SNAPSHOT" and unknown ids. */
    static int readSettingsFrameValue (int id, const char* frame);

    /** The settings-frame byte of an id, -1 for none. */
    static int settingsByteOf (int id);

    /** The ids in the order a settings frame offers them ("SELECTED CHANNEL",
        which follows "EQ MODE", is not among them). */
    static const std::array<int, numCarriedInSettings>& getSettingsReadOrder();

    /** The six main-frame values in the order answers write them. */
    static constexpr std::array<int, 6> mainValueIds{
        ParamData::naHardwareAB, ParamData::naLevelMeterType, ParamData::naLevelMeterPhTime,
        ParamData::naChannelFocus, ParamData::naGraphScale, ParamData::naLinkedEngage};

    /** The level meters, ids 16..31, in the order of their bytes. */
    static constexpr int firstMeterId = ParamData::naInLvlPeakL;
    static constexpr int numMeters = 16;

    static constexpr int serialNumberByte = 1;
    static constexpr int bankByte = 51;
    static constexpr int meterTypeByte = 56;
    static constexpr int peakHoldByte = 57;
    static constexpr int channelFocusByte = 61;
    static constexpr int flagsByte = 63;
    static constexpr int selectedChannelByte = 1; // in the settings frame

    /** Byte offset of a meter's big-endian word, meter 0..15. */
    static constexpr int meterByte (int meterIndex) noexcept
    {
        return meterIndex < 8 ? 12 + 2 * meterIndex : 29 + 2 * (meterIndex - 8);
    }

    //==============================================================================
    /** The codec of a non-automatable hardware value (ids 1, 2, 3, 14, 15,
        16-31, 34, 35): frame value to plug-in value, plug-in value to frame
        value, and the frame writer. Other ids get functions that give -1 and
        write nothing. */
    static std::function<juce::var (int)> getNonAutomatableLambdaHidIntToVar (int id);
    static std::function<int (juce::var)> getNonAutomatableLambdaHidVarToInt (int id);
    static std::function<void (char*, int)> getNonAutomatableLambdaUpdateFrame (int id);

    /** A hardware value object for the id, built with the codec above (not
        yet registered with the manager). */
    static std::unique_ptr<juce::HidNonAutomatableParameter> createNonAutomatableObject (juce::QvParamsManager& manager, int id);

    /** The frame value of an id's place in a 64-byte frame: the main frame for
        the main values and meters, the settings frame for "SELECTED CHANNEL";
        -1 for any other id. */
    static int readFrameValue (int id, const char* frame);

    //==============================================================================
    /** HID thread: applies one main frame to the value objects ("HARDWARE AB",
        the sixteen meters in byte order, "LEVEL METER TYPE", "LEVEL METER PH
        TIME", "CHANNEL FOCUS", "GRAPH SCALE", "LINKED ENGAGE"), each through its
        receive rule. `mainValues` holds the six main values in mainValueIds
        order, `meters` the sixteen meters. A frame that is not 64 bytes of kind
        0 is refused: nothing is read and false is returned. */
    static bool readHidMainFrame (const char* frame, int length,
                                  const juce::OwnedArray<juce::HidNonAutomatableParameter>& mainValues,
                                  const juce::OwnedArray<juce::HidNonAutomatableParameter>& meters);

    /** HID thread: builds a main answer from a received main frame: a copy with
        every pending main value written into its place and byte 0 set to 0.
        Returns true if at least one value was pending. */
    static bool patchMainAnswer (const char* received, char* answer,
                                 const juce::OwnedArray<juce::HidNonAutomatableParameter>& mainValues);

private:
    static constexpr int stateMask = 0xFF;
    static constexpr int stepShift = 8;
    static constexpr int makeWord (int state, int step) noexcept { return state | (step << stepShift); }

    /** Every object that takes values from the unit, in the order frames offer them. */
    juce::Array<juce::HidUnitValueReceiver*> receiversInFrameOrder() const;

    bool isStoredBank (int kind) const noexcept;
    bool isPluginBank (int kind) const noexcept;

    /** The protocol word after a frame of this kind, or -1 when the state
        does not take the frame. Decides only; changes nothing. */
    int nextWordFor (int state, int step, int kind) const noexcept;

    /** Carries out what a taken frame does in this state (after the move to
        the next word succeeded); fills the answer and returns true to send it. */
    bool actOnFrame (int state, int step, const char* report, int kind, char* answer);

    CalvexaPluginInstance& instance;
    CalvexaParamsManager& manager;

    juce::OwnedArray<juce::HidAutomatableParameter> parameters;
    std::unique_ptr<juce::ThreadBarierNonAutomatableParameter> connectionHandOff;
    juce::OwnedArray<juce::HidNonAutomatableParameter> mainValues; // in mainValueIds order
    std::unique_ptr<juce::HidNonAutomatableParameter> selectedChannel;
    juce::OwnedArray<juce::HidNonAutomatableParameter> meters;
    std::unique_ptr<juce::HidUnitValueCollector> unitValueCollector; // polls all of the above

    // The protocol state and the recall step in one word, so that the message
    // thread's requests and the HID thread's transitions are each one atomic
    // step: the HID thread moves on only with a compare-and-exchange from the
    // word it acted on, so a request made meanwhile is never overwritten.
    std::atomic<int> protocol{makeWord (waitMainFrame, recallDone)};

    // HID thread only.
    std::array<char, HidFrame::size> connectMainFrame{};
    std::array<char, HidFrame::size> connectSettingsFrame{};
    std::array<char, HidFrame::size> lastSettingsFrame{};

    JUCE_DECLARE_NON_COPYABLE (CalvexaHidBridge)
};
