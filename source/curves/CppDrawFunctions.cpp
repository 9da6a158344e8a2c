/*
 * Evaluates the magnitude response of the unit's analog filters on a logarithmic frequency grid.
 * The high-pass and low-pass models round the requested frequency, snap it to the nearest switch
 * position in the ParamData arrays, and look up the matching pot code or ladder step, which gives
 * resistor values and then the second-order coefficients. The bell and shelf models get their
 * coefficients from frequency and gain through free setter functions. Each applyToGraph multiplies
 * its |H| into the magnitude buffer at the omega values written by setFrequencyGrid, and
 * convertMagnitudesToDecibels turns the finished product into dB.
 */
#include "curves/CppDrawFunctions.h"

#include "parameters/ParamData.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
// Pot code of the high-pass resistor pot at each frequency switch position.
constexpr int32_t hpfTab[] = { 1, 118, 200, 260, 315, 337, 362, 378, 393, 406,
                               417, 429, 438, 447, 454, 460, 464, 469, 472, 475,
                               478, 481, 484, 486, 488, 489, 491, 494, 496, 499,
                               501, 502, 504, 505, 506, 507, 508, 509, 510 };

// Step of the low-pass resistor ladder at each frequency switch position.
constexpr int32_t lpfTab[] = { 145, 100, 73, 59, 49, 43, 37, 33, 29, 27,
                               24, 22, 20, 18, 17, 16, 14, 13, 12, 11,
                               10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 };

// stepIndex comes from searching the ParamData arrays and then indexes these tables, so a shorter
// table would be read out of bounds.
static_assert (std::size (hpfTab) == std::size (ParamData::hpf_HzArray),
               "one pot code per high-pass switch position");
static_assert (std::size (lpfTab) == std::size (ParamData::lpf_kHzArray),
               "one ladder step per low-pass switch position");

// Capacitances in farads; the coefficient formulas below use them.
constexpr float hpfCapacitance = 1.0e-6f;
constexpr float lpfCapacitance = 3.9e-9f;

// x rounded to the nearest integer, halves to even, independent of the
// floating-point environment a host may have changed.
double nearest (double x) noexcept
{
    // Worked cases: 2.5 gives 2, 3.5 gives 4, and -0.5 gives 0, because floor is -1, the fraction
    // is 0.5, and fmod (-1, 2) is -1, which is odd.
    const auto below = std::floor (x);
    const auto fraction = x - below; // exact for every double

    if (fraction < 0.5)
        return below;

    if (fraction > 0.5)
        return below + 1.0;

    return std::fmod (below, 2.0) == 0.0 ? below : below + 1.0;
}

// nearest() as an int, limited so that no value (not even NaN) overflows.
int nearestInt (double x) noexcept
{
    // NaN fails the x > -limit test, so it is caught here and returns 0. Values at or below -1e6
    // become -1e6, and values above are capped at 1e6, including +infinity.
    constexpr double limit = 1.0e6;

    if (! (x > -limit))
        return std::isnan (x) ? 0 : static_cast<int> (-limit);

    return static_cast<int> (std::min (nearest (x), limit));
}

int32_t truncToInt32 (float x) noexcept
{
    // Clamping to plus or minus 2e9 keeps the value inside int32 before the cast truncates toward
    // zero. For example, 19999.9 becomes 19999.
    constexpr float limit = 2.0e9f;

    if (std::isnan (x))
        return 0;

    return static_cast<int32_t> (std::clamp (x, -limit, limit));
}

// Index of the switch position nearest to key: the first entry >= key or the
// one before it, whichever is closer, the higher one on a tie.
template <typename Table>
int snapToSwitchPosition (const Table& table, double key) noexcept
{
    // The table must be in ascending order. With a table of 10, 20, 30, a key of 14 gives index 0
    // (4 < 6), a key of 15 ties and gives 1, a key of 5 gives 0, and a key of 40 gives 2.
    const auto first = std::begin (table);
    const auto last = std::end (table);
    const auto above = std::lower_bound (first, last, key,
                                         [] (auto entry, double k) { return static_cast<double> (entry) < k; });

    if (above == first)
        return 0;

    if (above == last)
        return static_cast<int> (std::distance (first, last)) - 1;

    const auto below = std::prev (above);
    const auto index = static_cast<int> (std::distance (first, above));

    return key - static_cast<double> (*below) < static_cast<double> (*above) - key ? index - 1 : index;
}

