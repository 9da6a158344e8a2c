#pragma once

#include "parameters/ParamData.h"
#include "parameters/ParameterLinkers.h"
#include "parameters/history/UndoManager.h"
#include "parameters/Preset.h"
#include "parameters/SavedSettings.h"
#include "parameters/Ids.h"
#include "qv_core/commands/CommandListener.h"
#include "qv_core/params/QvDawParameter.h"
#include "qv_core/params/ThreadBarierNonAutomatableParameter.h"
#include "qv_core/threads/QvPostedCalls.h"
#include <mutex>
#include <thread>

/**
    The parameter store of this product.

    On top of the toolkit store it builds the whole catalogue (86 host
    parameters; 57 internal values, each with a hand-off object), keeps the 32
    snapshot rows and the clipboard, the undo history, the channel linkers and
    the auto-Q setters, and adds the product's rules to every write: snapping to
    legal values, dropping unchanged values, snapshot switching, the channel
    copy when the mode returns to STEREO and the engage copy of "LINKED ENGAGE".

    It also replaces its whole state when a host state or a preset is loaded
    (loadSettings): the rows, the restore flags and the switches of its linkers
    are its own, and change only through its operations.

    Message thread only, like its base; isRestoringState() may be read anywhere,
    and the published copy of the saved settings may be read on any thread.
*/
class CalvexaParamsManager : public juce::QvParamsManager,
                             public juce::CommandListener,
                             private CalvexaUndoManager::Owner
{
public:
    explicit CalvexaParamsManager (juce::AudioProcessor* instance = nullptr);
    ~CalvexaParamsManager() override;

    //==============================================================================
    void setParamValue (AutomatableParamListener* source, int id, float value) override;
    void setNonAutomatableParamValue (NonAutomatableParamListener* source, int id, juce::var value) override;

    /** Message thread: "copy", "paste", "pasteToAll", "undo" and "redo";
        true for these five names, also when there was nothing to do. */
    bool commandListenerCallback (juce::QvCommand* command) override;

    /** Copies the selected channel's settings onto the other channel, each
        value inside a gesture with no source. */
    void copyChannel();

    void copyToClipboard();
    void pasteFromClipboard();
    void pasteToAllSnapshots();

    //==============================================================================
    /** Who replaces the saved settings (see loadSettings). */
    enum class SettingsSource
    {
        hostState, ///< a host restoring its state: it learns the values from the state, and is shown no gesture of the load
        plugIn     ///< a preset or another load of the plug-in's own: the host hears it as an edit
    };

    /** How many writes each host parameter had been given at one moment
        (see QvDawParameter::getNumHostWritesMade). */
    using HostWriteCounts = std::array<juce::uint32, ParamData::numAutomatableParams>;

    /** Any thread: the counts now. */
    HostWriteCounts countHostWritesMade() const;

    /** Any thread: how many of those writes the store has taken (or
        dropped) so far; the writes made since wait for it. */
    HostWriteCounts countHostWritesTaken() const;

    /** Any thread: lays over `settings` the host writes made since
        `counts`, as the store will take them (see
        getPublishedSettingsWithHostWrites). */
    void layHostWritesMadeSince (SavedSettings& settings, const HostWriteCounts& counts) const;

    /**
        Knows which host writes are newer than every state still to be
        applied: those made after a host's state call returned while its state
        waits for the message thread (see HostStateCalls). Whenever the store
        drops the host writes that wait for it (a load, the end of a preset's
        restore), it keeps those, and it decides under the keeper's lock: a
        call that returns meanwhile has either been seen, or returns after the
        drop, and the writes made after it then wait untouched.
    */
    class HostWriteKeeper
    {
    public:
        virtual ~HostWriteKeeper() = default;

        /** Message thread: calls `decide` once, under the lock that a state
            call notes its return with, with the counts after which host
            writes are kept, or nullptr when none are. */
        virtual void decideWhichHostWritesToKeep (const std::function<void (const HostWriteCounts* keepWritesMadeAfter)>& decide) = 0;
    };

    /** Sets the keeper, or none (every waiting write is then dropped). The
        keeper must be removed before it goes; any thread, while the store
        loads nothing. */
    void setHostWriteKeeper (HostWriteKeeper* keeper) noexcept { hostWriteKeeper = keeper; }

    /**
        Message thread: makes `settings` the store's, all of it before it
        returns. Host writes not yet taken are dropped (the load announces
        every value to the host), except those the keeper keeps, which land
        after the load whether the store had taken them or not; the internal
        values are set (a remembered "CONNECTED DEV SN" is kept: a state
        never moves an instance that claims a unit onto another); the rows
        are replaced, the snapshot they store is selected and its row applied
        with the linkers and auto-Q setters off.

        A preset's load (SettingsSource::plugIn) then lasts until the recall
        this queues has applied the row once more (with "EQ MODE"): the store
        is restoring meanwhile, so host writes wait, and equal values are
        stored and announced again. The recall drops the host writes made
        meanwhile, except those the keeper keeps: a write made after a host's
        state call returned wins over that state, and so over the end of a
        preset loaded before it. A host's state is whole when this returns:
        the recall runs at once, and host writes made meanwhile on other
        threads (newer than the state, since the host's side kept them
        through the load's announcements) land right after it. So no host
        write made after the host's state call has returned is ever dropped.
    */
    void loadSettings (const SavedSettings& settings, SettingsSource source);

    /** Any thread: whether a load is being restored, from loadSettings until
        its recall. */
    bool isRestoringState() const noexcept { return restoringState.load(); }

    /** Message thread: host writes wait while a load is restored; its end
        decides which of them are dropped. */
    bool areHostWritesHeld() const override { return restoringState.load(); }

    /** Any thread, on the thread of a host's state call, as it begins and as
        it returns (see HostStateCalls). */
    void noteHostStateCallBegins() noexcept;
    void noteHostStateCallReturned() noexcept;

    bool isHostStateCallUnderway() const override { return hostStateCallsUnderway.load() > 0; }

    /** While the instance goes, before its other parts close their gestures:
        the linkers and auto-Q setters pass nothing on any more, so that those
        ends start nothing new. For good. A message of theirs being carried
        out on the message thread is waited for. */
    void stopLinking();

    /** Any thread but the audio thread, first thing when the instance goes:
        no recall, no hand-off and no linker or auto-Q message runs from now
        on, and one running on the message thread has ended. For good. */
    void stopMessageThreadWork();

    /** While the instance goes, before its host parameters do: ends every
        gesture still open, those the linkers and auto-Q setters began by them
        and the rest (an editor's, say) with no source, so that the host hears
        one end for every begin. Stops linking first. */
    void endOpenGestures() override;

    /** Applies the current snapshot row now; normally queued by every change
        of "SNAPSHOT". */
    void recallCurrentSnapshot();

    /** Message thread: hands every host write that waits to the store now,
        as the collector would on its next tick. */
    void collectPendingHostWrites();

    /** The hand-off object of a non-automatable index, nullptr for an unknown one. */
    juce::ThreadBarierNonAutomatableParameter* getBarrier (int id) const { return barriers[id]; }

    /** The snapshot rows and the clipboard, to read: they change only
        through the store's own operations. */
    const CalvexaPreset& getPreset() const noexcept { return preset; }
    CalvexaUndoManager& getUndoManager() noexcept { return undoManager; }
    int getCurrentSnapshot() const noexcept { return currentSnapshot; }
    bool isClipboardValid() const noexcept { return clipboardValid; }
    juce::QvDawParameter* getHostParameter (int id) const;

    static constexpr int numSnapshots = CalvexaPreset::numSnapshots;
    static constexpr int numChannelPairs = 40;

    /** The channel pairs: every left/right (or mid/side) pair but "EQ MODE",
        the band locks and "SNAPSHOT". */
    static const std::array<int, numChannelPairs> leftIds, rightIds;

    //==============================================================================
    // The saved settings (snapshot rows and saved internal values) for the
    // host's state calls, which may come on any thread.

    /** Message thread: the saved settings as the store holds them now. */
    SavedSettings getSavedSettings() const;

    /** Any thread: the saved settings as they stood when the message thread
        last finished an operation that may change them. Copied under a lock
        that only the message thread (for the length of one copy) and state
        calls take, never the audio thread. */
    SavedSettings getPublishedSettings() const;

    /** Any thread: the published settings with the host writes that wait for
        the message thread laid over them, as the store will take them: in
        index order, "EQ MODE" back to STEREO copying the selected channel,
        "SNAPSHOT" switching the snapshot and keeping the channel mode. While
        a state is being restored they are left out, since the store drops
        them. Reading is never held up by the message thread. */
    SavedSettings getPublishedSettingsWithHostWrites() const;

    /**
        Message thread: brackets one operation that may change the saved
        settings (a write with everything it sets off, a recall, a paste, a
        state load). When the outermost bracket closes, the settings are
        published as they are then, so that other threads see them as they
        were before the operation or after it, never half-way.
    */
    class ScopedPublication
    {
    public:
        explicit ScopedPublication (CalvexaParamsManager& m)
            : manager (m)
        {
            ++manager.openPublications;
        }

        ~ScopedPublication()
        {
            if (--manager.openPublications == 0)
                manager.publishSavedSettings();
        }

    private:
        CalvexaParamsManager& manager;
        JUCE_DECLARE_NON_COPYABLE (ScopedPublication)
    };

    //==============================================================================
    // The catalogue's ranges, texts and initial values.

    static juce::NormalisableRange<double> getRangeForParam (int index, bool interpolate);
    static std::function<juce::String (float)> getValueToTextFunction (int index);
    static std::function<juce::String (float, bool)> getValueToTextWithInterpolationFunction (int index);
    static std::function<juce::String (float)> getProportionToTextFunction (int index);
    static std::function<bool (const juce::String&, double&)> getTextToValueFunction (int index);
    static juce::String getParamSuffix (int index);
    static juce::var getInitValueForNonAutomatableParam (int index);

    //==============================================================================
    /** Marks the parameter changes from now until the next recall as a
        preset's own load, which the editor does not count as edits. Message
        thread. */
    void beginPresetLoad() noexcept { presetLoading = true; }

    /** Ends the mark before the recall: a load that applied nothing. */
    void endPresetLoad() noexcept { presetLoading = false; }

    bool isPresetLoading() const noexcept { return presetLoading; }

    /** Lets tests look at what the store keeps to itself; defined by the tests only. */
    struct TestAccess;

private:
    /** Set by loadSettings; cleared by the recall. While set, host writes are
        dropped and equal values are stored and announced again. */
    std::atomic<bool> restoringState { false };

    /** Set by loadSettings: the next recall applies "EQ MODE" from the row as well. */
    bool stateJustLoaded = false;

    /** Set by beginPresetLoad; cleared by the recall and by endPresetLoad. */
    bool presetLoading = false;

    /** Set while a host's state is loaded: its restore keeps host writes
        that wait, which are newer than the state. */
    bool loadingHostState = false;

    std::atomic<HostWriteKeeper*> hostWriteKeeper { nullptr };

    // The host's state calls: how many are under way, and on which thread
    // and when (Time::getMillisecondCounterHiRes) the newest began (see
    // QvDawParameter::beginHostStateRestore).
    std::atomic<int> hostStateCallsUnderway { 0 };
    std::atomic<std::thread::id> hostStateCallThread {};
    std::atomic<double> hostStateCallBeganAtMs { 0.0 };

    // What the undo history asks of the store.
    int getLiveSnapshot() const override;
    void applyHistoryRow (const CalvexaUndoManager::Row& row) override;
    void recallSnapshotThenFinish (int snapshot) override;
    void historyAvailabilityChanged (bool canUndo, bool canRedo) override;

    void buildAutomatableParameter (int id);
    void applyWithGesture (int id, float value);
    void applyWithLinkersSilenced (const std::function<void()>& apply);

    /** Switches every linker and auto-Q setter on or off (off while stored
        rows are applied). */
    void setLinkersEnabled (bool shouldBeEnabled);

    /** The link messages of every linker and auto-Q setter sent so far are
        dropped when they arrive: the values they were worked out from are
        about to be replaced (see LinkSwitch). */
    void dropLinkMessagesOnTheirWay();

    /** Host writes that have not reached the store yet are dropped, but those
        the keeper keeps, which wait for the store (again), to land after the
        load. `whileDeciding` runs under the keeper's lock too, after the
        drop. Returns which parameters had a write dropped. */
    std::array<bool, ParamData::numAutomatableParams> dropPendingHostWrites (const std::function<void()>& whileDeciding = {});

    /** The saved internal values of a load, as loadSettings describes. */
    void applySavedInternalValues (const SavedSettings& settings);

    /** Makes `rows` the snapshot rows, with the snapshot they store selected
        (written into column "SNAPSHOT" of every row); returns it. */
    int replaceSnapshotRows (const CalvexaPreset::Rows& rows);

    /** Message thread: copies the saved settings for other threads. */
    void publishSavedSettings();

    /** The copy itself; publishedLock is held. */
    void copySavedSettingsForOtherThreads();

    /** Message thread, in the recall that ends a restore: drops the host
        writes made during it, ends it and publishes, as one step for other
        threads; then tells the host the values it keeps. */
    void endRestore();

    /** Any thread: what a host write of `value` (snapped) to `id` makes of
        the saved settings, by the rules of setParamValue. */
    static void layHostWriteOver (SavedSettings& settings, int id, float value);

    /** One of the host parameters' write counts, for every parameter. */
    HostWriteCounts countForEachHostParameter (juce::uint32 (juce::QvDawParameter::*count)() const noexcept) const;

    /** The recall queued by a change of "SNAPSHOT", on the message thread. */
    juce::QvPostedUpdater recall { [this] { recallCurrentSnapshot(); } };

    int selectedChannelCache = 0;
    CalvexaUndoManager undoManager { *this, ParamData::numAutomatableParams, ParamData::idSnapshot };
    bool finishHistoryAfterRecall = false;
    CalvexaPreset preset { *this };
    bool clipboardValid = false;
    int currentSnapshot = 0;
    int openSnapshotGestures = 0;
    juce::OwnedArray<juce::ThreadBarierNonAutomatableParameter> barriers;
    juce::OwnedArray<StereoParameterLinker> linkers;
    juce::OwnedArray<AutoQSetter> autoQSetters;
    juce::QvParamsManager::Registrations undoManagerRegistrations;

    int openPublications = 0;
    mutable std::mutex publishedLock;
    // Guarded by publishedLock: the copy, whether the store was restoring,
    // and how many host writes of each parameter the copy accounts for.
    SavedSettings published;
    bool publishedWhileRestoring = false;
    std::array<juce::uint32, ParamData::numAutomatableParams> publishedHostWritesTaken {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalvexaParamsManager)
};
