#pragma once

#include <gtest/gtest.h>
#include <qv_test/DesktopWindows.h>
#include <qv_test/GestureChecks.h>
#include <qv_test/MessageLoop.h>
#include <qv_test/TestPluginInstance.h>

#include "parameters/ParamsManager.h"

#include <string>
#include <vector>

/*
    What the band-control tests share: the parameter manager inside a plug-in
    instance (so host parameters see the gestures), a log of the gestures and
    writes the store announces, synthetic mouse events, and a fixture whose
    every test ends with the check that no gesture is left open.
*/
namespace params_test
{
using namespace ParamData;

/** Gestures and writes as the store announces them, in order: "begin 21",
    "set 21 = 1.6", "end 21", and "na 10 = 8" for the watched internal values. */
class EventLog : public juce::QvParamsManager::AutomatableParamListener,
                 public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    EventLog (juce::QvParamsManager& manager, std::initializer_list<int> internalIds = {})
    {
        for (int id = 0; id < numAutomatableParams; ++id)
            registrations.add (manager.addParamListener (this, id, juce::QvParamsManager::noInitialValue));

        for (auto id : internalIds)
            registrations.add (manager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::noInitialValue));
    }

    void paramValueChanged (AutomatableParamListener* source, int id, float value) override
    {
        add ("set " + std::to_string (id) + " = " + juce::String (value).toStdString(), source);
    }

    void paramGestureChanged (AutomatableParamListener* source, int id, bool starting) override
    {
        add ((starting ? "begin " : "end ") + std::to_string (id), source);
    }

    void nonAutomatableParamValueChanged (int id, juce::var value) override
    {
        add ("na " + std::to_string (id) + " = " + value.toString().toStdString(), nullptr);
    }

    void clear()
    {
        entries.clear();
        sources.clear();
    }

    /** The entries about one host parameter, in order. */
    std::vector<std::string> about (int id) const
    {
        const auto n = std::to_string (id);
        std::vector<std::string> found;

        for (const auto& e : entries)
            if (e == "begin " + n || e == "end " + n || e.rfind ("set " + n + " ", 0) == 0)
                found.push_back (e);

        return found;
    }

    /** The entries about one internal value, in order. */
    std::vector<std::string> aboutInternal (int id) const
    {
        const auto prefix = "na " + std::to_string (id) + " ";
        std::vector<std::string> found;

        for (const auto& e : entries)
            if (e.rfind (prefix, 0) == 0)
                found.push_back (e);

        return found;
    }

    std::vector<std::string> entries;
    std::vector<const AutomatableParamListener*> sources;

private:
    void add (std::string entry, const AutomatableParamListener* source)
    {
        entries.push_back (std::move (entry));
        sources.push_back (source);
    }

    juce::QvParamsManager::Registrations registrations;
};

using Strings = std::vector<std::string>;

//==============================================================================
inline const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
inline const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
inline const juce::ModifierKeys command (juce::ModifierKeys::commandModifier);

inline juce::ModifierKeys withButton (juce::ModifierKeys mods)
{
    return juce::ModifierKeys (mods.getRawFlags() | juce::ModifierKeys::leftButtonModifier);
}

/** A synthetic mouse event on `c` at `pos` (local coordinates). */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods = {},
                                    juce::Point<float> downPos = {}, int clicks = 1,
                                    juce::Time time = juce::Time::getCurrentTime())
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, time, downPos, time, clicks, pos != downPos);
}

inline juce::Point<float> centreOf (juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); }

inline void enter (juce::Component& c, juce::ModifierKeys mods = {}) { c.mouseEnter (mouseEvent (c, centreOf (c), mods)); }
inline void leave (juce::Component& c) { c.mouseExit (mouseEvent (c, { -5.0f, -5.0f })); }

inline void press (juce::Component& c, juce::ModifierKeys mods = {})
{
    c.mouseDown (mouseEvent (c, centreOf (c), withButton (mods), centreOf (c)));
}

inline void release (juce::Component& c, juce::ModifierKeys mods = {})
{
    c.mouseUp (mouseEvent (c, centreOf (c), mods, centreOf (c)));
}

inline void click (juce::Component& c, juce::ModifierKeys mods = {})
{
    press (c, mods);
    release (c, mods);
}

/** The component and its children drawn into an ARGB image of its size. */
inline juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, std::max (1, c.getWidth()), std::max (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

//==============================================================================
/** A component in a window of its own, moved over by a real pointer: events
    go through the framework's dispatch, so enter and exit reach the component
    under the pointer and every mouse listener, as in the editor. Needs a
    display (Xvfb); check isReady() and skip without one. */
class PointerOnDesktop
{
public:
    explicit PointerOnDesktop (juce::Component& c)
        : component (c)
    {
        if (! qv_test::prepareForDesktopWindows())
            return;

        component.addToDesktop (0);
        component.setVisible (true);
    }

    ~PointerOnDesktop()
    {
        if (component.isOnDesktop())
        {
            moveTo ({ -1000.0f, -1000.0f }); // leave, so that nothing stays hovered
            component.removeFromDesktop();
        }
    }

    bool isReady() const { return component.getPeer() != nullptr; }

    /** Moves the pointer to a point in the component's coordinates. */
    void moveTo (juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        if (auto* peer = component.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                    juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
    }

    /** Presses and releases the left button at a point. */
    void clickAt (juce::Point<float> position)
    {
        moveTo (position);
        moveTo (position, leftButton);
        moveTo (position);
    }

private:
    juce::Component& component;
};

//==============================================================================
/** The plug-in's store with a host attached; every test ends with all gestures closed. */
struct ParamsFixture : ::testing::Test
{
    void TearDown() override
    {
        EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
        qv_test::expectAllGestureDepthsZero (manager);
    }

    /** Sets a value from outside (no source), as the host or the unit would. */
    void set (int id, float value) { manager.setParamValue (nullptr, id, value); }
    void setNa (int id, const juce::var& value) { manager.setNonAutomatableParamValue (nullptr, id, value); }
    float value (int id) const { return manager.getParamValue (id); }
    juce::var naValue (int id) const { return manager.getNonAutomatableParamValue (id); }

    qv_test::TestPluginInstance instance;
    CalvexaParamsManager& manager = instance.manager();
    qv_test::GestureSpy spy { manager };
};

} // namespace params_test
