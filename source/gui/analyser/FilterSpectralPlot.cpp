/*
 * Keeps the analyser's input correction in step with the unit's parameters across two threads. On
 * the message thread, CVX_FilterSpectralPlotMirror turns each parameter callback into a field of
 * its CorrectionSettings. It publishes a full copy into the shared, mutex-guarded
 * CorrectionSettingsExchange, and asks the FFT engine to recalculate only when a change can alter
 * the curve. On the FFT thread, each CVX_FilterSpectralPlot made by createPlot reads the newest
 * copy, rebuilds its two channels' filter models from it and evaluates them per bin. ploterInit
 * must run before recalculatePlotGraph, because it records the per-channel curves that
 * recalculation writes through.
 */
#include "gui/analyser/FilterSpectralPlot.h"

#include "parameters/ParamLayout.h"
#include "qv_meters/analyser/QvFftProcessor.h"

#include <cmath>

namespace
{
using namespace ParamData;
using ParamLayout::Role;
using ParamLayout::Section;

/** dB of a magnitude: exactly 0 and results that are not numbers give silentDecibels. */
float levelOf (float magnitude) noexcept
{
    // Zero is caught before the log because log10 (0) gives minus infinity; a negative magnitude
    // makes log10 return NaN, which is caught below. Example: 0.5 gives about -6.02 dB.
    if (magnitude == 0.0f)
        return silentDecibels;

    const auto level = 20.0f * std::log10 (magnitude);
    return std::isnan (level) ? silentDecibels : level;
}

bool isOn (float value) noexcept
{
    // Rounds to the nearest integer, so 0.4 counts as off, 0.6 as on, and a negative value such as
    // -0.8 also as on.
    return juce::roundToInt (value) != 0;
}

/** Softening of the high-pass contribution by analyser resolution (6 ... 12). */
struct Softening
{
    float k, c;
};

// Row r holds the pair for resolution r + firstSoftenedResolution, so resolution 6 uses the first
// row and 12 the last; softenHighPass turns a pair into k / (g - 1) + c.
constexpr std::array<Softening, 7> softeningByResolution { { { 0.6f, 0.4f },
                                                             { 0.4f, 0.6f },
                                                             { 0.3f, 0.7f },
                                                             { 0.2f, 0.8f },
                                                             { 0.15f, 0.8f },
                                                             { 0.1f, 0.9f },
                                                             { 0.05f, 0.95f } } };

constexpr int firstSoftenedResolution = 6;

template <typename T>
bool assign (T& field, T value) noexcept
{
    // Returns whether the field changed, so a repeated value counts as no change and asks for no
    // recalculation.
    if (field == value)
        return false;

    field = value;
    return true;
}
} // namespace

//==============================================================================
void CorrectionSettingsExchange::publish (const CorrectionSettings& settings)
{
    // Both publish and read copy the whole struct while holding the lock, so the FFT thread never
    // sees a snapshot half written by the message thread.
    const std::lock_guard<std::mutex> guard (lock);
    current = settings;
}

CorrectionSettings CorrectionSettingsExchange::read() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return current;
}

//==============================================================================
CVX_FilterSpectralPlot::CVX_FilterSpectralPlot (std::shared_ptr<const CorrectionSettingsExchange> source)
    : settingsSource (std::move (source))
{
}

