/*
 * Models the passive equaliser section as a tree of impedances, each held as a ratio of two
 * polynomials in s, and turns it into a magnitude curve. Leaf elements are resistors, capacitors
 * and inductors. Combined elements hold the series, parallel or star-arm result of their operands,
 * and each operand points back to them through dependants. The constructor builds the tree from
 * the bottom up. Each knob setter rewrites one leaf coefficient and calls recalculateDependants,
 * so calculateElement recomputes every element above that leaf. applyPultecToGraphData evaluates
 * the series and shunt arms at each frequency as a voltage divider and scales the graph's
 * magnitudes by the result.
 */
#include "curves/CppDrawFunctions.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

/*
    The passive section as a network of impedances.

    Leaves 0-15 are the section's components; 16-31 combine them. The network is
    a delta of the low-cut (25), high-cut (23) and load (15) impedances, turned
    into a star (27-29) so that the whole section reduces to one voltage divider:
    the high-boost network (20) plus one star arm (27) in the series arm (30),
    the low-boost network (26) plus another arm (29) in the shunt arm (31).
*/

namespace
{
// Positions in the elements array. Only the two arms at 30 and 31 are read when drawing, and 16-29
// are addressed by number in the constructor.
enum ElementIndex
{
    hiBoostPotUpper = 0,
    hiBoostPotLower = 1,
    hiBoostCapacitor = 2,
    hiBoostInductor = 3,
    bandwidthPot = 4,
    bandwidthResistor = 5,
    hiCutPotUpper = 6,
    hiCutPotLower = 7,
    hiCutResistor = 8,
    hiCutCapacitor = 9,
    loCutPot = 10,
    loCutCapacitor = 11,
    loCutResistor = 12,
    loBoostCapacitor = 13,
    loBoostPot = 14,
    loadResistor = 15,
    seriesArm = 30,
    shuntArm = 31
};

// The network's flat loss (+21.96 dB): with every knob at 0 the curve is 1.
constexpr float makeUpGain = 12.531507f;

// Capacity of each element's polynomials. Every size passed to the helpers below must stay at or
// under it, because their scratch buffers are this long.
constexpr int maxCoefficients = PultecElement::maxCoefficients;

//==========================================================================
// Polynomials in ascending powers of s, held in fixed arrays of maxCoefficients.

// out = a * b, written into the first `outSize` coefficients of out.
void multiply (const float* a, int aSize, const float* b, int bSize, float* out, int outSize) noexcept
{
    // Clearing first lets the loops accumulate. Coefficients of a*b beyond outSize are dropped,
    // not written past the buffer.
    std::fill (out, out + outSize, 0.0f);

    for (int i = 0; i < aSize; ++i)
        for (int j = 0; j < bSize && i + j < outSize; ++j)
            out[i + j] += a[i] * b[j];
}

// out += a * b
void multiplyAdd (const float* a, int aSize, const float* b, int bSize, float* out, int outSize) noexcept
{
    // The scratch buffer has full capacity, so outSize must not exceed maxCoefficients.
    float product[maxCoefficients];
    multiply (a, aSize, b, bSize, product, outSize);

    for (int k = 0; k < outSize; ++k)
        out[k] += product[k];
}

// out = a * b * c
void multiply3 (const float* a, int aSize, const float* b, int bSize, const float* c, int cSize,
                float* out, int outSize) noexcept
{
    float ab[maxCoefficients];
    // a*b has aSize + bSize - 1 coefficients, capped at capacity; for example, sizes 2 and 2 give
    // 3.
    const auto abSize = std::min (aSize + bSize - 1, maxCoefficients);
    multiply (a, aSize, b, bSize, ab, abSize);
    multiply (ab, abSize, c, cSize, out, outSize);
}

// out += a * b * c
void multiplyAdd3 (const float* a, int aSize, const float* b, int bSize, const float* c, int cSize,
                   float* out, int outSize) noexcept
{
    float product[maxCoefficients];
    multiply3 (a, aSize, b, bSize, c, cSize, product, outSize);

    for (int k = 0; k < outSize; ++k)
        out[k] += product[k];
}

//==========================================================================
void calculateSeries (PultecElement& e) noexcept
{
    // calculateElement checks that both operands are set before it calls this.
    const auto& a = *e.operands[0];
    const auto& b = *e.operands[1];

    // Za + Zb = (Na Db + Nb Da) / (Da Db)
    multiply (a.num, a.numSize, b.den, b.denSize, e.num, e.numSize);
    multiplyAdd (b.num, b.numSize, a.den, a.denSize, e.num, e.numSize);
    multiply (a.den, a.denSize, b.den, b.denSize, e.den, e.denSize);
}

void calculateParallel (PultecElement& e) noexcept
{
    const auto& a = *e.operands[0];
    const auto& b = *e.operands[1];

    // Za Zb / (Za + Zb) = Na Nb / (Na Db + Nb Da)
    multiply (a.num, a.numSize, b.num, b.numSize, e.num, e.numSize);
    // The denominator is the same cross-sum as the series numerator. A resistor R in parallel with
    // 1/(sC) therefore becomes R / (1 + sRC): num {R}, den {1, RC}.
    multiply (a.num, a.numSize, b.den, b.denSize, e.den, e.denSize);
    multiplyAdd (b.num, b.numSize, a.den, a.denSize, e.den, e.denSize);
}

void calculateStarArm (PultecElement& e) noexcept
{
    const auto& u = *e.operands[0];
    const auto& v = *e.operands[1];
    const auto& w = *e.operands[2];

    // Zu Zv / (Zu + Zv + Zw) = Nu Nv Dw / (Nu Dv Dw + Du Dv Nw + Du Nv Dw)
    multiply3 (u.num, u.numSize, v.num, v.numSize, w.den, w.denSize, e.num, e.numSize);
    // The three denominator terms are the numerator of Zu + Zv + Zw over the common denominator Du
    // Dv Dw. The Du Dv factor of Zu Zv cancels against it.
    multiply3 (u.num, u.numSize, v.den, v.denSize, w.den, w.denSize, e.den, e.denSize);
    multiplyAdd3 (u.den, u.denSize, v.den, v.denSize, w.num, w.numSize, e.den, e.denSize);
    multiplyAdd3 (u.den, u.denSize, v.num, v.numSize, w.den, w.denSize, e.den, e.denSize);
}

//==========================================================================
void clearLinks (PultecElement& e) noexcept
{
    // Links are raw pointers into the same elements array. Nothing is owned, so clearing them
    // releases nothing.
    std::fill (std::begin (e.dependants), std::end (e.dependants), nullptr);
    std::fill (std::begin (e.operands), std::end (e.operands), nullptr);
}

void resetPolynomials (PultecElement& e, int numSize, int denSize) noexcept
{
    // Sizes come from the operands' sizes in the initialisers. The assert catches a tree whose
    // products would outgrow the fixed arrays.
    assert (numSize <= maxCoefficients && denSize <= maxCoefficients);

    e.numSize = numSize;
    e.denSize = denSize;
    // The whole array is zeroed, not only the used part. evaluateAtOmega reads all five
    // coefficients and relies on the unused ones being zero, and the calculate functions write
    // only the first numSize and denSize entries.
    std::fill (std::begin (e.num), std::end (e.num), 0.0f);
    std::fill (std::begin (e.den), std::end (e.den), 0.0f);
}

void initializeResistor (PultecElement& e, float ohms) noexcept
{
    resetPolynomials (e, 1, 1);
    clearLinks (e);
    e.kind = PultecElement::resistor;
    // A resistance is the constant R/1, so the setters change it through num[0].
    e.num[0] = ohms;
    e.den[0] = 1.0f;
}

void initializeCapacitor (PultecElement& e, float farads) noexcept
{
    resetPolynomials (e, 1, 2); // 1 / (sC)
    clearLinks (e);
    e.kind = PultecElement::capacitor;
    e.num[0] = 1.0f;
    // The capacitance lives in den[1], the slot the frequency setters rewrite.
    e.den[1] = farads;
}

void initializeInductor (PultecElement& e, float henries) noexcept
{
    resetPolynomials (e, 2, 1); // sL
    clearLinks (e);
    e.kind = PultecElement::inductor;
    // The inductance lives in num[1], where setHiBoostFreq writes it.
    e.num[1] = henries;
    e.den[0] = 1.0f;
}

// Registers self as the first dependant of both operands, replacing any earlier one. It then
// computes self at once, so self holds valid polynomials before anything is built on top of it.
void initializePair (PultecElement* self, PultecElement* a, PultecElement* b,
                     PultecElement::Kind kind, int numSize, int denSize) noexcept
{
    resetPolynomials (*self, numSize, denSize);
    clearLinks (*self);
    self->operands[0] = a;
    self->operands[1] = b;
    a->dependants[0] = self;
    b->dependants[0] = self;
    self->kind = kind;
    calculateElement (self);
}

// Zu Zv / (Zu + Zv + Zw), one arm of the star equivalent to the delta u, v, w.
void initializeStarArm (PultecElement* self, PultecElement* u, PultecElement* v, PultecElement* w) noexcept
{
    // A product of three polynomials of sizes x, y and z has x + y + z - 2 coefficients. For arm
    // 27, the low-cut and high-cut networks are each sized 2/2 and the load 1/1, so every term has
    // 3 coefficients and both numerator and denominator get 3.
    const auto termSize = [] (int x, int y, int z) { return x + y + z - 2; };
    const auto denSize = std::max ({ termSize (u->numSize, v->denSize, w->denSize),
                                     termSize (u->denSize, v->denSize, w->numSize),
                                     termSize (u->denSize, v->numSize, w->denSize) });

    resetPolynomials (*self, termSize (u->numSize, v->numSize, w->denSize), denSize);
    // Unlike initializePair, this does not register self with its operands. The constructor sets
    // those dependants once all three arms exist.
    clearLinks (*self);
    self->operands[0] = u;
    self->operands[1] = v;
    self->operands[2] = w;
    self->kind = PultecElement::starArm;
    calculateElement (self);
}

// Runs after a leaf coefficient changes. A leaf has nothing of its own to recompute, so only its
// dependants are recalculated, and each of them passes the change further up.
void recalculateDependants (PultecElement& leaf) noexcept
{
    for (auto* dependant : leaf.dependants)
        if (dependant != nullptr)
            calculateElement (dependant);
}

//==========================================================================
// Resistance law of the two low pots: linear up to 7.9 on the knob, then a
// steep taper that reaches 256 steps at 10.
float lowPotTaper (float v) noexcept
{
    // v is the knob value times ten, so 79 means 7.9 on the knob. Up to that point the resistance
    // in steps equals v.
    if (v <= 79.0f)
        return v;

    const auto v2 = v * v;
    const auto v3 = v2 * v;
    const auto v4 = v3 * v;
    const auto v5 = v4 * v;

    const auto taper = 1.8858e-05 * static_cast<double> (v5) - 0.00841666 * static_cast<double> (v4) + 1.50421 * static_cast<double> (v3) - 134.337 * static_cast<double> (v2) + 5993.2 * static_cast<double> (v) - 106818.0;

    return static_cast<float> (taper);
}

// Inductance in henries of the high-boost coil at a frequency setting.
double hiBoostInductance (float hz) noexcept
{
    const auto f = static_cast<double> (hz);
    const auto f2 = static_cast<double> (hz * hz);
    const auto f3 = f * f * f;

    if (hz <= 16000.0f)
    {
        const auto f4 = f3 * f;
        const auto f5 = f4 * f;
        return (-6.410999999999962e-20 * f5 + 5.172699999999976e-15 * f4 - 1.5720999999999945e-10 * f3 + 2.22931e-06 * f2 - 0.0148656 * f + 46.625) / 100.0;
    }

    return (1.589999999999997e-12 * f3 - 9.865999999999988e-08 * f2 + 0.00162904 * f) / 100.0;
}

//==========================================================================
struct ComplexValue
{
    float real;
    float imag;
};

// P(jw) from the powers w^0 .. w^4. The signs of s^k = (jw)^k cycle +, +j, -, -j;
// each part is summed in ascending powers. Coefficients past a polynomial's size
// are zero, so they add nothing.
inline ComplexValue evaluateAtOmega (const float* p, const float* powers) noexcept
{
    // The real and imaginary sums below are written out by hand for five coefficients, so a change
    // of capacity means rewriting them.
    static_assert (maxCoefficients == 5, "evaluation is written out for five coefficients");

    const auto real = p[0] * powers[0] - p[2] * powers[2] + p[4] * powers[4];
    const auto imag = p[1] * powers[1] - p[3] * powers[3];
    return { real, imag };
}

// After freePultec both sizes are -1, which fails this check, so drawing a freed network changes
// nothing.
bool hasValidSizes (const PultecElement& e) noexcept
{
    return e.numSize >= 1 && e.numSize <= maxCoefficients && e.denSize >= 1 && e.denSize <= maxCoefficients;
}
} // namespace

