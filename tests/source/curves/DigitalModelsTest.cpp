// Switch snapping, resistor laws and the shapes of the high-pass, low-pass,
// bell and shelf models, plus the decibel conversion.

#include "CurveTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using curve_test::levelInDb;
using curve_test::levelsInDb;
using curve_test::omegaOf;

//==========================================================================
struct SnapCase
{
    float hz;
    // Switch position that getStepIndex must report.
    int expectedStep;
};

class HpfSnapping : public ::testing::TestWithParam<SnapCase>
{
};

TEST_P (HpfSnapping, SelectsTheNearestSwitchPosition)
{
    HpfStructCPP hpf;
    // The first call moves away from the constructor's step, so the assertion sees the step chosen
    // by the second call.
    hpf.setFrequency (120.0f); // start away from every case below
    hpf.setFrequency (GetParam().hz);

    EXPECT_EQ (hpf.getStepIndex(), GetParam().expectedStep);
    // getFrequency returns the request as given, while getStepIndex holds the snapped switch
    // position.
    EXPECT_EQ (hpf.getFrequency(), GetParam().hz) << "the requested value is kept unsnapped";
}

// As these cases show, the request is first rounded to a whole key, with halves going to the even
// number. Then the nearest table entry is chosen, with ties going to the higher step. 124.9 rounds
// to 125, midway between 120 and 130, giving step 27; 124.4 rounds to 124, nearer 120, giving step
// 26. Values below the table take step 0, values above it step 38.
INSTANTIATE_TEST_SUITE_P (Cases, HpfSnapping,
                          ::testing::Values (SnapCase { 10.0f, 0 }, // first entry
                                             SnapCase { 9.4f, 0 },  // below the table
                                             SnapCase { -5.0f, 0 },
                                             SnapCase { 1.0e6f, 38 }, // above the table: 240 Hz
                                             SnapCase { 240.0f, 38 },
                                             SnapCase { 11.0f, 1 },     // tie between 10 and 12: the higher step
                                             SnapCase { 10.5f, 0 },     // key 10, halves to even
                                             SnapCase { 11.5f, 1 },     // key 12
                                             SnapCase { 13.0f, 1 },     // nearer 12 than 15
                                             SnapCase { 14.0f, 2 },     // nearer 15 than 12
                                             SnapCase { 125.0f, 27 },   // tie between 120 and 130
                                             SnapCase { 124.9f, 27 },   // key 125, a tie too
                                             SnapCase { 124.4f, 26 },   // key 124
                                             SnapCase { 235.0f, 38 })); // tie between 230 and 240

class LpfSnapping : public ::testing::TestWithParam<SnapCase>
{
};

TEST_P (LpfSnapping, SelectsTheNearestSwitchPosition)
{
    LpfStructCPP lpf;
    lpf.setFrequency (9000.0f);
    lpf.setFrequency (GetParam().hz);

    EXPECT_EQ (lpf.getStepIndex(), GetParam().expectedStep);
}

// Low-pass keys are in kHz and rounded the same way. 37500 Hz gives 37.5, which goes to the even
// 38, the last step 30; 37499 gives 37 and step 29.
INSTANTIATE_TEST_SUITE_P (Cases, LpfSnapping,
                          ::testing::Values (SnapCase { 22000.0f, 20 }, // k 22, tie between 21 and 23: 23 kHz
                                             SnapCase { 37499.0f, 29 }, // k 37
                                             SnapCase { 37500.0f, 30 }, // k 38 (37.5 to even)
                                             SnapCase { 22500.0f, 20 }, // k 22 (22.5 to even), a tie again
                                             SnapCase { 21600.0f, 20 }, // k 22
                                             SnapCase { 21400.0f, 19 }, // k 21
                                             SnapCase { 24000.0f, 21 }, // tie between 23 and 25
                                             SnapCase { 20000.0f, 18 },
                                             SnapCase { 0.0f, 0 },
                                             SnapCase { 1.0e9f, 30 }));

