#pragma once

#include "gui/editor/MainMenu.h"
#include "processor/PluginInstance.h"
#include "qv_core/commands/QvCommand.h"

#include <gtest/gtest.h>
#include <qv_test/GestureChecks.h>
#include <qv_test/MessageLoop.h>

#include <memory>
#include <vector>

namespace juce
{
/** Lets test failures show string arrays as text. */
inline void PrintTo (const StringArray& array, std::ostream* os)
{
    *os << "{ \"" << array.joinIntoString ("\", \"") << "\" }";
}
} // namespace juce

/*
    A menu bar on a real plug-in instance whose preset folders lie in a
    temporary folder, whose dialogs record instead of waiting for a user, and
    whose pop-ups are recorded instead of shown: a test looks at the recorded
    menu and chooses from it.
*/
namespace menubar_test
{

/** A synthetic mouse event on `c` at its centre. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::ModifierKeys mods)
{
    const auto pos = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pos, now, 1, false);
}

/** Presses and releases a mouse button on the component, as a user does. */
inline void clickWithMouse (juce::Component& c, bool rightButton = false, juce::ModifierKeys extra = {})
{
    const auto button = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    c.mouseEnter (mouseAt (c, extra));
    c.mouseDown (mouseAt (c, extra.withFlags (button)));
    c.mouseUp (mouseAt (c, extra.withFlags (button)));
    c.mouseExit (mouseAt (c, extra));
}

/** Records every command sent, taking none of them. */
struct CommandSpy : juce::CommandListener
{
    bool commandListenerCallback (juce::QvCommand* command) override
    {
        names.add (command->getName().toString());
        return false;
    }

    juce::StringArray names;
};

/** One pop-up the bar asked to show. */
struct ShownPopup
{
    juce::PopupMenu* menu = nullptr;
    juce::LookAndFeel* look = nullptr;
    juce::PopupMenu::Options options;
    std::function<void (int)> onResult;
};

/** One line per item of a menu level: "-" for a separator, "# name" for a
    section header, "name >" for a sub-menu, else the text with " [x]" when
    ticked, " (disabled)" when disabled and "=id". */
inline juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            lines.add ("-");
        else if (item.isSectionHeader)
            lines.add ("# " + item.text);
        else if (item.subMenu != nullptr)
            lines.add (item.text + " >");
        else
            lines.add (item.text + (item.isTicked ? " [x]" : "") + (item.isEnabled ? "" : " (disabled)") + "=" + juce::String (item.itemID));
    }

    return lines;
}

/** The sub-menu of `menu` with that text; fails the test when there is none. */
inline const juce::PopupMenu& subMenuOf (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu != nullptr)
            return *it.getItem().subMenu;

    ADD_FAILURE() << "no sub-menu " << text;
    static const juce::PopupMenu none;
    return none;
}

/** Runs the action of the item with that text, searching sub-menus too, as
    choosing it does. */
inline bool choose (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        if (it.getItem().text == text && it.getItem().action != nullptr)
        {
            const auto action = it.getItem().action;
            action();
            return true;
        }
    }

    ADD_FAILURE() << "no item " << text;
    return false;
}

class MenuBarFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CTest runs the cases as parallel processes: each needs a folder of its own.
        root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-menubar-" + juce::Uuid().toString());
        ASSERT_TRUE (root.createDirectory().wasOk());

        instance = std::make_unique<CalvexaPluginInstance> (CalvexaPluginInstance::EditorFactory(),
                                                            PresetFiles::Locations { root.getChildFile ("config"), root.getChildFile ("Documents") });
        instance->getUnitLink().stopAutoConnectTimer();

        PresetLibrary::Dialogs dialogs;
        dialogs.showWarning = [this] (const juce::String& title, const juce::String&) { warnings.add (title); };
        dialogs.chooseFile = [this] (const PresetLibrary::FileRequest& request, std::function<void (const juce::File&)>) { fileRequests.add (request.title); };
        instance->getPresets().setDialogs (std::move (dialogs));

        instance->addListener (&host);
    }

    void TearDown() override
    {
        bar.reset();
        spyOn (nullptr);
        instance->removeListener (&host);
        instance.reset();
        qv_test::drainMessageQueue();
        root.deleteRecursively();
    }

    /** Makes the bar (after the test has laid out its preset folders). */
    MainMenu& makeBar (std::unique_ptr<DeviceSelector::UnitSource> units = {})
    {
        bar = std::make_unique<MainMenu> (manager(), *instance, std::move (units));
        bar->setBounds (0, 0, 1250, 31);
        bar->setPopupDisplay ([this] (juce::PopupMenu& menu, juce::LookAndFeel& look, const juce::PopupMenu::Options& options,
                                      std::function<void (int)> onResult) { shown.push_back ({ &menu, &look, options, std::move (onResult) }); });
        bar->getPresetMenu().setFolderOpener ([this] (const juce::File& folder) { openedFolders.add (folder.getFullPathName()); });

        // Without presets the bar asks for the default file at once: let that pass.
        qv_test::drainMessageQueue();
        return *bar;
    }

    /** Records the commands the instance's queue dispatches from now on. */
    void spyOn (CommandSpy* spy)
    {
        if (commandSpy != nullptr)
            instance->removeCommandListener (commandSpy);

        commandSpy = spy;

        if (spy != nullptr)
            instance->addCommandListener (spy);
    }

    CalvexaParamsManager& manager() { return instance->getCalvexaParamsManager(); }

    juce::var valueOf (int id) { return manager().getNonAutomatableParamValue (id); }

    juce::File presetFolder (int n) const { return instance->getPresets().getLocations().getPresetFolders()[n]; }

    /** A file holding a state of this plug-in whose EQ1 L gain is `gainDb`. */
    juce::File writePreset (const juce::File& file, float gainDb = 3.0f)
    {
        CalvexaPluginInstance source;
        source.getCalvexaParamsManager().setParamValue (nullptr, ParamData::idEq1GainL, gainDb);
        qv_test::drainMessageQueue();
        juce::MemoryBlock state;
        source.getStateInformation (state);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (state.getData(), state.getSize());
        return file;
    }

    juce::File writeJunk (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("not a preset at all");
        return file;
    }

    ShownPopup& lastShown()
    {
        static ShownPopup none;

        if (shown.empty())
        {
            ADD_FAILURE() << "no pop-up was shown";
            return none;
        }

        return shown.back();
    }

    /** The check every interaction test ends with: no gesture open in the
        store, and every gesture the host saw begun was ended once. */
    void expectGesturesSettled()
    {
        qv_test::expectAllGestureDepthsZero (manager());
        host.expectMatched();
    }

    juce::File root;
    std::unique_ptr<CalvexaPluginInstance> instance;
    qv_test::HostGestureSpy host;
    std::unique_ptr<MainMenu> bar;
    std::vector<ShownPopup> shown;
    juce::StringArray warnings, fileRequests, openedFolders;
    CommandSpy* commandSpy = nullptr;
};

} // namespace menubar_test
