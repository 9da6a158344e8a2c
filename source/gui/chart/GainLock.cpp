/*
 * Works out how far each channel's gain of a locked band may move. Gains map to steps of the
 * shared gain table, the distance of the two steps sets each control's limits, apply hands those
 * limits to both targets, and limitMove clamps every later move against them.
 */
#include "gui/chart/GainLock.h"

#include "parameters/ParamData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gain_lock
{
namespace
{
    float tableGainDb (int step) noexcept
    {
        // The table holds tenths of a dB, so an entry is divided by 10 to give dB.
        return static_cast<float> (ParamData::eq_GainArray[static_cast<size_t> (step)] / 10.0);
    }
} // namespace

int stepIndexOf (float gainDb) noexcept
{
    // The tenths are formed in single precision, where 0.05 dB gives exactly
    // 0.5 and 0.15 dB exactly 1.5 (in double precision the float's error
    // lifts them above the halves). nearbyint rounds halves to the even
    // neighbour in the default rounding mode.
    const float tenthsUnrounded = gainDb * 10.0f;
    const auto tenths = static_cast<double> (std::nearbyint (tenthsUnrounded));
    const auto& table = ParamData::eq_GainArray;
    // lower_bound needs the table in ascending order; it finds the first entry at or above the
    // rounded tenths.
    const auto firstNotBelow = std::lower_bound (table.begin(), table.end(), tenths,
                                                 [] (int entry, double value) { return entry < value; });

    if (firstNotBelow == table.end())
        return highestStep;

    const auto index = static_cast<int> (firstNotBelow - table.begin());

    if (index == 0)
        return 0;

    const auto distanceAbove = *firstNotBelow - tenths;
    const auto distanceBelow = tenths - *(firstNotBelow - 1);
    // On equal distances the higher entry wins: with neighbours of 10 and 20 tenths, 15 gives the
    // index of 20.
    return distanceBelow < distanceAbove ? index - 1 : index;
}

juce::Range<float> fullRangeOf (const Control& control) noexcept
{
    const auto start = static_cast<float> (control.rangeStart);
    return { start, std::max (start, static_cast<float> (control.rangeEnd)) };
}

Limits limitsFor (const Control& a, const Control& b, bool locked) noexcept
{
    if (! locked)
        return { fullRangeOf (a), fullRangeOf (b) };

    const auto stepA = stepIndexOf (a.gainDb);
    const auto stepB = stepIndexOf (b.gainDb);
    const auto aIsLower = stepA <= stepB;
    const auto& lower = aIsLower ? a : b;
    const auto& upper = aIsLower ? b : a;
    // Example: steps 100 and 130 give k = 30, so the lower control may rise to step 220 and the
    // upper one fall to step 30; the cap at 250 keeps both indices inside the table.
    const auto k = std::min (std::abs (stepA - stepB), highestStep);

    const auto lowerStart = static_cast<float> (lower.rangeStart);
    const juce::Range<float> lowerLimits { lowerStart, std::max (lowerStart, tableGainDb (highestStep - k)) };

    const auto upperFloor = tableGainDb (k);
    // The max keeps each range from inverting when the table limit lies past the control's own
    // end.
    const juce::Range<float> upperLimits { upperFloor, std::max (static_cast<float> (upper.rangeEnd), upperFloor) };

    return aIsLower ? Limits { lowerLimits, upperLimits } : Limits { upperLimits, lowerLimits };
}

double limitMove (juce::Range<float> allowed, double from, double to) noexcept
{
    const auto start = static_cast<double> (allowed.getStart());
    const auto end = static_cast<double> (allowed.getEnd());
    // Example: allowed from -3 to 5 and from 7: a move to 9 stops at 7, a move to 6 goes to 6.
    return juce::jlimit (std::min (start, from), std::max (end, from), to);
}

void apply (Target* a, Target* b, bool locked)
{
    if (a == nullptr || b == nullptr)
        return;

    const auto limits = limitsFor (a->getGainLockControl(), b->getGainLockControl(), locked);
    a->setAllowedGainRange (limits.a);
    b->setAllowedGainRange (limits.b);
}
} // namespace gain_lock
