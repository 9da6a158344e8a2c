/*
 * Builds and shows the device selector pop-up, and keeps the hardware-link indicator's "units
 * present" state up to date. The unit source supplies the connection list and change
 * notifications. open() refills one reused PopupMenu with a DeviceComponent per list entry. Each
 * row's button hands the row back to connectUnit or disconnectUnit, which ask the instance's unit
 * link to act and then close the menu. Callbacks that may run after the selector is destroyed go
 * through a weak reference. Item ids pack the row and serial number so serialNumberOfItem can read
 * the serial back.
 */
#include "gui/editor/DeviceSelector.h"

#include "gui/theme/Cvx_GUI.h"
#include "parameters/Ids.h"
#include "processor/PluginInstance.h"
#include "qv_core/commands/QvCommand.h"

#include <limits>

namespace
{
using Status = CalvexaHidManager::ConnectionStatus;

/** The component ID the editor's main view carries, so that the selector can
        open inside it. */
const juce::String mainViewComponentId ("CalvexaView");

/** The unit manager of the instance, as the selector uses it. */
class HardwareManagerUnits : public DeviceSelector::UnitSource
{
public:
    explicit HardwareManagerUnits (CalvexaHidManager* m)
        : manager (m) {}

    juce::Array<Status> getConnectionList() override
    {
        // With no manager the selector sees no units, so the indicator shows none present and
        // open() shows nothing.
        if (manager == nullptr)
            return {};

        return *manager->getConnectionList();
    }

    void addListener (CalvexaHidManager::ConnectionListListener* l) override
    {
        if (manager != nullptr)
            manager->addConnectionListListener (l);
    }

    void removeListener (CalvexaHidManager::ConnectionListListener* l) override
    {
        if (manager != nullptr)
            manager->removeConnectionListListener (l);
    }

private:
    CalvexaHidManager* manager;
};

/** Item ids hold the row and the serial number plus one (0 for none) in
        separate bits, so that rows with equal or unknown serial numbers stay
        apart and no id is 0. */
constexpr int itemSerialSpan = 0x20000;
} // namespace

//==============================================================================
/** One row of the selector: a unit's serial number and its CONNECT or
    DISCONNECT button, or, while the unit cannot be opened, the reason on a
    second line. The row itself does not trigger the menu. */
class DeviceSelector::DeviceComponent : public juce::PopupMenu::CustomComponent
{
public:
    /** `onClick` runs when the row's button is clicked; the button shows
        only on an enabled row. */
    DeviceComponent (std::optional<int> serial, qvhid::OpenResult failure, bool isEnabled, bool isInUse,
                     std::function<void()> onClick)
        : CustomComponent (false)
        , serialNumber (serial)
        , openFailure (failure)
        , problem (problemText (failure))
        , enabled (isEnabled)
        , inUse (isInUse)
    {
        // Clicking never flips the button; its on state is set here only, and marks a unit that is
        // in use.
        button.setButtonText (inUse ? "DISCONNECT" : "CONNECT");
        button.setClickingTogglesState (false);
        button.setToggleable (true);
        button.setToggleState (inUse, juce::dontSendNotification);
        button.setEnabled (enabled);

        // A disabled row shows no button: the button is still built and laid out, but never made
        // visible.
        if (enabled)
            addAndMakeVisible (button);

        button.onClick = std::move (onClick);
    }

    void paint (juce::Graphics& g) override
    {
        juce::Colour text;

        // Only enabled rows react to highlighting, with a fill inside a 1-pixel margin and fully
        // opaque text; otherwise the text is dimmer, and dimmer still on a disabled row.
        if (isItemHighlighted() && enabled)
        {
            g.setColour (juce::Colour (0x3d414141));
            g.fillRect (1, 1, getWidth() - 2, getHeight() - 2);
            text = juce::Colour (inUse ? 0xff0092ff : 0xffa0a0a0);
        }
        else
        {
            text = juce::Colour (! enabled ? 0x80a0a0a0 : inUse ? 0xbf0092ff
                                                                : 0xbfa0a0a0);
        }

        g.setColour (text);
        g.setFont (Cvx_GUI::qv_latoFont.withHeight (14.0f));
        auto area = juce::Rectangle<int> (10, 0, getWidth() - 10, getHeight());

        if (problem.isEmpty())
        {
            g.drawText (rowText (serialNumber, openFailure), area, juce::Justification::centredLeft, true);
            return;
        }

        // A row with a reason is taller and has no button: the reason takes a
        // line of its own, as legible as an enabled row's text.
        area = area.reduced (0, 2);
        g.drawText (rowText (serialNumber, openFailure), area.removeFromTop (problemLineTop - 2), juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (0xbfa0a0a0));
        g.setFont (Cvx_GUI::qv_latoFont.withHeight (12.0f));
        g.drawText (problem, area, juce::Justification::centredLeft, true);
    }

