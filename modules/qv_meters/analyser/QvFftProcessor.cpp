#include "qv_meters/analyser/QvFftProcessor.h"

#include "qv_meters/analyser/QvDummyFilterSpectralPlot.h"
#include "qv_meters/analyser/QvFftChartBuilder.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace juce
{

namespace
{
    enum GeometryField
    {
        geometryTop,
        geometryHeight,
        geometryFloorY,
        geometryMinDb,
        geometryMaxDb
    };

    constexpr float lowestZoomDb = -120.0f;
    constexpr float highestZoomDb = -30.0f;
    constexpr float smallestLevelRange = 30.0f;
    constexpr int blackmanHarris = 5;
    constexpr int numWindowTypes = 8;
    constexpr int pausedWaitMs = 100;

    int nearestPowerOfTwoOrder (int value, int lowestOrder, int highestOrder) noexcept
    {
        const auto order = roundToInt (std::log2 ((double) jmax (1, value)));
        return jlimit (lowestOrder, highestOrder, order);
    }

    float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }
} // namespace

//==============================================================================
QvFftProcessor::QvFftProcessor()
    : QvFftProcessor (QvAsymmetricFence {})
{
}

QvFftProcessor::QvFftProcessor (QvAsymmetricFence fence)
    : Thread ("QV FFT thread")
    , newestSlot (&slotA)
    , guiSlot (&slotB)
    , pauseFence (std::move (fence))
{
    planner = std::make_unique<QvFftPlanner> ([this] { planFinished(); });
    setChartGeometry ({});
    ticks.start();
}

QvFftProcessor::~QvFftProcessor()
{
    // First: no apply and no plot destruction runs on the message thread
    // from now on, and one under way has ended.
    ticks.stop();
    applyTimer.stopTimer();
    raisePause();
    stopFftThread();
    destroyRetiredPlots();

    for (size_t bus = 0; bus < (size_t) maxBuses; ++bus)
    {
        delete pendingPlots[bus].exchange (nullptr);
        plots[bus].reset();
    }

    // Waits for a plan being made, if any; then no plan arrives any more.
    planner.reset();
    fft.reset();
}

//==============================================================================
void QvFftProcessor::prepareBuses (double newSampleRate, const QvFftBufferSetLayout& newLayout)
{
    auto next = std::make_unique<PendingLayout>();
    next->layout = newLayout;
    next->sampleRate = newSampleRate;

    {
        const std::lock_guard<std::mutex> lock (pendingLayoutLock);
        pendingLayout = std::move (next);
    }

    if (newLayout.getNumBuffers() > 0)
        prepared.store (true);

    requestFftSize (requestedFftSize.load());
    requestOverlap (requestedOverlap.load());
    requestWindowType (requestedWindowType.load());
    requestChRoutingMode (requestedRoutingMode.load());
    requestAnalyserOn (requestedOn.load());
}

//==============================================================================
void QvFftProcessor::requestFftSize (int size)
{
    requestedFftSize.store (1 << nearestPowerOfTwoOrder (size, minFftOrder, maxFftOrder));
    fftSizeChanged.store (true);
    requestReconfiguration();
}

void QvFftProcessor::requestOverlap (int newOverlap)
{
    requestedOverlap.store (1 << nearestPowerOfTwoOrder (newOverlap, 0, maxFftOrder));
    overlapChanged.store (true);
    requestReconfiguration();
}

void QvFftProcessor::requestWindowType (int type)
{
    requestedWindowType.store (type);
    windowTypeChanged.store (true);
    requestReconfiguration();
}

void QvFftProcessor::requestChRoutingMode (int mode)
{
    requestedRoutingMode.store (mode);
    routingModeChanged.store (true);
    requestReconfiguration();
}

void QvFftProcessor::requestAnalyserOn (bool on)
{
    requestedOn.store (on);
    onStateChanged.store (true);
    requestReconfiguration();
}

void QvFftProcessor::requestReconfiguration()
{
    if (! prepared.load())
        return;

    raisePause();
    startApplyTimer();
}

void QvFftProcessor::startApplyTimer()
{
    // Any thread: a timer already running keeps its time.
    if (! applyTimer.isTimerRunning())
        applyTimer.startTimer (applyIntervalMs);
}

