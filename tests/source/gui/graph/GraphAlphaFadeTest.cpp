// The fade of one alpha that the curve nodes and the chart handles share:
// 250 ms fades up and down, restarts, the limits of a step and of the end,
// and exactly the step the curve tree's fades have always taken.

#include "gui/graph/GraphAlphaFade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace
{
/** One move of a fade: a new target (fadeTo), a frame of `ms` (step) or the end (finish). */
struct Move
{
    enum Kind
    {
        fadeTo,
        step,
        finish
    } kind;
    float value;
    float expectedAlpha;
};

struct FadeCase
{
    const char* name;
    float startAlpha;
    std::vector<Move> moves;
};

void PrintTo (const FadeCase& c, std::ostream* os)
{
    *os << c.name;
}

class AlphaFade : public ::testing::TestWithParam<FadeCase>
{
};

TEST_P (AlphaFade, FollowsItsMoves)
{
    const auto& c = GetParam();
    GraphAlphaFade fade (c.startAlpha);
    int index = 0;

    for (const auto& move : c.moves)
    {
        if (move.kind == Move::fadeTo)
            fade.fadeTo (move.value);
        else if (move.kind == Move::step)
            fade.step (move.value);
        else
            fade.finish();

        EXPECT_NEAR (fade.getAlpha(), move.expectedAlpha, 1.0e-6f) << c.name << ", move " << index++;
    }
}

// Start alpha, then (move, argument, alpha after it).
INSTANTIATE_TEST_SUITE_P (
    Table, AlphaFade,
    ::testing::Values (
        FadeCase { "in over 250 ms", 0.0f, { { Move::fadeTo, 1.0f, 0.0f }, { Move::step, 100.0f, 0.4f }, { Move::step, 150.0f, 1.0f } } },
        FadeCase { "out over 250 ms", 1.0f, { { Move::fadeTo, 0.2f, 1.0f }, { Move::step, 125.0f, 0.6f }, { Move::step, 125.0f, 0.2f } } },
        FadeCase { "a late frame stops on the target", 0.1f, { { Move::fadeTo, 0.6f, 0.1f }, { Move::step, 1.0e6f, 0.6f }, { Move::step, 20.0f, 0.6f } } },
        FadeCase { "down stops on the target", 0.55f, { { Move::fadeTo, 0.1f, 0.55f }, { Move::step, 1.0e6f, 0.1f } } },
        FadeCase { "at its target it stays", 0.4f, { { Move::fadeTo, 0.4f, 0.4f }, { Move::step, 100.0f, 0.4f } } },
        FadeCase { "a new start takes 250 ms from where it stands", 0.0f, { { Move::fadeTo, 1.0f, 0.0f }, { Move::step, 125.0f, 0.5f }, { Move::fadeTo, 1.0f, 0.5f }, { Move::step, 125.0f, 0.75f } } },
        FadeCase { "turned back half way", 0.0f, { { Move::fadeTo, 1.0f, 0.0f }, { Move::step, 125.0f, 0.5f }, { Move::fadeTo, 0.0f, 0.5f }, { Move::step, 125.0f, 0.25f } } },
        FadeCase { "a rising alpha is not below 0", -0.5f, { { Move::fadeTo, 0.4f, -0.5f }, { Move::step, 1.0f, 0.0f } } },
        FadeCase { "a falling alpha is not above 1", 1.5f, { { Move::fadeTo, 0.2f, 1.5f }, { Move::step, 1.0f, 1.0f } } },
        FadeCase { "the end puts it on the target", 0.0f, { { Move::fadeTo, 0.35f, 0.0f }, { Move::step, 10.0f, 0.014f }, { Move::finish, 0.0f, 0.35f }, { Move::step, 100.0f, 0.35f } } },
        FadeCase { "the end keeps within 0..1", 0.5f, { { Move::fadeTo, 1.5f, 0.5f }, { Move::finish, 0.0f, 1.0f }, { Move::fadeTo, -0.5f, 1.0f }, { Move::finish, 0.0f, 0.0f } } },
        FadeCase { "without a target the end is 0", 0.7f, { { Move::step, 100.0f, 0.7f }, { Move::finish, 0.0f, 0.0f } } }),
    [] (const ::testing::TestParamInfo<FadeCase>& caseInfo) {
        std::string name = caseInfo.param.name;

        for (auto& ch : name)
            if (! std::isalnum (static_cast<unsigned char> (ch)))
                ch = '_';

        return name;
    });

TEST (AlphaFadeEnd, StopsTheFade)
{
    GraphAlphaFade fade;
    fade.fadeTo (0.6f);
    EXPECT_FLOAT_EQ (fade.getRate(), 0.6f / 250.0f);
    EXPECT_FLOAT_EQ (fade.getTarget(), 0.6f);

    fade.finish();
    EXPECT_EQ (fade.getRate(), 0.0f);
    fade.step (1.0e6f);
    EXPECT_EQ (fade.getAlpha(), 0.6f);
}

/** The curve tree's fade step, as it always stood: the alpha moves by rate x
    time; moving up it is not below 0 and not above the target, moving down not
    below the target and not above 1; at rate 0 it stays. */
float referenceStep (float alpha, float rate, float target, float milliseconds)
{
    if (rate > 0.0f)
    {
        alpha += rate * milliseconds;
        return alpha < 0.0f ? 0.0f : std::min (alpha, target);
    }

    if (rate < 0.0f)
    {
        alpha += rate * milliseconds;
        return alpha < target ? target : std::min (alpha, 1.0f);
    }

    return alpha;
}

// Pictures are compared byte for byte, so the step must give the same floats,
// not nearly the same: every alpha of the curve and handle tables, every pair
// of them, frames of uneven length.
TEST (AlphaFadeStep, GivesExactlyTheCurveTreesFloats)
{
    const float alphas[] = { 0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f, 0.35f, 0.4f, 0.5f, 0.55f, 0.6f, 0.7f, 1.0f };
    const float frames[] = { 16.6667f, 7.0f, 33.3f, 0.25f, 16.6667f, 61.0f, 16.6667f, 90.0f, 16.6667f };

    for (auto start : alphas)
    {
        for (auto target : alphas)
        {
            GraphAlphaFade fade (start);
            fade.fadeTo (target);
            auto alpha = start;
            const auto rate = (target - start) / 250.0f;

            for (auto ms : frames)
            {
                fade.step (ms);
                alpha = referenceStep (alpha, rate, target, ms);
                ASSERT_EQ (fade.getAlpha(), alpha) << start << " -> " << target << " after a frame of " << ms << " ms";
            }

            EXPECT_EQ (fade.getAlpha(), target) << start << " -> " << target << " ends on its target within 250 ms";
        }
    }
}
} // namespace
