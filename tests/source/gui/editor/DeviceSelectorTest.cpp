/*
 * Tests the menu bar's USB button and the device selector popup it opens, first against a
 * FakeUnits list that the test announces, then against a simulated HID bus with units plugged.
 * Each popup is opened by a click on the USB button, and the fixture records every popup shown.
 * rowsOf flattens a shown menu into its custom row components and each row's visible button, and
 * textColourOf paints a row to sample its text colour. Buttons in rows are clicked as a user
 * would, and the tests then read the connection parameters and the instance's unit link. The
 * simulated-bus tests run the message loop until the unit manager's list reaches the wanted state.
 */
#include "MenuBarTestSupport.h"

#include "hardware/link/UnitUsbIds.h"
#include "hid/SimulatedHidBus.h"
#include "hid/SimulatedUnit.h"

#include <qv_test/GuiTestAccess.h>

#include <set>

using namespace menubar_test;
using Status = CalvexaHidManager::ConnectionStatus;
using UsbAccess = juce::MenuBarUsbButton::TestAccess;

namespace
{
/** The unit manager as the bar sees it, with a list the test writes. */
struct FakeUnits : DeviceSelector::UnitSource
{
    // Returns a copy of the last announced list, which is empty until announce is first called.
    juce::Array<Status> getConnectionList() override { return list; }
    // A listener added twice is kept only once.
    void addListener (CalvexaHidManager::ConnectionListListener* l) override { listeners.addIfNotAlreadyThere (l); }
    void removeListener (CalvexaHidManager::ConnectionListListener* l) override { listeners.removeFirstMatchingValue (l); }

    // The list is replaced before any listener is called, so a listener that reads
    // getConnectionList during its callback sees the new list. Listeners run synchronously, in
    // registration order.
    void announce (juce::Array<Status> newList)
    {
        list = std::move (newList);

        for (auto* l : listeners)
            l->connectionListChanged();
    }

    juce::Array<Status> list;
    juce::Array<CalvexaHidManager::ConnectionListListener*> listeners;
};

/** One row of the device selector as a user sees it. */
struct Row
{
    // Null for a menu item that has no custom component.
    juce::PopupMenu::CustomComponent* component = nullptr;
    juce::TextButton* button = nullptr; // null when the row shows no button

    // "-" stands for a row without a button, so the expectation tables can hold plain strings.
    juce::String buttonText() const { return button != nullptr ? button->getButtonText() : juce::String ("-"); }
};

// Walks every item of the menu. If a row has several visible TextButton children, the last one is
// taken, and hidden buttons are ignored.
std::vector<Row> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<Row> rows;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        Row row;
        // The menu keeps the component alive through its reference-counted pointer, so the raw
        // pointer stays valid while the menu holds the item.
        row.component = it.getItem().customComponent.get();

        if (row.component != nullptr)
            for (auto* child : row.component->getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->isVisible())
                    row.button = b;

        rows.push_back (row);
    }

    return rows;
}

/** The colour of the row's text: its most opaque pixel left of the button. */
juce::Colour textColourOf (juce::PopupMenu::CustomComponent& row, bool highlighted)
{
    // A width of 270 puts the sampled columns, x 10 to 159, left of the row's button, which starts
    // at x 170.
    row.setSize (270, DeviceSelector::rowHeight);
    row.setHighlighted (highlighted);
    // The image starts transparent, so unpainted pixels have alpha 0 and never win the scan below.
    juce::Image image (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
    {
        juce::Graphics g (image);
        row.paintEntireComponent (g, false);
    }
    // The highlight is reset so that the row is left as it was before the call.
    row.setHighlighted (false);

    // A default Colour has alpha 0, so a row with no ink returns it. Only a strictly more opaque
    // pixel replaces the one kept, so among equal alphas the first found in row order stays.
    juce::Colour best;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 10; x < 160; ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() > best.getAlpha())
                best = c;

    return best;
}

::testing::AssertionResult coloursClose (juce::Colour actual, juce::Colour expected)
{
    // Each of the four channels may differ by up to 4 out of 255.
    const auto close = [] (int a, int b) { return std::abs (a - b) <= 4; };

    if (close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed())
        && close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " instead of " << expected.toDisplayString (true);
}

