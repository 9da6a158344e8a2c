#pragma once

#include "curves/CppDrawFunctions.h"

#include <cstddef>
#include <vector>

namespace curve_test
{
/** Angular frequency of hz as the chart computes it. */
inline float omegaOf (float hz) { return twoPiFloat * hz; }

/** Evaluates a model at the given angular frequencies, starting from a flat buffer, in dB. */
inline std::vector<float> levelsInDb (const FilterStructCpp& model, std::vector<float> omegas)
{
    std::vector<float> magnitudes (omegas.size(), 1.0f);
    FilterGraphData data { 0, 0, static_cast<int32_t> (omegas.size()), magnitudes.data(), omegas.data() };
    model.applyToGraph (&data);
    convertMagnitudesToDecibels (data);
    return magnitudes;
}

inline float levelInDb (const FilterStructCpp& model, float omega)
{
    return levelsInDb (model, { omega }).front();
}

/** The chart's grid for `width` pixels over 6 Hz .. 50 kHz. */
inline std::vector<float> chartOmegas (int width = 1038)
{
    std::vector<float> omegas (static_cast<size_t> (width)), unused (static_cast<size_t> (width));
    FilterGraphData data;
    setFrequencyGrid (data, unused.data(), omegas.data(), width, 6.0f, 50000.0f);
    return omegas;
}

inline void setPassive (PultecStructCPP& model, const float (&settings)[8])
{
    // The order the channel curve applies them in.
    model.setLoCutGain (settings[2]);
    model.setLoBoostGain (settings[1]);
    model.setLoFreq (settings[0]);
    model.setHiCutGain (settings[7]);
    model.setHiCutFreq (settings[6]);
    model.setHiBoostGain (settings[4]);
    model.setHiBoostQFac (settings[5]);
    model.setHiBoostFreq (settings[3]);
}
} // namespace curve_test