int CVX_FilterSpectralPlot::ploterInit (double newSampleRate, int count, std::vector<juce::MemoryBlock>& values,
                                        std::vector<juce::MemoryBlock>& omegas)
{
    sampleRate = newSampleRate;
    binCount = count;
    // Curves are cleared first, so a failed or empty setup leaves no recorded curve, and
    // recalculatePlotGraph then treats those blocks as unmatched and zeroes them.
    curves = {};

    // A zero or negative bin count, or a sample rate that rounds below 1 Hz, reports no values.
    if (count < 1 || juce::roundToInt (newSampleRate) < 1)
        return 0;

    if (values.empty())
        return count;

    // Width of one bin in hertz. Example: 48000 Hz over 4096 bins gives about 11.72 Hz.
    const auto binHz = (float) (newSampleRate / count);

    for (size_t channel = 0; channel < values.size(); ++channel)
    {
        // omegas is indexed by the same channel, so it must hold at least as many blocks as
        // values; both blocks get count floats and only the value block is zeroed.
        values[channel].setSize ((size_t) count * sizeof (float), true);
        values[channel].fillWith (0);
        omegas[channel].setSize ((size_t) count * sizeof (float), true);

        auto* omega = static_cast<float*> (omegas[channel].getData());

        // Bin 0 is placed at half a bin instead of 0 Hz, so its angular frequency is not zero;
        // with the numbers above, bin 0 gets about 36.8 rad/s and bin 1 about 73.6 rad/s.
        for (int j = 0; j < count; ++j)
            omega[j] = twoPiFloat * (j == 0 ? 0.5f : (float) j) * binHz;

        // Only the first two channels get a curve pointing at their blocks; further channels are
        // sized and zeroed but never evaluated.
        if (channel < curves.size())
            curves[channel] = { 0, 0, count, static_cast<float*> (values[channel].getData()), omega };
    }

    return count;
}

void CVX_FilterSpectralPlot::recalculatePlotGraph (std::vector<juce::MemoryBlock>& values, std::vector<juce::MemoryBlock>&)
{
    // Without a source the defaults apply, in which neither channel is engaged, so every evaluated
    // curve comes out as zeros.
    const auto settings = settingsSource != nullptr ? settingsSource->read() : CorrectionSettings {};
    applySettings (settings);

    for (size_t channel = 0; channel < values.size(); ++channel)
    {
        // A block smaller than plotValueCount floats, or a non-positive count, is left as it is
        // instead of being written past its end.
        if (values[channel].getSize() < (size_t) plotValueCount * sizeof (float) || plotValueCount <= 0)
            continue;

        // The unit has two channels; a further channel of a bus gets no correction.
        if (channel >= curves.size() || curves[channel].magnitude != values[channel].getData())
        {
            // A block whose data is no longer the one ploterInit recorded is zeroed rather than
            // evaluated, so nothing is written through a pointer to other memory.
            juce::FloatVectorOperations::clear (static_cast<float*> (values[channel].getData()), plotValueCount);
            continue;
        }

        // Both channels' models were already rebuilt by applySettings; only this channel's
        // snapshot and the shared resolution are passed on.
        recalculateChannel ((int) channel, settings.channels[channel], settings.resolution);
    }
}

void CVX_FilterSpectralPlot::applySettings (const CorrectionSettings& settings)
{
    // Every model is set from the whole snapshot, in the order the parameters
    // are numbered, so the result depends on the settings alone.
    for (size_t c = 0; c < models.size(); ++c)
    {
        const auto& s = settings.channels[c];
        auto& m = models[c];

        m.hpf.setFrequency (s.hpfFrequency);
        m.hpf.setResonance (s.hpfResonance);
        m.hpf.setSlopeMode (s.hpfSteep ? 1 : 0);
        m.hpf.setEngageResonant (s.hpfResonant);
        m.lpf.setFrequency (s.lpfFrequency);

        // Bell Q is 0.333 times the bandwidth value, so the default bandwidth of 1.6 / 0.333 gives
        // Q 1.6.
        for (size_t band = 0; band < 4; ++band)
            setParametricEqValues (&m.bells[band], s.eqFrequency[band], s.eqGain[band], bellQForBandwidth (s.eqBandwidth[band]));

        // The shelves reuse band 1's and band 4's frequency and gain; recalculateChannel later
        // picks shelf or bell for those bands, so both models are kept ready.
        setLoShelfValues (&m.loShelf, s.eqFrequency[0], s.eqGain[0]);
        setHiShelfValues (&m.hiShelf, s.eqFrequency[3], s.eqGain[3]);

        using P = CorrectionSettings;
        // Gain and bandwidth knobs are clamped to 0 ... 10 before reaching the passive model; the
        // three frequencies pass through unclamped.
        const auto knob = [&s] (int i) { return juce::jlimit (0.0f, 10.0f, s.passive[(size_t) i]); };
        m.passive.setLoBoostGain (knob (P::loBoost));
        m.passive.setLoCutGain (knob (P::loCut));
        m.passive.setLoFreq (s.passive[P::loFrequency]);
        m.passive.setHiBoostGain (knob (P::hiBoost));
        m.passive.setHiBoostQFac (knob (P::hiBoostBandwidth));
        m.passive.setHiBoostFreq (s.passive[P::hiBoostFrequency]);
        m.passive.setHiCutGain (knob (P::hiCut));
        m.passive.setHiCutFreq (s.passive[P::hiCutFrequency]);
    }
}