struct DeviceSelectorTest : MenuBarFixture
{
    void SetUp() override
    {
        MenuBarFixture::SetUp();
        // The raw pointer is taken before ownership moves into the bar, and it stays valid as long
        // as the bar exists.
        auto owned = std::make_unique<FakeUnits>();
        units = owned.get();
        makeBar (std::move (owned));
    }

    juce::MenuBarUsbButton& usb() { return bar->getUsbButton(); }

    // Returns the last popup the fixture recorded; the tests that call this expect the click to
    // have shown one.
    ShownPopup& openSelector()
    {
        clickWithMouse (usb());
        return lastShown();
    }

    FakeUnits* units = nullptr;
};
} // namespace

//==============================================================================
TEST_F (DeviceSelectorTest, oneRowPerUnitByItsStateAndHolder)
{
    // This is the instance's own bridge, so a row in use with it counts as held by this instance.
    auto* ownBridge = instance->getUnitLink().getBridge();
    ASSERT_NE (ownBridge, nullptr);
    // Any non-null bridge other than ownBridge makes the row count as held elsewhere.
    auto* otherBridge = reinterpret_cast<CalvexaHidBridge*> (0x1000);

    // Five rows: a free unit, one held by this instance, one held by another, a busy unit with
    // serial 9, and a busy unit whose serial is not read yet.
    units->announce ({ Status { 7, Status::free, nullptr }, Status { 12345, Status::inUse, ownBridge },
                       Status { 3, Status::inUse, otherBridge }, Status { 9, Status::busy, nullptr },
                       Status { {}, Status::busy, nullptr } });

    auto& popup = openSelector();
    EXPECT_EQ (popup.options.getTargetComponent(), &usb());
    EXPECT_EQ (popup.options.getStandardItemHeight(), 37);
    EXPECT_EQ (popup.look, &bar->getDeviceSelector().getLookAndFeel());
    // The look-and-feel counts the items while the menu is open, one per announced unit.
    EXPECT_EQ (bar->getDeviceSelector().getLookAndFeel().getMenuItemCount(), 5);

    const auto rows = rowsOf (*popup.menu);
    ASSERT_EQ (rows.size(), 5u);

    struct Expected
    {
        const char* button;
        bool toggled;
        juce::uint32 text, highlightedText;
    };

    // Colours are ARGB. Highlighting lifts the free row and this instance's row to full alpha,
    // while the three rows without a button keep the same dim grey either way.
    const Expected expected[] = {
        { "CONNECT", false, 0xbfa0a0a0, 0xffa0a0a0 },
        { "DISCONNECT", true, 0xbf0092ff, 0xff0092ff },
        { "-", false, 0x80a0a0a0, 0x80a0a0a0 }, // held by another instance: like a unit being opened
        { "-", false, 0x80a0a0a0, 0x80a0a0a0 },
        { "-", false, 0x80a0a0a0, 0x80a0a0a0 },
    };

    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE (i);
        ASSERT_NE (rows[i].component, nullptr);
        // Rows are not triggered automatically, so clicking a row does not close the menu as a
        // chosen item; only its button acts.
        EXPECT_FALSE (rows[i].component->isTriggeredAutomatically());
        EXPECT_EQ (rows[i].buttonText(), expected[i].button);

        // Glyph edges blend, so compare the most opaque text pixel's colour loosely.
        EXPECT_TRUE (coloursClose (textColourOf (*rows[i].component, false), juce::Colour (expected[i].text)));
        EXPECT_TRUE (coloursClose (textColourOf (*rows[i].component, true), juce::Colour (expected[i].highlightedText)));

        if (rows[i].button != nullptr)
        {
            EXPECT_EQ (rows[i].button->getToggleState(), expected[i].toggled);
            // Every button sits at the same place, (170, 4) at 98 x 29, inside a row 37 high.
            EXPECT_EQ (rows[i].button->getBounds(), juce::Rectangle<int> (170, 4, 98, 29));
        }
    }

    // Dismissed: the row count and the menu are reset.
    ASSERT_NE (popup.onResult, nullptr);
    // onResult(0) is the menu's "nothing chosen" result; it resets the item count to 0 and empties
    // the menu.
    popup.onResult (0);
    EXPECT_EQ (bar->getDeviceSelector().getLookAndFeel().getMenuItemCount(), 0);
    EXPECT_EQ (bar->getDeviceSelector().getPopupMenu()->getNumItems(), 0);

    // Opened again: the same look.
    EXPECT_EQ (openSelector().look, &bar->getDeviceSelector().getLookAndFeel());
    expectGesturesSettled();
}

