#include "parameters/ParamsManager.h"
#include "parameters/ParameterTools.h"
#include "qv_core/commands/QvCommand.h"
#include <optional>
#include <utility>

namespace
{
constexpr std::array<int, CalvexaParamsManager::numChannelPairs> makeLeftIds()
{
    std::array<int, CalvexaParamsManager::numChannelPairs> ids {};
    int n = 0;

    using namespace ParamData;

    // From "ENGAGE" to "HPF resonant enable" every pair is adjacent, left first.
    for (int left = idEngageL; left <= idHpfResonantEnableL; left += 2)
        ids[(size_t) n++] = left;

    for (int left : { idEq1AutoQL, idEq1ShelfEnableL, idEq2AutoQL, idEq3AutoQL, idEq4AutoQL, idEq4ShelfEnableL })
        ids[(size_t) n++] = left;

    return ids;
}

constexpr std::array<int, CalvexaParamsManager::numChannelPairs> makeRightIds()
{
    auto ids = makeLeftIds();

    for (auto& id : ids)
        ++id;

    return ids;
}

/** Band auto-Q wiring: gain, bandwidth and auto-Q switch of each band,
        the four left bands first. */
constexpr int autoQBands[8][3] = {
    { ParamData::idEq1GainL, ParamData::idEq1BandwidthL, ParamData::idEq1AutoQL },
    { ParamData::idEq2GainL, ParamData::idEq2BandwidthL, ParamData::idEq2AutoQL },
    { ParamData::idEq3GainL, ParamData::idEq3BandwidthL, ParamData::idEq3AutoQL },
    { ParamData::idEq4GainL, ParamData::idEq4BandwidthL, ParamData::idEq4AutoQL },
    { ParamData::idEq1GainR, ParamData::idEq1BandwidthR, ParamData::idEq1AutoQR },
    { ParamData::idEq2GainR, ParamData::idEq2BandwidthR, ParamData::idEq2AutoQR },
    { ParamData::idEq3GainR, ParamData::idEq3BandwidthR, ParamData::idEq3AutoQR },
    { ParamData::idEq4GainR, ParamData::idEq4BandwidthR, ParamData::idEq4AutoQR },
};

int roundedMode (float value)
{
    return std::isfinite (value) ? juce::roundToInt (value) : 0;
}
}

const std::array<int, CalvexaParamsManager::numChannelPairs> CalvexaParamsManager::leftIds = makeLeftIds();
const std::array<int, CalvexaParamsManager::numChannelPairs> CalvexaParamsManager::rightIds = makeRightIds();

//==============================================================================
CalvexaParamsManager::CalvexaParamsManager (juce::AudioProcessor* owner)
{
    setAudioProcessor (owner);

    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
        buildAutomatableParameter (id);

    for (int id = 0; id < ParamData::numNonAutomatableParams; ++id)
    {
        addNonAutomatableParam (getInitValueForNonAutomatableParam (id));
        barriers.add (new juce::ThreadBarierNonAutomatableParameter (*this, id));
    }

    for (size_t i = 0; i < leftIds.size(); ++i)
    {
        if (leftIds[i] == ParamData::idEngageL)
            linkers.add (new EngageParameterLinker (*this, leftIds[i], rightIds[i]));
        else
            linkers.add (new StereoParameterLinker (*this, leftIds[i], rightIds[i]));
    }

    for (const auto& band : autoQBands)
        autoQSetters.add (new AutoQSetter (*this, band[0], band[1], band[2]));

    publishSavedSettings();
}