//==============================================================================
void calculateElement (PultecElement* element) noexcept
{
    auto& e = *element;
    // Series and parallel elements need exactly two operands, a star arm needs three. An element
    // whose links do not match keeps its old polynomials but still notifies its dependants.
    const auto hasTwoOperands = e.operands[0] != nullptr && e.operands[1] != nullptr;

    switch (e.kind)
    {
    case PultecElement::series:
        if (hasTwoOperands && e.operands[2] == nullptr)
            calculateSeries (e);
        break;

    case PultecElement::parallel:
        if (hasTwoOperands && e.operands[2] == nullptr)
            calculateParallel (e);
        break;

    case PultecElement::starArm:
        if (hasTwoOperands && e.operands[2] != nullptr)
            calculateStarArm (e);
        break;

    default:
        break; // leaves only pass the change on
    }

    // Recursion climbs toward the arms at 30 and 31, which have no dependants. A change to the
    // load resistor, for example, recomputes arms 27, 28 and 29, and through them 30 and 31.
    for (auto* dependant : e.dependants)
        if (dependant != nullptr)
            calculateElement (dependant);
}

// These are the sizes of Na Db + Nb Da and of Da Db. A capacitor (1/2) in series with an inductor
// (2/1) gives max(1+1, 2+2) - 1 = 3 and 2 + 1 - 1 = 2, that is (1 + s^2 LC) / (sC).
void initializeSeries (PultecElement* self, PultecElement* a, PultecElement* b) noexcept
{
    initializePair (self, a, b, PultecElement::series,
                    std::max (a->numSize + b->denSize, b->numSize + a->denSize) - 1,
                    a->denSize + b->denSize - 1);
}

