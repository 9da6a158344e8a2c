#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <map>
#include <utility>
#include <vector>

namespace juce
{

/**
    The parameter store: the one place through which every part of the plug-in
    reads, writes and watches settings.

    It holds two kinds of values, each addressed by a dense index:
    - automatable parameters: a float in real units (Hz, dB, Q, knob
      positions), each mirrored by one host parameter; changes carry a source
      and may be bracketed by gestures;
    - non-automatable values: a juce::var each, for state the host never sees.

    Every write names its source so that the source does not hear its own
    change. Gestures are counted per parameter, so listeners hear only the
    outermost begin and end.

    The store takes no locks. Every operation runs on the message thread; other
    threads hand values over (ThreadBarierNonAutomatableParameter, the host
    parameters' atomics, the hardware parameter objects). Indexes outside the
    tables are ignored by every operation.
*/
class QvParamsManager
{
public:
    /** Listens to automatable parameters. Called on the message thread. */
    class AutomatableParamListener
    {
    public:
        virtual ~AutomatableParamListener() = default;

        /** Every change of a watched parameter, with the listener that made it
            (nullptr when none). The default drops the listener's own writes and
            forwards everything else to the source-less overload. */
        virtual void paramValueChanged (AutomatableParamListener* source, int id, float value)
        {
            if (source != this)
                paramValueChanged (id, value);
        }

        virtual void paramValueChanged (int id, float value) { ignoreUnused (id, value); }

        /** The outermost begin (true) and end (false) of a gesture. The default
            drops the listener's own gestures. */
        virtual void paramGestureChanged (AutomatableParamListener* source, int id, bool starting)
        {
            if (source != this)
                paramGestureChanged (id, starting);
        }

        virtual void paramGestureChanged (int id, bool starting) { ignoreUnused (id, starting); }
    };

    /** Listens to non-automatable values. Called on the message thread; the
        store itself skips the listener that made the change. */
    class NonAutomatableParamListener
    {
    public:
        virtual ~NonAutomatableParamListener() = default;
        virtual void nonAutomatableParamValueChanged (int id, var value) = 0;
    };

    enum ListenerInitState
    {
        sendInitialValue = 0, ///< deliver the current value at once
        noInitialValue = 1    ///< only register
    };

    /**
        One listener's registration for one index: the listener stays registered
        exactly as long as this handle (or the handle it is moved into) exists.
        Keep it in the object whose callbacks the listener runs, declared after
        every member those callbacks touch, so that it goes first.

        A listener registered again for an index it already listens to keeps its
        place in the calling order; it is removed when the last of its handles
        for that index goes.

        A handle that outlives its store does nothing when it goes. Message
        thread, or the thread that tears the instance down.
    */
    class [[nodiscard]] Registration
    {
    public:
        /** An empty handle that holds nothing. */
        Registration() noexcept = default;
        ~Registration();

        Registration (Registration&& other) noexcept;

        /** Removes what this handle held, then takes over `other`'s registration. */
        Registration& operator= (Registration&& other) noexcept;

        /** Removes the listener now; the handle is empty afterwards. */
        void reset();

    private:
        friend class QvParamsManager;

        Registration (QvParamsManager& store, AutomatableParamListener* listener, int id);
        Registration (QvParamsManager& store, NonAutomatableParamListener* listener, int id);

        WeakReference<QvParamsManager> store;
        AutomatableParamListener* automatableListener = nullptr;
        NonAutomatableParamListener* nonAutomatableListener = nullptr;
        int id = -1;

        JUCE_DECLARE_NON_COPYABLE (Registration)
    };

    /**
        The registrations an object keeps for all the indexes it listens to,
        removed together when the list is cleared or goes. The same ownership
        rules as for Registration apply: declare it after whatever the
        listener's callbacks touch.
    */
    class Registrations
    {
    public:
        Registrations() = default;
        ~Registrations() { clear(); }

        Registrations (Registrations&&) noexcept = default;
        Registrations& operator= (Registrations&& other) noexcept;

        /** Keeps a registration until the list is cleared or goes. */
        void add (Registration&& registration);

        /** Removes every listener the list holds, the newest first. */
        void clear();

    private:
        std::vector<Registration> held;

        JUCE_DECLARE_NON_COPYABLE (Registrations)
    };

    /** One automatable parameter's record. */
    class AutomatableParameter
    {
    public:
        AutomatableParameter (QvParamsManager& owner, int id, AudioProcessorParameter* hostParameter);

        /** The value snapped to the host parameter's legal steps (unchanged when
            the host parameter is not one of ours). */
        float snapToLegalValue (float value) const;

        AudioProcessorParameter* const hostParameter;
        Array<AutomatableParamListener*> listeners;
        Array<int> handleCounts; ///< per listener, how many registrations hold it
        QvParamsManager& manager;
        const int id;
        float value = 0.0f;
        int gestureDepth = 0;
    };