void CVX_FilterSpectralPlot::recalculateChannel (int channel, const CorrectionSettings::Channel& s, int resolution)
{
    auto& curve = curves[(size_t) channel];
    auto& m = models[(size_t) channel];
    const auto n = curve.count;
    auto* values = curve.magnitude;

    // Starts from a flat magnitude of 1 in every bin, and each engaged stage below is applied in
    // place to the curve left by the stages before it.
    juce::FloatVectorOperations::fill (values, 1.0f, n);

    if (! s.engaged)
    {
        // A disengaged channel gets zero correction in every bin.
        juce::FloatVectorOperations::clear (values, n);
        return;
    }

    if (! s.hpfBypassed)
    {
        // The high-pass is applied first, onto the flat curve, so at this point the values are the
        // high-pass response alone and the softening touches no other stage.
        m.hpf.applyToGraph (&curve);

        for (int i = 0; i < n; ++i)
            values[i] = levelOf (values[i]);

        // Softening scales dB values, so the high-pass curve is taken to dB before it and back to
        // linear magnitude after it.
        softenHighPass (values, resolution);

        for (int i = 0; i < n; ++i)
            values[i] = std::pow (10.0f, values[i] / 20.0f);
    }

    if (! s.lpfBypassed)
        m.lpf.applyToGraph (&curve);

    // EQ 1 and EQ 4 each apply either their shelf or their bell, never both; EQ 2 and EQ 3 are
    // always bells.
    if (s.eqEngaged[0])
    {
        if (s.eq1Shelf)
            m.loShelf.applyToGraph (&curve);
        else
            m.bells[0].applyToGraph (&curve);
    }

    for (size_t band : { (size_t) 1, (size_t) 2 })
        if (s.eqEngaged[band])
            m.bells[band].applyToGraph (&curve);

    if (s.eqEngaged[3])
    {
        if (s.eq4Shelf)
            m.hiShelf.applyToGraph (&curve);
        else
            m.bells[3].applyToGraph (&curve);
    }

    if (s.passiveEngaged)
        applyPultecToGraphData (&curve, m.passive.getElements());

    // The result is the output level minus the curve's level. Example: output level 0 dB and a
    // curve magnitude of 2 (about +6.02 dB) give -6.02 dB.
    for (int i = 0; i < n; ++i)
        values[i] = s.outputLevel - levelOf (values[i]);
}

void CVX_FilterSpectralPlot::softenHighPass (float* levelsDb, int resolution) const noexcept
{
    // Resolutions outside 6 ... 12 fall outside the table and leave the curve unsoftened; this
    // includes the 0 the mirror stores for a non-numeric resolution.
    const auto row = resolution - firstSoftenedResolution;

    if (! juce::isPositiveAndBelow (row, (int) softeningByResolution.size()))
        return;

    // One constant factor for every bin below a third of the sample rate. With
    // fewer than two such bins the factor's k / (g - 1) has no meaning.
    const auto g = binCount / 3;

    if (binCount < 3 || g < 2)
        return;

    const auto& pair = softeningByResolution[(size_t) row];
    // Example: resolution 10 takes row 4, { 0.15, 0.8 }; with 4096 bins g is 1365 and the factor
    // is 0.15 / 1364 + 0.8, about 0.8001, so a -12 dB cut there becomes about -9.6 dB. Bins from g
    // upward keep their full level.
    const auto factor = pair.k / (float) (g - 1) + pair.c;
    juce::FloatVectorOperations::multiply (levelsDb, factor, juce::jmin (g, binCount));
}