// The numerator is Na Nb and the denominator the cross-sum. A resistor (1/1) in parallel with a
// capacitor (1/2) gives 1 and max(1+2, 1+1) - 1 = 2.
void initializeParallel (PultecElement* self, PultecElement* a, PultecElement* b) noexcept
{
    initializePair (self, a, b, PultecElement::parallel,
                    a->numSize + b->numSize - 1,
                    std::max (a->numSize + b->denSize, b->numSize + a->denSize) - 1);
}

void freePultec (PultecElement* elements) noexcept
{
    // Leaves each element unlinked, with sizes that hasValidSizes rejects. applyPultecToGraphData
    // then returns early, and calculateElement finds nothing to compute or pass on.
    for (int i = 0; i < PultecStructCPP::numElements; ++i)
    {
        auto& e = elements[i];
        std::fill (std::begin (e.num), std::end (e.num), 0.0f);
        std::fill (std::begin (e.den), std::end (e.den), 0.0f);
        e.numSize = -1;
        e.denSize = -1;
        clearLinks (e);
        e.kind = PultecElement::none;
    }
}

//==============================================================================
PultecStructCPP::PultecStructCPP() noexcept
{
    // Leaves must exist before the networks above them, because each initialiser reads its
    // operands' sizes and coefficients.
    auto* e = elements;

    // Every pot starts at 0, which makes the initial curve flat.
    initializeResistor (e[hiBoostPotUpper], 20001.0f);
    initializeResistor (e[hiBoostPotLower], 1.0f);
    initializeCapacitor (e[hiBoostCapacitor], 14.4e-9f);
    initializeInductor (e[hiBoostInductor], 0.175f);
    initializeResistor (e[bandwidthPot], 1.0f);
    initializeResistor (e[bandwidthResistor], 100.0f);
    initializeResistor (e[hiCutPotUpper], 2107.0f);
    initializeResistor (e[hiCutPotLower], 1.0f);
    initializeResistor (e[hiCutResistor], 150.0f);
    initializeCapacitor (e[hiCutCapacitor], 127e-9f);
    initializeResistor (e[loCutPot], 1.0f);
    initializeCapacitor (e[loCutCapacitor], 47e-9f);
    initializeResistor (e[loCutResistor], 2000.0f);
    initializeCapacitor (e[loBoostCapacitor], 1e-6f);
    initializeResistor (e[loBoostPot], 1.0f);
    initializeResistor (e[loadResistor], 20000.0f);

    // Each combined element is built only from lower-numbered ones, so every initialiser sees
    // finished operands.
    initializeSeries (&e[16], &e[hiBoostCapacitor], &e[hiBoostInductor]);
    initializeSeries (&e[17], &e[bandwidthPot], &e[bandwidthResistor]);
    initializeSeries (&e[18], &e[16], &e[17]); // resonant branch
    initializeParallel (&e[19], &e[18], &e[hiBoostPotLower]);
    initializeSeries (&e[20], &e[hiBoostPotUpper], &e[19]); // high-boost network
    initializeSeries (&e[21], &e[hiCutResistor], &e[hiCutCapacitor]);
    initializeParallel (&e[22], &e[hiCutPotLower], &e[21]);
    initializeSeries (&e[23], &e[hiCutPotUpper], &e[22]); // high-cut network
    initializeParallel (&e[24], &e[loCutPot], &e[loCutCapacitor]);
    initializeSeries (&e[25], &e[24], &e[loCutResistor]);              // low-cut network
    initializeParallel (&e[26], &e[loBoostCapacitor], &e[loBoostPot]); // low-boost network

    // These are the three arms of the star equivalent to the delta formed by the low-cut network,
    // the high-cut network and the load. Each arm puts a different pair of them in its numerator.
    initializeStarArm (&e[27], &e[25], &e[23], &e[loadResistor]);
    initializeStarArm (&e[28], &e[25], &e[loadResistor], &e[23]);
    initializeStarArm (&e[29], &e[loadResistor], &e[23], &e[25]);

    // Every corner of the delta feeds all three arms, so each corner gets all three as dependants.
    for (auto* corner : { &e[23], &e[25], &e[loadResistor] })
    {
        corner->dependants[0] = &e[27];
        corner->dependants[1] = &e[28];
        corner->dependants[2] = &e[29];
    }

    // Built after arms 27 and 29, because initializeStarArm clears an arm's links and would drop
    // the dependant set here. With the high-boost network and arm 27 both sized 3/3, the series
    // arm reaches 5/5, the full capacity.
    initializeSeries (&e[seriesArm], &e[20], &e[27]);
    // The shunt arm comes to 4/4, from the low-boost network (1/2) and arm 29 (3/3).
    initializeSeries (&e[shuntArm], &e[26], &e[29]);
}