// Magnitude of the common second-order denominator s^2 + a1 s + a0, squared.
inline float squaredDenominator (float a0, float a1Squared, float omegaSquared) noexcept
{
    // This is |(a0 - w^2) + j a1 w|^2. The low shelf also uses it for its numerator, passing b0
    // and b1^2.
    const auto real = a0 - omegaSquared;
    return real * real + a1Squared * omegaSquared;
}
} // namespace

//==============================================================================
void setFrequencyGrid (FilterGraphData& data, float* magnitude, float* omega, int width,
                       float minFrequencyHz, float maxFrequencyHz) noexcept
{
    // The range ends are truncated to whole hertz before taking logs. For example, width 4 from 20
    // to 20000 gives a step of 0.75 decades and samples at about 20, 112, 632 and 3557 Hz; 20000
    // itself is never sampled.
    data.rangeStart = truncToInt32 (minFrequencyHz);
    data.rangeEnd = truncToInt32 (maxFrequencyHz);
    data.count = width;
    data.magnitude = magnitude;
    data.omega = omega;

    // The fields are set before this return, so a width of 0 still leaves count at 0 and every
    // model does nothing.
    if (width <= 0)
        return;

    const auto logStart = std::log10 (static_cast<float> (data.rangeStart));
    const auto logEnd = std::log10 (static_cast<float> (data.rangeEnd));
    const auto step = (logEnd - logStart) / static_cast<float> (width);

    for (int i = 0; i < width; ++i)
        omega[i] = twoPiFloat * std::pow (10.0f, logStart + static_cast<float> (i) * step);
}

void convertMagnitudesToDecibels (float* magnitude, int count) noexcept
{
    // 20 log10 (m) through the natural logarithm, which the maths library computes faster.
    constexpr float decibelsPerNeper = 8.6858896f; // 20 / ln (10)

    for (int i = 0; i < count; ++i)
    {
        const auto m = magnitude[i];
        const auto level = decibelsPerNeper * std::log (m);
        // A zero magnitude has a log of minus infinity and a negative one has a NaN log; both
        // become silentDecibels. For example, m = 2 gives 6.02 dB.
        magnitude[i] = (m == 0.0f || std::isnan (level)) ? silentDecibels : level;
    }
}

void convertMagnitudesToDecibels (FilterGraphData& data) noexcept
{
    convertMagnitudesToDecibels (data.magnitude, data.count);
}

//==============================================================================
HpfStructCPP::HpfStructCPP() noexcept
{
    // The order matters: resonance steps read stepIndex, and the coefficients read both. The
    // default of 10 Hz is snapped like any other request.
    stepIndex = snapToSwitchPosition (ParamData::hpf_HzArray, nearest (frequency));
    updateResonanceSteps();
    updateCoefficients();
}

bool HpfStructCPP::setFrequency (float hz) noexcept
{
    // frequency is stored even when the switch position stays the same, so getFrequency returns
    // the request as given.
    frequency = hz;

    // The resonance steps follow the switch position, so they can only change with it.
    const auto newIndex = snapToSwitchPosition (ParamData::hpf_HzArray, nearest (hz));

    if (newIndex == stepIndex)
        return false;

    stepIndex = newIndex;
    updateResonanceSteps();
    updateCoefficients();
    return true;
}

bool HpfStructCPP::setEngageResonant (bool shouldBeResonant) noexcept
{
    if (shouldBeResonant == resonantEngaged)
        return false;

    // Changing mode swaps the R2 formula in updateCoefficients, so the coefficients must be
    // recomputed.
    resonantEngaged = shouldBeResonant;
    updateCoefficients();
    return true;
}

bool HpfStructCPP::setResonance (float newResonance) noexcept
{
    resonance = newResonance;
    // For example, 30.4 rounds to 30, so the base is 70. Moving to 30.2 rounds to the same value
    // and returns false.
    resonanceBase = 100 - nearestInt (newResonance);

    const auto oldSteps = resonanceSteps;
    updateResonanceSteps();

    if (resonanceSteps == oldSteps)
        return false;

    updateCoefficients();
    return true;
}

void HpfStructCPP::updateResonanceSteps() noexcept
{
    // Below 40 Hz the resonance pot gains one resistor step per switch position.
    resonanceSteps = resonanceBase + (stepIndex < 11 ? 11 - stepIndex : 0);
}