//==============================================================================
CVX_FilterSpectralPlotMirror::CVX_FilterSpectralPlotMirror (juce::QvParamsManager& m)
    : manager (m)
    , exchange (std::make_shared<CorrectionSettingsExchange>())
{
    // The resolution listener goes first; while registering is true, each initial value updates
    // and publishes the settings, but request() asks the engine for nothing.
    registrations.add (manager.addNonAutomatableParamListener (this, naAnalyserResolution, juce::QvParamsManager::sendInitialValue));

    for (auto id : getWatchedParameters())
        registrations.add (manager.addParamListener (this, id, juce::QvParamsManager::sendInitialValue));

    // Once every listener has delivered its value the settings are complete, and one final publish
    // hands the whole snapshot to the exchange.
    registering = false;
    exchange->publish (settings);
}

const std::vector<int>& CVX_FilterSpectralPlotMirror::getWatchedParameters()
{
    // "EQ MODE", then every setting of the unit's curve on both channels, in
    // the layout's order; the locks and auto-Q switches shape no curve.
    static const std::vector<int> ids = [] {
        // Built once on first call; each layout entry that is kept adds both its ids, first then
        // second.
        std::vector<int> list { idEqMode };

        for (const auto& entry : ParamLayout::entries)
        {
            if (entry.role != Role::lock && entry.role != Role::autoQ)
            {
                list.push_back (entry.first);
                list.push_back (entry.second);
            }
        }

        return list;
    }();

    return ids;
}

std::unique_ptr<CVX_FilterSpectralPlot> CVX_FilterSpectralPlotMirror::createPlot() const
{
    // Every plot shares the mirror's exchange, so each one reads whatever the mirror last
    // published.
    return std::make_unique<CVX_FilterSpectralPlot> (exchange);
}

void CVX_FilterSpectralPlotMirror::attachTo (juce::QvFftProcessor* newEngine, int newPlotIndex) noexcept
{
    // Attaching asks for nothing by itself; the next change that alters the curve sends the first
    // request.
    engine = newEngine;
    plotIndex = newPlotIndex;
}

void CVX_FilterSpectralPlotMirror::paramValueChanged (int id, float value)
{
    // Only a change that applyParameter reports as altering the curve publishes and asks for a
    // recalculation.
    if (applyParameter (id, value))
        request();
}

void CVX_FilterSpectralPlotMirror::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != naAnalyserResolution)
        return;

    // Any numeric or boolean var becomes an int, and anything else stores 0. Unlike automatable
    // parameters, this always requests, even when the value is unchanged.
    settings.resolution = value.isInt() || value.isInt64() || value.isDouble() || value.isBool() ? (int) value : 0;
    request();
}

void CVX_FilterSpectralPlotMirror::request()
{
    // Publishing happens even when no recalculation can be asked, so a plot created or attached
    // later still reads current settings.
    exchange->publish (settings);

    if (registering || engine == nullptr || plotIndex < 0)
        return;

    // numRequests counts only requests actually sent to the engine.
    ++numRequests;
    engine->requestPlotRecalculation (plotIndex);
}