    void resized() override
    {
        // Right-aligned: 98 wide, with a 2-pixel right margin and 4 pixels above and below.
        button.setBounds (getWidth() - 100, 4, 98, getHeight() - 8);
    }

    void getIdealSize (int& idealWidth, int& idealHeight) override
    {
        idealWidth = 270;
        // A row with a reason is 38 high instead of 24, to fit its second line.
        idealHeight = problem.isEmpty() ? 24 : 38;
    }

    static constexpr int problemLineTop = 20;

private:
    const std::optional<int> serialNumber;
    const qvhid::OpenResult openFailure;
    const juce::String problem;
    const bool enabled;
    const bool inUse;
    juce::TextButton button;
};

//==============================================================================
DeviceSelector::DeviceSelector (CalvexaPluginInstance& i, juce::Component& b, juce::MenuBarUsbButton& usb,
                                std::unique_ptr<UnitSource> unitSource, ShowMenuPopup show)
    : instance (i)
    , bar (b)
    , indicator (usb)
    , units (unitSource != nullptr ? std::move (unitSource) : std::make_unique<HardwareManagerUnits> (i.getUnitLink().getDeviceManager()))
    , showPopup (std::move (show))
{
    instance.addCommandListener (this);
    units->addListener (this);
}

DeviceSelector::~DeviceSelector()
{
    instance.removeCommandListener (this);
    units->removeListener (this);
    retireMenuPopup (popup);
}

//==============================================================================
juce::String DeviceSelector::rowText (std::optional<int> serialNumber, qvhid::OpenResult openFailure)
{
    // Without a serial, an opened unit is still being read, while any open failure means it cannot
    // be read.
    if (! serialNumber.has_value())
        return openFailure == qvhid::OpenResult::opened ? "QV Calvexa, sn: reading..." : "QV Calvexa, sn: unknown";

    // Pads to at least four digits: 7 gives "0007", while 12345 stays as it is.
    return "QV Calvexa, sn: " + juce::String (*serialNumber).paddedLeft ('0', 4);
}

juce::String DeviceSelector::problemText (qvhid::OpenResult openFailure)
{
    switch (openFailure)
    {
    case qvhid::OpenResult::opened:
        return {};
    case qvhid::OpenResult::noPermission:
        return "no permission: see the README's udev rule";
    case qvhid::OpenResult::inUseElsewhere:
        return "in use by another program";
    case qvhid::OpenResult::unsupportedReports:
        return "not usable: unsupported reports";
    // failed, like any value not listed above, falls through to the retry message below.
    case qvhid::OpenResult::failed:
        break;
    }

    return "cannot be opened: trying again";
}

int DeviceSelector::itemId (int row, std::optional<int> serialNumber)
{
    // These bounds keep (row + 1) × span within int and the serial plus one below the span, so the
    // two parts never overlap.
    jassert (row >= 0 && row < std::numeric_limits<int>::max() / itemSerialSpan - 1);
    jassert (! serialNumber.has_value() || (*serialNumber >= 0 && *serialNumber < itemSerialSpan - 1));
    // Row 0 with serial 42 gives 1 × 131072 + 43 = 131115; row 2 without a serial gives 3 × 131072
    // = 393216. The row factor is at least 1, so no id is 0.
    return (row + 1) * itemSerialSpan + (serialNumber.has_value() ? *serialNumber + 1 : 0);
}

std::optional<int> DeviceSelector::serialNumberOfItem (int id)
{
    // 131115 % 131072 = 43, giving serial 42; 393216 leaves 0, which means no serial.
    const auto serialPart = id % itemSerialSpan;

    // Ids below one span cannot come from itemId, whose row factor is at least 1, so they read as
    // having no serial.
    if (id < itemSerialSpan || serialPart == 0)
        return std::nullopt;

    return serialPart - 1;
}