void HpfStructCPP::updateCoefficients() noexcept
{
    // For example, at switch position 0 the pot code is 1, so potComplement is 511 and r1 is
    // 40921.875. Without resonance r2 is 40391.875; with resonance and the default 111 steps it is
    // 17813.75.
    potComplement = 512.0f - static_cast<float> (hpfTab[stepIndex]);

    const auto r1 = potComplement * 78.125f + 1000.0f;
    const auto r2 = 470.0f + (resonantEngaged ? static_cast<float> (resonanceSteps) * 156.25f : potComplement * 78.125f);

    a1 = 2.0f / (r1 * hpfCapacitance);
    a0 = 1.0f / (r1 * r2 * hpfCapacitance * hpfCapacitance);
}

void HpfStructCPP::applyToGraph (FilterGraphData* data) const noexcept
{
    const auto count = data->count;
    const auto* omega = data->omega;
    auto* magnitude = data->magnitude;
    const auto a1Squared = a1 * a1;

    // |H|^2 = w^4 / ((a0 - w^2)^2 + a1^2 w^2); the 24 dB slope applies the section twice.
    if (slopeMode == 1)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto w2 = omega[i] * omega[i];
            magnitude[i] *= (w2 * w2) / squaredDenominator (a0, a1Squared, w2);
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            const auto w2 = omega[i] * omega[i];
            magnitude[i] *= std::sqrt ((w2 * w2) / squaredDenominator (a0, a1Squared, w2));
        }
    }
}

//==============================================================================
LpfStructCPP::LpfStructCPP() noexcept
{
    // The low-pass table is in kHz, so the request is divided by 1000 and rounded first; 20000 Hz
    // becomes 20.
    stepIndex = snapToSwitchPosition (ParamData::lpf_kHzArray, nearest (static_cast<double> (frequency) / 1000.0));
    updateCoefficients();
}

bool LpfStructCPP::setFrequency (float hz) noexcept
{
    frequency = hz;

    const auto newIndex = snapToSwitchPosition (ParamData::lpf_kHzArray, nearest (static_cast<double> (hz) / 1000.0));

    if (newIndex == stepIndex)
        return false;

    stepIndex = newIndex;
    updateCoefficients();
    return true;
}

void LpfStructCPP::updateCoefficients() noexcept
{
    // For example, at the default position 18 the ladder step is 12, so r is 2140.
    const auto r = 1000.0f + 95.0f * static_cast<float> (lpfTab[stepIndex]);

    a1 = 2.0f / (r * lpfCapacitance);
    a0 = 1.0f / (r * r * lpfCapacitance * lpfCapacitance);
}

void LpfStructCPP::applyToGraph (FilterGraphData* data) const noexcept
{
    const auto count = data->count;
    const auto* omega = data->omega;
    auto* magnitude = data->magnitude;
    const auto a1Squared = a1 * a1;
    const auto a0Squared = a0 * a0;

    // |H|^2 = a0^2 / ((a0 - w^2)^2 + a1^2 w^2)
    for (int i = 0; i < count; ++i)
    {
        const auto w2 = omega[i] * omega[i];
        // The a0 squared numerator makes the magnitude exactly 1 at DC.
        magnitude[i] *= std::sqrt (a0Squared / squaredDenominator (a0, a1Squared, w2));
    }
}

//==============================================================================
ParametricEqStructCPP::ParametricEqStructCPP() noexcept
{
    // The defaults (1000 Hz, 0 dB, q 1.6) give A = 1 and so b1 == a1: a flat band until it is set.
    setParametricEqValues (this, frequency, gain, q);
}

void ParametricEqStructCPP::applyToGraph (FilterGraphData* data) const noexcept
{
    const auto count = data->count;
    const auto* omega = data->omega;
    auto* magnitude = data->magnitude;
    const auto b1Squared = b1 * b1;
    const auto a1Squared = a1 * a1;

    // |H|^2 = ((w0^2 - w^2)^2 + b1^2 w^2) / ((w0^2 - w^2)^2 + a1^2 w^2), which is 1 at DC
    for (int i = 0; i < count; ++i)
    {
        const auto w2 = omega[i] * omega[i];
        const auto real = w0Squared - w2;
        const auto realSquared = real * real;
        // At w = w0 the real part is 0, so the magnitude is b1 / a1 = A^2 = 10^(gain / 20). For
        // example, a gain of 6 dB gives about 1.995.
        magnitude[i] *= std::sqrt ((realSquared + b1Squared * w2) / (realSquared + a1Squared * w2));
    }
}

