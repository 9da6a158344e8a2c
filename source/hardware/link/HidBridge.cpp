#include "hardware/link/HidBridge.h"
#include "parameters/ParamsManager.h"

#include <cstring>

namespace
{
constexpr std::uint8_t storedBankBit = 0x01;
constexpr double silentMeterDb = -120.0;
} // namespace

CalvexaHidBridge::CalvexaHidBridge (Owner& ownerToTell, CalvexaParamsManager& managerToUse,
                                    juce::HidAutomatableParameter::Clock clock)
    : owner (ownerToTell)
    , manager (managerToUse)
{
    for (int id = 0; id < numAutomatable; ++id)
    {
        auto* object = parameters.add (new juce::HidAutomatableParameter (manager, id,
                                                                          HidSettingsCodec::getLambdaHidIntToFloat (id),
                                                                          HidSettingsCodec::getLambdaHidFloatToInt (id),
                                                                          HidSettingsCodec::getLambdaUpdateFrame (id),
                                                                          clock));
        registrations.add (manager.addParamListener (object, id, juce::QvParamsManager::noInitialValue));
        object->paramInit (manager.getParamValue (id));
    }

    auto seedPending = [this] (juce::HidNonAutomatableParameter& object) {
        const auto current = (float) (double) manager.getNonAutomatableParamValue (object.getId());
        object.setPendingFrameValue (object.valueToFrameValue ((double) current));
    };

    for (auto id : HidMainFrameCodec::mainValueIds)
    {
        auto* object = mainValues.add (HidMainFrameCodec::createNonAutomatableObject (manager, id).release());

        if (id == ParamData::naHardwareAB)
        {
            seedPending (*object);

            // "SELECTED CHANNEL" is built right after "HARDWARE AB".
            selectedChannel = HidMainFrameCodec::createNonAutomatableObject (manager, ParamData::naSelectedChannel);
            seedPending (*selectedChannel);
        }
    }

    const auto listen = [this] (juce::HidNonAutomatableParameter* object) {
        registrations.add (manager.addNonAutomatableParamListener (object, object->getId(), juce::QvParamsManager::sendInitialValue));
    };

    listen (mainValues[0]);
    listen (selectedChannel.get());

    for (int i = 1; i < mainValues.size(); ++i)
        listen (mainValues[i]);

    for (int i = 0; i < HidMainFrameCodec::numMeters; ++i)
    {
        listen (meters.add (HidMainFrameCodec::createNonAutomatableObject (manager, HidMainFrameCodec::firstMeterId + i).release()));
    }

    unitValueCollector = std::make_unique<juce::HidUnitValueCollector> (receiversInFrameOrder());
}

juce::Array<juce::HidUnitValueReceiver*> CalvexaHidBridge::receiversInFrameOrder() const
{
    // The order in which readHidMainFrame and readHidSettingsFrame offer the
    // values, so that the values of one frame reach the store in that order.
    juce::Array<juce::HidUnitValueReceiver*> receivers;
    receivers.add (mainValues.getUnchecked (0));

    for (auto* meter : meters)
        receivers.add (meter);

    for (int i = 1; i < mainValues.size(); ++i)
        receivers.add (mainValues.getUnchecked (i));

    for (auto id : HidSettingsCodec::getSettingsReadOrder())
    {
        receivers.add (parameters.getUnchecked (id));

        if (id == ParamData::idEqMode)
            receivers.add (selectedChannel.get());
    }

    return receivers;
}

CalvexaHidBridge::~CalvexaHidBridge()
{
    unitValueCollector.reset();

    // The meter objects stop listening before the meters are silenced: the
    // silence is for the editor, not a value for the unit.
    registrations.clear();

    for (auto* meter : meters)
        manager.setNonAutomatableParamValue (nullptr, meter->getId(), silentMeterDb);
}

//==============================================================================
bool CalvexaHidBridge::isStoredBank (int kind) const noexcept
{
    const auto bankB = ((std::uint8_t) connectMainFrame[(size_t) HidMainFrameCodec::bankByte] & storedBankBit) != 0;
    return kind == (bankB ? HidFrame::settingsBankB : HidFrame::settingsBankA);
}

bool CalvexaHidBridge::isPluginBank (int kind) const noexcept
{
    const auto bank = mainValues.getUnchecked (0)->getHeldAsInt();

    if (bank == 0)
        return kind == HidFrame::settingsBankA;

    return bank == 1 && kind == HidFrame::settingsBankB;
}