TEST (SwitchSnapping, RepeatedStepReportsNoChangeAndKeepsCoefficients)
{
    HpfStructCPP hpf;
    // setFrequency returns true only when the switch step changes.
    EXPECT_FALSE (hpf.setFrequency (10.0f)) << "the constructor already snapped 10 Hz";
    EXPECT_TRUE (hpf.setFrequency (60.0f));

    const auto a1 = hpf.getA1(), a0 = hpf.getA0();
    // 61 Hz snaps to the same step as 60, so the call returns false and leaves the coefficients
    // alone while still storing the new request.
    EXPECT_FALSE (hpf.setFrequency (61.0f));
    EXPECT_EQ (hpf.getFrequency(), 61.0f);
    EXPECT_EQ (hpf.getA1(), a1);
    EXPECT_EQ (hpf.getA0(), a0);

    LpfStructCPP lpf;
    EXPECT_FALSE (lpf.setFrequency (20000.0f)) << "20 kHz is the default step";
    EXPECT_TRUE (lpf.setFrequency (5000.0f));

    const auto lpfA1 = lpf.getA1(), lpfA0 = lpf.getA0();
    // Likewise, 5400 Hz stays on the step chosen for 5000 Hz.
    EXPECT_FALSE (lpf.setFrequency (5400.0f));
    EXPECT_EQ (lpf.getFrequency(), 5400.0f);
    EXPECT_EQ (lpf.getA1(), lpfA1);
    EXPECT_EQ (lpf.getA0(), lpfA0);
}

//==========================================================================
// The two resistors of the high-pass section, recovered from its coefficients.
struct HpfResistorCase
{
    float hz;
    bool resonant;
    float resonance;
    // Resonance steps that getResonanceSteps must report.
    int expectedSteps;
    // Expected ohms. Non-resonant rows have r2 = r1 − 530, e.g. 40921.875 − 530 = 40391.875.
    // Resonant rows have r2 = 470 plus 156.25 per resonance step.
    double r1;
    double r2;
};

class HpfResistors : public ::testing::TestWithParam<HpfResistorCase>
{
};

TEST_P (HpfResistors, FollowTheSwitchAndTheResonancePot)
{
    const auto& c = GetParam();
    HpfStructCPP hpf;
    hpf.setFrequency (c.hz);
    hpf.setEngageResonant (c.resonant);
    hpf.setResonance (c.resonance);

    constexpr double capacitance = 1.0e-6;
    EXPECT_EQ (hpf.getResonanceSteps(), c.expectedSteps);
    // The coefficients are A1 = 2/(r1·C) and A0 = 1/(r1·r2·C²) with C = 1 µF, so both resistors
    // follow from them. The tolerance is relative, 2 parts per million.
    EXPECT_NEAR (hpf.getA1(), 2.0 / (c.r1 * capacitance), 2.0e-6 * hpf.getA1());
    EXPECT_NEAR (hpf.getA0(), 1.0 / (c.r1 * c.r2 * capacitance * capacitance), 2.0e-6 * hpf.getA0());
}

INSTANTIATE_TEST_SUITE_P (Cases, HpfResistors,
                          ::testing::Values (HpfResistorCase { 10.0f, false, 0.0f, 111, 40921.875, 40391.875 },
                                             HpfResistorCase { 240.0f, false, 0.0f, 100, 1156.25, 626.25 },
                                             HpfResistorCase { 60.0f, false, 100.0f, 0, 5531.25, 5001.25 },
                                             HpfResistorCase { 10.0f, true, 100.0f, 11, 40921.875, 470.0 + 11 * 156.25 },
                                             HpfResistorCase { 40.0f, true, 100.0f, 1, 8421.875, 470.0 + 156.25 },
                                             HpfResistorCase { 45.0f, true, 100.0f, 0, 7484.375, 470.0 },
                                             HpfResistorCase { 45.0f, true, 40.0f, 60, 7484.375, 470.0 + 60 * 156.25 },
                                             HpfResistorCase { 45.0f, true, 50.5f, 50, 7484.375, 470.0 + 50 * 156.25 },
                                             HpfResistorCase { 45.0f, true, 51.5f, 48, 7484.375, 470.0 + 48 * 156.25 }));