void CalvexaParamsManager::buildAutomatableParameter (int id)
{
    const auto name = juce::String (ParamData::paramName[id]);
    const auto defaultValue = ParamData::getParamDefaultValue (id);
    std::unique_ptr<juce::QvDawParameter> parameter;

    switch (ParamData::paramKindArray[id])
    {
    case ParamData::kindChoice:
        parameter = std::make_unique<juce::QvDawParameterChoice> (*this, id, name, ParamData::getChoicesForParam (id), 0, juce::String());
        break;

    case ParamData::kindSwitch:
        parameter = std::make_unique<juce::QvDawParameterBool> (*this, id, name, juce::roundToInt (defaultValue) != 0, juce::String());
        break;

    default:
    {
        const auto range = getRangeForParam (id, false);
        parameter = std::make_unique<juce::QvDawParameter> (*this, id, name, range, defaultValue, juce::String());
        parameter->valueToTextFunction = getProportionToTextFunction (id);
        parameter->textToValueFunction = getTextToValueFunction (id);
        break;
    }
    }

    addHostParameter (std::unique_ptr<juce::AudioProcessorParameter> (parameter.release()));

    preset.setValueInEverySnapshot (id, defaultValue);

    undoManager.getFirstRow()[(size_t) id] = defaultValue;
    undoManagerRegistrations.add (addParamListener (&undoManager, id, noInitialValue));
}

CalvexaParamsManager::~CalvexaParamsManager()
{
    // First: nothing the message thread would do for the store runs from now on.
    stopMessageThreadWork();

    // The history records none of the gestures ended below.
    undoManagerRegistrations.clear();

    // A manager that goes on its own (not with an instance) leaves no gesture
    // open on the host parameters either.
    CalvexaParamsManager::endOpenGestures();

    autoQSetters.clear();
    linkers.clear();
    barriers.clear();
}

void CalvexaParamsManager::stopMessageThreadWork()
{
    recall.stop();

    for (auto* barrier : barriers)
        barrier->stopApplying();

    stopLinking();
}

std::array<bool, ParamData::numAutomatableParams> CalvexaParamsManager::dropPendingHostWrites (const std::function<void()>& whileDeciding)
{
    std::array<bool, ParamData::numAutomatableParams> dropped {};

    auto decide = [&] (const HostWriteCounts* keepWritesMadeAfter) {
        for (int id = 0; id < getNumAutomatableParams(); ++id)
        {
            if (auto* parameter = getHostParameter (id))
            {
                dropped[(size_t) id] = keepWritesMadeAfter != nullptr
                                           ? parameter->keepOnlyHostWritesMadeSince ((*keepWritesMadeAfter)[(size_t) id])
                                           : parameter->discardPendingHostWrite();
            }
        }

        if (whileDeciding)
            whileDeciding();
    };

    if (auto* keeper = hostWriteKeeper.load())
        keeper->decideWhichHostWritesToKeep (decide);
    else
        decide (nullptr);

    return dropped;
}

CalvexaParamsManager::HostWriteCounts CalvexaParamsManager::countHostWritesMade() const
{
    return countForEachHostParameter (&juce::QvDawParameter::getNumHostWritesMade);
}

CalvexaParamsManager::HostWriteCounts CalvexaParamsManager::countHostWritesTaken() const
{
    return countForEachHostParameter (&juce::QvDawParameter::getNumHostWritesTaken);
}

CalvexaParamsManager::HostWriteCounts CalvexaParamsManager::countForEachHostParameter (juce::uint32 (juce::QvDawParameter::*count)() const noexcept) const
{
    HostWriteCounts counts {};

    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
        if (auto* parameter = getHostParameter (id))
            counts[(size_t) id] = (parameter->*count)();

    return counts;
}

void CalvexaParamsManager::layHostWritesMadeSince (SavedSettings& settings, const HostWriteCounts& counts) const
{
    // In index order as the collector hands them over, each with the newest value.
    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
    {
        if (auto* parameter = getHostParameter (id))
        {
            const auto side = parameter->getHostSide();

            if (side.writesMade != counts[(size_t) id])
                layHostWriteOver (settings, id, parameter->snapToLegalValue (parameter->normalisedToReal (side.normalisedValue)));
        }
    }
}

void CalvexaParamsManager::noteHostStateCallBegins() noexcept
{
    hostStateCallThread = std::this_thread::get_id();
    hostStateCallBeganAtMs = juce::Time::getMillisecondCounterHiRes();
    ++hostStateCallsUnderway;
}

