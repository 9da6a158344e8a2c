#include "gui/chart/ChartHandleGestures.h"

ChartHandleGestures::ChartHandleGestures (juce::QvParamsManager& m, Source& s) noexcept
    : manager (m)
    , source (s)
{
}

ChartHandleGestures::~ChartHandleGestures()
{
    endAll();
}

void ChartHandleGestures::begin (std::initializer_list<int> ids)
{
    for (auto id : ids)
    {
        if (id < 0)
            continue;

        manager.beginParamGesture (&source, id);
        open.push_back (id);
    }
}

void ChartHandleGestures::endAll()
{
    // Taken out before closing, so that a call back into the ledger while a
    // close is announced finds none of these gestures still listed.
    auto toClose = std::move (open);
    open.clear();

    for (auto it = toClose.rbegin(); it != toClose.rend(); ++it)
        manager.endParamGesture (&source, *it);
}
