#pragma once

#include "qv_meters/analyser/QvFftBufferSetLayout.h"
#include "qv_meters/analyser/QvFilterSpectralPlot.h"
#include "qv_meters/analyser/QvSpectrumMath.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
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

    The audio callback pushes the plug-in's input and output copies into a
    ring (one buffer per bus, indexed by one juce::AbstractFifo). The engine's
    own thread, "QV FFT thread", moves every hop of samples into a history of
    the last FFT-size samples per channel and, whenever the frame pump has asked
    for a frame, windows and transforms the newest complete frame of every bus
    and maps each bin onto a chart y coordinate, into one of two output slots.

    Settings never change under a running thread. Every change is a request
    that raises a pause; the 100 ms timer on the message thread applies it
    only once the three parties are really idle: the audio callback outside
    pushAudioBlock, the FFT thread stopped or outside its work, and the frame
    pump detached or acknowledging. Each party writes only its own
    acknowledgement. Clearing the stored frames is a request the FFT thread
    consumes; clearing the published slots touches only slots the FFT thread
    is not writing.

    Threads: prepareBuses on the host's preparing thread; pushAudioBlock on
    the audio thread (no allocation; the only lock is the wake-up mutex, held
    to set the data-ready flag); run on the FFT thread; everything else on the
    message thread unless its comment says otherwise.
*/
class QvFftProcessor : public Thread,
                       public Timer
{
public:
    using Slot = std::vector<AudioBuffer<float>>;
    using RoutingFunction = std::function<void (Slot& outputSlot, Slot& workBuffers)>;

    /** Buses beyond this many layout records are ignored. */
    static constexpr int maxBuses = 8;
    static constexpr int minFftOrder = 1;
    static constexpr int maxFftOrder = 16;
    static constexpr int applyIntervalMs = 100;

    QvFftProcessor();

    /** Stops the FFT thread (waiting as long as it takes) and frees the
        buffers and plots. Message thread. */
    ~QvFftProcessor() override;

    //==============================================================================
    /** Takes a copy of the layout (every bus enabled) to be installed by the
        next apply, re-requests every setting and marks the engine prepared
        when the layout has a bus. Any thread but the audio thread; never
        touches what the running threads use. */
    void prepareBuses (double sampleRate, const QvFftBufferSetLayout& layout);

    /** Clears the prepared flag: later requests wait for the next prepare. */
    void releaseResources() noexcept { prepared.store (false); }

    bool isPrepared() const noexcept { return prepared.load(); }

    //==============================================================================
    /** Audio thread: feeds one block of every bus into the ring. `busCopies`
        holds one buffer pointer per bus (bus order; null or missing entries
        feed nothing for that bus). The part of the block that does not fit is
        dropped; while a pause is requested nothing is written and the FFT
        thread is not woken. */
    void pushAudioBlock (const AudioBuffer<float>* const* busCopies, int numBusCopies, int numSamples) noexcept;

    /** The same with the plug-in's list of per-bus copies. */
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
    int getFftSize() const noexcept { return fft != nullptr ? fft->getSize() : 0; }
    int getOverlap() const noexcept { return overlap; }
    int getHop() const noexcept { return hop; }
    int getFifoCapacity() const noexcept { return fifo != nullptr ? fifo->getTotalSize() : 0; }
    double getSampleRate() const noexcept { return sampleRate; }
    bool isPauseRequested() const noexcept { return pauseRequest.load(); }
    bool isFftThreadPaused() const noexcept { return fftThreadPaused.load(); }
    bool isAudioAcknowledged() const noexcept { return audioAcknowledged.load(); }
    int getLayoutClass() const noexcept { return layoutClass; }
    Slot& getSlotA() noexcept { return slotA; }
    Slot& getSlotB() noexcept { return slotB; }

private:
    //==============================================================================
    void run() override;
    void timerCallback() override;

    bool allPartiesIdle() const noexcept;
    void startApplyTimer();
    bool applyPendingLayout();
    void applyFftSize();
    void applyOverlap();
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
    void waitForData (int timeoutMs);
    void routeLouderChannel (Slot& outputSlot, Slot& workBuffers) noexcept;

    //==============================================================================
    /** Starts the apply timer on the message thread for requests raised on
        other threads. */
    struct TimerStarter : public AsyncUpdater
    {
        explicit TimerStarter (QvFftProcessor& o) : owner (o) {}
        void handleAsyncUpdate() override { owner.startApplyTimer(); }
        QvFftProcessor& owner;
    };

    /** Destroys on the message thread the plots the FFT thread has retired. */
    struct RetiredPlotCollector : public AsyncUpdater
    {
        explicit RetiredPlotCollector (QvFftProcessor& o) : owner (o) {}
        void handleAsyncUpdate() override { owner.destroyRetiredPlots(); }
        QvFftProcessor& owner;
    };

    struct PendingLayout
    {
        QvFftBufferSetLayout layout;
        double sampleRate = 44100.0;
    };

    //==============================================================================
    int busCount = 0;
    std::unique_ptr<QvFftBufferSetLayout> layout;
    std::array<std::atomic<bool>, maxBuses> busEnabled {};
    std::unique_ptr<AbstractFifo> fifo;
    std::unique_ptr<dsp::FFT> fft;
    std::vector<float> windowTable;
    std::vector<float> scaledWindow; // window x 2 / N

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
    int historyWritePosition = 0;
    Slot workBuffers;
    bool writeSelector = true; // true: slot A
    Slot slotA, slotB;
    int overlap = 0;
    int hop = 0;

    std::atomic<QvFftChartBuilder*> chartBuilder { nullptr };
    std::array<std::atomic<float>, 5> geometry {};

    std::atomic<bool> prepared { false };
    std::atomic<bool> pauseRequest { false };
    std::atomic<bool> audioAcknowledged { true };
    std::atomic<bool> audioInsidePush { false };
    std::atomic<bool> guiAcknowledged { true };
    std::atomic<bool> framePumpAttached { false };
    std::atomic<bool> fftThreadPaused { true };
    std::atomic<bool> fftThreadBusy { false };
    std::atomic<bool> clearFftRequested { false };
    std::atomic<bool> clearWriteSlotRequested { false };

    // Wake-up of the FFT thread after every block.
    std::mutex dataMutex;
    std::condition_variable dataCondition;
    bool dataReady = false;

    WaitableEvent pauseEvent;
    double sampleRate = 44100.0;

    std::mutex pendingLayoutLock;
    std::unique_ptr<PendingLayout> pendingLayout;

    std::atomic<bool> plotsChanged { false };
    std::array<std::atomic<bool>, maxBuses> recalculateFlags {}, swapFlags {}, prepareFlags {};
    std::array<std::unique_ptr<QvFilterSpectralPlot>, maxBuses> plots;
    std::array<std::atomic<QvFilterSpectralPlot*>, maxBuses> pendingPlots {};
    std::array<std::atomic<QvFilterSpectralPlot*>, maxBuses> retiredPlots {};
    int numPlots = 0;

    TimerStarter timerStarter { *this };
    RetiredPlotCollector retiredPlotCollector { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvFftProcessor)
};

} // namespace juce