void CalvexaParamsManager::noteHostStateCallReturned() noexcept
{
    --hostStateCallsUnderway;
}

void CalvexaParamsManager::collectPendingHostWrites()
{
    for (int id = 0; id < getNumAutomatableParams(); ++id)
        if (auto* parameter = getHostParameter (id))
            parameter->forwardPendingHostWrite();
}

SavedSettings CalvexaParamsManager::getSavedSettings() const
{
    SavedSettings settings;
    settings.rows = preset.getSnapshotRows();

    for (int slot = 0; slot < SavedSettings::numInternalValues; ++slot)
        settings.internalValues[(size_t) slot] = getNonAutomatableParamValue (SavedSettings::internalIndexes[(size_t) slot]);

    return settings;
}

SavedSettings CalvexaParamsManager::getPublishedSettings() const
{
    const std::lock_guard<std::mutex> lock (publishedLock);
    return published;
}

SavedSettings CalvexaParamsManager::getPublishedSettingsWithHostWrites() const
{
    SavedSettings settings;
    bool restoring;
    std::array<juce::uint32, ParamData::numAutomatableParams> taken;

    {
        const std::lock_guard<std::mutex> lock (publishedLock);
        settings = published;
        restoring = publishedWhileRestoring;
        taken = publishedHostWritesTaken;
    }

    // The store drops them.
    if (restoring)
        return settings;

    // The writes the copy does not account for.
    layHostWritesMadeSince (settings, taken);
    return settings;
}

void CalvexaParamsManager::layHostWriteOver (SavedSettings& settings, int id, float value)
{
    using namespace ParamData;

    if (! std::isfinite (value))
        return;

    auto& rows = settings.rows;
    const auto current = juce::jlimit (0, numSnapshots - 1, (int) rows[0][idSnapshot]);
    auto& row = rows[(size_t) current];

    if (id == idEqMode && roundedMode (value) == 0 && roundedMode (row[idEqMode]) != 0)
    {
        // Back to STEREO: both channels start from the selected one.
        const auto selected = (int) settings.internalValue (naSelectedChannel);

        if (selected == 0 || selected == 1)
            for (size_t i = 0; i < leftIds.size(); ++i)
                row[(size_t) (selected == 0 ? rightIds[i] : leftIds[i])] = row[(size_t) (selected == 0 ? leftIds[i] : rightIds[i])];
    }

    if (value == row[(size_t) id])
        return;

    if (id == idSnapshot)
    {
        const auto mode = (float) roundedMode (row[idEqMode]);

        for (auto& r : rows)
            r[idSnapshot] = value;

        rows[(size_t) juce::jlimit (0, numSnapshots - 1, (int) value)][idEqMode] = mode;
        return;
    }

    row[(size_t) id] = value;
}

void CalvexaParamsManager::publishSavedSettings()
{
    const std::lock_guard<std::mutex> lock (publishedLock);
    copySavedSettingsForOtherThreads();
}

void CalvexaParamsManager::copySavedSettingsForOtherThreads()
{
    publishedWhileRestoring = restoringState;
    published.rows = preset.getSnapshotRows();
    publishedHostWritesTaken = countHostWritesTaken();

    for (int slot = 0; slot < SavedSettings::numInternalValues; ++slot)
        published.internalValues[(size_t) slot] = getNonAutomatableParamValue (SavedSettings::internalIndexes[(size_t) slot]);
}

juce::QvDawParameter* CalvexaParamsManager::getHostParameter (int id) const
{
    if (auto* record = getAutomatableParameter (id))
        return dynamic_cast<juce::QvDawParameter*> (record->hostParameter);

    return nullptr;
}

