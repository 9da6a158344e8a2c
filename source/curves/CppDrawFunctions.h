#pragma once

#include <cstdint>

/*
    Magnitude models of the unit's analog filters.

    Each model multiplies its own |H(jw)| into a magnitude buffer, so a combined
    curve is built by filling the buffer with 1 and letting several models
    multiply in turn. The models keep no history, allocate nothing while they
    evaluate and touch nothing but their own fields and the buffers they are
    given, so they may run on any thread that owns them (the editor's message
    thread for the chart, the analyser's thread for its correction curve).
*/

//==============================================================================
/** The samples a model reads and writes; the buffers belong to the node that samples. */
struct FilterGraphData
{
    int32_t rangeStart = 0;     // lower end of the sampled range in Hz, informational
    int32_t rangeEnd = 0;       // upper end of the sampled range in Hz, informational
    int32_t count = 0;          // number of samples; 0 or less means nothing to do
    float* magnitude = nullptr; // linear magnitudes, multiplied in place by each model
    float* omega = nullptr;     // angular frequencies in rad/s, read only
};

/** Angular frequency of 1 Hz as the models use it (2 pi in single precision). */
constexpr float twoPiFloat = 6.2831855f;

/** A magnitude of exactly 0 (or one whose logarithm is not a number) is drawn at this level. */
constexpr float silentDecibels = -10000.0f;

/**
    Points `data` at the two buffers and fills `omega` with the chart's per-pixel grid:
    pixel i samples the left edge of its column on a logarithmic axis between the
    range ends truncated to whole hertz, so the last sample lies one step below the end.
    `magnitude` is left as it is.
*/
void setFrequencyGrid (FilterGraphData& data, float* magnitude, float* omega, int width,
                       float minFrequencyHz, float maxFrequencyHz) noexcept;

/** Replaces each linear magnitude by its level in dB; 0 and not-a-number become silentDecibels. */
void convertMagnitudesToDecibels (float* magnitude, int count) noexcept;

/** Converts the `count` magnitudes of `data` to dB as convertMagnitudesToDecibels does. */
void convertMagnitudesToDecibels (FilterGraphData& data) noexcept;

//==============================================================================
/** A filter model that multiplies its magnitude response into a FilterGraphData. */
struct FilterStructCpp
{
    virtual ~FilterStructCpp() = default;

    /** Multiplies magnitude[i] by |H(j omega[i])| for every sample; does nothing when count <= 0. */
    virtual void applyToGraph (FilterGraphData* data) const noexcept = 0;
};

//==============================================================================
/**
    The high-pass section: a second-order filter with two 1 uF capacitors whose two
    resistors follow the frequency switch and, in resonant mode, the resonance pot.
*/
class HpfStructCPP : public FilterStructCpp
{
public:
    HpfStructCPP() noexcept;

    /** Stores hz and snaps it to a switch position; true (and new coefficients) when the position changed. */
    bool setFrequency (float hz) noexcept;

    /** Switches resonant mode; false and no change when it already is in that mode. */
    bool setEngageResonant (bool shouldBeResonant) noexcept;

    /** Stores the resonance (0..100); true (and new coefficients) when the pot's resistor steps changed. */
    bool setResonance (float newResonance) noexcept;

    /** 0: the section once, 12 dB/octave; 1: the section twice, 24 dB/octave. */
    void setSlopeMode (int newSlopeMode) noexcept { slopeMode = newSlopeMode; }

    /** Multiplies in the section's magnitude, once for slopeMode 0 and twice for slopeMode 1. */
    void applyToGraph (FilterGraphData* data) const noexcept override;

    float getFrequency() const noexcept { return frequency; }
    float getResonance() const noexcept { return resonance; }
    bool isResonantEngaged() const noexcept { return resonantEngaged; }
    int getSlopeMode() const noexcept { return slopeMode; }

    /** The switch position, index into the frequency and pot tables. */
    int getStepIndex() const noexcept { return stepIndex; }

    /** What the resistor law made of the settings: the resonance pot's steps, 512 minus
        the pot code of the switch position, and the denominator's coefficients. */
    int getResonanceSteps() const noexcept { return resonanceSteps; }
    float getPotComplement() const noexcept { return potComplement; }
    float getA1() const noexcept { return a1; }
    float getA0() const noexcept { return a0; }

private:
    void updateResonanceSteps() noexcept;
    void updateCoefficients() noexcept;

