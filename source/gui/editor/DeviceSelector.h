#pragma once

#include "gui/editor/MenuPopups.h"
#include "gui/theme/QVPopupMenu_LAF.h"
#include "hardware/link/HidManager.h"
#include "qv_core/commands/CommandListener.h"
#include "qv_gui/menubar/MenuBarUsbButton.h"

#include <memory>
#include <optional>

class CalvexaPluginInstance;

/**
    The device selector of the main menu bar: a pop-up with one row per unit
    the unit manager knows, each with its serial number and a CONNECT or
    DISCONNECT button. The instance's unit link holds the whole claim; the
    selector only asks it to connect to a unit or to give its unit up.

    It also keeps the hardware-link indicator's "units present" state in step
    with the connection list, and opens itself when the instance sends
    "showDeviceSelector".

    Message thread only.
*/
class DeviceSelector : public CalvexaHidManager::ConnectionListListener,
                       public juce::CommandListener
{
public:
    /** What the selector needs of the process's unit manager; the default
        works on the instance's CalvexaHidManager. */
    class UnitSource
    {
    public:
        virtual ~UnitSource() = default;

        /** A copy of the connection list, in the manager's order. */
        virtual juce::Array<CalvexaHidManager::ConnectionStatus> getConnectionList() = 0;

        virtual void addListener (CalvexaHidManager::ConnectionListListener* listener) = 0;
        virtual void removeListener (CalvexaHidManager::ConnectionListListener* listener) = 0;
    };

    /** Joins the unit source's listeners (the instance's unit manager when no
        source is given) and the instance's command queue. The selector opens
        from `indicator` and inside the editor's main view when `bar` sits in
        the editor, else inside the bar's parent; it is shown through
        `showPopup`. Instance, bar and indicator must outlive the selector. */
    DeviceSelector (CalvexaPluginInstance& instance, juce::Component& bar, juce::MenuBarUsbButton& indicator,
                    std::unique_ptr<UnitSource> units, ShowMenuPopup showPopup);
    ~DeviceSelector() override;

    /** One row per unit of the connection list; nothing when it is empty. */
    void open();

    /** The indicator's "units present" follows the list. */
    void connectionListChanged() override;

    /** Takes "showDeviceSelector" and opens the selector; leaves every other
        command to the next listener. */
    bool commandListenerCallback (juce::QvCommand* command) override;

    QVPopupMenu_LAF& getLookAndFeel() noexcept { return look; }

    /** The selector's menu as last built (null before the first opening). */
    juce::PopupMenu* getPopupMenu() const noexcept { return popup.get(); }

    /** Row height of the selector. */
    static constexpr int rowHeight = 37;

    /** The text of a row: "QV Calvexa, sn: " and the serial with at least four
        digits; while it is not known, "reading...", or "unknown" when the unit
        cannot be opened to read it. */
    static juce::String rowText (std::optional<int> serialNumber, qvhid::OpenResult openFailure = qvhid::OpenResult::opened);

    /** Why a unit cannot be used, shown under its row while its open fails;
        empty when nothing failed. */
    static juce::String problemText (qvhid::OpenResult openFailure);

    /** The item id of a row: never 0 (the menu's "nothing chosen"), different
        for every row, and carrying the row's serial number. */
    static int itemId (int row, std::optional<int> serialNumber);

    /** The serial number a row's item id carries. */
    static std::optional<int> serialNumberOfItem (int itemId);

private:
    class DeviceComponent;

    void connectUnit (const CalvexaHidManager::ConnectionStatus& row);
    void disconnectUnit();
    void close();
    juce::Component* parentForMenu() const;

    QVPopupMenu_LAF look;
    CalvexaPluginInstance& instance;
    juce::Component& bar;
    juce::MenuBarUsbButton& indicator;
    std::unique_ptr<UnitSource> units;
    ShowMenuPopup showPopup;
    std::unique_ptr<juce::PopupMenu> popup;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DeviceSelector)
    JUCE_DECLARE_NON_COPYABLE (DeviceSelector)
};