PultecStructCPP::~PultecStructCPP()
{
    freePultec (elements);
}

void PultecStructCPP::setLoFreq (float hz) noexcept
{
    loFreq = hz;

    // Two fitted laws of the frequency switch's capacitors, split at 30 Hz.
    const auto low = hz <= 30.0f;
    // At or below 30 Hz one fitted set applies, above it the other. Both give the capacitance as a
    // falling power of ten plus a floor.
    const auto a1 = low ? 72.4946f : 108.519f;
    const auto b1 = low ? 38.0692f : 64.3284f;
    const auto c1 = low ? 8.70084f : 5.15148f;
    const auto a2 = low ? 89.4578f : 112.782f;
    const auto b2 = low ? 42.0074f : 56.2154f;
    const auto c2 = low ? 13.9736f : 10.312f;

    // The fitted law is scaled by 1e-9 here and by 1e-8 for the low-boost capacitor below. Each
    // leaf is recalculated on its own, so the tree is recomputed twice per call.
    elements[loCutCapacitor].den[1] = (std::pow (10.0f, (a1 - hz) / b1) + c1) / 1.0e9f;
    recalculateDependants (elements[loCutCapacitor]);

    elements[loBoostCapacitor].den[1] = (std::pow (10.0f, (a2 - hz) / b2) + c2) / 1.0e8f;
    recalculateDependants (elements[loBoostCapacitor]);
}