//==============================================================================
void QvFftProcessor::raisePause() noexcept
{
    pauseState.fetch_or (pauseRequestedBit);
}

void QvFftProcessor::releasePause() noexcept
{
    // Requested state n * 2 + 1 becomes (n + 1) * 2: the request is cleared and
    // no acknowledgement of this pause can match a later one.
    jassert (isPauseRequested());
    pauseState.fetch_add (1);
}

bool QvFftProcessor::isAudioAcknowledged() const noexcept
{
    const auto acknowledged = audioAcknowledgedPause.load();
    return (acknowledged & pauseRequestedBit) != 0 && acknowledged == pauseState.load();
}

bool QvFftProcessor::allPartiesIdle() const
{
    // Each party stores its busy flag before it loads the request, and the
    // request was stored before these loads: a party seen outside its work
    // either finished it or will see the pause. The FFT thread and this one
    // use sequentially consistent operations on both sides.
    const auto fftIdle = ! fftThreadBusy.load();
    const auto guiIdle = ! framePumpAttached.load() || guiAcknowledged.load();
    return fftIdle && guiIdle && audioThreadIsIdle();
}

bool QvFftProcessor::audioThreadIsIdle() const
{
    // An acknowledgement of this very pause proves it: the audio thread saw
    // the request after the blocks it fed (whose writes the acquire makes
    // visible here), and sees it on every block until the release.
    if (audioAcknowledgedPause.load (std::memory_order_acquire) == pauseState.load())
        return true;

    // Otherwise it has to be seen outside the feed. It orders its store and
    // load with only a compiler barrier, so that is proof only once the heavy
    // side of the fence has run; when the barrier fails nothing is known, and
    // the apply waits for its next tick.
    return pauseFence.heavy() && ! audioInsidePush.load();
}

void QvFftProcessor::tick()
{
    destroyRetiredPlots();

    if (applyTimer.takeIfDue (QvTickedTimer::nowMs()))
        applyWhenAllPartiesIdle();
}

void QvFftProcessor::applyWhenAllPartiesIdle()
{
    // Whoever raised the request, the pause holds until the apply releases it.
    raisePause();

    if (! allPartiesIdle())
        return;

    applyTimer.stopTimer();

    const auto layoutChanged = applyPendingLayout();

    if (layoutChanged)
    {
        fftSizeChanged.store (true);
        routingModeChanged.store (true);
    }

    if (fftSizeChanged.exchange (false))
        applyFftSize (layoutChanged);

    if (overlapChanged.exchange (false))
        applyOverlap();

    if (windowTypeChanged.exchange (false))
        applyWindow();

    if (routingModeChanged.exchange (false))
        defineChRoutingFunc();

    if (clearFftRequested.exchange (false))
        dropStoredFrames (true);

    if (onStateChanged.exchange (false))
        applyOnState();

    releasePause();
    wakeEvent.signal();
}

bool QvFftProcessor::applyPendingLayout()
{
    std::unique_ptr<PendingLayout> next;

    {
        const std::lock_guard<std::mutex> lock (pendingLayoutLock);
        next = std::move (pendingLayout);
    }

    if (next == nullptr)
        return false;

    sampleRate = next->sampleRate;
    layout = std::make_unique<QvFftBufferSetLayout> (next->layout);

    if (layout->getNumBuffers() > maxBuses)
        layout->records.resize ((size_t) maxBuses);

    busCount = layout->getNumBuffers();

    for (int bus = 0; bus < maxBuses; ++bus)
        busEnabled[(size_t) bus].store (bus < busCount && layout->records[(size_t) bus].enabled);

    for (auto* list : { &ringBuffers, &historyBuffers, &slotA, &slotB })
        list->resize ((size_t) busCount);

    historyStorage.resize ((size_t) busCount);

    if (numPlots == busCount)
    {
        // The plots stay and are prepared for the new layout; a plot handed
        // over just before keeps its pending swap.
        for (size_t bus = 0; bus < (size_t) busCount; ++bus)
        {
            recalculateFlags[bus].store (true);
            prepareFlags[bus].store (false);
            plots[bus]->prepareToPlot (sampleRate, sizeForPlots(), channelsOfBus ((int) bus));
        }

        plotsChanged.store (true);
        return true;
    }

    plotsChanged.store (false);

    for (size_t bus = 0; bus < (size_t) maxBuses; ++bus)
    {
        for (auto* flags : { &recalculateFlags, &swapFlags, &prepareFlags })
            (*flags)[bus].store (false);

        delete pendingPlots[bus].exchange (nullptr);
        plots[bus].reset();

        if (bus < (size_t) busCount)
        {
            plots[bus] = std::make_unique<QvDummyFilterSpectralPlot>();
            plots[bus]->plotIndex = (int) bus;
            plots[bus]->prepareToPlot (sampleRate, sizeForPlots(), channelsOfBus ((int) bus));
        }
    }

    numPlots = busCount;
    return true;
}

