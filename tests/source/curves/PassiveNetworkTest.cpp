// The passive section's impedance network: its structure, the component laws
// behind each knob and frequency switch, and its flat response at rest.

#include "CurveTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

/** The network as its owner holds it, to release it as an owner does. */
struct PultecStructCPP::TestAccess
{
    // Hands the test the same pointer the model's owner frees, so freePultec can be called on it
    // from outside the class.
    static PultecElement* elements (PultecStructCPP& model) { return model.elements; }
};

namespace
{
using curve_test::levelsInDb;

// The value a leaf holds: resistance, capacitance or inductance.
float componentValue (const PultecElement& e)
{
    // Each leaf keeps its value as one coefficient of its num/den polynomials, and the slot
    // depends on the kind; any other kind gives NaN, which makes every EXPECT_NEAR on it fail.
    switch (e.kind)
    {
    case PultecElement::resistor:
        return e.num[0];
    case PultecElement::capacitor:
        return e.den[1];
    case PultecElement::inductor:
        return e.num[1];
    default:
        return std::nanf ("");
    }
}

// Checks the wiring of the network without evaluating it: the kind of each element, the polynomial
// sizes of the combined elements, and the links between them.
TEST (PassiveNetwork, IsBuiltWithTheExpectedShape)
{
    PultecStructCPP model;
    const auto* e = model.getElements();

    // Holds 32 kinds and `sizes` holds 16 pairs for elements 16 to 31, so both arrays assume
    // numElements is 32.
    const int kinds[] = { 1, 1, 2, 3, 1, 1, 1, 1, 1, 2, 1, 2, 1, 2, 1, 1,
                          4, 4, 4, 5, 4, 4, 5, 4, 5, 4, 5, 6, 6, 6, 4, 4 };
    const int sizes[][2] = { { 3, 2 }, { 1, 1 }, { 3, 2 }, { 3, 3 }, { 3, 3 }, { 2, 2 }, { 2, 2 }, { 2, 2 }, { 1, 2 }, { 2, 2 }, { 1, 2 }, { 3, 3 }, { 3, 3 }, { 3, 3 }, { 5, 5 }, { 4, 4 } };

    for (int i = 0; i < PultecStructCPP::numElements; ++i)
        EXPECT_EQ (e[i].kind, kinds[i]) << "element " << i;

    // Only elements from index 16 upward have their sizes checked, so `sizes` is indexed from i -
    // 16.
    for (int i = 16; i < PultecStructCPP::numElements; ++i)
    {
        EXPECT_EQ (e[i].numSize, sizes[i - 16][0]) << "element " << i;
        EXPECT_EQ (e[i].denSize, sizes[i - 16][1]) << "element " << i;
    }

    // The corners of the delta feed all three star arms; the arms feed the divider.
    for (int corner : { 15, 23, 25 })
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (e[corner].dependants[k], &e[27 + k]) << "corner " << corner;

    EXPECT_EQ (e[27].dependants[0], &e[30]);
    // Element 28 has no dependant in its first slot, unlike the other two star arms.
    EXPECT_EQ (e[28].dependants[0], nullptr);
    EXPECT_EQ (e[29].dependants[0], &e[31]);
    EXPECT_EQ (e[20].dependants[0], &e[30]);
    EXPECT_EQ (e[26].dependants[0], &e[31]);
    // The first star arm reads the first delta corner through its third operand slot.
    EXPECT_EQ (e[27].operands[2], &e[15]);
}

//==========================================================================
struct ComponentCase
{
    const char* what;
    // Applies a single setter call to a fresh model, so no case sees another case's settings.
    std::function<void (PultecStructCPP&)> set;
    int element;
    double expected;
    // Scaled by `expected` at the check. For example, 32.63e-9 with asPrinted gives an absolute
    // tolerance of about 1.6e-11.
    double relativeTolerance;
};

class PassiveComponents : public ::testing::TestWithParam<ComponentCase>
{
};

TEST_P (PassiveComponents, FollowTheirLaws)
{
    const auto& c = GetParam();
    PultecStructCPP model;
    c.set (model);

    // The tolerance is relative: `expected` times `relativeTolerance`.
    EXPECT_NEAR (componentValue (model.getElements()[c.element]), c.expected, c.expected * c.relativeTolerance) << c.what;
}

// Several cases below bear out rules of the setters. The hi cut frequency is clamped: 3 kHz gives
// the 5 kHz value and 30 kHz gives the 20 kHz value. The lo boost pot is linear up to 7.9, where 5
// gives 50 * 78 + 1 = 3901, and it follows a taper from 8 on. The lo cut pot uses 780 per step,
// ten times the lo boost step.
constexpr double exact = 1.0e-6;
constexpr double asPrinted = 5.0e-4; // values quoted to three or four digits

// clang-format off
    INSTANTIATE_TEST_SUITE_P (Laws, PassiveComponents, ::testing::Values (
        ComponentCase { "lo cut C at 20 Hz",     [] (auto& m) { m.setLoFreq (20.0f); },  11, 32.63e-9, asPrinted },
        ComponentCase { "lo boost C at 20 Hz",   [] (auto& m) { m.setLoFreq (20.0f); },  13, 590.0e-9, asPrinted },
        ComponentCase { "lo cut C at 30 Hz",     [] (auto& m) { m.setLoFreq (30.0f); },  11, 21.77e-9, asPrinted },
        ComponentCase { "lo boost C at 30 Hz",   [] (auto& m) { m.setLoFreq (30.0f); },  13, 400.0e-9, asPrinted },
        ComponentCase { "lo cut C at 60 Hz",     [] (auto& m) { m.setLoFreq (60.0f); },  11, 10.83e-9, asPrinted },
        ComponentCase { "lo boost C at 60 Hz",   [] (auto& m) { m.setLoFreq (60.0f); },  13, 190.0e-9, asPrinted },
        ComponentCase { "lo cut C at 100 Hz",    [] (auto& m) { m.setLoFreq (100.0f); }, 11, 6.51e-9, asPrinted },
        ComponentCase { "lo boost C at 100 Hz",  [] (auto& m) { m.setLoFreq (100.0f); }, 13, 120.0e-9, asPrinted },
        ComponentCase { "hi boost C at 3 kHz",   [] (auto& m) { m.setHiBoostFreq (3000.0f); },  2, 15.0e-9, 1.0e-3 },
        ComponentCase { "hi boost L at 3 kHz",   [] (auto& m) { m.setHiBoostFreq (3000.0f); },  3, 0.1825, asPrinted },
        ComponentCase { "hi boost C at 10 kHz",  [] (auto& m) { m.setHiBoostFreq (10000.0f); }, 2, 2.858e-9, asPrinted },
        ComponentCase { "hi boost L at 10 kHz",  [] (auto& m) { m.setHiBoostFreq (10000.0f); }, 3, 0.0901, asPrinted },
        ComponentCase { "hi cut C at 5 kHz",     [] (auto& m) { m.setHiCutFreq (5000.0f); },  9, 103.65e-9, asPrinted },
        ComponentCase { "hi cut C at 20 kHz",    [] (auto& m) { m.setHiCutFreq (20000.0f); }, 9, 25.84e-9, asPrinted },
        ComponentCase { "hi cut C below range",  [] (auto& m) { m.setHiCutFreq (3000.0f); },  9, 103.65e-9, asPrinted },
        ComponentCase { "hi cut C above range",  [] (auto& m) { m.setHiCutFreq (30000.0f); }, 9, 25.84e-9, asPrinted },
        ComponentCase { "hi boost pot lower, 10", [] (auto& m) { m.setHiBoostGain (10.0f); }, 1, 19891.0, exact },
        ComponentCase { "hi boost pot upper, 10", [] (auto& m) { m.setHiBoostGain (10.0f); }, 0, 111.0, 1.0e-4 },
        ComponentCase { "hi boost pot lower, 2.5", [] (auto& m) { m.setHiBoostGain (2.5f); }, 1, 4973.5, exact },
        ComponentCase { "bandwidth pot, 10",     [] (auto& m) { m.setHiBoostQFac (10.0f); }, 4, 13027.0, exact },
        ComponentCase { "hi cut pot upper, 10",  [] (auto& m) { m.setHiCutGain (10.0f); }, 6, 1.0, exact },
        ComponentCase { "hi cut pot lower, 10",  [] (auto& m) { m.setHiCutGain (10.0f); }, 7, 2107.0, exact },
        ComponentCase { "hi cut pot upper, 5",   [] (auto& m) { m.setHiCutGain (5.0f); }, 6, 1054.0, exact },
        ComponentCase { "lo boost pot, 5 (linear)",   [] (auto& m) { m.setLoBoostGain (5.0f); },  14, 3901.0, exact },
        ComponentCase { "lo boost pot, 7.9 (linear)", [] (auto& m) { m.setLoBoostGain (7.9f); },  14, 79.0 * 78.0 + 1.0, 1.0e-5 },
        ComponentCase { "lo boost pot, 8 (taper)",    [] (auto& m) { m.setLoBoostGain (8.0f); },  14, 84.2208 * 78.0 + 1.0, 1.0e-4 },
        ComponentCase { "lo boost pot, 10 (taper)",   [] (auto& m) { m.setLoBoostGain (10.0f); }, 14, 19969.0, 1.0e-4 },
        ComponentCase { "lo cut pot, 8 (taper)",      [] (auto& m) { m.setLoCutGain (8.0f); },    10, 84.2208 * 780.0 + 1.0, 1.0e-4 },
        ComponentCase { "lo cut pot, 10 (taper)",     [] (auto& m) { m.setLoCutGain (10.0f); },   10, 199681.0, 1.0e-4 }));
// clang-format on

TEST (PassiveNetwork, SettersRecordTheirArguments)
{
    PultecStructCPP model;
    // The argument order follows the getters below: lo freq, lo boost, lo cut, hi boost freq, hi
    // boost gain, hi boost Q, hi cut freq, hi cut gain.
    curve_test::setPassive (model, { 60.0f, 5.0f, 3.0f, 8000.0f, 7.0f, 4.0f, 3000.0f, 6.0f });

    EXPECT_EQ (model.getLoFreq(), 60.0f);
    // The getters return the stored values, so a knob position of 5 reads back as 50.
    EXPECT_EQ (model.getLoBoostGain(), 50.0f) << "knob positions are kept times 10";
    EXPECT_EQ (model.getLoCutGain(), 30.0f);
    EXPECT_EQ (model.getHiBoostFreq(), 8000.0f);
    EXPECT_EQ (model.getHiBoostGain(), 70.0f);
    EXPECT_EQ (model.getHiBoostQFac(), 40.0f);
    EXPECT_EQ (model.getHiCutFreq(), 3000.0f);
    EXPECT_EQ (model.getHiCutGain(), 60.0f);
}

//==========================================================================
struct FrequencySet
{
    // The three frequency switches of a case. The gains stay at zero.
    float lo, hiBoost, hiCut;
};

class PassiveAtRest : public ::testing::TestWithParam<FrequencySet>
{
};

TEST_P (PassiveAtRest, IsFlatAcrossTheChart)
{
    PultecStructCPP model;
    const auto& f = GetParam();
    // Every gain and the Q are zero here, so only the frequency switches vary between cases.
    curve_test::setPassive (model, { f.lo, 0.0f, 0.0f, f.hiBoost, 0.0f, 0.0f, f.hiCut, 0.0f });

    // Uses ASSERT rather than EXPECT, so a case stops at the first chart point that is more than
    // 1e-3 dB away from flat.
    for (auto level : levelsInDb (model, curve_test::chartOmegas()))
        ASSERT_NEAR (level, 0.0f, 1.0e-3f);
}

// The combinations are mixed freely, including a hi boost frequency above the hi cut one, because
// at rest the frequencies must not matter.
INSTANTIATE_TEST_SUITE_P (Frequencies, PassiveAtRest,
                          ::testing::Values (FrequencySet { 20.0f, 3000.0f, 5000.0f },
                                             FrequencySet { 100.0f, 16000.0f, 20000.0f },
                                             FrequencySet { 30.0f, 5000.0f, 10000.0f },
                                             FrequencySet { 60.0f, 20000.0f, 5000.0f }));

TEST (PassiveNetwork, ConstructedModelIsFlat)
{
    // The model relies on the constructor alone, with no setter called.
    PultecStructCPP model;

    for (auto level : levelsInDb (model, curve_test::chartOmegas()))
        ASSERT_NEAR (level, 0.0f, 1.0e-3f);
}

// The two models receive the same settings, called in opposite order.
TEST (PassiveNetwork, SetterOrderDoesNotMatter)
{
    PultecStructCPP forwards, backwards;
    curve_test::setPassive (forwards, { 60.0f, 5.0f, 3.0f, 8000.0f, 7.0f, 4.0f, 10000.0f, 6.0f });

    backwards.setHiBoostFreq (8000.0f);
    backwards.setHiBoostQFac (4.0f);
    backwards.setHiBoostGain (7.0f);
    backwards.setHiCutFreq (10000.0f);
    backwards.setHiCutGain (6.0f);
    backwards.setLoFreq (60.0f);
    backwards.setLoBoostGain (5.0f);
    backwards.setLoCutGain (3.0f);

    const auto omegas = curve_test::chartOmegas (200);
    // The vectors are compared for exact equality, so every setter must give bit-identical
    // components whatever was set before it.
    EXPECT_EQ (levelsInDb (forwards, omegas), levelsInDb (backwards, omegas));
}

//==========================================================================
TEST (PassiveNetwork, FreedModelReleasesEverythingAndLeavesCurvesAlone)
{
    PultecStructCPP model;
    model.setHiBoostGain (10.0f);

    // Releases the network as an owner does, through the raw element array.
    freePultec (PultecStructCPP::TestAccess::elements (model));
    freePultec (PultecStructCPP::TestAccess::elements (model)); // owners free explicitly, then the destructor frees again

    // After the release every element must be back to empty sizes, kind 0 and no links. This is
    // what lets the second free and the destructor pass over it again.
    for (const auto& e : model.getElements())
    {
        EXPECT_EQ (e.numSize, -1);
        EXPECT_EQ (e.denSize, -1);
        EXPECT_EQ (e.kind, 0);

        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ (e.dependants[k], nullptr);
            EXPECT_EQ (e.operands[k], nullptr);
        }
    }

    model.setLoBoostGain (5.0f); // rewrites a leaf of a freed network: no effect, no harm

    auto omegas = curve_test::chartOmegas (16);
    // Starts each magnitude at 0.75, so any write made by applyToGraph would show.
    std::vector<float> magnitudes (omegas.size(), 0.75f);
    FilterGraphData data { 0, 0, 16, magnitudes.data(), omegas.data() };
    model.applyToGraph (&data);

    // A freed network must leave the graph's magnitudes untouched.
    for (auto m : magnitudes)
        EXPECT_EQ (m, 0.75f);
}

} // namespace