// Serials are zero-padded to four digits and longer ones are kept whole. An unread serial shows
// "reading..." unless the open was refused for permission, which shows "unknown". A known serial
// is shown even when the unit is in use elsewhere.
TEST (DeviceRowText, serialsHaveAtLeastFourDigits)
{
    EXPECT_EQ (DeviceSelector::rowText (7), "QV Calvexa, sn: 0007");
    EXPECT_EQ (DeviceSelector::rowText (0), "QV Calvexa, sn: 0000");
    EXPECT_EQ (DeviceSelector::rowText (1017), "QV Calvexa, sn: 1017");
    EXPECT_EQ (DeviceSelector::rowText (12345), "QV Calvexa, sn: 12345");
    EXPECT_EQ (DeviceSelector::rowText (std::nullopt), "QV Calvexa, sn: reading...");
    EXPECT_EQ (DeviceSelector::rowText (std::nullopt, qvhid::OpenResult::noPermission), "QV Calvexa, sn: unknown");
    EXPECT_EQ (DeviceSelector::rowText (7, qvhid::OpenResult::inUseElsewhere), "QV Calvexa, sn: 0007");
}

TEST_F (DeviceSelectorTest, itemIdsAreNeverZeroStayApartAndCarryTheSerial)
{
    // Serial 0 among them: the menu reads an id of 0 as "nothing chosen".
    const std::vector<std::optional<int>> serials { 0, 7, 65535, std::nullopt, 7, std::nullopt };
    // The serials include the duplicate 7 and two unread serials. Each item must still get a
    // distinct nonzero id that serialNumberOfItem maps back to that row's serial, including
    // nullopt.
    juce::Array<Status> list;

    for (auto serial : serials)
        list.add (Status { serial, Status::free, nullptr });

    units->announce (list);
    auto& popup = openSelector();

    std::set<int> ids;
    size_t row = 0;

    for (juce::PopupMenu::MenuItemIterator it (*popup.menu); it.next(); ++row)
    {
        SCOPED_TRACE (row);
        const auto id = it.getItem().itemID;
        // This guard stops serials from being indexed if the menu holds more items than were
        // announced.
        ASSERT_LT (row, serials.size());
        EXPECT_NE (id, 0);
        EXPECT_TRUE (ids.insert (id).second) << "ids stay apart";
        EXPECT_EQ (DeviceSelector::serialNumberOfItem (id), serials[row]);
    }

    // The menu must not hold fewer items than announced either, and an id of 0 maps to no serial.
    EXPECT_EQ (row, serials.size());
    EXPECT_FALSE (DeviceSelector::serialNumberOfItem (0).has_value());
    popup.onResult (0);
    expectGesturesSettled();
}

TEST_F (DeviceSelectorTest, unitsThatCannotBeHadSayWhyAndOfferNoButton)
{
    auto* ownBridge = instance->getUnitLink().getBridge();
    using qvhid::OpenResult;

    struct Case
    {
        Status row;
        const char* button;
        const char* reason;
    };

    // Each open failure gives a reason and no button. A free unit whose serial is unread also gets
    // no button, but it has no reason.
    const std::vector<Case> cases {
        { Status { 7, Status::free, nullptr }, "CONNECT", "" },
        { Status { {}, Status::free, nullptr }, "-", "" }, // not read yet: not offered
        { Status { {}, Status::busy, nullptr, OpenResult::noPermission }, "-", "no permission: see the README's udev rule" },
        { Status { 1017, Status::busy, ownBridge, OpenResult::inUseElsewhere }, "-", "in use by another program" },
        { Status { {}, Status::busy, nullptr, OpenResult::unsupportedReports }, "-", "not usable: unsupported reports" },
        { Status { 5, Status::busy, nullptr, OpenResult::failed }, "-", "cannot be opened: trying again" },
    };

    juce::Array<Status> list;

    for (auto& c : cases)
        list.add (c.row);

    units->announce (list);
    auto& popup = openSelector();
    const auto rows = rowsOf (*popup.menu);
    ASSERT_EQ (rows.size(), cases.size());

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (rows[i].buttonText(), cases[i].button);
        EXPECT_EQ (DeviceSelector::problemText (cases[i].row.openFailure), cases[i].reason);

        // The reason is written on a second line, under the serial number.
        auto& component = *rows[i].component;
        int width = 0, height = 0;
        // The row is sized to its own ideal size, so the height includes room for a second line
        // when the row has a reason.
        component.getIdealSize (width, height);
        component.setSize (width, height);
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        {
            juce::Graphics g (image);
            component.paintEntireComponent (g, false);
        }

        // Below the single centred line (and its descenders) of a plain row.
        bool inkBelowOneLine = false;

        // Ink means a pixel with alpha above 0x40 at y 28 or lower in the text columns. It must
        // appear exactly when the reason text is not empty.
        for (int y = 28; y < component.getHeight(); ++y)
            for (int x = 10; x < 160; ++x)
                inkBelowOneLine = inkBelowOneLine || image.getPixelAt (x, y).getAlpha() > 0x40;

        EXPECT_EQ (inkBelowOneLine, juce::String (cases[i].reason).isNotEmpty());
    }

    popup.onResult (0);
    expectGesturesSettled();
}

