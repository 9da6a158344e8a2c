#pragma once

#include <juce_core/juce_core.h>

/**
    The gain lock of a linked EQ band: while the lock is on, the two channels'
    gains of the band keep their distance in steps of the band's gain table, so
    each may only move as far as the other can follow.

    The same rule limits the two gain handles on the chart and the two gain
    sliders of the band controls. Pure functions, any thread.
*/
namespace gain_lock
{
/** One channel's gain control of the band: its current gain and its full range, in dB. */
struct Control
{
    float gainDb = 0.0f;
    double rangeStart = -15.0;
    double rangeEnd = 15.0;
};

/** The allowed gain range of each control, in dB. */
struct Limits
{
    juce::Range<float> a, b;
};

/** The number of entries of the gain table minus one: the highest step index. */
constexpr int highestStep = 250;

/** The step of the gain table nearest to a gain in dB. The gain is first rounded
    to tenths of a dB, multiplied in single precision (so 0.05 dB gives 0 and
    0.15 dB gives 2: halves to the even neighbour); between two entries at
    equal distance the higher one wins; below the table gives 0, above it 250. */
int stepIndexOf (float gainDb) noexcept;

/** The control's full range as allowed limits: (start, the larger of start and end). */
juce::Range<float> fullRangeOf (const Control& control) noexcept;

/** The limits of the two controls `a` (left or mid) and `b` (right or side).

    Unlocked, each control may use its full range. Locked, with k the distance
    of their steps (the lower-stepped control, `a` on equal steps, being the
    lower one): the lower control may rise to step 250 - k and the upper one
    fall to step k, so that both can always move by the same number of steps. */
Limits limitsFor (const Control& a, const Control& b, bool locked) noexcept;

/** Where a control of a locked gain stops when it is moved from `from` to `to`:
    inside `allowed`, where the value it moves from counts as inside. A gain
    that something else (undo, a snapshot, a preset, the host) put outside the
    limits may thus move back towards them, but never further out, and it
    never jumps to a limit. The chart's gain handle and read-out and the band
    controls' gain slider all move by this rule, so they agree. */
double limitMove (juce::Range<float> allowed, double from, double to) noexcept;

/** A gain control that takes part in the lock: a band's gain handle on the
    chart, or its gain slider in the band controls. */
class Target
{
public:
    virtual ~Target() = default;

    /** The current gain and the full range of the band's gain parameter. */
    virtual Control getGainLockControl() const = 0;

    /** The range the control may now move the gain in. */
    virtual void setAllowedGainRange (juce::Range<float> allowed) = 0;
};

/** Sets (locked) or clears (unlocked) the lock between the two channels' controls
    of one band; nothing when either is missing. The limits are worked out from
    the gains of the moment: call it when the lock or the mode changes. */
void apply (Target* a, Target* b, bool locked);
} // namespace gain_lock
