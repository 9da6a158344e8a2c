#pragma once

#include <gtest/gtest.h>
#include <qv_test/GestureChecks.h>
#include <qv_test/MessageLoop.h>
#include <qv_test/TestPluginInstance.h>

#include "gui/editor/HeaderPanelView.h"

#include <string>
#include <vector>

/*
    What the header tests share: the product's parameter manager inside a
    plug-in instance with a host attached, a log of every write in the order
    the store announces it, synthetic mouse events, and a fixture that ends
    every test with the check that no gesture is left open.
*/
namespace header_test
{

using TestInstance = qv_test::TestPluginInstance;

/** Every gesture and write the store announces, as text in order:
    "begin 0", "set 0 = 1", "end 0", "na 1 = 0 (int)", "na 1 = 1 (double)". */
class WriteLog : public juce::QvParamsManager::AutomatableParamListener,
                 public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    using Listener = juce::QvParamsManager::AutomatableParamListener;

    WriteLog (juce::QvParamsManager& manager, std::initializer_list<int> internalIds)
    {
        for (int id = 0; id < ParamData::numAutomatableParams; ++id)
            registrations.add (manager.addParamListener (this, id, juce::QvParamsManager::noInitialValue));

        for (auto id : internalIds)
            registrations.add (manager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::noInitialValue));
    }

    void paramValueChanged (Listener* source, int id, float value) override
    {
        entries.push_back ("set " + std::to_string (id) + " = " + juce::String (value).toStdString());
        sources.push_back (source);
    }

    void paramGestureChanged (Listener* source, int id, bool starting) override
    {
        entries.push_back ((starting ? "begin " : "end ") + std::to_string (id));
        sources.push_back (source);
    }

    void nonAutomatableParamValueChanged (int id, juce::var value) override
    {
        const auto type = value.isInt() ? "int" : value.isDouble() ? "double"
                                              : value.isBool()     ? "bool"
                                                                   : "other";
        entries.push_back ("na " + std::to_string (id) + " = " + value.toString().toStdString() + " (" + type + ")");
        sources.push_back (nullptr);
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

    /** The source of the first entry that reads `entry`, nullptr when none. */
    const Listener* sourceOf (const std::string& entry) const
    {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == entry)
                return sources[i];

        return nullptr;
    }

    /** The entries about "EQ MODE" and the internal values, in order. */
    std::vector<std::string> modeAndInternal() const
    {
        std::vector<std::string> found;

        for (const auto& e : entries)
            if (e == "begin 0" || e == "end 0" || e.rfind ("set 0 ", 0) == 0 || e.rfind ("na ", 0) == 0)
                found.push_back (e);

        return found;
    }

    std::vector<std::string> entries;
    std::vector<const Listener*> sources;

private:
    juce::QvParamsManager::Registrations registrations;
};

//==============================================================================
inline const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);

/** A synthetic mouse event on `c` at `pos` (local coordinates). */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos,
                                    juce::ModifierKeys mods = {}, juce::Point<float> downPos = {},
                                    int clicks = 1, juce::Time time = juce::Time::getCurrentTime())
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, time, downPos, time, clicks, pos != downPos);
}

/** Presses the left button in the middle of `c` (through Component, where
    the mouse handlers are public). */
inline void press (juce::Component& c, juce::ModifierKeys extra = {})
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown (mouseEvent (c, centre, juce::ModifierKeys (leftButton.getRawFlags() | extra.getRawFlags()), centre));
}

/** Releases the left button in the middle of `c`. */
inline void release (juce::Component& c, juce::ModifierKeys extra = {})
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseUp (mouseEvent (c, centre, extra, centre));
}

/** Presses and releases the left button in the middle of `c`, with extra modifiers. */
inline void click (juce::Component& c, juce::ModifierKeys extra = {})
{
    press (c, extra);
    release (c, extra);
}

/** The component drawn on its own into an ARGB image of its size. */
inline juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, std::max (1, c.getWidth()), std::max (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

//==============================================================================
/** A confirmation that never shows anything: it keeps each question's answer
    callback so that the test answers it. */
struct HeldConfirmation
{
    ChannelMode::Confirmation make()
    {
        return [this] (const juce::String& title, const juce::String& message, std::function<void (int)> onResult) -> juce::Component* {
            titles.add (title);
            messages.add (message);
            pending.push_back (std::move (onResult));
            return nullptr;
        };
    }

    /** Answers the oldest open question: 1 YES, 0 NO. */
    void answer (int result)
    {
        ASSERT_FALSE (pending.empty());
        auto onResult = std::move (pending.front());
        pending.erase (pending.begin());
        onResult (result);
    }

    juce::StringArray titles, messages;
    std::vector<std::function<void (int)>> pending;
};

//==============================================================================
/** A plug-in instance with a host attached. Every test ends by checking that
    the store's gesture counts are back at 0 and that the host saw each
    begin matched by one end. */
class StoreFixture : public ::testing::Test
{
protected:
    StoreFixture() { instance.addListener (&host); }
    ~StoreFixture() override { instance.removeListener (&host); }

    void TearDown() override
    {
        // Follow-ups the store queued (linkers, auto-Q) run first: their
        // gestures must close too.
        qv_test::drainMessageQueue();
        qv_test::expectAllGestureDepthsZero (manager);
        host.expectMatched();
    }

    /** Writes with no source, as a host or a unit would, and lets queued
        follow-ups run. */
    void setMode (int mode)
    {
        manager.setParamValue (nullptr, ParamData::idEqMode, (float) mode);
        qv_test::drainMessageQueue();
    }

    void setInternal (int id, const juce::var& v) { manager.setNonAutomatableParamValue (nullptr, id, v); }
    juce::var internal (int id) const { return manager.getNonAutomatableParamValue (id); }
    float value (int id) const { return manager.getParamValue (id); }

    TestInstance instance;
    CalvexaParamsManager& manager = instance.manager();
    qv_test::HostGestureSpy host;
};

/** The whole header at its design size, its channel-mode question held for
    the test to answer. */
class HeaderFixture : public StoreFixture
{
protected:
    HeaderFixture()
    {
        header.setBounds (0, 0, 1250, 100);
        header.getChannelModeGroup().setConfirmation (questions.make());
    }

    HeaderPanelView header { manager };
    HeldConfirmation questions;
};

} // namespace header_test