void PultecStructCPP::setLoBoostGain (float knob) noexcept
{
    const auto v = knob * 10.0f;
    loBoostGain = v;

    // Knob 0 gives 1 Ohm, as set in the constructor; knob 7.9 gives 79 * 78 + 1 = 6163 Ohm.
    elements[loBoostPot].num[0] = lowPotTaper (v) * 78.0f + 1.0f;
    recalculateDependants (elements[loBoostPot]);
}

void PultecStructCPP::setLoCutGain (float knob) noexcept
{
    const auto v = knob * 10.0f;
    loCutGain = v;

    // Same taper at ten times the scale: knob 5 gives 50 * 780 + 1 = 39001 Ohm.
    elements[loCutPot].num[0] = lowPotTaper (v) * 780.0f + 1.0f;
    recalculateDependants (elements[loCutPot]);
}

void PultecStructCPP::setHiBoostFreq (float hz) noexcept
{
    hiBoostFreq = hz;

    // The capacitor and inductor of the resonant branch move together, and each is followed by its
    // own recalculation.
    const auto capacitance = (std::pow (10.0, (12171.630662138487 - static_cast<double> (hz)) / 8000.0) + 0.9894936023826073) / 1.0e9;

    elements[hiBoostCapacitor].den[1] = static_cast<float> (capacitance);
    recalculateDependants (elements[hiBoostCapacitor]);

    elements[hiBoostInductor].num[1] = static_cast<float> (hiBoostInductance (hz));
    recalculateDependants (elements[hiBoostInductor]);
}