TEST_F (DeviceSelectorTest, withNoUnitNothingIsShown)
{
    // With an empty unit list, the click shows no popup and the look counts no items.
    clickWithMouse (usb());
    EXPECT_TRUE (shown.empty());
    EXPECT_EQ (bar->getDeviceSelector().getLookAndFeel().getMenuItemCount(), 0);
}

TEST_F (DeviceSelectorTest, connectWhileConnectedReleasesTheCurrentUnitAndClaimsTheChosenOne)
{
    auto* ownBridge = instance->getUnitLink().getBridge();
    // The state is connected to unit 5 through this instance's bridge with naShouldBeConnected
    // false, and unit 77 is free.
    manager().setNonAutomatableParamValue (nullptr, ParamData::naIsConnected, true);
    manager().setNonAutomatableParamValue (nullptr, ParamData::naShouldBeConnected, false);
    units->announce ({ Status { 5, Status::inUse, ownBridge }, Status { 77, Status::free, nullptr } });

    auto rows = rowsOf (*openSelector().menu);
    juce::ReferenceCountedObjectPtr<juce::PopupMenu::CustomComponent> keep (rows[1].component); // the menu window holds its rows the same way
    ASSERT_EQ (rows[1].buttonText(), "CONNECT");
    // Choosing 77 sets naShouldBeConnected true and the wanted serial to 77, releases the bridge,
    // leaves the auto-connect timer running and empties the menu. naConnectedDevSn stays 0 until a
    // unit opens.
    clickWithMouse (*rows[1].button);

    EXPECT_EQ (valueOf (ParamData::naShouldBeConnected), juce::var (true));
    EXPECT_EQ (instance->getUnitLink().getWantedSerialNumber(), 77);
    EXPECT_EQ ((int) valueOf (ParamData::naConnectedDevSn), 0) << "remembered only once the unit opens";
    EXPECT_EQ (instance->getUnitLink().getBridge(), nullptr);
    EXPECT_TRUE (instance->getUnitLink().isAutoConnectTimerRunning());
    EXPECT_EQ (bar->getDeviceSelector().getPopupMenu()->getNumItems(), 0);
    expectGesturesSettled();
}

TEST_F (DeviceSelectorTest, disconnectReleasesTheUnitAndStopsReconnecting)
{
    auto* ownBridge = instance->getUnitLink().getBridge();
    manager().setNonAutomatableParamValue (nullptr, ParamData::naShouldBeConnected, true);
    units->announce ({ Status { 5, Status::inUse, ownBridge } });

    auto rows = rowsOf (*openSelector().menu);
    juce::ReferenceCountedObjectPtr<juce::PopupMenu::CustomComponent> keep (rows[0].component);
    ASSERT_EQ (rows[0].buttonText(), "DISCONNECT");
    // Disconnect sets naShouldBeConnected false and releases the bridge. The auto-connect timer is
    // still running afterwards.
    clickWithMouse (*rows[0].button);

    EXPECT_EQ (valueOf (ParamData::naShouldBeConnected), juce::var (false));
    EXPECT_EQ (instance->getUnitLink().getBridge(), nullptr);
    EXPECT_TRUE (instance->getUnitLink().isAutoConnectTimerRunning());
    EXPECT_EQ (bar->getDeviceSelector().getPopupMenu()->getNumItems(), 0);
    expectGesturesSettled();
}