void QvFftProcessor::applyFftSize (bool layoutChanged)
{
    // Without a new plan the size in use stays, and so does everything sized
    // by it, unless the layout changed; before the first plan nothing is sized.
    if (! installPlanOfRequestedSize() && (fft == nullptr || ! layoutChanged))
        return;

    const auto size = fft->getSize();

    for (int bus = 0; bus < busCount; ++bus)
    {
        const auto channels = channelsOfBus (bus);
        const auto b = (size_t) bus;
        slotA[b].setSize (channels, 2 * size);
        slotB[b].setSize (channels, 2 * size);
        prepareFlags[b].store (true);
    }

    fillSlotWithFloor (slotA);
    fillSlotWithFloor (slotB);
    clearWriteSlotRequested.store (false);
    overlapChanged.store (true);
    windowTypeChanged.store (true);
    plotsChanged.store (true);
}

bool QvFftProcessor::installPlanOfRequestedSize()
{
    const auto order = nearestPowerOfTwoOrder (requestedFftSize.load(), minFftOrder, maxFftOrder);

    if (fft != nullptr && fft->getSize() == (1 << order))
    {
        planner->withdrawRequest();
        return false;
    }

    // Planning never runs here: the planner makes the plan on its own thread
    // and calls planFinished(), whose apply lands here again and finds it.
    auto plan = planner->takePlan (order);

    if (plan == nullptr)
        return false;

    // Only here, while every party is paused, does the plan in use change;
    // the old one is destroyed on the planning thread.
    planner->retire (std::move (fft));
    fft = std::move (plan);

    // The first plan lets the FFT thread start, if it is to run.
    onStateChanged.store (true);
    return true;
}

void QvFftProcessor::planFinished()
{
    // Planning thread: the next apply takes the plan.
    fftSizeChanged.store (true);
    requestReconfiguration();
}

int QvFftProcessor::sizeForPlots() const noexcept
{
    return fft != nullptr ? fft->getSize() : requestedFftSize.load();
}

void QvFftProcessor::applyOverlap()
{
    if (fft == nullptr || layout == nullptr)
        return;

    const auto size = fft->getSize();
    overlap = jmin (requestedOverlap.load(), size);
    hop = size / overlap;

    // The FFT thread looks for work every few milliseconds instead of being
    // woken per block, so the ring also covers a span of time.
    const auto minimumCapacity = (int) std::ceil (sampleRate * minimumRingMs / 1000.0);
    const auto capacity = jmax (2 * hop, 2 * layout->maxBlockSize, minimumCapacity);
    ring = std::make_unique<QvRingIndex> (capacity);

    for (int bus = 0; bus < busCount; ++bus)
    {
        const auto channels = channelsOfBus (bus);
        ringBuffers[(size_t) bus].setSize (channels, capacity);
        ringBuffers[(size_t) bus].clear();
        allocateHistory (bus, channels, size);
    }

    dropStoredFrames (true);
    fillSlotWithFloor (slotA);
    fillSlotWithFloor (slotB);
    clearWriteSlotRequested.store (false);

    if (auto* builder = chartBuilder.load())
        prepareBuilder (*builder, size);
}