    /** One non-automatable value's record. */
    struct NonAutomatableParamData
    {
        var value;
        Array<NonAutomatableParamListener*> listeners;
        Array<int> handleCounts; ///< per listener, how many registrations hold it
    };

    QvParamsManager();
    virtual ~QvParamsManager();

    //==============================================================================
    /** Stores `value` and tells every listener of `id` (the source's own
        default slot drops the echo). */
    virtual void setParamValue (AutomatableParamListener* source, int id, float value);
    virtual void beginParamGesture (AutomatableParamListener* source, int id);

    /** Ends one gesture; an end with no gesture open is ignored. */
    virtual void endParamGesture (AutomatableParamListener* source, int id);

    /** Before the host parameters go: ends every gesture still open, with no
        source, so that the listeners (the host among them) hear one end for
        every begin. */
    virtual void endOpenGestures();

    /** Stores a copy of `value` and tells every listener of `id` except `source`.
        An equal value is stored and announced again. */
    virtual void setNonAutomatableParamValue (NonAutomatableParamListener* source, int id, var value);

    //==============================================================================
    /** Appends a record for the next automatable index. Called once per index,
        in index order, while the product's manager is built. */
    void addHostParameter (AudioProcessorParameter* p);

    /** The same, and the store keeps the parameter until an audio processor
        adopts it (see releaseOwnedHostParameter). */
    void addHostParameter (std::unique_ptr<AudioProcessorParameter> p);

    /** Hands ownership of a host parameter the store still keeps to the caller
        (the audio processor that registers it); nullptr when it keeps none. */
    std::unique_ptr<AudioProcessorParameter> releaseOwnedHostParameter (int id);

    /** Appends a record for the next non-automatable index. */
    void addNonAutomatableParam (const var& initialValue);

    /** Appends `l` to the listeners of `id` (unless it is there already) and,
        with sendInitialValue, delivers the stored value to it at once, with no
        source. `l` stays registered as long as the returned handle exists; an
        unknown index or a null listener gives an empty handle. */
    [[nodiscard]] Registration addParamListener (AutomatableParamListener* l, int id, ListenerInitState s);

    /** The same for a non-automatable value. */
    [[nodiscard]] Registration addNonAutomatableParamListener (NonAutomatableParamListener* l, int id, ListenerInitState s);

    //==============================================================================
    int getNumAutomatableParams() const noexcept { return automatableParams.size(); }
    int getNumNonAutomatableParams() const noexcept { return nonAutomatableParams.size(); }

    /** The stored value in real units, 0 for an unknown index. */
    float getParamValue (int id) const;

    /** The stored value, the int -1 for an unknown index. */
    var getNonAutomatableParamValue (int id) const;

    /** The record of an index, nullptr for an unknown one. */
    AutomatableParameter* getAutomatableParameter (int id) const { return automatableParams[id]; }

    /** The open gesture count of an index (0 for an unknown one). */
    int getGestureDepth (int id) const;

    AudioProcessor* getAudioProcessor() const noexcept { return audioProcessor; }
    void setAudioProcessor (AudioProcessor* p) noexcept { audioProcessor = p; }

    /** Message thread. While held, host parameters show the host no gesture
        that begins, nor the end of one they did not show; a gesture shown
        before is still ended. A host that restores a state learns its values
        from the restore itself: gestures reaching it afterwards would read
        as edits made while it loads. Values still reach the host. */
    void holdHostGestures (bool shouldHold) noexcept { hostGesturesHeld = shouldHold; }
    bool areHostGesturesHeld() const noexcept { return hostGesturesHeld; }

    /** Message thread. Whether host parameters keep the host writes that
        wait for the store instead of handing them over: a store that
        restores a state decides, when the restore ends, which of them it
        drops. */
    virtual bool areHostWritesHeld() const { return false; }

    /** Any thread. Whether a host's state call is under way. JUCE's VST3
        client drops the notices it is given meanwhile, and the guard host
        parameters keep after a restore counts the collector's ticks only
        once no call is under way. */
    virtual bool isHostStateCallUnderway() const { return false; }

protected:
    bool isValidAutomatableIndex (int id) const noexcept { return isPositiveAndBelow (id, automatableParams.size()); }
    bool isValidNonAutomatableIndex (int id) const noexcept { return isPositiveAndBelow (id, nonAutomatableParams.size()); }

private:
    /** A handle going: the listener is removed when this was its last handle
        for the index. */
    void releaseParamListener (AutomatableParamListener* l, int id);
    void releaseNonAutomatableParamListener (NonAutomatableParamListener* l, int id);

    AudioProcessor* audioProcessor = nullptr;
    bool hostGesturesHeld = false;
    OwnedArray<AutomatableParameter> automatableParams;
    OwnedArray<NonAutomatableParamData> nonAutomatableParams;
    std::map<int, std::unique_ptr<AudioProcessorParameter>> ownedHostParameters;

    JUCE_DECLARE_WEAK_REFERENCEABLE (QvParamsManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvParamsManager)
};

} // namespace juce
