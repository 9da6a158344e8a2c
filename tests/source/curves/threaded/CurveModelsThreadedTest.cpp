// Curve models shared between threads: evaluation only reads a model.

#include "CurveTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using curve_test::levelsInDb;

TEST (CurveModelsThreaded, OneModelEvaluatesOnSeveralThreadsAtOnce)
{
    // Evaluation only reads the model, so the editor and the analyser may share nothing but a const model.
    PultecStructCPP passive;
    curve_test::setPassive (passive, { 60.0f, 5.0f, 3.0f, 8000.0f, 7.0f, 4.0f, 10000.0f, 6.0f });
    HpfStructCPP hpf;
    hpf.setFrequency (80.0f);

    const auto omegas = curve_test::chartOmegas();
    const auto expected = levelsInDb (passive, omegas);
    const auto expectedHpf = levelsInDb (hpf, omegas);

    std::atomic<int> mismatches { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&] {
                for (int round = 0; round < 20; ++round)
                    if (levelsInDb (passive, omegas) != expected || levelsInDb (hpf, omegas) != expectedHpf)
                        ++mismatches; });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (mismatches.load(), 0);
}
} // namespace