void QvFftProcessor::allocateHistory (int bus, int channels, int size)
{
    if (channels <= 0)
    {
        historyStorage[(size_t) bus].resize (0);
        historyBuffers[(size_t) bus] = AudioBuffer<float> (0, size);
        return;
    }

    // Every channel starts a cache line, for the window pass's wide loads.
    const auto stride = QvAlignedFloats::paddedLength ((size_t) size);
    auto& storage = historyStorage[(size_t) bus];
    storage.resize (stride * (size_t) channels);

    std::vector<float*> channelStarts ((size_t) channels);

    for (size_t channel = 0; channel < channelStarts.size(); ++channel)
        channelStarts[channel] = storage.data() + channel * stride;

    historyBuffers[(size_t) bus] = AudioBuffer<float> (channelStarts.data(), channels, size);
}

void QvFftProcessor::applyWindow()
{
    if (fft == nullptr)
        return;

    const auto size = (size_t) fft->getSize();
    auto type = requestedWindowType.load();

    if (! isPositiveAndBelow (type, numWindowTypes))
        type = blackmanHarris;

    using Window = dsp::WindowingFunction<float>;
    scaledWindow.resize (size);
    Window::fillWindowingTables (scaledWindow.data(), size, (Window::WindowingMethod) type, true, 0.0f);
    FloatVectorOperations::multiply (scaledWindow.data(), 2.0f / (float) size, (int) size);
}

void QvFftProcessor::defineChRoutingFunc()
{
    if (layout == nullptr)
    {
        routingFunction = [] (Slot&) {};
        return;
    }

    auto allWith = [this] (int channels) {
        return busCount > 0 && std::all_of (layout->records.begin(), layout->records.end(), [channels] (const auto& r) { return r.numChannels == channels; });
    };

    const auto onlyOneOrTwo = busCount > 0 && std::all_of (layout->records.begin(), layout->records.end(), [] (const auto& r) { return r.numChannels == 1 || r.numChannels == 2; });
    layoutClass = allWith (1) ? 0 : allWith (2) ? 1
                                : onlyOneOrTwo  ? 2
                                                : 3;

    // Only row 0 exists: every layout class keeps, bin by bin, the louder
    // channel of each bus. Any other mode leaves the current function.
    if (requestedRoutingMode.load() == 0)
        routingFunction = [this] (Slot& outputSlot) { routeLouderChannel (outputSlot); };
}

void QvFftProcessor::applyOnState()
{
    if (! requestedOn.load())
        stopFftThread();
    else if (chartBuilder.load() != nullptr)
        startFftThread();
}

void QvFftProcessor::prepareBuilder (QvFftChartBuilder& builder, int fftSize)
{
    builder.prepareToDraw (roundToInt (sampleRate), fftSize, busCount);

    for (size_t bus = 0; bus < (size_t) busCount && bus < builder.busEngaged.size(); ++bus)
        builder.busEngaged[bus] = busEnabled[bus].load();
}

void QvFftProcessor::startFftThread()
{
    // The thread only runs once an apply has built its buffers.
    if (ring != nullptr && routingFunction != nullptr && ! isThreadRunning())
        startThread (Thread::Priority::normal);
}

void QvFftProcessor::stopFftThread()
{
    signalThreadShouldExit();
    wakeEvent.signal();
    stopThread (-1);
}

int QvFftProcessor::channelsOfBus (int bus) const noexcept
{
    if (layout == nullptr || ! isPositiveAndBelow (bus, layout->getNumBuffers()))
        return 0;

    return layout->records[(size_t) bus].numChannels;
}

//==============================================================================
void QvFftProcessor::attachFftPathBuilder (QvFftChartBuilder* builder)
{
    if (builder == chartBuilder.load())
        return;

    if (builder == nullptr)
    {
        stopFftThread();
        chartBuilder.store (nullptr);
        return;
    }

    chartBuilder.store (builder);
    prepareBuilder (*builder, sizeForPlots());
    clearGuiStorage();

    if (requestedOn.load())
        startFftThread();
}

void QvFftProcessor::setChartGeometry (const QvFftChartGeometry& g) noexcept
{
    const auto top = finiteOr (g.top, 0.0f);
    const auto height = jmax (0.0f, finiteOr (g.height, 0.0f));
    const auto minDb = jlimit (lowestZoomDb, highestZoomDb, finiteOr (g.minDb, -90.0f));
    const auto maxDb = jmax (minDb + smallestLevelRange, finiteOr (g.maxDb, 0.0f));

    geometry[geometryTop].store (top);
    geometry[geometryHeight].store (height);
    geometry[geometryFloorY].store (finiteOr (g.floorY, top + height));
    geometry[geometryMinDb].store (minDb);
    geometry[geometryMaxDb].store (maxDb);
}

