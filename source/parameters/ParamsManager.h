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
#include <mutex>

/**
    The parameter store of this product.

    On top of the toolkit store it builds the whole catalogue (86 host
    parameters; 57 internal values, each with a hand-off object), keeps the 32
    snapshot rows and the clipboard, the undo history, the channel linkers and
    the auto-Q setters, and adds the product's rules to every write: snapping to
    legal values, dropping unchanged values, snapshot switching, the channel
    copy when the mode returns to STEREO and the engage copy of "LINKED ENGAGE".

    Message thread only, like its base; isRestoringState may be read anywhere,
    and the published copy of the saved settings may be read on any thread.
*/
class CalvexaParamsManager : public juce::QvParamsManager,
                             private juce::AsyncUpdater,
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
    /** Switches every linker and auto-Q setter on or off (off while stored
        rows are applied). */
    void setLinkersEnabled (bool shouldBeEnabled);

    /** While the instance goes, before its other parts close their gestures:
        the linkers and auto-Q setters pass nothing on any more, so that those
        ends start nothing new. For good. */
    void stopLinking();

    /** While the instance goes, before its host parameters do: ends every
        gesture still open, those the linkers and auto-Q setters began by them
        and the rest (an editor's, say) with no source, so that the host hears
        one end for every begin. Stops linking first. */
    void endOpenGestures() override;

    /** Applies the current snapshot row now; normally queued by every change
        of "SNAPSHOT". */
    void recallCurrentSnapshot();

    /** Message thread, before a state or preset replaces the values: host
        writes that have not reached the store yet are dropped (the load
        announces every value to the host afterwards). */
    void discardPendingHostWrites();

    /** The hand-off object of a non-automatable index, nullptr for an unknown one. */
    juce::ThreadBarierNonAutomatableParameter* getBarrier (int id) const { return barriers[id]; }

    CalvexaPreset& getPreset() noexcept { return preset; }
    CalvexaUndoManager& getUndoManager() noexcept { return undoManager; }
    int getCurrentSnapshot() const noexcept { return currentSnapshot; }
    void setCurrentSnapshot (int index) noexcept { currentSnapshot = juce::jlimit (0, numSnapshots - 1, index); }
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
    /** Set while a host state is restored: host writes are dropped and equal
        values are stored and announced again. */
    std::atomic<bool> isRestoringState { false };

    /** Makes the next recall apply "EQ MODE" from the row as well. */
    bool stateJustLoaded = false;

    /** Marks the parameter changes from now until the next recall as a
        preset's own load, which the editor does not count as edits. Message
        thread. */
    void beginPresetLoad() noexcept { presetLoading = true; }

    /** Ends the mark before the recall: a load that applied nothing. */
    void endPresetLoad() noexcept { presetLoading = false; }

    bool isPresetLoading() const noexcept { return presetLoading; }

private:
    /** Set by beginPresetLoad; cleared by the recall and by endPresetLoad. */
    bool presetLoading = false;

    /** Message thread: the recall queued by a change of "SNAPSHOT". */
    void handleAsyncUpdate() override;

    // What the undo history asks of the store.
    int getLiveSnapshot() const override;
    void applyHistoryRow (const CalvexaUndoManager::Row& row) override;
    void recallSnapshotThenFinish (int snapshot) override;
    void historyAvailabilityChanged (bool canUndo, bool canRedo) override;

    void buildAutomatableParameter (int id);
    void applyWithGesture (int id, float value);
    void applyWithLinkersSilenced (const std::function<void()>& apply);

    /** Message thread: copies the saved settings for other threads. */
    void publishSavedSettings();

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
    SavedSettings published;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalvexaParamsManager)
};
