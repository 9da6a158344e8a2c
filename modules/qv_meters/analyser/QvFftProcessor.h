#pragma once

#include "qv_meters/analyser/QvAlignedFloats.h"
#include "qv_meters/analyser/QvAsymmetricFence.h"
#include "qv_meters/analyser/QvFftBufferSetLayout.h"
#include "qv_meters/analyser/QvFilterSpectralPlot.h"
#include "qv_meters/analyser/QvFftPlanner.h"
#include "qv_meters/analyser/QvRealFft.h"
#include "qv_meters/analyser/QvRingIndex.h"
#include "qv_meters/analyser/QvSpectrumMath.h"
#include "qv_core/threads/QvPollingCollector.h"
#include "qv_core/threads/QvTickedTimer.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace juce
{

class QvFftChartBuilder;

/** The chart geometry the FFT thread maps levels onto: the plot area's top and
    height, the floor y, and the levels at the bottom and top edges. */
struct QvFftChartGeometry
{
    float top = 0.0f;
    float height = 0.0f;
    float floorY = 0.0f;
    float minDb = -90.0f;
    float maxDb = 0.0f;
};

/**
    The spectrum analyser's engine.

    The audio callback writes the plug-in's input and output into a ring (one
    buffer per bus, indexed by one QvRingIndex), each bus once per block with
    plain stores, and publishes the block with one release store. The engine's
    own thread, "QV FFT thread", looks for work on its own every few
    milliseconds (the audio thread never wakes it), moves every hop of samples
    into a history of the last FFT-size samples per channel and, whenever the
    frame pump has asked for a frame, windows each channel's newest frame while
    copying it out of the history into the transform's input, transforms it
    with FFTW and maps each bin onto a chart y coordinate, into one of two
    output slots.

    Transforms are planned on a planning thread (QvFftPlanner), never in the
    apply: a new size keeps the previous one running (or, the first time,
    nothing) until its plan is made, and the apply that follows swaps it in.

    Settings never change under a running thread. Every change is a request
    that raises a pause; the 100 ms apply timer on the message thread applies
    it only once the three parties are really idle: the audio callback outside
    pushAudioBlock, the FFT thread stopped or outside its work, and the frame
    pump detached or acknowledging. Each party writes only its own
    acknowledgement. Clearing the stored frames is a request the FFT thread
    consumes; clearing the published slots touches only slots the FFT thread
    is not writing.

    The apply timer, and the destruction of plots the FFT thread has
    retired, run on the roster's tick (QvRosterTicker) rather than on a
    framework timer and posted messages: a host may drop the plug-in instance
    on its own thread, and the destructor then waits for a tick under way,
    after which none comes.

    Threads: prepareBuses on the host's preparing thread; the feed
    (beginFeed, feedBus, endFeed, pushAudioBlock) on the audio thread, where it
    allocates nothing, takes no lock and makes no system call; run on the FFT
    thread; everything else on the message thread unless its comment says
    otherwise.
*/
class QvFftProcessor : private Thread
{
public:
    /** Whether the FFT thread runs. */
    using Thread::isThreadRunning;

    using Slot = std::vector<AudioBuffer<float>>;

    /** The per-frame computation: fills the output slot from the newest
        frames, which it reads through windowNewestFrame() and transforms
        through transformInputToChartY(). Runs on the FFT thread. */
    using RoutingFunction = std::function<void (Slot& outputSlot)>;

    /** Buses beyond this many layout records are ignored. */
    static constexpr int maxBuses = 8;
    static constexpr int minFftOrder = 1;
    static constexpr int maxFftOrder = 16;
    static constexpr int applyIntervalMs = 100;

    /** The longest the FFT thread sleeps while less than a hop is queued: the
        newest hop reaches a requested frame well within one display refresh. */
    static constexpr int maxDataWaitMs = 4;

    /** The ring holds at least this much audio, so that it does not overflow
        between two looks of the FFT thread. */
    static constexpr int minimumRingMs = 20;

    QvFftProcessor();

    /** An engine whose pause handshake with the audio thread uses `pauseFence`
        (the process's own fence by default). */
    explicit QvFftProcessor (QvAsymmetricFence pauseFence);

    /** Stops the ticks (waiting for one under way on the message thread) and
        the FFT thread (waiting as long as it takes), then frees the buffers
        and plots. Any thread but the audio thread. */
    ~QvFftProcessor() override;

    //==============================================================================
    /** Takes a copy of the layout (with its enabled flags) to be installed by the
        next apply, re-requests every setting and marks the engine prepared
        when the layout has a bus. Any thread but the audio thread; never
        touches what the running threads use. */
    void prepareBuses (double sampleRate, const QvFftBufferSetLayout& layout);

    /** Clears the prepared flag: later requests wait for the next prepare. */
    void releaseResources() noexcept { prepared.store (false); }

    bool isPrepared() const noexcept { return prepared.load(); }

    //==============================================================================
    // The feed, audio thread only. A block is fed as beginFeed(), then
    // feedBus() for each bus as its samples become available (the input before
    // an audition changes the block, the output after), then endFeed(), which
    // publishes the block to the FFT thread. Nothing here locks, allocates,
    // waits or wakes another thread.

    /** Reserves ring space for a block of `numSamples`. Returns false when
        nothing is to be fed: a pause is requested (which this acknowledges),
        the engine has no ring yet, or the ring is full; then feedBus() and
        endFeed() must not be called. The part of a block that does not fit
        in the free space (minus one sample) is dropped. */
    bool beginFeed (int numSamples) noexcept;

    /** Writes the first granted samples of every channel of `source` into the
        bus's ring, once, when the bus is enabled: real samples while the
        analyser is on, zeros while it is off (and for ring channels the
        source does not have). */
    void feedBus (int bus, const AudioBuffer<float>& source) noexcept;

    /** Publishes what beginFeed() granted (one release store) and leaves. */
    void endFeed() noexcept;

    /** beginFeed(), feedBus() for every bus copy, endFeed(). `busCopies`
        holds one buffer pointer per bus (bus order; null or missing entries
        leave that bus's ring region as it was). */
    void pushAudioBlock (const AudioBuffer<float>* const* busCopies, int numBusCopies, int numSamples) noexcept;

    /** The same with a list of per-bus copies. */
    void pushAudioBlock (const std::vector<AudioBuffer<float>>& busCopies, int numSamples) noexcept;

    //==============================================================================
    // Requests: any thread but the audio thread. Each stores its value with a
    // changed flag and, while prepared, raises a pause for the apply timer.

    /** The nearest power of two, clamped to 2^minFftOrder ... 2^maxFftOrder. */
    void requestFftSize (int size);

    /** The nearest power of two, at least 1 (the apply keeps the hop at least 1). */
    void requestOverlap (int overlap);

    /** A juce::dsp::WindowingFunction method number; outside 0 ... 7 the apply
        uses Blackman-Harris. */
    void requestWindowType (int type);

    /** Row of the routing table; only 0 (the louder channel of each bus) exists. */
    void requestChRoutingMode (int mode);

    /** Starts (with a builder attached) or stops the FFT thread at the apply,
        and feeds real samples (on) or silence (off). */
    void requestAnalyserOn (bool on);

    /** Raises a pause and starts the apply timer, while prepared. */
    void requestReconfiguration();

    int getRequestedFftSize() const noexcept { return requestedFftSize.load(); }
    int getRequestedOverlap() const noexcept { return requestedOverlap.load(); }
    int getRequestedWindowType() const noexcept { return requestedWindowType.load(); }
    int getRequestedChRoutingMode() const noexcept { return requestedRoutingMode.load(); }
    bool isAnalyserOnRequested() const noexcept { return requestedOn.load(); }

    //==============================================================================
    /** Attaches a builder (or detaches with nullptr). Attaching prepares it,
        sets its engaged buses, clears the slots and starts the thread when on;
        detaching stops the thread first. */
    void attachFftPathBuilder (QvFftChartBuilder* builder);
    QvFftChartBuilder* getAttachedBuilder() const noexcept { return chartBuilder.load(); }

    /** Publishes the chart geometry the FFT thread maps onto. The level range
        is clamped to the settings window's zoom range (-120 ... -30 dB at the
        bottom, at least 30 dB tall) and the height to non-negative values, so
        a bad stored setting never reaches a division. */
    void setChartGeometry (const QvFftChartGeometry& geometry) noexcept;
    QvFftChartGeometry getChartGeometry() const noexcept;

    /** Hands a correction model to a bus; the FFT thread swaps it in. Plots for
        a bus beyond the plot list are destroyed at once. */
    void setSpectralPlot (int bus, std::unique_ptr<QvFilterSpectralPlot> plot);

    /** Raises a recalculation of a bus's plot on the FFT thread. Any thread. */
    void requestPlotRecalculation (int bus) noexcept;

    /** Whether a plot handed over, or a preparation or recalculation asked
        for, waits for the FFT thread to take it (it does so on each pass
        while it runs, and keeps waiting while it is stopped or paused). A
        request it has taken may still be being worked on. Requests for buses
        beyond the plot list do not count. */
    bool hasPendingPlotRequests() const noexcept;

    /** Fills both output slots with the floor y (the part the FFT thread may be
        writing is filled by the FFT thread before its next publication). Only
        while a builder is attached. */
    void clearGuiStorage();

    /** Asks the FFT thread to drop the queued samples and the stored frames
        (it does so before its next hop), or drops them at the next apply. */
    void clearFftStorage() noexcept;

    /** Enabled flag of a bus's layout record (false for an unknown bus). */
    void setBusEnabled (int bus, bool enabled) noexcept;
    bool isBusEnabled (int bus) const noexcept;

    //==============================================================================
    // The frame pump (message thread, at every display refresh).

    /** Tells the engine whether the frame pump runs. A pump that is not running
        counts as idle for the pause. */
    void setFramePumpAttached (bool isAttached) noexcept { framePumpAttached.store (isAttached); }

    /** The pump's pause handshake: returns true (and acknowledges) while a
        pause is requested, in which case the pump must not touch the slots;
        false otherwise (withdrawing its acknowledgement). */
    bool framePumpShouldIdle() noexcept;

    /** Raised by the pump to ask for a frame, cleared by the FFT thread when
        it publishes one. */
    std::atomic<bool> frameRequest { true };

    /** The slot published last (release store by the FFT thread). */
    std::atomic<Slot*> newestSlot;

    /** The slot the pump is drawing; the FFT thread never writes it. */
    Slot* guiSlot;

    int refreshesWithoutData = 0; ///< used only by the frame pump
    bool counting = false;        ///< used only by the frame pump

    //==============================================================================
    // State read by the builder, the view and tests (message thread).

    int getBusCount() const noexcept { return busCount; }
    int getNumPlots() const noexcept { return numPlots; }
    const QvFftBufferSetLayout* getLayout() const noexcept { return layout.get(); }
    QvFilterSpectralPlot* getPlot (int bus) const noexcept;
    /** The size of the transform in use: until the plan of a newly requested
        size is made, the previous one (0 before the first). */
    int getFftSize() const noexcept { return fft != nullptr ? fft->getSize() : 0; }

    /** Whether the plan of a requested size is still being made. */
    bool isWaitingForPlan() const { return planner->hasRequest(); }
    int getOverlap() const noexcept { return overlap; }
    int getHop() const noexcept { return hop; }
    int getFifoCapacity() const noexcept { return ring != nullptr ? ring->getCapacity() : 0; }
    double getSampleRate() const noexcept { return sampleRate; }
    bool isPauseRequested() const noexcept { return (pauseState.load() & pauseRequestedBit) != 0; }
    bool isFftThreadPaused() const noexcept { return fftThreadPaused.load(); }
    /** Whether the audio thread has acknowledged the pause now requested. */
    bool isAudioAcknowledged() const noexcept;
    int getLayoutClass() const noexcept { return layoutClass; }
    Slot& getSlotA() noexcept { return slotA; }

    /** Windows, transforms and maps the newest frame of every bus into
        `destination` (shaped like the output slots), as the FFT thread does for
        a requested frame, without publishing it. For measurements and
        diagnostics: only while the FFT thread is stopped. */
    void transformNewestFrame (Slot& destination) noexcept;

    //==============================================================================
    // What routing functions build on (FFT thread, inside a routing function).

    /** Copies the newest complete frame of a bus channel (oldest sample first)
        into the transform's input, multiplied on the way by the window (whose
        mean is 1), the 2/N level scale and `gain`; with `addToInput` the
        product is added to what the input holds, so channels can be summed
        or subtracted. A channel the bus does not have gives silence. */
    void windowNewestFrame (int bus, int channel, float gain = 1.0f, bool addToInput = false) noexcept;

    /** Transforms the transform's input and writes the chart y of bins 0 to
        N/2 - 1 into `dest`, adding `correctionDb` (may be null) over its
        first `correctionLength` bins. */
    void transformInputToChartY (float* dest, const float* correctionDb, int correctionLength,
                                 const QvSpectrumMath::LevelMapping& mapping) noexcept;

    /** How levels map onto the chart, from the geometry published last. */
    QvSpectrumMath::LevelMapping getLevelMapping() const noexcept;

    /** Samples queued in the ring, not yet taken by the FFT thread. Message thread. */
    int getNumQueuedSamples() const noexcept;

    /** Copies up to `maxSamples` queued samples of one bus channel, oldest
        first, without taking them; returns how many. For diagnostics: call it
        only while the FFT thread is stopped and the audio callback idle. */
    int copyQueuedSamples (int bus, int channel, float* dest, int maxSamples) const noexcept;
    Slot& getSlotB() noexcept { return slotB; }

private:
    //==============================================================================
    void run() override;

    /** Message thread, on every tick of the roster: destroys retired plots,
        and applies when the apply timer is due. */
    void tick();

    /** Message thread: the apply, once the three parties are idle. */
    void applyWhenAllPartiesIdle();

    bool allPartiesIdle() const;
    bool audioThreadIsIdle() const;
    void raisePause() noexcept;
    void releasePause() noexcept;
    void startApplyTimer();
    bool applyPendingLayout();
    void applyFftSize (bool layoutChanged);
    bool installPlanOfRequestedSize();
    void planFinished();
    int sizeForPlots() const noexcept;
    void applyOverlap();
    void allocateHistory (int bus, int channels, int size);
    void applyWindow();
    void applyOnState();
    void defineChRoutingFunc();
    void prepareBuilder (QvFftChartBuilder& builder, int fftSize);
    void startFftThread();
    void stopFftThread();
    int channelsOfBus (int bus) const noexcept;
    void fillSlotWithFloor (Slot& slot) noexcept;
    void destroyRetiredPlots();

    // FFT thread
    bool processNextHop() noexcept;
    void dropStoredFrames (bool resetBothIndexes) noexcept;
    void takePlotRequests();
    void moveHopIntoHistory (int start1, int size1, int start2, int size2) noexcept;
    void publishFrame() noexcept;
    int msUntilNextHop() const noexcept;
    void routeLouderChannel (Slot& outputSlot) noexcept;
    void leaveFeed() noexcept;

    /** Members that different threads write often are kept this far apart. */
    static constexpr size_t cacheLineSize = 64;

    struct PendingLayout
    {
        QvFftBufferSetLayout layout;
        double sampleRate = 44100.0;
    };

    //==============================================================================
    int busCount = 0;
    std::unique_ptr<QvFftBufferSetLayout> layout;
    std::array<std::atomic<bool>, maxBuses> busEnabled {};
    std::unique_ptr<QvRingIndex> ring;
    std::unique_ptr<QvRealFft> fft;
    std::unique_ptr<QvFftPlanner> planner;
    const QvAsymmetricFence pauseFence; // the apply's side of the audio thread's handshake
    QvAlignedFloats scaledWindow;       // window x 2 / N

    std::atomic<int> requestedFftSize { 2048 };
    std::atomic<bool> fftSizeChanged { false };
    std::atomic<int> requestedWindowType { 5 };
    std::atomic<bool> windowTypeChanged { false };
    std::atomic<int> requestedOverlap { 2 };
    std::atomic<bool> overlapChanged { false };
    std::atomic<int> requestedRoutingMode { 0 };
    std::atomic<bool> routingModeChanged { false };
    std::atomic<bool> requestedOn { false };
    std::atomic<bool> onStateChanged { false };

    RoutingFunction routingFunction;
    int layoutClass = 0;

    std::vector<AudioBuffer<float>> ringBuffers;
    std::vector<AudioBuffer<float>> historyBuffers; // last FFT-size samples per channel
    std::vector<QvAlignedFloats> historyStorage;    // what historyBuffers refer to, line-aligned channels
    int historyWritePosition = 0;
    bool writeSelector = true; // true: slot A
    Slot slotA, slotB;
    int overlap = 0;
    int hop = 0;

    std::atomic<QvFftChartBuilder*> chartBuilder { nullptr };
    std::array<std::atomic<float>, 5> geometry {};

    std::atomic<bool> prepared { false };
    // The pause request is bit 0 of the pause state; the bits above count the
    // pauses released so far, so that an acknowledgement names the pause it
    // answers. Raised by any thread but the audio thread, released only by
    // the apply.
    static constexpr std::uint32_t pauseRequestedBit = 1;
    std::atomic<std::uint32_t> pauseState { 0 };
    std::atomic<bool> guiAcknowledged { true };
    std::atomic<bool> framePumpAttached { false };
    std::atomic<bool> clearFftRequested { false };
    std::atomic<bool> clearWriteSlotRequested { false };

    // Written by the FFT thread on every pass.
    alignas (cacheLineSize) std::atomic<bool> fftThreadPaused { true };
    std::atomic<bool> fftThreadBusy { false };

    // Written by the audio thread on every block, read elsewhere only by the
    // apply: a cache line of its own, so that the other threads' flags do not
    // take it away from the audio thread's core. audioAcknowledgedPause holds
    // the pause state the audio thread last acknowledged (0: none, as no
    // requested state is 0). feedRegions holds what beginFeed() granted until
    // endFeed().
    alignas (cacheLineSize) std::atomic<bool> audioInsidePush { false };
    std::atomic<std::uint32_t> audioAcknowledgedPause { 0 };
    QvRingIndex::Regions feedRegions;
    bool feedingSamples = false;

    // Wakes the FFT thread early from its sleep: at the end of an apply and
    // when it is told to stop. Never signalled by the audio thread.
    alignas (cacheLineSize) WaitableEvent wakeEvent;
    double sampleRate = 44100.0;

    std::mutex pendingLayoutLock;
    std::unique_ptr<PendingLayout> pendingLayout;

    std::atomic<bool> plotsChanged { false };
    std::array<std::atomic<bool>, maxBuses> recalculateFlags {}, swapFlags {}, prepareFlags {};
    std::array<std::unique_ptr<QvFilterSpectralPlot>, maxBuses> plots;
    std::array<std::atomic<QvFilterSpectralPlot*>, maxBuses> pendingPlots {};
    std::array<std::atomic<QvFilterSpectralPlot*>, maxBuses> retiredPlots {};
    int numPlots = 0;

    QvTickedTimer applyTimer; // started on any thread, looked at on the tick
    QvRosterTicker ticks { [this] { tick(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvFftProcessor)
};

} // namespace juce
