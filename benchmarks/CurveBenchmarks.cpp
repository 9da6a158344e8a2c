// Cost of recomputing the chart's response curves: what the graph does on every
// drag step. Each channel draws its combined curve plus one curve per filter
// (high pass, low pass, four bands, four passive controls), each converted to dB.

#include "curves/CppDrawFunctions.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Every curve has one value per chart column.
constexpr int chartWidth = 1000;

// The filter models of one channel. The combined curve uses the passive model with all its
// controls set. Each of the four passive part models sets only its own controls.
struct ChannelModels
{
    HpfStructCPP hpf;
    LpfStructCPP lpf;
    LoShelfStructCPP eq1Shelf;
    ParametricEqStructCPP eq2Bell, eq3Bell;
    HiShelfStructCPP eq4Shelf;
    PultecStructCPP passive;

    // Each passive part node owns a whole model with only its own controls set.
    PultecStructCPP loBoostPart, loCutPart, hiBoostPart, hiCutPart;

    // The offset separates the two channels. With 7 the high pass moves from 80 to 87 Hz and the
    // low pass from 16000 to 16700 Hz.
    explicit ChannelModels (float offset)
    {
        hpf.setFrequency (80.0f + offset);
        hpf.setEngageResonant (true);
        hpf.setResonance (60.0f);
        hpf.setSlopeMode (1);
        lpf.setFrequency (16000.0f + 100.0f * offset);
        setLoShelfValues (&eq1Shelf, 120.0f + offset, 4.5f);
        setParametricEqValues (&eq2Bell, 700.0f + offset, -6.0f, 1.4f);
        setParametricEqValues (&eq3Bell, 3200.0f + offset, 3.5f, 2.2f);
        setHiShelfValues (&eq4Shelf, 9000.0f + offset, -2.5f);

        setPassiveControls (passive);
        loBoostPart.setLoFreq (60.0f);
        loBoostPart.setLoBoostGain (6.0f);
        loCutPart.setLoFreq (60.0f);
        loCutPart.setLoCutGain (4.0f);
        hiBoostPart.setHiBoostFreq (8000.0f);
        hiBoostPart.setHiBoostGain (5.0f);
        hiBoostPart.setHiBoostQFac (3.0f);
        hiCutPart.setHiCutFreq (10000.0f);
        hiCutPart.setHiCutGain (4.0f);
    }

    static void setPassiveControls (PultecStructCPP& model)
    {
        model.setLoFreq (60.0f);
        model.setLoBoostGain (6.0f);
        model.setLoCutGain (4.0f);
        model.setHiBoostFreq (8000.0f);
        model.setHiBoostGain (5.0f);
        model.setHiBoostQFac (3.0f);
        model.setHiCutFreq (10000.0f);
        model.setHiCutGain (4.0f);
    }

    // Seven models feed one combined curve.
    std::vector<const FilterStructCpp*> combined() const
    {
        return { &hpf, &lpf, &eq1Shelf, &eq2Bell, &eq3Bell, &eq4Shelf, &passive };
    }

    // Ten models, each drawn as its own curve.
    std::vector<const FilterStructCpp*> parts() const
    {
        return { &hpf, &lpf, &eq1Shelf, &eq2Bell, &eq3Bell, &eq4Shelf,
                 &loBoostPart, &loCutPart, &hiBoostPart, &hiCutPart };
    }
};

// The models are borrowed pointers into a ChannelModels. Magnitude holds chartWidth values.
struct Curve
{
    std::vector<const FilterStructCpp*> models;
    std::vector<float> magnitude = std::vector<float> (chartWidth);
};

// The grid is taken by value so each call points its own copy at this curve's buffer. The buffer
// is reset to 1.0 first, so nothing from the previous iteration carries over.
void recompute (Curve& curve, FilterGraphData data)
{
    data.magnitude = curve.magnitude.data();
    std::fill (curve.magnitude.begin(), curve.magnitude.end(), 1.0f);

    for (const auto* model : curve.models)
        model->applyToGraph (&data);

    convertMagnitudesToDecibels (data);
}

void benchmarkCurves (benchmark::State& state, bool withPartCurves)
{
    std::vector<float> omega (chartWidth), unused (chartWidth);
    FilterGraphData grid;
    // A 1000-point grid from 6 Hz to 50 kHz; only the omega buffer is kept.
    setFrequencyGrid (grid, unused.data(), omega.data(), chartWidth, 6.0f, 50000.0f);

    // Heap-allocated, so the model addresses held by the curves stay valid.
    std::vector<std::unique_ptr<ChannelModels>> channels;
    channels.push_back (std::make_unique<ChannelModels> (0.0f));
    channels.push_back (std::make_unique<ChannelModels> (7.0f));

    std::vector<Curve> curves;

    // With part curves there are 2 × (1 + 10) = 22 curves, without them 2.
    for (const auto& channel : channels)
    {
        curves.push_back ({ channel->combined() });

        if (withPartCurves)
            for (const auto* part : channel->parts())
                curves.push_back ({ { part } });
    }

    for (auto _ : state)
    {
        for (auto& curve : curves)
        {
            recompute (curve, grid);
            benchmark::DoNotOptimize (curve.magnitude.data());
        }

        benchmark::ClobberMemory();
    }

    // Reports how many curves one iteration recomputed.
    state.counters["curves"] = static_cast<double> (curves.size());
}

// Both channels' combined curves and all their per-filter curves: the full redraw.
void BM_AllCurvesBothChannels (benchmark::State& state) { benchmarkCurves (state, true); }

// Only the two combined channel curves.
void BM_CombinedCurvesBothChannels (benchmark::State& state) { benchmarkCurves (state, false); }
} // namespace

BENCHMARK (BM_AllCurvesBothChannels)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_CombinedCurvesBothChannels)->Unit (benchmark::kMicrosecond);
