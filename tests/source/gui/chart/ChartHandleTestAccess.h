#pragma once

#include "gui/chart/ChartHandle.h"

/* The audition keeps its delay timer private; these let tests fire it at once
   instead of waiting for it. */
struct ChartHandleAudition::TestAccess
{
    static void fireDelay (ChartHandleAudition& a) { a.timerCallback(); }
    static bool isDelayRunning (const ChartHandleAudition& a) { return a.isTimerRunning(); }
    static int getDelayMs (const ChartHandleAudition& a) { return a.getTimerInterval(); }
};

/* A handle keeps its parts and its pointer state private; these accessors let
   tests fire its audition delay and look at what the handle keeps. */
struct ChartHandle::TestAccess
{
    /** The audition delay has passed. */
    static void fireAuditionDelay (ChartHandle& h) { ChartHandleAudition::TestAccess::fireDelay (h.audition); }
    static bool isAuditionDelayRunning (const ChartHandle& h) { return ChartHandleAudition::TestAccess::isDelayRunning (h.audition); }
    static int getAuditionDelayMs (const ChartHandle& h) { return ChartHandleAudition::TestAccess::getDelayMs (h.audition); }

    /** Where the read-out's last hit test found the pointer. */
    static ChartTextBox::PointerPlace pointerPlace (const ChartHandle& h) { return h.pointerOnReadOut; }

    /** The read-out component that takes the pointer's events, null for the node. */
    static juce::Component* pointerTarget (const ChartHandle& h) { return h.pointerTarget; }

    static bool isNodeBeingDragged (const ChartHandle& h) { return h.nodeBeingDragged; }
    static bool isInWheelStep (const ChartHandle& h) { return h.wheelInput.isInStep(); }
    static juce::int64 lastWheelTime (const ChartHandle& h) { return h.wheelInput.getLastTime(); }

    /** Moves the node's bounds (not its painting) so that they are centred on the point. */
    static void setNodeCentre (ChartHandle& h, juce::Point<float> centre) { h.nodeBounds.setCentre (centre); }

    /** The handle's third value, set without re-placing or publishing. */
    static void storeCurv (ChartHandle& h, float value) { h.handleCurv = value; }

    /** The state of the three alphas and where their fades stand. */
    static int alphaState (const ChartHandle& h) { return h.alphaState; }
    static ChartHandle::Alphas alphas (const ChartHandle& h) { return { h.ringFade.getAlpha(), h.imageFade.getAlpha(), h.outlineFade.getAlpha() }; }

    /** The flags the handle's look follows, set at once; the fades start towards them. */
    static void setLook (ChartHandle& h, bool overEditor, bool engaged, bool hovered, bool dragged)
    {
        h.editorHovered = overEditor;
        h.filterEngaged = engaged;
        h.nodeHovered = hovered;
        h.nodePressed = dragged;
        h.updateGraphAlphaColour();
    }
};

using HandleAccess = ChartHandle::TestAccess;