//==============================================================================
void CalvexaParamsManager::setParamValue (AutomatableParamListener* source, int id, float value)
{
    if (! isValidAutomatableIndex (id))
        return;

    // Nothing that is not a number may reach a range, a table or a row.
    if (! std::isfinite (value))
        return;

    const ScopedPublication publication (*this);

    if (restoringState)
    {
        // Host writes are dropped while a state is restored; the host is told
        // the store's value again, so that its side does not keep the write.
        // (The host parameters hold their writes meanwhile, so only a caller
        // that forwards one anyway gets here; the end of the restore decides
        // about the writes held.)
        if (auto* hostParameter = dynamic_cast<juce::QvDawParameter*> (source))
        {
            hostParameter->announceStoreValue (getParamValue (id));
            return;
        }
    }

    // Snapped first, so that the mode decisions below are taken on the mode
    // that is stored: host automation can send a value between two modes
    // (0.5 rounds to STEREO but snaps to MS MODE).
    value = getAutomatableParameter (id)->snapToLegalValue (value);

    if (id == ParamData::idEqMode)
    {
        if (roundedMode (value) != 0)
            selectedChannelCache = (int) getNonAutomatableParamValue (ParamData::naSelectedChannel);
        else if (roundedMode (getParamValue (ParamData::idEqMode)) != 0 && ! restoringState)
            copyChannel(); // a restored row already holds both channels as saved
    }

    if (! restoringState && value == getParamValue (id))
        return;

    if (id == ParamData::idSnapshot)
    {
        // The recall ends every gesture opened by a switch, also when several
        // switches came before it ran.
        beginParamGesture (nullptr, id);
        ++openSnapshotGestures;
        QvParamsManager::setParamValue (source, id, value);
        currentSnapshot = juce::jlimit (0, numSnapshots - 1, (int) value);

        preset.setValueInEverySnapshot (id, value);

        // The recall keeps the channel mode; the row says so at once, so
        // that settings saved before the recall runs are the ones after it.
        if (! stateJustLoaded)
            preset.setValue (currentSnapshot, ParamData::idEqMode, (float) roundedMode (getParamValue (ParamData::idEqMode)));

        // The recall replaces the values that the link messages sent so far
        // were worked out from; edits made from now on go into the row it
        // applies.
        dropLinkMessagesOnTheirWay();
        recall.triggerAsyncUpdate();
        return;
    }

    QvParamsManager::setParamValue (source, id, value);
    preset.setValue (currentSnapshot, id, value);
}

void CalvexaParamsManager::setNonAutomatableParamValue (NonAutomatableParamListener* source, int id, juce::var value)
{
    // Meters and hover state change often and are not saved: only the saved
    // values are published.
    std::optional<ScopedPublication> publication;

    if (SavedSettings::slotOf (id) >= 0)
        publication.emplace (*this);

    QvParamsManager::setNonAutomatableParamValue (source, id, value);

    if (id == ParamData::naLinkedEngage)
    {
        if (roundedMode (getParamValue (ParamData::idEqMode)) == 0 || ! (bool) value)
            return;

        if (selectedChannelCache == 1)
            applyWithGesture (ParamData::idEngageL, getParamValue (ParamData::idEngageR));
        else if (selectedChannelCache == 0)
            applyWithGesture (ParamData::idEngageR, getParamValue (ParamData::idEngageL));
    }
    else if (id == ParamData::naSelectedChannel)
    {
        selectedChannelCache = (int) value;
    }
}

void CalvexaParamsManager::applyWithGesture (int id, float value)
{
    beginParamGesture (nullptr, id);
    setParamValue (nullptr, id, value);
    endParamGesture (nullptr, id);
}

//==============================================================================
void CalvexaParamsManager::recallCurrentSnapshot()
{
    const ScopedPublication publication (*this);
    recall.cancelPendingUpdate();

    const auto justLoaded = stateJustLoaded;
    stateJustLoaded = false;

    // Switching snapshots keeps the channel mode.
    if (! justLoaded)
        preset.setValue (currentSnapshot, ParamData::idEqMode, (float) roundedMode (getParamValue (ParamData::idEqMode)));

    const auto& row = preset.getSnapshotRows()[(size_t) currentSnapshot];

    // The row lands as stored: mirrored or recomputed values would overwrite
    // its other channel and its bandwidths one turn later. The link messages
    // on their way were sent after the switch that queued this recall (it
    // dropped the older ones), for edits stored in this very row: they still
    // stand, and land after it.
    setLinkersEnabled (false);

    // A loaded state brings its own channel mode; a switch starts after it.
    const int first = justLoaded ? ParamData::idEqMode : ParamData::idEqMode + 1;

    for (int id = first; id < ParamData::idSnapshot; ++id)
        setParamValue (nullptr, id, row[(size_t) id]);

    if (restoringState)
        endRestore();

    setLinkersEnabled (true);

    for (; openSnapshotGestures > 0; --openSnapshotGestures)
        endParamGesture (nullptr, ParamData::idSnapshot);

    holdHostGestures (false); // a host state's load ends here

    if (std::exchange (finishHistoryAfterRecall, false))
        undoManager.finishSnapshotRecall();

    presetLoading = false;
}