TEST_F (DeviceSelectorTest, theCommandOpensTheSelectorAndIsNotPassedOn)
{
    // A listener registered before the bar is asked after it.
    bar.reset();
    // The bar is rebuilt after the spy registers, so that the spy was registered first. Because
    // the selector takes the command, the older listener must receive nothing.
    CommandSpy older;
    spyOn (&older);
    auto owned = std::make_unique<FakeUnits>();
    owned->list = { Status { 7, Status::free, nullptr } };
    makeBar (std::move (owned));

    instance->sendCommand (std::make_unique<juce::QvCommand> (Ids::qvCalvexa::showDeviceSelector));
    // Draining delivers the command before anything is checked.
    qv_test::drainMessageQueue();

    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (rowsOf (*shown[0].menu).size(), 1u);
    EXPECT_TRUE (older.names.isEmpty());
    // Removes the spy before the fixture's teardown.
    spyOn (nullptr);
}

TEST_F (DeviceSelectorTest, takesOnlyTheDeviceSelectorCommand)
{
    juce::QvCommand show (Ids::qvCalvexa::showDeviceSelector), copy (Ids::qvCalvexa::copy);
    auto& selector = bar->getDeviceSelector();
    // commandListenerCallback returns true only for showDeviceSelector, and false for another
    // command and for null.
    EXPECT_TRUE (selector.commandListenerCallback (&show));
    EXPECT_FALSE (selector.commandListenerCallback (&copy));
    EXPECT_FALSE (selector.commandListenerCallback (nullptr));
}

//==============================================================================
TEST_F (DeviceSelectorTest, indicatorRestsBlinksAndStaysLitWithSteppedTime)
{
    const juce::MainMenuColours colours;
    EXPECT_FALSE (UsbAccess::isTimerRunning (usb()));
    EXPECT_EQ (usb().normalColour, colours.normalColour);

    // A free unit with no connection starts a 500 ms timer, and each firing swaps the button
    // between its normal and blink colours.
    units->announce ({ Status { 7, Status::free, nullptr } });
    EXPECT_TRUE (UsbAccess::isTimerRunning (usb()));
    EXPECT_EQ (UsbAccess::getTimerInterval (usb()), 500);
    UsbAccess::fireTimer (usb());
    EXPECT_EQ (usb().normalColour, colours.usbBlinkColour);

    // The list announced again keeps the blink where it is.
    units->announce ({ Status { 7, Status::free, nullptr } });
    EXPECT_EQ (usb().normalColour, colours.usbBlinkColour);
    UsbAccess::fireTimer (usb());
    EXPECT_EQ (usb().normalColour, colours.normalColour);

    // A connection stops the timer and leaves the blink colour showing, so the button stays lit.
    manager().setNonAutomatableParamValue (nullptr, ParamData::naIsConnected, true);
    EXPECT_FALSE (UsbAccess::isTimerRunning (usb()));
    EXPECT_EQ (usb().normalColour, colours.usbBlinkColour);

    manager().setNonAutomatableParamValue (nullptr, ParamData::naIsConnected, false);
    // Disconnected with an empty list, the timer stops and the button goes back to its normal
    // colour.
    units->announce ({});
    EXPECT_FALSE (UsbAccess::isTimerRunning (usb()));
    EXPECT_EQ (usb().normalColour, colours.normalColour);
}

//==============================================================================
/** The bar on the instance's own unit manager, with a simulated unit plugged. */
struct DeviceSelectorWithSimulatedUnit : MenuBarFixture
{
    // The base teardown runs first, then the simulated units are unplugged and the queue drained,
    // so their queued notifications run before the next test.
    void TearDown() override
    {
        MenuBarFixture::TearDown();
        qvhid::SimulatedHidBus::getInstance().unplugAll();
        qv_test::drainMessageQueue();
    }

    bool isConnected() { return valueOf (ParamData::naIsConnected) == juce::var (true); }

    /** Plugs a simulated unit that sends a main frame every 5 ms. */
    std::shared_ptr<qvhid::SimulatedUnit> plugUnit (std::uint16_t serial)
    {
        // The unit is built with the product's USB vendor and product ids, so the unit manager
        // lists it.
        auto unit = std::make_shared<qvhid::SimulatedUnit> (UnitUsbIds::vendorId, UnitUsbIds::productId, serial);
        unit->startStreaming (5);
        qvhid::SimulatedHidBus::getInstance().plug (unit);
        return unit;
    }