    float a1 = 0.0f;           // 2 / (R1 C), the s^1 coefficient of the denominator
    float a0 = 0.0f;           // 1 / (R1 R2 C^2), the s^0 coefficient
    int resonanceSteps = 111;  // resistor steps of the resonance pot in resonant mode
    int stepIndex = 0;         // switch position, index into the frequency and pot tables
    int resonanceBase = 100;   // 100 - nearest (resonance)
    float potComplement = 511; // 512 minus the pot code of the switch position
    float frequency = 10;      // last requested frequency in Hz, unsnapped
    bool resonantEngaged = false;
    float resonance = 0; // last requested resonance (0..100), unrounded
    int slopeMode = 0;   // 0: 12 dB/octave, 1: the section twice, 24 dB/octave
};

//==============================================================================
/** The low-pass section: two coinciding real poles set by a resistor ladder and 3.9 nF capacitors. */
class LpfStructCPP : public FilterStructCpp
{
public:
    LpfStructCPP() noexcept;

    /** Stores hz and snaps it to a switch position; true (and new coefficients) when the position changed. */
    bool setFrequency (float hz) noexcept;

    void applyToGraph (FilterGraphData* data) const noexcept override;

    /** The last requested frequency in Hz, unsnapped, and its switch position (18 is 20 kHz). */
    float getFrequency() const noexcept { return frequency; }
    int getStepIndex() const noexcept { return stepIndex; }

    /** The denominator's coefficients the switch position gives. */
    float getA1() const noexcept { return a1; }
    float getA0() const noexcept { return a0; }

private:
    void updateCoefficients() noexcept;

    float a1 = 0.0f;         // 2 / (R C)
    float a0 = 0.0f;         // 1 / (R^2 C^2)
    float frequency = 20000; // last requested frequency in Hz, unsnapped
    int stepIndex = 18;      // switch position (18 is 20 kHz)
};

//==============================================================================
/**
    A bell band. It has no setter of its own: whoever changes frequency, gain or q
    recomputes the coefficients with setParametricEqValues.
*/
class ParametricEqStructCPP : public FilterStructCpp
{
public:
    ParametricEqStructCPP() noexcept;

    void applyToGraph (FilterGraphData* data) const noexcept override;

    float getGain() const noexcept { return gain; }
    float getAmplitude() const noexcept { return amplitude; }
    float getFrequency() const noexcept { return frequency; }
    float getQ() const noexcept { return q; }
    float getB1() const noexcept { return b1; }
    float getA1() const noexcept { return a1; }
    float getW0Squared() const noexcept { return w0Squared; }

private:
    friend void setParametricEqValues (ParametricEqStructCPP*, float, float, float) noexcept;

    float gain = 0;         // dB
    float amplitude = 1;    // 10^(gain / 40)
    float frequency = 1000; // Hz
    float q = 1.6f;
    float b1 = 0;        // numerator s^1 coefficient, w0 A / q
    float a1 = 0;        // denominator s^1 coefficient, w0 / (A q)
    float w0Squared = 0; // w0^2, w0 = 2 pi frequency
};

/** A low shelf of fixed q 0.707: gain A^2 at DC, 1 at high frequencies. Set with setLoShelfValues. */
class LoShelfStructCPP : public FilterStructCpp
{
public:
    LoShelfStructCPP() noexcept;

    void applyToGraph (FilterGraphData* data) const noexcept override;

    float getGain() const noexcept { return gain; }
    float getAmplitude() const noexcept { return amplitude; }
    float getFrequency() const noexcept { return frequency; }
    float getQ() const noexcept { return q; }
    float getB1() const noexcept { return b1; }
    float getB0() const noexcept { return b0; }
    float getA1() const noexcept { return a1; }
    float getA0() const noexcept { return a0; }

private:
    friend void setLoShelfValues (LoShelfStructCPP*, float, float) noexcept;

    float gain = 0;
    float amplitude = 1;
    float frequency = 100;
    float q = 0.707f;
    float b1 = 0; // sqrt (A) w0 / 0.707
    float b0 = 0; // A w0^2
    float a1 = 0; // w0 / (0.707 sqrt (A))
    float a0 = 0; // w0^2 / A
};

/** A high shelf of fixed q 0.707: 1 at DC, A^2 at high frequencies. Set with setHiShelfValues. */
class HiShelfStructCPP : public FilterStructCpp
{
public:
    HiShelfStructCPP() noexcept;

    void applyToGraph (FilterGraphData* data) const noexcept override;

    float getGain() const noexcept { return gain; }
    float getAmplitude() const noexcept { return amplitude; }
    float getFrequency() const noexcept { return frequency; }
    float getQ() const noexcept { return q; }
    float getShelfAmplitude() const noexcept { return shelfAmplitude; }
    float getB1() const noexcept { return b1; }
    float getW0Squared() const noexcept { return w0Squared; }

private:
    friend void setHiShelfValues (HiShelfStructCPP*, float, float) noexcept;

    float gain = 0;
    float amplitude = 1;
    float frequency = 20000;
    float q = 0.707f;
    float shelfAmplitude = 1; // a copy of amplitude
    float b1 = 0;             // sqrt (A) w0 / 0.707
    float w0Squared = 0;
};