void CalvexaParamsManager::endRestore()
{
    // A host's state keeps the host writes made during its load: they are
    // newer than the state (the host's call has returned, or another host
    // thread wrote while it ran), and land once the load is whole.
    if (loadingHostState)
    {
        const std::lock_guard<std::mutex> lock (publishedLock);
        restoringState = false;
        copySavedSettingsForOtherThreads();
        return;
    }

    // Host writes made while a preset was restored waited for this; they are
    // dropped, but those made after a host's state call returned while its
    // state waits behind this recall (they win over that state, and so over
    // the preset). The drop, the end of the restore and the copy for other
    // threads happen as one step under the keeper's lock and the published
    // copy's: a reader sees the restore going on (every write waiting is
    // dropped) or over (a write made since waits and lands). Published after
    // the drop only, a write made in between would land while readers still
    // saw it dropped. The row is applied by now, and nothing after this
    // changes the saved settings. No host callback runs under the locks.
    const auto dropped = dropPendingHostWrites ([this] {
        const std::lock_guard<std::mutex> lock (publishedLock);
        restoringState = false;
        copySavedSettingsForOtherThreads();
    });

    // The host is told the restored values instead.
    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
        if (dropped[(size_t) id])
            getHostParameter (id)->announceStoreValue (getParamValue (id));
}

//==============================================================================
void CalvexaParamsManager::loadSettings (const SavedSettings& settings, SettingsSource source)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // Other threads see the settings from before the load until it is whole.
    const ScopedPublication publication (*this);
    const auto hostState = source == SettingsSource::hostState;

    // A host restoring its state learns the values from the state itself;
    // the recall ends the hold. Its side drops the notices of the load, and
    // a host whose state calls come off the message thread may still hold
    // the last notice before it queued, and hand it back afterwards on the
    // thread of those calls: its host parameter guards against that.
    if (hostState)
    {
        holdHostGestures (true);
        const juce::QvDawParameter::HostStateCall call { hostStateCallThread.load(), hostStateCallBeganAtMs.load() };

        for (int id = 0; id < getNumAutomatableParams(); ++id)
            if (auto* parameter = getHostParameter (id))
                parameter->beginHostStateRestore (call);
    }

    // A host write made before the load and not yet applied would land
    // after it; the load announces every value to the host instead. Writes
    // newer than the state this is (or than one waiting behind it) wait
    // through the load and land after it.
    dropPendingHostWrites();
    restoringState = true;
    loadingHostState = hostState;
    dropLinkMessagesOnTheirWay();
    setLinkersEnabled (false);

    // The internal values first: "SELECTED CHANNEL" and "LINKED ENGAGE" then
    // act on the rows as they are saved, and the rows land last, unchanged.
    applySavedInternalValues (settings);

    // Select the stored snapshot, apply its row with the linkers off, then
    // let the recall apply it once more and close the load.
    const auto snapshot = replaceSnapshotRows (settings.rows);
    const auto& row = preset.getSnapshotRows()[(size_t) snapshot];

    for (int id = 0; id < ParamData::idSnapshot; ++id)
        setParamValue (nullptr, id, row[(size_t) id]);

    stateJustLoaded = true;
    setParamValue (nullptr, ParamData::idSnapshot, row[ParamData::idSnapshot]);

    if (! hostState)
        return;

    // A host's state is whole before the host hears that it was set: the
    // recall runs now, so no host write made once the call has returned
    // meets a restore. Writes that waited through the load land right after.
    recallCurrentSnapshot();
    loadingHostState = false;
    collectPendingHostWrites();
}