void setParametricEqValues (ParametricEqStructCPP* band, float frequency, float gain, float q) noexcept
{
    // A is the square root of the linear peak gain. For example, 12 dB gives A of about 1.995 and
    // a peak of about 3.98.
    const auto amplitude = std::pow (10.0f, gain / 40.0f);
    const auto w0 = twoPiFloat * frequency;

    band->gain = gain;
    band->amplitude = amplitude;
    band->frequency = frequency;
    band->q = q;
    band->b1 = w0 * amplitude / q;
    band->a1 = w0 / (amplitude * q);
    band->w0Squared = w0 * w0;
}

//==============================================================================
LoShelfStructCPP::LoShelfStructCPP() noexcept
{
    setLoShelfValues (this, frequency, gain);
}

void LoShelfStructCPP::applyToGraph (FilterGraphData* data) const noexcept
{
    const auto count = data->count;
    const auto* omega = data->omega;
    auto* magnitude = data->magnitude;
    const auto b1Squared = b1 * b1;
    const auto a1Squared = a1 * a1;

    // |H|^2 = ((b0 - w^2)^2 + b1^2 w^2) / ((a0 - w^2)^2 + a1^2 w^2)
    for (int i = 0; i < count; ++i)
    {
        const auto w2 = omega[i] * omega[i];
        // At DC the ratio is b0 / a0 = A^2; at high frequencies both terms approach w^4, so the
        // ratio goes to 1.
        magnitude[i] *= std::sqrt (squaredDenominator (b0, b1Squared, w2) / squaredDenominator (a0, a1Squared, w2));
    }
}

void setLoShelfValues (LoShelfStructCPP* shelf, float frequency, float gain) noexcept
{
    constexpr float shelfQ = 0.707f;
    const auto amplitude = std::pow (10.0f, gain / 40.0f);
    const auto rootAmplitude = std::sqrt (amplitude);
    const auto w0 = twoPiFloat * frequency;
    const auto w0Squared = w0 * w0;

    shelf->frequency = frequency;
    shelf->gain = gain;
    shelf->amplitude = amplitude;
    shelf->q = shelfQ;
    shelf->b1 = rootAmplitude * w0 / shelfQ;
    shelf->b0 = amplitude * w0Squared;
    shelf->a1 = w0 / (shelfQ * rootAmplitude);
    shelf->a0 = w0Squared / amplitude;
}

//==============================================================================
HiShelfStructCPP::HiShelfStructCPP() noexcept
{
    setHiShelfValues (this, frequency, gain);
}

void HiShelfStructCPP::applyToGraph (FilterGraphData* data) const noexcept
{
    const auto count = data->count;
    const auto* omega = data->omega;
    auto* magnitude = data->magnitude;
    const auto a = shelfAmplitude;
    const auto b1Squared = b1 * b1;
    const auto aSquared = a * a;
    // The denominator's constant term is A w0^2, passed to squaredDenominator in the a0 slot and
    // sharing b1 with the numerator.
    const auto scaledW0Squared = a * w0Squared;

    // H = A (A s^2 + b1 s + w0^2) / (s^2 + b1 s + A w0^2)
    for (int i = 0; i < count; ++i)
    {
        const auto w2 = omega[i] * omega[i];
        const auto numeratorReal = w0Squared - a * w2;
        const auto numerator = numeratorReal * numeratorReal + b1Squared * w2;
        // At DC this gives A^2 w0^4 / (A w0^2)^2 = 1. At high frequencies it gives A^2 (A^2 w^4) /
        // w^4, and the square root is A^2.
        magnitude[i] *= std::sqrt (aSquared * numerator / squaredDenominator (scaledW0Squared, b1Squared, w2));
    }
}

void setHiShelfValues (HiShelfStructCPP* shelf, float frequency, float gain) noexcept
{
    constexpr float shelfQ = 0.707f;
    const auto amplitude = std::pow (10.0f, gain / 40.0f);
    const auto w0 = twoPiFloat * frequency;

    shelf->frequency = frequency;
    shelf->gain = gain;
    shelf->amplitude = amplitude;
    shelf->q = shelfQ;
    shelf->shelfAmplitude = amplitude;
    shelf->b1 = std::sqrt (amplitude) * w0 / shelfQ;
    // Only b1, w0Squared and the amplitude are stored; applyToGraph builds the denominator from
    // the same b1 and from A w0^2.
    shelf->w0Squared = w0 * w0;
}