// The constructor's step 0 at 10 Hz matches the first resistor row: A1 = 2/(40921.875·1e-6) ≈
// 48.87 and A0 = 1/(40921.875·40391.875·1e-12) ≈ 605.0.
TEST (HpfModel, DefaultsMatchTheLowestStep)
{
    HpfStructCPP hpf;
    EXPECT_EQ (hpf.getStepIndex(), 0);
    EXPECT_EQ (hpf.getPotComplement(), 511.0f);
    EXPECT_EQ (hpf.getResonanceSteps(), 111);
    EXPECT_NEAR (hpf.getA1(), 48.87, 0.01);
    EXPECT_NEAR (hpf.getA0(), 605.0, 0.1);
}

TEST (HpfModel, SettersReportOnlyRealChanges)
{
    HpfStructCPP hpf;
    hpf.setFrequency (100.0f);

    EXPECT_FALSE (hpf.setEngageResonant (false));
    // Setters return whether the effective state changed. 0.4 rounds to the current resonance of
    // 0, so the call returns false, yet getResonance keeps 0.4.
    EXPECT_FALSE (hpf.setResonance (0.4f)) << "rounds to 0, the current resonance";
    EXPECT_EQ (hpf.getResonance(), 0.4f);

    const auto plainA0 = hpf.getA0();
    EXPECT_TRUE (hpf.setResonance (30.0f));
    // The new resonance is stored and reported as a change, but reaches A0 only once resonant mode
    // is engaged. Disengaging brings back the exact plain A0.
    EXPECT_EQ (hpf.getA0(), plainA0) << "the pot only acts in resonant mode";
    EXPECT_TRUE (hpf.setEngageResonant (true));
    EXPECT_NE (hpf.getA0(), plainA0);
    EXPECT_FALSE (hpf.setEngageResonant (true));
    EXPECT_TRUE (hpf.setEngageResonant (false));
    EXPECT_EQ (hpf.getA0(), plainA0);
}

TEST (HpfModel, SteeperSlopeDoublesTheAttenuationEverywhere)
{
    const auto omegas = curve_test::chartOmegas();

    for (auto hz : { 10.0f, 50.0f, 240.0f })
    {
        for (auto resonance : { -1.0f, 0.0f, 100.0f })
        {
            HpfStructCPP hpf;
            hpf.setFrequency (hz);
            // A negative entry selects non-resonant mode and sets the pot to 0.
            hpf.setEngageResonant (resonance >= 0.0f);
            hpf.setResonance (std::max (resonance, 0.0f));

            const auto single = levelsInDb (hpf, omegas);
            // Slope mode 1 must double every level in dB, as a second identical section squaring
            // the magnitude would.
            hpf.setSlopeMode (1);
            const auto twice = levelsInDb (hpf, omegas);

            for (size_t i = 0; i < omegas.size(); ++i)
                ASSERT_NEAR (twice[i], 2.0f * single[i], 1.0e-4f + 2.0e-6f * std::abs (single[i]))
                    << hz << " Hz, resonance " << resonance << ", pixel " << i;
        }
    }
}

//==========================================================================
struct LpfCornerCase
{
    float hz;
    int step;
    // Resistance of the switch's ladder at that step.
    double ladderOhms;
};

class LpfResistors : public ::testing::TestWithParam<LpfCornerCase>
{
};

TEST_P (LpfResistors, PlaceBothPolesAtOneOverRC)
{
    LpfStructCPP lpf;
    lpf.setFrequency (GetParam().hz);

    // With C = 3.9 nF both poles sit at w0 = 1/(R·C), so A0 = w0² and A1 = 2·w0. For 14775 Ω, w0 ≈
    // 17354 rad/s, about 2.76 kHz.
    const auto w0 = 1.0 / (GetParam().ladderOhms * 3.9e-9);
    EXPECT_EQ (lpf.getStepIndex(), GetParam().step);
    EXPECT_NEAR (lpf.getA0(), w0 * w0, 2.0e-6 * w0 * w0);
    EXPECT_NEAR (lpf.getA1(), 2.0 * w0, 2.0e-6 * w0);
}

INSTANTIATE_TEST_SUITE_P (Cases, LpfResistors,
                          ::testing::Values (LpfCornerCase { 2000.0f, 0, 14775.0 },    // about 2.76 kHz
                                             LpfCornerCase { 20000.0f, 18, 2140.0 },   // about 19.1 kHz
                                             LpfCornerCase { 38000.0f, 30, 1000.0 })); // about 40.8 kHz