/** Sets a bell's frequency (Hz), gain (dB) and q and recomputes its coefficients. */
void setParametricEqValues (ParametricEqStructCPP* band, float frequency, float gain, float q) noexcept;

/** Fills a low shelf completely from its corner frequency (Hz) and gain (dB). */
void setLoShelfValues (LoShelfStructCPP* shelf, float frequency, float gain) noexcept;

/** Fills a high shelf completely from its corner frequency (Hz) and gain (dB). */
void setHiShelfValues (HiShelfStructCPP* shelf, float frequency, float gain) noexcept;

//==============================================================================
/**
    One impedance of the passive network: a rational function of s held as two
    polynomials in ascending powers, either a leaf component or a combination of
    other elements that is recomputed whenever one of them changes.
*/
struct PultecElement
{
    enum Kind : int32_t
    {
        none = 0,
        resistor = 1,
        capacitor = 2,
        inductor = 3,
        series = 4,
        parallel = 5,
        starArm = 6
    };

    static constexpr int maxCoefficients = 5;

    float num[maxCoefficients] {}; // numerator, index k multiplies s^k
    float den[maxCoefficients] {}; // denominator, index k multiplies s^k
    int32_t numSize = -1;
    int32_t denSize = -1;
    PultecElement* dependants[3] {}; // recomputed after this one changes, in this order
    PultecElement* operands[3] {};   // two for series and parallel, three for a star arm
    int32_t kind = none;
};

/**
    The passive boost/cut section (low boost, low cut, high boost with bandwidth,
    high cut) as a fixed network of 32 impedances: 16 leaf components and the
    series, parallel and star combinations built from them. The curve is a voltage
    divider between the series arm (element 30) and the shunt arm (element 31).

    Gains and the bandwidth are knob positions 0..10 (stored times 10); frequencies
    are in Hz. The elements point at each other, so a model cannot be copied.
*/
class PultecStructCPP : public FilterStructCpp
{
public:
    static constexpr int numElements = 32;

    PultecStructCPP() noexcept;
    ~PultecStructCPP() override;

    PultecStructCPP (const PultecStructCPP&) = delete;
    PultecStructCPP& operator= (const PultecStructCPP&) = delete;

    void setLoFreq (float hz) noexcept;
    void setLoBoostGain (float knob) noexcept;
    void setLoCutGain (float knob) noexcept;
    void setHiBoostFreq (float hz) noexcept;
    void setHiBoostGain (float knob) noexcept;
    void setHiBoostQFac (float knob) noexcept;
    void setHiCutFreq (float hz) noexcept;
    void setHiCutGain (float knob) noexcept;

    void applyToGraph (FilterGraphData* data) const noexcept override;

    /** The settings as last set: frequencies in Hz, knob positions times 10. */
    float getLoFreq() const noexcept { return loFreq; }
    float getLoBoostGain() const noexcept { return loBoostGain; }
    float getLoCutGain() const noexcept { return loCutGain; }
    float getHiBoostFreq() const noexcept { return hiBoostFreq; }
    float getHiBoostGain() const noexcept { return hiBoostGain; }
    float getHiBoostQFac() const noexcept { return hiBoostQFac; }
    float getHiCutFreq() const noexcept { return hiCutFreq; }
    float getHiCutGain() const noexcept { return hiCutGain; }

    /** The network, as applyPultecToGraphData reads it. */
    const PultecElement (&getElements() const noexcept)[numElements] { return elements; }

    /** Lets tests release the network as an owner does; defined by the tests only. */
    struct TestAccess;

private:
    float loFreq = 20;
    float loBoostGain = 0;
    float loCutGain = 0;
    float hiBoostFreq = 3000;
    float hiBoostGain = 0;
    float hiBoostQFac = 0;
    float hiCutFreq = 5000;
    float hiCutGain = 0;

    PultecElement elements[numElements];
};

/**
    Multiplies the passive network's magnitude into every sample. Does nothing when
    count <= 0 or when the network's elements have been released by freePultec.
*/
void applyPultecToGraphData (FilterGraphData* data, const PultecElement* elements) noexcept;

/** Releases the network's elements, leaving each with sizes -1, no links and kind 0. Safe to repeat. */
void freePultec (PultecElement* elements) noexcept;

/** Recomputes an element from its operands, then its dependants in order, recursively. */
void calculateElement (PultecElement* element) noexcept;

/** Makes self the series combination of a and b and computes it. */
void initializeSeries (PultecElement* self, PultecElement* a, PultecElement* b) noexcept;

/** Makes self the parallel combination of a and b and computes it. */
void initializeParallel (PultecElement* self, PultecElement* a, PultecElement* b) noexcept;
