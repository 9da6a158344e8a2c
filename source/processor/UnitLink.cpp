#include "processor/UnitLink.h"
#include "qv_core/commands/QvCommand.h"

UnitLink::UnitLink (CalvexaParamsManager& m, juce::CommandManager& queue)
    : manager (m)
    , commandQueue (queue)
{
}

UnitLink::~UnitLink()
{
    stopReacting();
    shutDown();
}

void UnitLink::start()
{
    bridge = makeBridge();
    deviceManager = CalvexaHidManager::acquire();
    startCollecting();
    autoConnectTicks.start();
}

void UnitLink::stopReacting()
{
    closing = true;
    stopAutoConnectTimer();
    autoConnectTicks.stop();
    stopCollecting();
}

void UnitLink::shutDown()
{
    if (bridge != nullptr)
    {
        if (deviceManager != nullptr)
            deviceManager->disconnect (bridge.get());

        bridge.reset(); // its hardware parameter objects end their knob gestures
    }

    CalvexaHidManager::release (deviceManager);
    deviceManager = nullptr;
}

//==============================================================================
void UnitLink::tryToConnectNow (qvhid::DeviceRef chosenUnit)
{
    const auto shouldBeConnected = manager.getNonAutomatableParamValue (ParamData::naShouldBeConnected);

    if (shouldBeConnected == juce::var (false))
        return;

    stopAutoConnectTimer();
    const auto isConnected = manager.getNonAutomatableParamValue (ParamData::naIsConnected);

    // "IS CONNECTED" follows the bridge a moment later: without a bridge the
    // link holds no unit, whatever it still says.
    if ((isConnected != juce::var (false) && bridge != nullptr) || deviceManager == nullptr)
    {
        startAutoConnectTimer();
        return;
    }

    auto candidate = makeBridge();
    const auto wanted = getWantedSerialNumber();

    // A previous bridge that still waits for its unit gives it up first.
    if (bridge != nullptr)
        deviceManager->disconnect (bridge.get());

    // Whatever restart is due so far belongs to a unit this link no longer
    // waits for. It is cancelled before the claim: once the unit is claimed,
    // a restart flagged because it vanished again must stand.
    stopAutoConnectTimer();
    autoConnectAfterLoss = false;

    const auto result = deviceManager->claimUnit (*candidate, wanted, chosenUnit);

    if (result.claimed)
    {
        // The timer is restarted by the bridge when its unit is lost or
        // released; the serial number is remembered when the unit opens.
        bridge = std::move (candidate);
        serialNumberOfClaim = result.claimedSerialNumber;
        return;
    }

    if (result.shouldShowDeviceSelector && wanted == 0 && chosenUnit == 0)
        commandQueue.sendCommand (std::make_unique<juce::QvCommand> (Ids::qvCalvexa::showDeviceSelector));

    startAutoConnectTimer();
}

std::unique_ptr<CalvexaHidBridge> UnitLink::makeBridge()
{
    CalvexaHidBridge::Owner& owner = *this;
    return std::make_unique<CalvexaHidBridge> (owner, manager);
}

bool UnitLink::connectToUnit (const CalvexaHidManager::ConnectionStatus& row)
{
    // Only a unit whose serial number is known can be remembered and claimed.
    if (! row.serialNumber.has_value())
        return false;

    // The choice is kept here, not remembered: a unit that never opens for
    // this link must not be the one a saved session names.
    manager.setNonAutomatableParamValue (nullptr, ParamData::naShouldBeConnected, true);
    chosenSerialNumber = *row.serialNumber;

    // Leaving the unit this link holds lets the chosen one be claimed.
    if (manager.getNonAutomatableParamValue (ParamData::naIsConnected) == juce::var (true))
    {
        releaseBridge();
        startAutoConnectTimer();
    }

    tryToConnectNow (row.unit);
    return true;
}

void UnitLink::disconnectUnit()
{
    manager.setNonAutomatableParamValue (nullptr, ParamData::naShouldBeConnected, false);
    chosenSerialNumber.reset();
    releaseBridge();
    startAutoConnectTimer();
}

juce::int64 UnitLink::getWantedSerialNumber() const
{
    if (chosenSerialNumber.has_value())
        return *chosenSerialNumber;

    return (juce::int64) manager.getNonAutomatableParamValue (ParamData::naConnectedDevSn);
}

void UnitLink::rememberConnectedUnit()
{
    if (bridge == nullptr || ! bridge->hasBeenConnected() || ! serialNumberOfClaim.has_value())
        return;

    chosenSerialNumber.reset();

    if ((juce::int64) manager.getNonAutomatableParamValue (ParamData::naConnectedDevSn) != *serialNumberOfClaim)
        manager.setNonAutomatableParamValue (nullptr, ParamData::naConnectedDevSn, *serialNumberOfClaim);
}

void UnitLink::unitConnectionChanged (bool connected)
{
    if (closing)
        return;

    if (connected)
        unitOpened = true;

    latestReport = connected ? reportedConnected : reportedLost;

    if (! connected)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            startAutoConnectTimer();
        else
            autoConnectAfterLoss = true;
    }

    wake();
}

int UnitLink::collectPending()
{
    int handled = 0;

    if (unitOpened.exchange (false))
    {
        rememberConnectedUnit();
        ++handled;
    }

    if (const auto report = latestReport.exchange (noReport); report != noReport)
    {
        const juce::var connected (report == reportedConnected);

        if (manager.getNonAutomatableParamValue (ParamData::naIsConnected) != connected)
            manager.setNonAutomatableParamValue (nullptr, ParamData::naIsConnected, connected);

        ++handled;
    }

    if (autoConnectAfterLoss.exchange (false))
    {
        startAutoConnectTimer();
        ++handled;
    }

    return handled;
}

//==============================================================================
void UnitLink::runAutoConnectStepIfDue()
{
    // A stop or restart from another thread in the meantime wins over this tick.
    if (autoConnectTimer.takeIfDue (juce::QvTickedTimer::nowMs()))
        tryToConnectNow();
}

void UnitLink::releaseBridge()
{
    if (bridge != nullptr && deviceManager != nullptr)
        deviceManager->disconnect (bridge.get());

    bridge.reset();
    serialNumberOfClaim.reset();
}

//==============================================================================
void UnitLink::beginLoadingPreset()
{
    if (bridge != nullptr)
        bridge->beginLoadingPreset();
}

void UnitLink::endLoadingPreset()
{
    if (bridge != nullptr)
        bridge->endLoadingPreset();
}

void UnitLink::requestHardwareRecall()
{
    if (bridge != nullptr)
        bridge->requestHardwareRecall();
}

void UnitLink::discardPendingFromUnit()
{
    if (bridge != nullptr)
        bridge->discardPendingFromUnit();
}