//==========================================================================
TEST (DigitalBandDefaults, ComeFromTheRecomputeRules)
{
    // The default bell has w0² = (2π·1000)² and A1 = B1 = w0/1.6, i.e. 6283.19/1.6 ≈ 3926.99, at
    // unity amplitude.
    ParametricEqStructCPP bell;
    EXPECT_NEAR (bell.getB1(), 3926.991f, 1.0e-3f);
    EXPECT_NEAR (bell.getA1(), 3926.991f, 1.0e-3f);
    EXPECT_NEAR (bell.getW0Squared(), 3.947842e7f, 10.0f);
    EXPECT_EQ (bell.getAmplitude(), 1.0f);

    // The default low shelf has B1 = 2π·100/0.707 and A0 = (2π·100)² ≈ 394784, with equal
    // numerator and denominator terms.
    LoShelfStructCPP loShelf;
    EXPECT_NEAR (loShelf.getB1(), 6.2831855f * 100.0f / 0.707f, 1.0e-3f);
    EXPECT_NEAR (loShelf.getA0(), 394784.18f, 0.1f);
    EXPECT_EQ (loShelf.getA1(), loShelf.getB1());
    EXPECT_EQ (loShelf.getA0(), loShelf.getB0());

    // The default high shelf sits at 20 kHz: w0 = 2π·20000 ≈ 125664, w0² ≈ 1.579e10 and B1 =
    // w0/0.707 ≈ 177742.
    HiShelfStructCPP hiShelf;
    EXPECT_NEAR (hiShelf.getB1(), 177742.16f, 0.05f);
    EXPECT_NEAR (hiShelf.getW0Squared(), 1.5791368e10f, 2.0e3f);
    EXPECT_EQ (hiShelf.getShelfAmplitude(), 1.0f);
    EXPECT_EQ (hiShelf.getQ(), 0.707f);
}

struct BandCase
{
    float hz;
    float gain;
    // Only the bell uses it; the shelf setters take no Q and keep 0.707.
    float q;
};

class BellShape : public ::testing::TestWithParam<BandCase>
{
};

TEST_P (BellShape, ReachesItsGainAtTheCentreAndIsSymmetric)
{
    const auto& c = GetParam();
    ParametricEqStructCPP boost, cut;
    setParametricEqValues (&boost, c.hz, c.gain, c.q);
    setParametricEqValues (&cut, c.hz, -c.gain, c.q);

    const auto w0 = omegaOf (c.hz);
    // At w0 the bell reaches its full gain in dB.
    EXPECT_NEAR (levelInDb (boost, w0), c.gain, 1.0e-3f);

    for (auto ratio : { 1.1f, 1.5f, 2.0f, 4.0f, 10.0f, 40.0f })
    {
        const auto above = levelInDb (boost, w0 * ratio);
        // Levels at w0·r and w0/r match, and a cut of the same size is the exact negative of the
        // boost.
        EXPECT_NEAR (levelInDb (boost, w0 / ratio), above, 1.0e-3f) << "geometric symmetry at x" << ratio;
        EXPECT_NEAR (levelInDb (cut, w0 * ratio), -above, 1.0e-3f) << "a cut mirrors the boost";
        // No point off centre exceeds the centre gain.
        EXPECT_LT (std::abs (above), std::abs (c.gain) + 1.0e-3f);
    }

    EXPECT_NEAR (levelInDb (boost, 0.0f), 0.0f, 1.0e-4f) << "unity at DC";
}

INSTANTIATE_TEST_SUITE_P (Cases, BellShape,
                          ::testing::Values (BandCase { 1000.0f, 6.0f, 1.6f },
                                             BandCase { 50.0f, 15.0f, 0.1f },
                                             BandCase { 12000.0f, -9.5f, 10.0f },
                                             BandCase { 300.0f, 0.5f, 0.7f }));

class ShelfShape : public ::testing::TestWithParam<BandCase>
{
};