QvFftChartGeometry QvFftProcessor::getChartGeometry() const noexcept
{
    return { geometry[geometryTop].load(), geometry[geometryHeight].load(), geometry[geometryFloorY].load(),
             geometry[geometryMinDb].load(), geometry[geometryMaxDb].load() };
}

void QvFftProcessor::setSpectralPlot (int bus, std::unique_ptr<QvFilterSpectralPlot> plot)
{
    if (! isPositiveAndBelow (bus, numPlots))
        return;

    const auto b = (size_t) bus;

    // The FFT thread takes a pending plot only by exchanging it out, so one
    // exchanged back here was never taken and may be destroyed on this thread.
    delete pendingPlots[b].exchange (plot.release());

    if (layout != nullptr)
    {
        swapFlags[b].store (true);
        recalculateFlags[b].store (true);
        prepareFlags[b].store (true);
        plotsChanged.store (true);
    }
}

void QvFftProcessor::requestPlotRecalculation (int bus) noexcept
{
    if (! isPositiveAndBelow (bus, maxBuses))
        return;

    recalculateFlags[(size_t) bus].store (true);
    plotsChanged.store (true);
}

bool QvFftProcessor::hasPendingPlotRequests() const noexcept
{
    if (plotsChanged.load())
        return true;

    for (size_t bus = 0; bus < (size_t) numPlots; ++bus)
        if (swapFlags[bus].load() || prepareFlags[bus].load() || recalculateFlags[bus].load())
            return true;

    return false;
}

QvFilterSpectralPlot* QvFftProcessor::getPlot (int bus) const noexcept
{
    return isPositiveAndBelow (bus, numPlots) ? plots[(size_t) bus].get() : nullptr;
}

void QvFftProcessor::destroyRetiredPlots()
{
    // Plain loads first: this runs on every tick.
    for (auto& retired : retiredPlots)
        if (retired.load (std::memory_order_relaxed) != nullptr)
            delete retired.exchange (nullptr);
}

void QvFftProcessor::setBusEnabled (int bus, bool enabled) noexcept
{
    if (isPositiveAndBelow (bus, maxBuses))
        busEnabled[(size_t) bus].store (enabled);
}

bool QvFftProcessor::isBusEnabled (int bus) const noexcept
{
    return isPositiveAndBelow (bus, maxBuses) && busEnabled[(size_t) bus].load();
}

int QvFftProcessor::getNumQueuedSamples() const noexcept
{
    return ring != nullptr ? ring->getNumReady() : 0;
}

int QvFftProcessor::copyQueuedSamples (int bus, int channel, float* dest, int maxSamples) const noexcept
{
    if (ring == nullptr || ! isPositiveAndBelow (bus, busCount))
        return 0;

    const auto& buffer = ringBuffers[(size_t) bus];

    if (! isPositiveAndBelow (channel, buffer.getNumChannels()))
        return 0;

    const auto regions = ring->prepareToRead (maxSamples);
    const auto* source = buffer.getReadPointer (channel);
    FloatVectorOperations::copy (dest, source + regions.start1, regions.size1);
    FloatVectorOperations::copy (dest + regions.size1, source + regions.start2, regions.size2);
    return regions.getTotalSize();
}

//==============================================================================
void QvFftProcessor::clearGuiStorage()
{
    if (chartBuilder.load() == nullptr)
        return;

    // The FFT thread writes only while a frame is requested, and never into
    // the slot the pump draws. With no request outstanding it writes nothing
    // until this thread raises one, so both slots may be filled here.
    auto& otherSlot = guiSlot == &slotA ? slotB : slotA;
    fillSlotWithFloor (*guiSlot);

    if (frameRequest.load (std::memory_order_acquire))
        clearWriteSlotRequested.store (true);
    else
        fillSlotWithFloor (otherSlot);
}

void QvFftProcessor::clearFftStorage() noexcept
{
    if (ring != nullptr)
        clearFftRequested.store (true);
}