    /** Opens the selector and returns its first row's button text, "" without rows. */
    juce::String firstRowButton()
    {
        // The count of shown popups is taken before the click, so a click that shows nothing
        // returns "".
        const auto before = shown.size();
        clickWithMouse (bar->getUsbButton());

        if (shown.size() == before)
            return {};

        const auto rows = rowsOf (*shown.back().menu);
        return rows.empty() ? juce::String() : rows[0].buttonText();
    }
};

TEST_F (DeviceSelectorWithSimulatedUnit, connectsAndDisconnectsTheUnitChosenInTheList)
{
    makeBar();
    EXPECT_FALSE (bar->getUsbButton().areUnitsPresent());

    auto unit = plugUnit (7);

    // Waits up to 5000 ms for the manager to exist and list unit 7 alone as free. getExisting is
    // null until the manager has been created.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] {
        auto* m = CalvexaHidManager::getExisting();
        if (m == nullptr)
            return false;
        auto list = m->getConnectionList();
        return list->size() == 1 && list->getReference (0).serialNumber == 7
               && list->getReference (0).status == Status::free;
    },
                                               5000));
    EXPECT_TRUE (bar->getUsbButton().areUnitsPresent());
    EXPECT_TRUE (UsbAccess::isTimerRunning (bar->getUsbButton())) << "a free unit, none connected: blinking";

    clickWithMouse (bar->getUsbButton());
    ASSERT_FALSE (shown.empty());
    auto rows = rowsOf (*shown.back().menu);
    ASSERT_EQ (rows.size(), 1u);
    juce::ReferenceCountedObjectPtr<juce::PopupMenu::CustomComponent> keep (rows[0].component);
    ASSERT_EQ (rows[0].buttonText(), "CONNECT");
    // Clicking CONNECT here should connect this instance to unit 7, record serial 7 and stop the
    // blinking.
    clickWithMouse (*rows[0].button);

    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return isConnected(); }, 5000));
    EXPECT_FALSE (UsbAccess::isTimerRunning (bar->getUsbButton()));
    EXPECT_TRUE (bar->getUsbButton().isConnected());
    EXPECT_EQ ((int) valueOf (ParamData::naConnectedDevSn), 7);

    // firstRowButton opens a new popup on each try, until the list shows the unit as held by this
    // instance.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return firstRowButton() == "DISCONNECT"; }, 3000));
    rows = rowsOf (*lastShown().menu);
    keep = rows[0].component;
    EXPECT_TRUE (rows[0].button->getToggleState());
    clickWithMouse (*rows[0].button);

    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! isConnected(); }, 5000));
    EXPECT_EQ (instance->getUnitLink().getBridge(), nullptr);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return UsbAccess::isTimerRunning (bar->getUsbButton()); }, 3000))
        << "the unit is free again: blinking";
    // Releases the kept row before the gesture check.
    keep = nullptr;
    expectGesturesSettled();
}

TEST_F (DeviceSelectorWithSimulatedUnit, aUnitHeldByAnotherInstanceIsGreyWithoutAButton)
{
    // The other instance's auto-connect is stopped, so it claims the unit only at tryToConnectNow,
    // after the unit is seen free.
    CalvexaPluginInstance other;
    other.getUnitLink().stopAutoConnectTimer();
    makeBar();

    auto unit = plugUnit (12345);

    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] {
        auto list = CalvexaHidManager::getExisting()->getConnectionList();
        return list->size() == 1 && list->getReference (0).status == Status::free;
    },
                                               5000));
    other.getUnitLink().tryToConnectNow();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return other.getCalvexaParamsManager().getNonAutomatableParamValue (ParamData::naIsConnected) == juce::var (true); },
                                               5000));

    // A unit held by the other instance shows its serial but no button, and this instance keeps
    // blinking.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return firstRowButton() == "-"; }, 3000));
    EXPECT_EQ (DeviceSelector::rowText (12345), "QV Calvexa, sn: 12345");
    EXPECT_TRUE (UsbAccess::isTimerRunning (bar->getUsbButton())) << "units present, none connected to this instance";
}