void PultecStructCPP::setHiBoostGain (float knob) noexcept
{
    const auto v = knob * 10.0f;
    hiBoostGain = v;

    // The two parts of the 20 kOhm pot always sum to 20002 Ohm.
    const auto lower = v * 198.9f + 1.0f;

    // Knob 0 gives 20001 and 1 Ohm, the constructor values; knob 10 gives lower 19891 and upper
    // 111 Ohm.
    elements[hiBoostPotUpper].num[0] = 20002.0f - lower;
    recalculateDependants (elements[hiBoostPotUpper]);

    elements[hiBoostPotLower].num[0] = lower;
    recalculateDependants (elements[hiBoostPotLower]);
}

void PultecStructCPP::setHiBoostQFac (float knob) noexcept
{
    const auto v = knob * 10.0f;
    hiBoostQFac = v;

    // Knob 0 gives 1 Ohm, as in the constructor; knob 10 gives 13027 Ohm.
    elements[bandwidthPot].num[0] = v * 130.26f + 1.0f;
    recalculateDependants (elements[bandwidthPot]);
}

void PultecStructCPP::setHiCutFreq (float hz) noexcept
{
    hiCutFreq = hz;

    // The fitted law holds between 5 and 20 kHz; outside, the nearest end applies.
    const auto f = std::clamp (static_cast<double> (hz), 5000.0, 20000.0);
    // The fitted result is scaled by 1e-11 to the farads that den[1] holds.
    const auto capacitance = (std::pow (10.0, (50078.4 - f) / 11519.4) + 2175.58) / 1.0e11;

    elements[hiCutCapacitor].den[1] = static_cast<float> (capacitance);
    recalculateDependants (elements[hiCutCapacitor]);
}