void QvFftProcessor::fillSlotWithFloor (Slot& slot) noexcept
{
    const auto value = chartBuilder.load() != nullptr ? geometry[geometryFloorY].load() : 0.0f;

    for (auto& buffer : slot)
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            FloatVectorOperations::fill (buffer.getWritePointer (channel), value, buffer.getNumSamples());
}

//==============================================================================
bool QvFftProcessor::framePumpShouldIdle() noexcept
{
    if (isPauseRequested())
    {
        guiAcknowledged.store (true);
        return true;
    }

    guiAcknowledged.store (false);
    return false;
}

//==============================================================================
void QvFftProcessor::pushAudioBlock (const std::vector<AudioBuffer<float>>& busCopies, int numSamples) noexcept
{
    std::array<const AudioBuffer<float>*, maxBuses> copies {};
    const auto numCopies = jmin ((int) busCopies.size(), maxBuses);

    for (int bus = 0; bus < numCopies; ++bus)
        copies[(size_t) bus] = &busCopies[(size_t) bus];

    pushAudioBlock (copies.data(), numCopies, numSamples);
}

void QvFftProcessor::pushAudioBlock (const AudioBuffer<float>* const* busCopies, int numBusCopies, int numSamples) noexcept
{
    if (! beginFeed (numSamples))
        return;

    for (int bus = 0; bus < numBusCopies; ++bus)
        if (busCopies[bus] != nullptr)
            feedBus (bus, *busCopies[bus]);

    endFeed();
}

bool QvFftProcessor::beginFeed (int numSamples) noexcept
{
    // The pause handshake: this store, then the load of the request. Only a
    // compiler barrier between them here; the apply pays for the real one.
    audioInsidePush.store (true, std::memory_order_relaxed);
    QvAsymmetricFence::light();
    const auto pause = pauseState.load (std::memory_order_acquire);

    if ((pause & pauseRequestedBit) != 0)
    {
        // Naming the pause lets the apply go ahead even when its side of the
        // fence fails; the release store carries this thread's earlier ring
        // writes to it. Stored once per pause, not on every block.
        if (audioAcknowledgedPause.load (std::memory_order_relaxed) != pause)
            audioAcknowledgedPause.store (pause, std::memory_order_release);

        leaveFeed();
        return false;
    }

    if (audioAcknowledgedPause.load (std::memory_order_relaxed) != 0)
        audioAcknowledgedPause.store (0, std::memory_order_relaxed);

    feedRegions = ring != nullptr ? ring->prepareToWrite (numSamples) : QvRingIndex::Regions {};

    if (feedRegions.getTotalSize() == 0)
    {
        leaveFeed();
        return false;
    }

    feedingSamples = requestedOn.load (std::memory_order_relaxed);
    return true;
}

void QvFftProcessor::feedBus (int bus, const AudioBuffer<float>& source) noexcept
{
    if (! isPositiveAndBelow (bus, busCount) || ! busEnabled[(size_t) bus].load (std::memory_order_relaxed))
        return;

    auto& buffer = ringBuffers[(size_t) bus];
    const auto& r = feedRegions;
    const auto numCopied = feedingSamples && ! source.hasBeenCleared() ? jmin (buffer.getNumChannels(), source.getNumChannels()) : 0;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* dest = buffer.getWritePointer (channel);

        // The second region is empty unless the block wraps round the ring's end.
        if (channel < numCopied)
        {
            const auto* samples = source.getReadPointer (channel);
            std::copy (samples, samples + r.size1, dest + r.start1);

            if (r.size2 > 0)
                std::copy (samples + r.size1, samples + r.size1 + r.size2, dest + r.start2);
        }
        else
        {
            std::fill (dest + r.start1, dest + r.start1 + r.size1, 0.0f);

            if (r.size2 > 0)
                std::fill (dest + r.start2, dest + r.start2 + r.size2, 0.0f);
        }
    }
}

void QvFftProcessor::endFeed() noexcept
{
    // The FFT thread finds the block on its next look; nobody is woken.
    ring->finishedWrite (feedRegions.getTotalSize());
    leaveFeed();
}

void QvFftProcessor::leaveFeed() noexcept
{
    // Leaving needs no fence: the apply only has to see this after the work.
    audioInsidePush.store (false, std::memory_order_release);
}