bool CalvexaHidBridge::patchSettingsAnswer (const char* base, char* answer, int kind)
{
    std::memcpy (answer, base, HidFrame::size);
    bool anyWritten = false;

    // Every object is asked, so that all pending values go out together.
    for (int id = 0; id < HidSettingsCodec::numCarriedInSettings; ++id)
        anyWritten = parameters.getUnchecked (id)->shouldUpdate (answer) || anyWritten;

    anyWritten = selectedChannel->shouldUpdate (answer) || anyWritten;
    answer[0] = (char) kind;
    return anyWritten;
}

bool CalvexaHidBridge::isConnectSequence (int state) noexcept
{
    return state == waitMainFrame || state == waitSettingsFrame || state == pushMainFrame || state == pushAllSettings;
}

int CalvexaHidBridge::nextWordFor (int word, int kind) const noexcept
{
    const auto state = word & stateMask;
    const auto step = stepOf (word);
    const bool isMain = kind == HidFrame::mainFrame;
    const bool isSettings = kind == HidFrame::settingsBankA || kind == HidFrame::settingsBankB;

    switch (state)
    {
    case waitMainFrame:
        return isMain ? makeWord (waitSettingsFrame, step) : -1;

    case waitSettingsFrame:
        return isSettings && isStoredBank (kind) ? makeWord (pushMainFrame, step) : -1;

    case pushMainFrame:
        return isMain ? makeWord (pushAllSettings, step) : -1;

    case pushAllSettings:
        return kind == HidFrame::settingsBankA ? makeWord (running, step) : -1;

    case running:
        return isMain || (isSettings && isPluginBank (kind)) ? makeWord (running, step) : -1;

    case pushMainAfterPreset:
        return isMain ? makeWord (pushSettingsAfterPreset, step) : -1;

    case pushSettingsAfterPreset:
        return isSettings && isPluginBank (kind) ? makeWord (running, step) : -1;

    case recallMainFrame:
        if (! isMain)
            return -1;

        return step == recallRequested ? makeWord (recallMainFrame, storedMainFrameSent)
                                       : makeWord (recallSettingsFrame, settingsDue);

    case recallSettingsFrame:
        if (! (isSettings && isStoredBank (kind)))
            return -1;

        return step == settingsDue ? makeWord (recallSettingsFrame, storedSettingsFrameSent)
                                   : makeWord (running, recallDone);

    case loadingPreset:
    default:
        return -1;
    }
}

bool CalvexaHidBridge::actOnFrame (int state, int step, const char* report, int kind, char* answer)
{
    switch (state)
    {
    case waitMainFrame:
        std::memcpy (connectMainFrame.data(), report, HidFrame::size);
        return false;

    case waitSettingsFrame:
        std::memcpy (connectSettingsFrame.data(), report, HidFrame::size);
        return false;

    case pushMainFrame:
    case pushMainAfterPreset:
        HidMainFrameCodec::patchMainAnswer (report, answer, mainValues);
        return true;

    case pushAllSettings:
    {
        const char zeros[HidFrame::size] = {};
        patchSettingsAnswer (zeros, answer, HidFrame::settingsBankA);
        return true;
    }

    case running:
        if (kind == HidFrame::mainFrame)
        {
            HidMainFrameCodec::readHidMainFrame (report, HidFrame::size, mainValues, meters);
            return HidMainFrameCodec::patchMainAnswer (report, answer, mainValues);
        }

        readHidSettingsFrame (report, HidFrame::size);
        return patchSettingsAnswer (report, answer, kind);

    case pushSettingsAfterPreset:
        return patchSettingsAnswer (report, answer, kind);

    case recallMainFrame:
        if (step != recallRequested)
            return false;

        HidMainFrameCodec::readHidMainFrame (connectMainFrame.data(), HidFrame::size, mainValues, meters);
        std::memcpy (answer, connectMainFrame.data(), HidFrame::size);
        answer[0] = (char) HidFrame::mainFrame;
        return true;

    case recallSettingsFrame:
        if (step != settingsDue)
            return false;

        readHidSettingsFrame (connectSettingsFrame.data(), HidFrame::size);
        std::memcpy (answer, connectSettingsFrame.data(), HidFrame::size);
        answer[0] = (char) kind;
        return true;

    default:
        return false;
    }
}