//==============================================================================
void DeviceSelector::connectionListChanged()
{
    // Any entry counts, whatever its status or open failure.
    indicator.setUnitsPresent (! units->getConnectionList().isEmpty());
}

bool DeviceSelector::commandListenerCallback (juce::QvCommand* command)
{
    // Returning false for a null or any other command leaves it to the next listener.
    if (command == nullptr || command->getName() != Ids::qvCalvexa::showDeviceSelector)
        return false;

    open();
    return true;
}

juce::Component* DeviceSelector::parentForMenu() const
{
    auto* parent = bar.getParentComponent();

    // Inside the editor, the menu opens in the main view found by component ID; otherwise, or when
    // that child is missing, it opens in the bar's parent.
    if (dynamic_cast<juce::AudioProcessorEditor*> (parent) != nullptr)
        if (auto* mainView = parent->findChildWithID (mainViewComponentId))
            return mainView;

    return parent;
}

void DeviceSelector::open()
{
    // The list is copied once, so the rows and their item ids agree while the menu is built.
    const auto list = units->getConnectionList();

    // Reopening first dismisses any shown menu and empties the existing PopupMenu, which is then
    // refilled rather than replaced.
    if (popup != nullptr)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        popup->clear();
    }
    else
    {
        popup = std::make_unique<juce::PopupMenu>();
    }

    // Row callbacks and the dismissal callback may run after the selector is destroyed; the weak
    // reference makes them do nothing then.
    juce::WeakReference<DeviceSelector> safeThis (this);

    for (int index = 0; index < list.size(); ++index)
    {
        const auto& row = list.getReference (index);
        const auto inUse = row.status == Status::inUse;
        // A unit that is in use but not held by this instance's unit link gets a disabled row,
        // which shows no button.
        const auto enabled = row.isClaimable() || (inUse && instance.getUnitLink().holdsUnit (row));

        // The claim names the unit itself, not only its serial number.
        auto connectOrDisconnect = [safeThis, inUse, row] {
            auto* self = safeThis.get();

            if (self == nullptr)
                return;

            // inUse is captured when the menu is built, so the button acts on the state the row
            // showed, even if the list has changed since.
            if (inUse)
                self->disconnectUnit();
            else
                self->connectUnit (row);
        };

        auto device = std::make_unique<DeviceComponent> (row.serialNumber, row.openFailure, enabled, inUse,
                                                         std::move (connectOrDisconnect));
        popup->addCustomItem (itemId (index, row.serialNumber), std::move (device), nullptr, {});
    }

    // The look and feel is told how many rows to draw; each path that ends an opening sets it back
    // to 0 and detaches it from the menu.
    look.setMenuItemCount (list.size());
    popup->setLookAndFeel (&look);

    if (list.isEmpty())
    {
        // An empty menu shows nothing; end the opening as a dismissal would.
        look.setMenuItemCount (0);
        popup->clear();
        popup->setLookAndFeel (nullptr);
        return;
    }

    // Anchored to the indicator, with rowHeight as the standard item height.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&indicator)
                             .withStandardItemHeight (rowHeight)
                             .withParentComponent (parentForMenu());

    // The chosen id is ignored because rows act through their own buttons; the callback only
    // undoes the setup above, and does nothing once the selector is gone.
    showPopup (*popup, look, options, [safeThis] (int) {
        auto* self = safeThis.get();

        if (self == nullptr)
            return;

        self->look.setMenuItemCount (0);
        self->popup->clear();
        self->popup->setLookAndFeel (nullptr);
    });
}

void DeviceSelector::close()
{
    // Dismisses every active pop-up menu, not only this one, then empties this selector's menu if
    // one was ever built.
    juce::PopupMenu::dismissAllActiveMenus();

    if (popup != nullptr)
        popup->clear();
}

void DeviceSelector::connectUnit (const Status& row)
{
    // The menu closes right after the request, whether or not the link succeeds.
    instance.getUnitLink().connectToUnit (row);
    close();
}

void DeviceSelector::disconnectUnit()
{
    instance.getUnitLink().disconnectUnit();
    close();
}