//==============================================================================
void QvFftProcessor::run()
{
    while (! threadShouldExit())
    {
        fftThreadBusy.store (true);

        if (isPauseRequested())
        {
            fftThreadBusy.store (false);
            fftThreadPaused.store (true);
            wakeEvent.wait (pausedWaitMs);
            continue;
        }

        fftThreadPaused.store (false);
        const auto waitMs = processNextHop() ? 0 : msUntilNextHop();
        fftThreadBusy.store (false);

        // Nobody wakes this thread when audio arrives: it sleeps about until
        // the missing part of a hop should be there, and never long enough
        // for a hop to wait more than a fraction of a display refresh.
        if (waitMs > 0)
            wakeEvent.wait (waitMs);
    }

    fftThreadPaused.store (true);
}

int QvFftProcessor::msUntilNextHop() const noexcept
{
    const auto missing = jmax (1, hop - (ring != nullptr ? ring->getNumReady() : 0));
    const auto ms = (int) std::ceil (1000.0 * missing / jmax (1.0, sampleRate));
    return jlimit (1, maxDataWaitMs, ms);
}

bool QvFftProcessor::processNextHop() noexcept
{
    // Plain loads first: the exchanges, which write, only when a flag is set.
    if (clearFftRequested.load (std::memory_order_relaxed) && clearFftRequested.exchange (false))
        dropStoredFrames (false);

    takePlotRequests();

    if (ring == nullptr || hop <= 0 || ring->getNumReady() < hop)
        return false;

    const auto regions = ring->prepareToRead (hop);
    moveHopIntoHistory (regions.start1, regions.size1, regions.start2, regions.size2);

    if (frameRequest.load (std::memory_order_acquire))
        publishFrame();

    ring->finishedRead (regions.getTotalSize());
    return true;
}

void QvFftProcessor::dropStoredFrames (bool resetBothIndexes) noexcept
{
    if (ring == nullptr)
        return;

    // On the FFT thread only the read index is ours: dropping what is queued
    // empties the ring as far as this thread can see, like a reset would.
    if (resetBothIndexes)
        ring->reset();
    else
        ring->finishedRead (ring->getNumReady());

    for (auto& history : historyBuffers)
        history.clear();

    historyWritePosition = 0;
}

void QvFftProcessor::takePlotRequests()
{
    if (! plotsChanged.load (std::memory_order_relaxed) || ! plotsChanged.exchange (false))
        return;

    const auto size = getFftSize();

    for (size_t bus = 0; bus < (size_t) numPlots; ++bus)
    {
        if (swapFlags[bus].exchange (false))
        {
            if (retiredPlots[bus].load() != nullptr)
            {
                // The last retired plot has not been collected yet: try again
                // on the next pass, leaving this bus's other requests pending.
                swapFlags[bus].store (true);
                plotsChanged.store (true);
                continue;
            }

            if (auto* next = pendingPlots[bus].exchange (nullptr))
            {
                // Destroyed on the message thread's next tick.
                retiredPlots[bus].store (plots[bus].release());
                plots[bus].reset (next);
            }
        }

        auto* plot = plots[bus].get();

        if (prepareFlags[bus].exchange (false) && plot != nullptr)
            plot->prepareToPlot (sampleRate, size, channelsOfBus ((int) bus));

        if (recalculateFlags[bus].exchange (false) && plot != nullptr)
            plot->recalculatePlotGraph (plot->plotValues, plot->plotOmegas);
    }
}

void QvFftProcessor::moveHopIntoHistory (int start1, int size1, int start2, int size2) noexcept
{
    const auto size = getFftSize();

    for (int bus = 0; bus < busCount; ++bus)
    {
        const auto& buffer = ringBuffers[(size_t) bus];
        auto& history = historyBuffers[(size_t) bus];
        const auto channels = jmin (buffer.getNumChannels(), history.getNumChannels());

        for (int channel = 0; channel < channels; ++channel)
        {
            auto* dest = history.getWritePointer (channel) + historyWritePosition;
            const auto* source = buffer.getReadPointer (channel);
            FloatVectorOperations::copy (dest, source + start1, size1);
            FloatVectorOperations::copy (dest + size1, source + start2, size2);
        }
    }

    // The hop divides the FFT size and the position is a multiple of it, so a
    // hop never wraps inside the history.
    historyWritePosition = (historyWritePosition + size1 + size2) % size;
}