TEST_P (ShelfShape, HalfTheGainAtTheCornerAndTheFullGainBeyondIt)
{
    const auto& c = GetParam();
    LoShelfStructCPP lo;
    HiShelfStructCPP hi;
    setLoShelfValues (&lo, c.hz, c.gain);
    setHiShelfValues (&hi, c.hz, c.gain);

    const auto w0 = omegaOf (c.hz);
    // At the corner both shelves give half the gain in dB, e.g. 6 dB for a 12 dB shelf.
    EXPECT_NEAR (levelInDb (lo, w0), c.gain / 2.0f, 1.0e-3f);
    EXPECT_NEAR (levelInDb (hi, w0), c.gain / 2.0f, 1.0e-3f);

    // The low shelf reaches its full gain toward DC and 0 dB three decades above the corner; the
    // high shelf mirrors this.
    EXPECT_NEAR (levelInDb (lo, 0.0f), c.gain, 1.0e-3f);
    EXPECT_NEAR (levelInDb (lo, w0 / 1000.0f), c.gain, 1.0e-2f);
    EXPECT_NEAR (levelInDb (lo, w0 * 1000.0f), 0.0f, 1.0e-2f);

    EXPECT_NEAR (levelInDb (hi, 0.0f), 0.0f, 1.0e-3f);
    EXPECT_NEAR (levelInDb (hi, w0 / 1000.0f), 0.0f, 1.0e-2f);
    EXPECT_NEAR (levelInDb (hi, w0 * 1000.0f), c.gain, 1.0e-2f);

    // Setting a shelf leaves Q at 0.707, and the high shelf's shelf amplitude matches its
    // amplitude.
    EXPECT_EQ (lo.getQ(), 0.707f);
    EXPECT_EQ (hi.getShelfAmplitude(), hi.getAmplitude());
}

INSTANTIATE_TEST_SUITE_P (Cases, ShelfShape,
                          ::testing::Values (BandCase { 100.0f, 12.0f, 0.707f },
                                             BandCase { 100.0f, -12.0f, 0.707f },
                                             BandCase { 35.0f, 3.0f, 0.707f },
                                             BandCase { 8000.0f, 15.0f, 0.707f },
                                             BandCase { 20000.0f, -7.5f, 0.707f }));

TEST (DigitalBands, ZeroGainIsFlatAcrossTheChart)
{
    ParametricEqStructCPP bell;
    LoShelfStructCPP lo;
    HiShelfStructCPP hi;
    setParametricEqValues (&bell, 3000.0f, 0.0f, 4.0f);
    setLoShelfValues (&lo, 200.0f, 0.0f);
    setHiShelfValues (&hi, 6000.0f, 0.0f);

    const auto omegas = curve_test::chartOmegas();

    // The casts give the initializer list a single element type, the common base.
    for (const FilterStructCpp* model : { (FilterStructCpp*) &bell, (FilterStructCpp*) &lo, (FilterStructCpp*) &hi })
        for (auto level : levelsInDb (*model, omegas))
            ASSERT_NEAR (level, 0.0f, 1.0e-5f);
}

//==========================================================================
TEST (DecibelConversion, MapsSilenceAndNonNumbersFarBelowTheChart)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    float values[] = { 0.0f, -0.0f, nan, -1.0f, 1.0f, 10.0f, 0.1f, 1.0e-30f };
    // Zero, negative zero, NaN and negative magnitudes all map to -10000 dB. Other values map to
    // 20·log10, so 1e-30 gives -600.
    const float expected[] = { -10000.0f, -10000.0f, -10000.0f, -10000.0f, 0.0f, 20.0f, -20.0f, -600.0f };

    // This overload takes a raw array and its count.
    convertMagnitudesToDecibels (values, 8);

    // The tolerance is relative plus 1e-4 absolute, so -10000 may be off by about 1.
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (values[i], expected[i], 1.0e-4f * (1.0f + std::abs (expected[i]))) << "value " << i;
}

TEST (DecibelConversion, NonPositiveCountTouchesNothing)
{
    float value = 0.0f;
    FilterGraphData data { 0, 0, -3, &value, nullptr };

    // A count of -3 must leave the value at 0, which conversion would otherwise turn into -10000.
    convertMagnitudesToDecibels (data);

    EXPECT_EQ (value, 0.0f);
}
} // namespace