void CalvexaParamsManager::applySavedInternalValues (const SavedSettings& settings)
{
    for (int slot = 0; slot < SavedSettings::numInternalValues; ++slot)
    {
        const auto index = SavedSettings::internalIndexes[(size_t) slot];
        const auto& value = settings.internalValues[(size_t) slot];
        const auto held = getNonAutomatableParamValue (index);

        // A state never moves an instance that claims a unit onto another,
        // also when the unit was claimed after the state was read.
        if (index == ParamData::naConnectedDevSn && (juce::int64) held != 0)
            continue;

        // The type too: the store then holds what the settings say, and a
        // chunk written afterwards is byte for byte the one they give.
        if (! value.isVoid() && ! value.equalsWithSameType (held))
            setNonAutomatableParamValue (nullptr, index, value);
    }
}

int CalvexaParamsManager::replaceSnapshotRows (const CalvexaPreset::Rows& rows)
{
    const auto stored = rows[0][ParamData::idSnapshot];
    currentSnapshot = std::isfinite (stored) ? juce::jlimit (0, numSnapshots - 1, (int) juce::jlimit (-1.0f, (float) numSnapshots, stored)) : 0;

    preset.replaceSnapshotRows (rows);
    preset.setValueInEverySnapshot (ParamData::idSnapshot, (float) currentSnapshot);
    return currentSnapshot;
}

//==============================================================================
int CalvexaParamsManager::getLiveSnapshot() const
{
    return juce::roundToInt (getParamValue (ParamData::idSnapshot));
}

void CalvexaParamsManager::applyHistoryRow (const CalvexaUndoManager::Row& row)
{
    jassert ((int) row.size() == ParamData::numAutomatableParams);

    dropLinkMessagesOnTheirWay();
    setLinkersEnabled (false);

    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
    {
        const auto wanted = row[(size_t) id];
        const auto stored = getParamValue (id);

        if (wanted != stored || std::isnan (wanted) || std::isnan (stored))
            applyWithGesture (id, wanted);
    }

    setLinkersEnabled (true);
}

void CalvexaParamsManager::recallSnapshotThenFinish (int snapshot)
{
    // The recall this switch queues ends the history step.
    finishHistoryAfterRecall = true;
    setParamValue (nullptr, ParamData::idSnapshot, (float) snapshot);
}

void CalvexaParamsManager::historyAvailabilityChanged (bool canUndo, bool canRedo)
{
    setNonAutomatableParamValue (nullptr, ParamData::naCanUndo, canUndo);
    setNonAutomatableParamValue (nullptr, ParamData::naCanRedo, canRedo);
}

void CalvexaParamsManager::setLinkersEnabled (bool shouldBeEnabled)
{
    for (auto* linker : linkers)
        linker->enabled = shouldBeEnabled;

    for (auto* setter : autoQSetters)
        setter->enabled = shouldBeEnabled;
}

void CalvexaParamsManager::dropLinkMessagesOnTheirWay()
{
    for (auto* linker : linkers)
        linker->enabled.noteValuesReplaced();

    for (auto* setter : autoQSetters)
        setter->enabled.noteValuesReplaced();
}

void CalvexaParamsManager::stopLinking()
{
    for (auto* linker : linkers)
        linker->stopRelaying();

    for (auto* setter : autoQSetters)
        setter->stopRelaying();
}

void CalvexaParamsManager::endOpenGestures()
{
    // All stopped first: an end that one of them delivers now reaches the
    // others (a gain end reaches its auto-Q setter) and must not be passed on.
    stopLinking();

    for (auto* setter : autoQSetters)
        setter->endBandwidthGestures();

    for (auto* linker : linkers)
        linker->endMirroredGestures();

    QvParamsManager::endOpenGestures();
}