void CalvexaHidBridge::hidDeviceReceiveCallback (char* report, int length, char*& output, int& outputLength)
{
    if (report == nullptr || length != HidFrame::size || output == nullptr)
        return;

    auto word = protocol.load();
    const auto state = word & stateMask;
    const auto step = stepOf (word);
    const auto kind = HidFrame::kindOf (report);
    const auto next = nextWordFor (word, kind);

    if (next < 0)
        return;

    // The move is made before anything is read or answered: if the message
    // thread has meanwhile started a preset load or a recall, its request
    // stands and this frame is left alone.
    if (! protocol.compare_exchange_strong (word, next))
        return;

    char answer[HidFrame::size];

    if (actOnFrame (state, step, report, kind, answer))
    {
        std::memcpy (output, answer, HidFrame::size);
        outputLength = HidFrame::size;
    }
}

void CalvexaHidBridge::hidConnectionCallback (bool connected)
{
    // A newly opened unit always starts with the connect sequence, whatever a
    // preset load or recall left in the word while no unit was there.
    protocol.store (makeWord (waitMainFrame, recallDone));

    if (connected)
        beenConnected.store (true);

    owner.unitConnectionChanged (connected);
}

//==============================================================================
void CalvexaHidBridge::discardPendingFromUnit()
{
    for (auto* object : parameters)
        object->discardPendingFromUnit();

    for (auto* value : mainValues)
        value->discardPendingFromUnit();

    selectedChannel->discardPendingFromUnit();
}

void CalvexaHidBridge::beginLoadingPreset()
{
    const auto stoppedReading = stopReadingForPreset();

    // Values the unit reported before the load must not land after it,
    // whatever the protocol's state.
    discardPendingFromUnit();

    if (! stoppedReading || manager.getNonAutomatableParamValue (ParamData::naIsConnected) != juce::var (true))
        return;

    // The drained values become awaited echoes, so those the preset leaves
    // alone go out again from their resend.
    char scratch[HidFrame::size] = {};

    for (auto* value : mainValues)
        value->shouldUpdate (scratch);

    for (int id = 0; id < HidSettingsCodec::numCarriedInSettings; ++id)
        parameters.getUnchecked (id)->shouldUpdate (scratch);

    selectedChannel->shouldUpdate (scratch);
}

bool CalvexaHidBridge::switchStateUnlessConnecting (int newWord) noexcept
{
    auto word = protocol.load();

    do
    {
        if (isConnectSequence (word & stateMask))
            return false;
    } while (! protocol.compare_exchange_weak (word, newWord));

    return true;
}

bool CalvexaHidBridge::stopReadingForPreset()
{
    // During the connect sequence the push that ends it carries the preset's
    // values, so the load leaves the sequence alone: stopping it here would
    // skip storing the unit's frames, and draining would leave the push
    // without the values.
    return switchStateUnlessConnecting (makeWord (loadingPreset, recallDone));
}

void CalvexaHidBridge::endLoadingPreset()
{
    switchStateUnlessConnecting (makeWord (pushMainAfterPreset, recallDone));
}

bool CalvexaHidBridge::requestHardwareRecall()
{
    // Until the connect sequence has stored the unit's frames and the unit has
    // taken the plug-in's state there is nothing to replay: the request is
    // refused rather than sending frames of zero bytes into the unit.
    return switchStateUnlessConnecting (makeWord (recallMainFrame, recallRequested));
}

//==============================================================================
void CalvexaHidBridge::readHidSettingsFrame (const char* frame, int length)
{
    if (frame == nullptr || length < HidFrame::size)
        return;

    if (std::memcmp (frame, lastSettingsFrame.data(), HidFrame::size) == 0)
        return;

    for (auto id : HidSettingsCodec::getSettingsReadOrder())
    {
        parameters.getUnchecked (id)->checkAndSendHidChanges (HidSettingsCodec::readSettingsFrameValue (id, frame));

        if (id == ParamData::idEqMode)
            selectedChannel->checkAndSendHidChanges (HidMainFrameCodec::readFrameValue (ParamData::naSelectedChannel, frame));
    }

    std::memcpy (lastSettingsFrame.data(), frame, HidFrame::size);
}