void QvFftProcessor::publishFrame() noexcept
{
    auto& slot = writeSelector ? slotA : slotB;

    if (clearWriteSlotRequested.exchange (false))
        fillSlotWithFloor (slot);

    transformNewestFrame (slot);

    newestSlot.store (&slot, std::memory_order_release);
    writeSelector = ! writeSelector;
    frameRequest.store (false, std::memory_order_release);
}

void QvFftProcessor::transformNewestFrame (Slot& destination) noexcept
{
    if (routingFunction != nullptr)
        routingFunction (destination);
}

void QvFftProcessor::windowNewestFrame (int bus, int channel, float gain, bool addToInput) noexcept
{
    if (fft == nullptr)
        return;

    const auto size = fft->getSize();
    auto* dest = fft->getInput();
    const auto* history = isPositiveAndBelow (bus, busCount) ? &historyBuffers[(size_t) bus] : nullptr;

    if (history == nullptr || ! isPositiveAndBelow (channel, history->getNumChannels())
        || history->getNumSamples() != size || (int) scaledWindow.size() != size)
    {
        if (! addToInput)
            std::fill (dest, dest + size, 0.0f);

        return;
    }

    // The history is circular with its oldest sample at the write position:
    // two runs, each windowed while it is copied.
    const auto* source = history->getReadPointer (channel);
    const auto* window = scaledWindow.data();
    const auto oldest = historyWritePosition;
    const auto firstRun = size - oldest;

    QvSpectrumMath::multiplyByWindow (dest, source + oldest, window, firstRun, gain, addToInput);
    QvSpectrumMath::multiplyByWindow (dest + firstRun, source, window + firstRun, oldest, gain, addToInput);
}

void QvFftProcessor::transformInputToChartY (float* dest, const float* correctionDb, int correctionLength,
                                             const QvSpectrumMath::LevelMapping& mapping) noexcept
{
    if (fft == nullptr)
        return;

    fft->perform();
    QvSpectrumMath::binsToChartY (fft->getSpectrum(), dest, fft->getSize() / 2, correctionDb, correctionLength, mapping);
}

QvSpectrumMath::LevelMapping QvFftProcessor::getLevelMapping() const noexcept
{
    const auto g = getChartGeometry();
    QvSpectrumMath::LevelMapping mapping;
    mapping.dbAtBottom = g.minDb;
    mapping.scale = -g.height / (g.maxDb - g.minDb);
    mapping.offset = g.top + g.height;
    mapping.floorY = g.floorY;
    return mapping;
}

void QvFftProcessor::routeLouderChannel (Slot& outputSlot) noexcept
{
    if (fft == nullptr)
        return;

    const auto mapping = getLevelMapping();
    const auto size = fft->getSize();
    const auto half = size / 2;
    const auto numBuses = jmin ((int) outputSlot.size(), busCount);

    for (int bus = 0; bus < numBuses; ++bus)
    {
        if (! busEnabled[(size_t) bus].load (std::memory_order_relaxed))
            continue;

        auto& output = outputSlot[(size_t) bus];
        const auto channels = jmin (output.getNumChannels(), historyBuffers[(size_t) bus].getNumChannels());
        const auto* plot = plots[(size_t) bus].get();

        if (channels == 0 || output.getNumSamples() < 2 * size)
            continue;

        for (int channel = 0; channel < channels; ++channel)
        {
            const auto* correction = plot != nullptr ? plot->getPlotValues (channel) : nullptr;
            const auto correctionLength = plot != nullptr ? plot->plotValueCount : 0;

            windowNewestFrame (bus, channel);
            transformInputToChartY (output.getWritePointer (channel), correction, correctionLength, mapping);
        }

        // A smaller y is louder: channel 0 keeps the louder channel per bin.
        auto* louder = output.getWritePointer (0);

        for (int channel = 1; channel < channels; ++channel)
            FloatVectorOperations::min (louder, louder, output.getReadPointer (channel), half);
    }
}

} // namespace juce