void PultecStructCPP::setHiCutGain (float knob) noexcept
{
    const auto v = knob * 10.0f;
    hiCutGain = v;

    // The two parts of the pot always sum to 2108 Ohm.
    const auto upper = (v / 100.0f * -27.0f + 27.0f) * 78.0f + 1.0f;

    // Knob 0 gives upper 2107 and lower 1 Ohm, the constructor values; knob 10 gives upper 1 and
    // lower 2107 Ohm.
    elements[hiCutPotUpper].num[0] = upper;
    recalculateDependants (elements[hiCutPotUpper]);

    elements[hiCutPotLower].num[0] = 2108.0f - upper;
    recalculateDependants (elements[hiCutPotLower]);
}

void PultecStructCPP::applyToGraph (FilterGraphData* data) const noexcept
{
    applyPultecToGraphData (data, elements);
}

//==============================================================================
void applyPultecToGraphData (FilterGraphData* data, const PultecElement* elements) noexcept
{
    const auto& series = elements[seriesArm];
    const auto& shunt = elements[shuntArm];

    // With no points, or with freed arms, the magnitudes are left untouched.
    if (data->count <= 0 || ! hasValidSizes (series) || ! hasValidSizes (shunt))
        return;

    const auto count = data->count;
    const auto* omega = data->omega;
    auto* magnitude = data->magnitude;

    for (int i = 0; i < count; ++i)
    {
        const auto w = omega[i];
        const auto w2 = w * w;
        const auto w3 = w2 * w;
        // Powers of w for s^0 to s^4, shared by all four evaluations at this point.
        const float powers[maxCoefficients] = { 1.0f, w, w2, w3, w3 * w };

        const auto ns = evaluateAtOmega (series.num, powers);
        const auto ds = evaluateAtOmega (series.den, powers);
        const auto np = evaluateAtOmega (shunt.num, powers);
        const auto dp = evaluateAtOmega (shunt.den, powers);

        // H = Zp / (Zs + Zp) = Np Ds / (Ns Dp + Np Ds); the products span many decades,
        // so they are formed in extended precision.
        using Extended = long double;
        const auto numReal = Extended (np.real) * ds.real - Extended (np.imag) * ds.imag;
        const auto numImag = Extended (np.real) * ds.imag + Extended (np.imag) * ds.real;
        const auto denReal = numReal + Extended (ns.real) * dp.real - Extended (ns.imag) * dp.imag;
        const auto denImag = numImag + Extended (ns.real) * dp.imag + Extended (ns.imag) * dp.real;

        // Only the squared ratio is narrowed to float. Its square root is the divider's gain.
        const auto squared = static_cast<float> ((numReal * numReal + numImag * numImag) / (denReal * denReal + denImag * denImag));

        // Multiplies into the existing curve instead of replacing it, so this gain stacks on
        // whatever magnitude already held.
        magnitude[i] *= std::sqrt (squared) * makeUpGain;
    }
}