void CalvexaParamsManager::applyWithLinkersSilenced (const std::function<void()>& apply)
{
    // Copied and pasted values land as they are; the switches are left as
    // they were (an undo or a recall may have switched them off already).
    const auto wasEnabled = linkers.isEmpty() || linkers.getFirst()->enabled.load();
    dropLinkMessagesOnTheirWay();
    setLinkersEnabled (false);
    apply();
    setLinkersEnabled (wasEnabled);
}

//==============================================================================
void CalvexaParamsManager::copyChannel()
{
    if (selectedChannelCache != 0 && selectedChannelCache != 1)
        return;

    const ScopedPublication publication (*this);
    const auto& from = selectedChannelCache == 0 ? leftIds : rightIds;
    const auto& to = selectedChannelCache == 0 ? rightIds : leftIds;

    applyWithLinkersSilenced ([&] {
        for (size_t i = 0; i < from.size(); ++i)
            applyWithGesture (to[i], getParamValue (from[i]));
    });
}

void CalvexaParamsManager::copyToClipboard()
{
    SnapshotRow row;

    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
        row[(size_t) id] = getParamValue (id);

    preset.setClipboardRow (row);

    clipboardValid = true;
    setNonAutomatableParamValue (nullptr, ParamData::naCanPaste, true);
}

void CalvexaParamsManager::pasteFromClipboard()
{
    if (! clipboardValid)
        return;

    const ScopedPublication publication (*this);

    // "SNAPSHOT" is not pasted: the values land in the current snapshot.
    applyWithLinkersSilenced ([this] {
        for (int id = 0; id < ParamData::idSnapshot; ++id)
            applyWithGesture (id, preset.getClipboardRow()[(size_t) id]);
    });
}

void CalvexaParamsManager::pasteToAllSnapshots()
{
    if (! clipboardValid)
        return;

    const ScopedPublication publication (*this);

    applyWithLinkersSilenced ([this] {
        for (int id = 0; id < ParamData::idSnapshot; ++id)
        {
            const auto value = preset.getClipboardRow()[(size_t) id];
            preset.setValueInEverySnapshot (id, value);
            applyWithGesture (id, value);
        }
    });
}

bool CalvexaParamsManager::commandListenerCallback (juce::QvCommand* command)
{
    if (command == nullptr)
        return false;

    const auto& name = command->getName();
    const ScopedPublication publication (*this); // undo and redo replace many values

    if (name == Ids::qvCalvexa::copy)
        copyToClipboard();
    else if (name == Ids::qvCalvexa::paste)
        pasteFromClipboard();
    else if (name == Ids::qvCalvexa::pasteToAll)
        pasteToAllSnapshots();
    else if (name == Ids::qvCalvexa::undo)
        undoManager.undo();
    else if (name == Ids::qvCalvexa::redo)
        undoManager.redo();
    else
        return false;

    return true;
}

//==============================================================================
juce::NormalisableRange<double> CalvexaParamsManager::getRangeForParam (int index, bool interpolate)
{
    return ParameterTools::getRangeForParam (index, interpolate);
}

std::function<juce::String (float)> CalvexaParamsManager::getValueToTextFunction (int index)
{
    return ParameterTools::getValueToTextFunction (index);
}

std::function<juce::String (float, bool)> CalvexaParamsManager::getValueToTextWithInterpolationFunction (int index)
{
    return ParameterTools::getValueToTextWithInterpolationFunction (index);
}

std::function<juce::String (float)> CalvexaParamsManager::getProportionToTextFunction (int index)
{
    return ParameterTools::getProportionToTextFunction (index);
}

std::function<bool (const juce::String&, double&)> CalvexaParamsManager::getTextToValueFunction (int index)
{
    return ParameterTools::getTextToValueFunction (index);
}

juce::String CalvexaParamsManager::getParamSuffix (int index)
{
    return ParameterTools::getParamSuffix (index);
}

juce::var CalvexaParamsManager::getInitValueForNonAutomatableParam (int index)
{
    return ParamData::getNonAutomatableInitValue (index);
}