TEST_F (DeviceSelectorWithSimulatedUnit, theUnitChosenIsClaimedItselfAlsoWithSerialZeroAmongSeveralFreeUnits)
{
    makeBar();
    // Two free units are plugged, with serials 5 and 0. Choosing serial 0 must claim that unit,
    // even though an id built from 0 could read as nothing chosen.
    const auto first = plugUnit (5);
    const auto second = plugUnit (0);

    auto freeAndKnown = [] {
        auto* m = CalvexaHidManager::getExisting();
        auto list = m != nullptr ? m->getConnectionList() : nullptr;
        return list != nullptr && list->size() == 2
               && std::all_of (list->begin(), list->end(), [] (const Status& r) { return r.isClaimable(); });
    };

    ASSERT_TRUE (qv_test::runMessageLoopUntil (freeAndKnown, 5000));

    clickWithMouse (bar->getUsbButton());
    ASSERT_FALSE (shown.empty());
    auto rows = rowsOf (*shown.back().menu);
    ASSERT_EQ (rows.size(), 2u);

    // The unit with serial 0 is the second row.
    juce::PopupMenu::MenuItemIterator it (*shown.back().menu);
    // Two calls to next land on the second item, whose id must carry serial 0 before its button is
    // clicked.
    it.next();
    it.next();
    ASSERT_EQ (DeviceSelector::serialNumberOfItem (it.getItem().itemID), 0);
    juce::ReferenceCountedObjectPtr<juce::PopupMenu::CustomComponent> keep (rows[1].component);
    ASSERT_EQ (rows[1].buttonText(), "CONNECT");
    clickWithMouse (*rows[1].button);

    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return isConnected(); }, 5000));
    const auto list = CalvexaHidManager::getExisting()->getConnectionList();
    // The list entry for serial 0 at index 1 holds this instance's bridge, and the entry at index
    // 0 holds none.
    EXPECT_EQ (list->getReference (1).serialNumber, 0);
    EXPECT_EQ (list->getReference (1).connectedBridge, instance->getUnitLink().getBridge());
    EXPECT_EQ (list->getReference (0).connectedBridge, nullptr);
    keep = nullptr;
    expectGesturesSettled();
}

TEST_F (DeviceSelectorWithSimulatedUnit, connectingToAnotherUnitGivesUpTheOneHeld)
{
    makeBar();
    const auto first = plugUnit (5);
    const auto second = plugUnit (9);

    // Returns a default Status when the manager is missing or no row has that serial.
    auto rowWithSerial = [] (int serial) {
        auto* m = CalvexaHidManager::getExisting();
        auto list = m != nullptr ? m->getConnectionList() : nullptr;

        if (list != nullptr)
            for (const auto& row : *list)
                if (row.serialNumber == serial)
                    return row;

        return Status {};
    };

    /** Clicks the button of the selector's row for that serial number. */
    auto clickRowOf = [&] (int serial, const juce::String& expectedButton) {
        clickWithMouse (bar->getUsbButton());
        ASSERT_FALSE (shown.empty());
        const auto rows = rowsOf (*shown.back().menu);
        int index = 0;

        // rowsOf and this iterator walk the items in the same order, so index picks the row of the
        // item whose id carries the serial.
        for (juce::PopupMenu::MenuItemIterator it (*shown.back().menu); it.next(); ++index)
        {
            if (DeviceSelector::serialNumberOfItem (it.getItem().itemID) != serial)
                continue;

            juce::ReferenceCountedObjectPtr<juce::PopupMenu::CustomComponent> keep (rows[(size_t) index].component);
            ASSERT_EQ (rows[(size_t) index].buttonText(), expectedButton);
            clickWithMouse (*rows[(size_t) index].button);
            return;
        }

        FAIL() << "no row for " << serial;
    };

    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rowWithSerial (5).isClaimable() && rowWithSerial (9).isClaimable(); }, 5000));
    clickRowOf (5, "CONNECT");
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return isConnected() && instance->getUnitLink().holdsUnit (rowWithSerial (5)); }, 5000));

    // Choosing 9 while 5 is held must move the claim from 5 to 9.
    clickRowOf (9, "CONNECT");
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return isConnected() && instance->getUnitLink().holdsUnit (rowWithSerial (9)); }, 5000));
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return (int) valueOf (ParamData::naConnectedDevSn) == 9; }, 3000)) << "remembered once connected";
    // The unit held before becomes claimable again and is no longer held by this instance.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rowWithSerial (5).isClaimable(); }, 3000)) << "the unit held before is free again";
    EXPECT_FALSE (instance->getUnitLink().holdsUnit (rowWithSerial (5)));
    expectGesturesSettled();
}