bool CVX_FilterSpectralPlotMirror::applyParameter (int id, float v)
{
    const auto place = ParamLayout::placeOf (id);

    // Ids with no place in the layout, and places whose channel is not 0 or 1, are ignored.
    if (! place || ! juce::isPositiveAndBelow (place->channel, 2))
        return false;

    const auto channel = (size_t) place->channel;
    auto& s = settings.channels[channel];

    switch (place->section)
    {
    case Section::channelStrip:
        if (place->role == Role::engage)
            return assign (s.engaged, isOn (v));

        // Any other channel-strip role returns false without touching the settings.
        return place->role == Role::outputLevel && assign (s.outputLevel, v);

    case Section::hpf:
        return applyHpf (channel, place->role, v);

    case Section::lpf:
        if (place->role == Role::bypass)
            return assign (s.lpfBypassed, isOn (v));

        if (place->role != Role::frequency)
            return false;

        // The frequency is stored either way, but whether a recalculation is asked depends on what
        // the mirror's own LPF model's setFrequency returns, not on whether the stored value
        // moved.
        s.lpfFrequency = v;
        return lpfModels[channel].setFrequency (v);

    case Section::eq1:
    case Section::eq2:
    case Section::eq3:
    case Section::eq4:
        return applyBand (s, place->section, place->role, v);

    case Section::passive:
        return applyPassive (s, place->role, v);
    }

    // Reached only for a section the switch does not list.
    return false;
}

bool CVX_FilterSpectralPlotMirror::applyHpf (size_t channel, Role role, float v)
{
    auto& s = settings.channels[channel];
    auto& model = hpfModels[channel];

    switch (role)
    {
    case Role::bypass:
        return assign (s.hpfBypassed, isOn (v));

    case Role::frequency:
        // Frequency, resonance and resonant-enable store the value and let the mirror's HPF
        // model's setter decide whether it counts as a change; bypass and slope use assign
        // instead.
        s.hpfFrequency = v;
        return model.setFrequency (v);

    case Role::resonance:
        s.hpfResonance = v;
        return model.setResonance (v);

    case Role::slope:
        return assign (s.hpfSteep, isOn (v));

    case Role::resonantEnable:
        s.hpfResonant = isOn (v);
        return model.setEngageResonant (isOn (v));

    default:
        return false;
    }
}

bool CVX_FilterSpectralPlotMirror::applyBand (CorrectionSettings::Channel& s, Section section, Role role, float v)
{
    const auto band = (size_t) ParamLayout::bandIndex (section);

    switch (role)
    {
    case Role::bypass:
        // The bypass parameter is inverted: bypass on means the band is not engaged.
        return assign (s.eqEngaged[band], ! isOn (v));
    case Role::frequency:
        return assign (s.eqFrequency[band], v);
    case Role::gain:
        return assign (s.eqGain[band], v);
    case Role::bandwidth:
        return assign (s.eqBandwidth[band], v);

    case Role::shelfEnable:
        // Only EQ 1 and EQ 4 have a shelf; a shelf switch from any other band returns false.
        if (section == Section::eq1)
            return assign (s.eq1Shelf, isOn (v));

        return section == Section::eq4 && assign (s.eq4Shelf, isOn (v));

    default:
        return false;
    }
}

bool CVX_FilterSpectralPlotMirror::applyPassive (CorrectionSettings::Channel& s, Role role, float v)
{
    using P = CorrectionSettings;

    // The passive section asks for a recalculation whatever the value.
    const auto store = [&s, v] (P::PassiveValue value) {
        s.passive[value] = v;
        return true;
    };

    switch (role)
    {
    case Role::bypass:
        // Bypass is inverted into passiveEngaged and, like the knobs, always counts as a change.
        s.passiveEngaged = ! isOn (v);
        return true;

    case Role::loBoost:
        return store (P::loBoost);
    case Role::loCut:
        return store (P::loCut);
    case Role::loFrequency:
        return store (P::loFrequency);
    case Role::hiBoost:
        return store (P::hiBoost);
    case Role::hiBoostBandwidth:
        return store (P::hiBoostBandwidth);
    case Role::hiBoostFrequency:
        return store (P::hiBoostFrequency);
    case Role::hiCut:
        return store (P::hiCut);
    case Role::hiCutFrequency:
        return store (P::hiCutFrequency);

    default:
        return false;
    }
}
