/*
 * Checks the hidraw backend against a scripted device list and socket-backed nodes, running its
 * loop slice by slice on the test thread so that arrivals, removals, report reads, answer writes,
 * open errors and node locks can be checked one step at a time. The fixture hands ownership of the
 * source and nodes to the backend but keeps raw pointers to them, so each test can script them
 * while the backend runs; the backend's callbacks append refs and reports to vectors the tests
 * then inspect. Each test calls start, then plug, then opens the device, and only then sends
 * reports. Later tests cover the node lock across processes, the sysfs source on a temporary tree,
 * the id and uevent parsers, the udev source loaded at run time, and the backend running on its
 * own thread under a HID manager, where the tests wait on the message loop.
 */
#include <qv_test/HidTestSupport.h>
#include "HidrawTestSupport.h"

#include <qv_test/HidTestAccess.h>

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace hid_test;
using namespace hidraw_test;
using Notice = qvhid::HidrawDeviceSource::Notice;

namespace
{
// Ids that every fixture backend is opened to match; a node with any other product id is never
// offered, as the end of the descriptor test checks.
constexpr std::uint16_t unitVendor = 0x1209, unitProduct = 0x0001;

/** One hidraw backend on scripted nodes and a scripted source, driven on the
    test thread as the HID thread would drive it. */
class HidrawBackendTest : public ::testing::Test
{
protected:
    // withNotices decides whether the scripted source has a notice fd: with one, plug posts an
    // added notice; without one, arrivals are only seen by the next scan of the listed nodes.
    void start (bool withNotices = false)
    {
        auto sourceOwned = std::make_unique<ScriptedSource> (withNotices);
        auto nodesOwned = std::make_unique<SocketNodes>();
        // The raw pointers are taken before the unique_ptrs are moved into the backend, because
        // the moved-from pointers are null afterwards; they stay valid as long as backend holds
        // the objects.
        source = sourceOwned.get();
        nodes = nodesOwned.get();
        backend = std::make_unique<qvhid::HidrawBackend> (std::move (sourceOwned), std::move (nodesOwned), 1, 100000);
        // The static trampolines get this as their context, so the fixture must outlive the
        // backend, which holds because backend is a member.
        ASSERT_TRUE (backend->open (unitVendor, unitProduct, &onMatched, &onRemoved, this));
    }

    /** Offers a node with the given descriptor: through a notice when the
        source gives them, otherwise through the next scan. */
    void plug (const qvhid::HidrawNode& node, std::vector<std::uint8_t> descriptor = makeDescriptor())
    {
        // The node and its descriptor must exist before the backend hears of it, since whether it
        // is offered depends on that descriptor.
        nodes->addNode (node.devNode, std::move (descriptor));
        // listed keeps every node plugged so far, so a scan source is always given the full list;
        // giving it only the new node would make the scan miss, and so remove, the earlier ones.
        listed.push_back (node);

        if (source->getNoticeFd() >= 0)
            source->post ({ Notice::added, node });
        else
            source->setNodes (listed);

        // Two short slices give the backend time to take in the notice or the scan before the
        // caller looks at matched.
        slices (2);
    }

    /** Plugs a unit on /dev/hidraw<number>, opens it and registers for its reports. */
    qvhid::DeviceRef plugAndOpen (int number = 3, const std::string& serial = "S1")
    {
        plug (makeNode (number, unitVendor, unitProduct, serial));
        EXPECT_FALSE (matched.empty());
        // With no match, ref 0 is used so that the expectations below fail instead of reading from
        // an empty vector.
        const auto ref = matched.empty() ? 0 : matched.back();
        EXPECT_EQ (backend->openDevice (ref, qvhid::Access::exclusive), qvhid::OpenResult::opened);
        // Reports land in the fixture's 64-byte buffer, and onReport receives each one with the
        // length the backend read.
        backend->registerInputReportCallback (ref, buffer.data(), (int) buffer.size(), &onReport, this);
        return ref;
    }

    // Runs count slices, each waiting at most seconds for something to become ready.
    void slices (int count, double seconds = 0.002)
    {
        for (int i = 0; i < count; ++i)
            backend->runLoopSlice (seconds);
    }

    // The trampolines cast the void* context back to the fixture that open was given.
    static void onMatched (void* c, qvhid::DeviceRef r) { static_cast<HidrawBackendTest*> (c)->matched.push_back (r); }
    static void onRemoved (void* c, qvhid::DeviceRef r) { static_cast<HidrawBackendTest*> (c)->removed.push_back (r); }

    static void onReport (void* c, qvhid::DeviceRef r, const std::uint8_t* report, int length)
    {
        auto& self = *static_cast<HidrawBackendTest*> (c);
        // At most 64 bytes are copied, so an oversize report, delivered with length 65, never
        // reads past the buffer, while length still records what the backend reported.
        self.reports.push_back ({ r, length, std::vector<std::uint8_t> (report, report + std::min (length, 64)) });
    }

    struct Received
    {
        qvhid::DeviceRef ref;
        int length;
        std::vector<std::uint8_t> bytes;
    };

    ScriptedSource* source = nullptr;
    SocketNodes* nodes = nullptr;
    std::unique_ptr<qvhid::HidrawBackend> backend;
    std::vector<qvhid::HidrawNode> listed;
    std::vector<qvhid::DeviceRef> matched, removed;
    std::vector<Received> reports;
    std::array<std::uint8_t, 64> buffer {};
};

// Builds a report of length bytes filled with 0x5A whose first byte is first, so each report can
// be told apart; reportOf (3, 0x21) gives {0x21, 0x5A, 0x5A}, and length 0 gives an empty vector
// with no first byte set.
std::vector<std::uint8_t> reportOf (int length, std::uint8_t first)
{
    std::vector<std::uint8_t> r ((std::size_t) length, 0x5A);

    if (length > 0)
        r[0] = first;

    return r;
}

// The handler does nothing; installing it keeps SIGUSR2 from ending the process while still
// interrupting blocking calls.
void ignoreSignal (int) {}
} // namespace

TEST_F (HidrawBackendTest, readsReportsWithTheirRealLengthAndWritesAnswersWithReportIdZero)
{
    start();
    const auto ref = plugAndOpen();
    EXPECT_EQ (backend->getMaxInputReportSize (ref), 64);
    EXPECT_EQ (backend->getMaxOutputReportSize (ref), 64);

    // A short report, a whole one and a long one (cut to one byte over the
    // buffer, so that it shows as longer than any report the link takes).
    for (auto [sent, seen] : { std::pair { 10, 10 }, { 64, 64 }, { 100, 65 } })
    {
        reports.clear();
        // Each pass clears reports and sends one report of sent bytes; 100 bytes must arrive as
        // 65, one more than the 64-byte buffer.
        ASSERT_TRUE (nodes->sendReport ("/dev/hidraw3", reportOf (sent, 0x21)));
        slices (1);
        ASSERT_EQ (reports.size(), 1u) << sent;
        EXPECT_EQ (reports[0].length, seen) << sent;
        EXPECT_EQ (reports[0].bytes[0], 0x21);
    }

    const auto answer = reportOf (64, 0x02);
    ASSERT_TRUE (backend->setOutputReport (ref, 0, answer.data(), 64));
    // The node receives 65 bytes: report id 0 first, then the 64 answer bytes unchanged.
    const auto written = nodes->receiveAnswer ("/dev/hidraw3");
    ASSERT_EQ (written.size(), 65u);
    EXPECT_EQ (written[0], 0) << "unnumbered: report id 0 leads";
    EXPECT_TRUE (std::equal (answer.begin(), answer.end(), written.begin() + 1));
    // 65 bytes exceed the 64-byte output report, so the write is refused.
    EXPECT_FALSE (backend->setOutputReport (ref, 0, answer.data(), 65)) << "longer than the output report";
    EXPECT_TRUE (removed.empty());
}

TEST_F (HidrawBackendTest, onlyDevicesWithUnnumberedReportsOfAParsableDescriptorAreOffered)
{
    start();
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> descriptor;
        bool offered;
        int size;
    };

    // Each case pairs a descriptor with whether it should be offered and the input size expected;
    // descriptors with a report id, cut ones and empty ones are refused, while other sizes are
    // still offered.
    const std::vector<Case> cases {
        { "unnumbered 64-byte reports", makeDescriptor (64), true, 64 },
        { "numbered reports (the id would be read as the frame kind)", makeDescriptor (63, 1), false, 0 },
        { "numbered 64-byte reports", makeDescriptor (64, 5), false, 0 },
        { "a descriptor cut inside an item", { 0x06, 0x00 }, false, 0 },
        { "an empty descriptor", {}, false, 0 },
        { "other sizes are offered; the device layer refuses them", makeDescriptor (32), true, 32 },
    };

    // Every case gets a fresh node number and serial, so no case's node is taken for one plugged
    // earlier.
    int number = 10;

    for (const auto& c : cases)
    {
        matched.clear();
        plug (makeNode (number, unitVendor, unitProduct, "S" + std::to_string (number)), c.descriptor);
        ++number;
        ASSERT_EQ (matched.size(), c.offered ? 1u : 0u) << c.what;

        if (c.offered)
        {
            EXPECT_EQ (backend->getMaxInputReportSize (matched[0]), c.size) << c.what;
        }
    }

    // Devices of other ids are never looked at.
    matched.clear();
    // Product 0x0002 differs from unitProduct, so the backend does not offer this node.
    plug (makeNode (40, unitVendor, 0x0002));
    EXPECT_TRUE (matched.empty());
}

TEST_F (HidrawBackendTest, interruptedReadsAreRetriedAndNeverCountAsARemoval)
{
    start();
    plugAndOpen();

    // The next three reads fail with EINTR; the report sent afterwards must still arrive within
    // one slice, and the device must not count as removed.
    nodes->failReads (3, EINTR);
    ASSERT_TRUE (nodes->sendReport ("/dev/hidraw3", reportOf (64, 0x00)));
    slices (1);

    ASSERT_EQ (reports.size(), 1u) << "the read was retried within the slice";
    EXPECT_EQ (reports[0].length, 64);
    EXPECT_TRUE (removed.empty());
}

TEST_F (HidrawBackendTest, signalsReachingThePollNeitherLoseReportsNorRemoveTheDevice)
{
    // A handler without SA_RESTART, so that every signal interrupts the poll.
    struct sigaction action
    {
    }, previous {};
    // sa_flags stays zero from the value-initialization above, so SA_RESTART is not set.
    action.sa_handler = &ignoreSignal;
    sigemptyset (&action.sa_mask);
    // The previous action is saved and put back after the loop so that later tests see SIGUSR2
    // handled as before.
    ASSERT_EQ (sigaction (SIGUSR2, &action, &previous), 0);

    start();
    plugAndOpen();

    std::atomic<bool> running { true };
    // Slices run on the test thread, so it plays the HID thread, and pthread_kill aims every
    // signal at it.
    const auto hidThread = pthread_self();
    std::thread signaller ([&] {
                               while (running)
                               {
                                   // A signal every 300 µs is much more often than one 5 ms slice,
                                   // so most polls are interrupted.
                                   pthread_kill (hidThread, SIGUSR2);
                                   std::this_thread::sleep_for (std::chrono::microseconds (300));
                               } });

    constexpr int numReports = 50;

    for (int i = 0; i < numReports; ++i)
    {
        ASSERT_TRUE (nodes->sendReport ("/dev/hidraw3", reportOf (64, (std::uint8_t) i)));

        // Waits up to 200 slices of 5 ms, about one second, for report i; reports.size() <= i
        // means it has not yet arrived.
        for (int turn = 0; turn < 200 && (int) reports.size() <= i; ++turn)
            slices (1, 0.005);
    }

    // The signaller stops before the old action is restored; a signal arriving after that could
    // hit SIGUSR2's default action, which ends the process.
    running = false;
    signaller.join();
    sigaction (SIGUSR2, &previous, nullptr);

    ASSERT_EQ ((int) reports.size(), numReports);

    // Report i was sent with first byte i, so this checks that none was lost and that their order
    // was kept.
    for (int i = 0; i < numReports; ++i)
        EXPECT_EQ (reports[(size_t) i].bytes[0], i);

    EXPECT_TRUE (removed.empty());
}

TEST_F (HidrawBackendTest, aHangUpRemovesTheDeviceOnce)
{
    start();
    const auto ref = plugAndOpen();

    nodes->hangUp ("/dev/hidraw3");
    // Three slices must see the hang-up, report the removal once, and detach the ref.
    slices (3);

    ASSERT_EQ (removed.size(), 1u);
    EXPECT_EQ (removed[0], ref);
    EXPECT_FALSE (backend->isAttached (ref));
}

TEST_F (HidrawBackendTest, aFailedReadRemovesTheDeviceOnlyWhenItsNodeHasVanished)
{
    start();
    plugAndOpen();

    // The node still exists: the device is left out of the poll for a moment, not removed.
    nodes->failReads (1, EIO);
    ASSERT_TRUE (nodes->sendReport ("/dev/hidraw3", reportOf (64, 1)));
    slices (1);
    EXPECT_TRUE (removed.empty());

    // Up to 200 slices of 5 ms let the paused device come back into the poll and read the report.
    for (int i = 0; i < 200 && reports.empty(); ++i)
        slices (1, 0.005);

    ASSERT_EQ (reports.size(), 1u) << "read again after the pause";

    // With the node gone, the same EIO failure now counts as a removal.
    nodes->removeNode ("/dev/hidraw3");
    nodes->failReads (1, EIO);
    ASSERT_TRUE (nodes->sendReport ("/dev/hidraw3", reportOf (64, 2)));
    slices (1);
    EXPECT_EQ (removed.size(), 1u);
}

TEST_F (HidrawBackendTest, oneSliceServesEveryReadyDeviceAndAnIdleSliceWaitsInsteadOfSpinning)
{
    start (true);
    const auto first = plugAndOpen (3, "A");
    const auto second = plugAndOpen (4, "B");

    ASSERT_TRUE (nodes->sendReport ("/dev/hidraw3", reportOf (64, 3)));
    ASSERT_TRUE (nodes->sendReport ("/dev/hidraw4", reportOf (64, 4)));
    slices (1);
    ASSERT_EQ (reports.size(), 2u);
    EXPECT_NE (reports[0].ref, reports[1].ref);
    EXPECT_TRUE ((reports[0].ref == first || reports[0].ref == second));

    // The snapshot of the read count and the time: an idle 30 ms slice must last at least 25 ms
    // and read nothing, showing that it waits in poll instead of looping.
    const auto readsBefore = nodes->reads.load();
    const auto t0 = std::chrono::steady_clock::now();
    slices (1, 0.03);
    EXPECT_GE (std::chrono::steady_clock::now() - t0, std::chrono::milliseconds (25));
    EXPECT_EQ (nodes->reads.load(), readsBefore) << "nothing is read while nothing is ready";
}

TEST_F (HidrawBackendTest, wakeEndsAWaitingSliceAtOnce)
{
    start (true);
    plugAndOpen();

    // The wake comes 20 ms into a slice allowed 10 s, which must end well within 5 s.
    std::thread waker ([this] {
                           std::this_thread::sleep_for (std::chrono::milliseconds (20));
                           backend->wake(); });

    const auto t0 = std::chrono::steady_clock::now();
    backend->runLoopSlice (10.0);
    waker.join();
    EXPECT_LT (std::chrono::steady_clock::now() - t0, std::chrono::seconds (5));
}

TEST_F (HidrawBackendTest, monitorNoticesBringArrivalsAndRemovalsWithoutAScan)
{
    start (true);
    // This first slice makes the initial scan; the scan count taken after it must not grow for the
    // rest of the test.
    slices (1); // the first scan, with nothing attached
    const auto scansAfterStart = source->scans.load();

    const auto node = makeNode (5, unitVendor, unitProduct);
    nodes->addNode (node.devNode, makeDescriptor());
    source->post ({ Notice::added, node });
    slices (1);
    ASSERT_EQ (matched.size(), 1u);

    // A second added notice for a node already listed must not produce a second match.
    source->post ({ Notice::added, node }); // told twice: listed once
    slices (1);
    EXPECT_EQ (matched.size(), 1u);

    // A removal names the node's kernel device; a notice for another device changes nothing.
    source->post ({ Notice::removed, makeNode (6, unitVendor, unitProduct) });
    // Node 6 was never added, so its removal notice changes nothing.
    slices (1);
    EXPECT_TRUE (removed.empty());

    source->post ({ Notice::removed, node });
    slices (1);
    ASSERT_EQ (removed.size(), 1u);
    EXPECT_EQ (removed[0], matched[0]);
    // Both the arrival and the removal came through notices alone.
    EXPECT_EQ (source->scans.load(), scansAfterStart) << "no scan was needed";
}

TEST_F (HidrawBackendTest, scansRemoveWhatTheyMissAndTellASwappedUnitFromTheOldOne)
{
    start();
    const auto firstUnit = plugAndOpen (3, "UNIT-1");

    // Another unit on the same node within one scan: a removal and an arrival.
    listed = { makeNode (3, unitVendor, unitProduct, "UNIT-2", 2) };
    // The new list puts a unit with another serial on the same /dev/hidraw3, so the scan must drop
    // the old unit and offer the new one under a new ref.
    source->setNodes (listed);
    slices (2);
    ASSERT_EQ (removed.size(), 1u);
    EXPECT_EQ (removed[0], firstUnit);
    ASSERT_EQ (matched.size(), 2u);
    EXPECT_NE (matched[1], firstUnit);

    // A list that cannot be read removes nothing; a list without the unit does.
    source->setFailing (true);
    // While the list cannot be read, three slices remove nothing: a failed read of the list is not
    // taken as an empty list.
    slices (3);
    EXPECT_EQ (removed.size(), 1u);

    source->setFailing (false);
    // A list that reads fine but is empty removes the second unit.
    source->setNodes ({});
    slices (2);
    ASSERT_EQ (removed.size(), 2u);
    EXPECT_EQ (removed[1], matched[1]);
}

TEST_F (HidrawBackendTest, aClosedBackendRefusesEveryDeviceCall)
{
    start();
    const auto ref = plugAndOpen();
    backend->close();

    std::uint8_t bytes[64] = {};
    EXPECT_FALSE (backend->isAttached (ref));
    EXPECT_EQ (backend->openDevice (ref, qvhid::Access::exclusive), qvhid::OpenResult::failed);
    EXPECT_FALSE (backend->getMaxInputReportSize (ref).has_value());
    EXPECT_FALSE (backend->setOutputReport (ref, 0, bytes, 64));
    // closeDevice on a closed backend must not report a removal either.
    backend->closeDevice (ref);
    slices (1);
    EXPECT_TRUE (removed.empty()) << "closing is not an unplug";
}

TEST_F (HidrawBackendTest, anOpenThatFailsSaysWhy)
{
    start();
    struct Case
    {
        int error;
        qvhid::OpenResult result;
    };

    // Each error gets its own node, so one refusal does not follow into the next case.
    int number = 20;

    // EACCES and EPERM map to noPermission, while EIO and EBUSY map to failed, for both exclusive
    // and shared access.
    for (auto c : { Case { EACCES, qvhid::OpenResult::noPermission }, Case { EPERM, qvhid::OpenResult::noPermission },
                    Case { EIO, qvhid::OpenResult::failed }, Case { EBUSY, qvhid::OpenResult::failed } })
    {
        SCOPED_TRACE (c.error);
        const auto node = makeNode (number, unitVendor, unitProduct, "S" + std::to_string (number));
        ++number;
        plug (node);
        ASSERT_FALSE (matched.empty());
        const auto ref = matched.back();

        nodes->refuseOpens (node.devNode, c.error);
        EXPECT_EQ (backend->openDevice (ref, qvhid::Access::exclusive), c.result);
        EXPECT_EQ (backend->openDevice (ref, qvhid::Access::shared), c.result);

        // An error of 0 lifts the refusal, after which the same ref opens.
        nodes->refuseOpens (node.devNode, 0);
        EXPECT_EQ (backend->openDevice (ref, qvhid::Access::exclusive), qvhid::OpenResult::opened);
    }
}

TEST_F (HidrawBackendTest, reportIdsFirstSeenAtOpenRefuseTheDeviceForGoodWithoutOpeningItAgain)
{
    start();
    const auto node = makeNode (3, unitVendor, unitProduct);

    // Not readable when it arrives (its permissions are not set yet): offered
    // with unknown sizes.
    nodes->refuseOpens (node.devNode, EACCES);
    // The descriptor has report id 5, but the node cannot be read on arrival, so it is offered
    // with no known input size.
    plug (node, makeDescriptor (64, 5));
    ASSERT_EQ (matched.size(), 1u);
    EXPECT_FALSE (backend->getMaxInputReportSize (matched[0]).has_value());

    nodes->refuseOpens (node.devNode, 0);
    // The first open that reads the descriptor finds numbered reports and refuses the device.
    EXPECT_EQ (backend->openDevice (matched[0], qvhid::Access::exclusive), qvhid::OpenResult::unsupportedReports);
    // The open count taken here must not change: the second refusal comes from the remembered
    // verdict.
    const auto opens = nodes->opens.load();
    EXPECT_EQ (backend->openDevice (matched[0], qvhid::Access::exclusive), qvhid::OpenResult::unsupportedReports);
    EXPECT_EQ (nodes->opens.load(), opens) << "the verdict stands: the node is not opened again";
}

TEST_F (HidrawBackendTest, anExclusiveOpenLocksTheNodeAgainstAnotherProcessUntilItIsClosed)
{
    start();
    const auto ref = plugAndOpen(); // exclusive

    // Another process: its own backend and descriptors, the same node and lock.
    auto otherSource = std::make_unique<ScriptedSource> (false);
    otherSource->setNodes (listed);
    // The other nodes share lock state with nodes, so each backend sees the lock the other holds
    // on /dev/hidraw3.
    auto otherNodes = SocketNodes::sharingLocksWith (*nodes);
    otherNodes->addNode ("/dev/hidraw3", makeDescriptor());
    std::vector<qvhid::DeviceRef> otherMatched;
    qvhid::HidrawBackend other (std::move (otherSource), std::move (otherNodes), 1, 100000);
    ASSERT_TRUE (other.open (
        unitVendor, unitProduct, [] (void* c, qvhid::DeviceRef r) { static_cast<std::vector<qvhid::DeviceRef>*> (c)->push_back (r); }, [] (void*, qvhid::DeviceRef) {}, &otherMatched));

    // Three slices let the other backend's scan find and offer the node.
    for (int i = 0; i < 3; ++i)
        other.runLoopSlice (0.002);

    ASSERT_EQ (otherMatched.size(), 1u);
    const auto otherRef = otherMatched[0];

    // Exclusive access is refused while the fixture's backend holds its exclusive lock; a shared
    // open needs no lock and succeeds.
    EXPECT_EQ (other.openDevice (otherRef, qvhid::Access::exclusive), qvhid::OpenResult::inUseElsewhere);
    EXPECT_EQ (other.openDevice (otherRef, qvhid::Access::shared), qvhid::OpenResult::opened) << "reading needs no lock";
    // Trying exclusive again after the shared open is refused and leaves the device closed, which
    // the failed setOutputReport then shows.
    EXPECT_EQ (other.openDevice (otherRef, qvhid::Access::exclusive), qvhid::OpenResult::inUseElsewhere);
    std::uint8_t answer[64] = {};
    EXPECT_FALSE (other.setOutputReport (otherRef, 0, answer, 64)) << "refused an exclusive open, it is closed";
    EXPECT_EQ (other.openDevice (otherRef, qvhid::Access::sharedIfUnlocked), qvhid::OpenResult::inUseElsewhere)
        << "a lock test sees the driver before anything is read";

    // Closing the fixture's device releases its lock, so the other backend now locks exclusively
    // and the roles swap.
    backend->closeDevice (ref);
    EXPECT_EQ (other.openDevice (otherRef, qvhid::Access::exclusive), qvhid::OpenResult::opened);
    EXPECT_EQ (backend->openDevice (ref, qvhid::Access::exclusive), qvhid::OpenResult::inUseElsewhere);
    EXPECT_EQ (backend->openDevice (ref, qvhid::Access::shared), qvhid::OpenResult::opened);

    // The driver's own lock test leaves its lock in place.
    EXPECT_EQ (other.openDevice (otherRef, qvhid::Access::sharedIfUnlocked), qvhid::OpenResult::opened) << "its own lock";
    EXPECT_EQ (backend->openDevice (ref, qvhid::Access::sharedIfUnlocked), qvhid::OpenResult::inUseElsewhere);
    EXPECT_EQ (backend->openDevice (ref, qvhid::Access::exclusive), qvhid::OpenResult::inUseElsewhere) << "still held";

    // Let go, the device passes the lock test, which keeps no lock.
    other.closeDevice (otherRef);
    // Once the other backend closes, the lock test passes, and because it keeps no lock the other
    // backend's exclusive open then succeeds.
    EXPECT_EQ (backend->openDevice (ref, qvhid::Access::sharedIfUnlocked), qvhid::OpenResult::opened);
    EXPECT_EQ (other.openDevice (otherRef, qvhid::Access::exclusive), qvhid::OpenResult::opened) << "the test took no lock";
}

TEST (HidrawNodeAccess, theNodeLockHoldsAgainstEveryOtherOpenAlsoInAnotherProcess)
{
    namespace fs = std::filesystem;
    // The file name carries the process id, so runs in parallel processes do not share a file.
    const auto path = (fs::temp_directory_path() / ("qv-node-lock-" + std::to_string (::getpid()))).string();
    std::ofstream (path) << "node";

    qvhid::HidrawNodeAccess access;
    using Lock = qvhid::HidrawNodeAccess::LockResult;
    // Two separate opens of one file; a flock lock belongs to one open file description, so a lock
    // taken through first holds against second.
    const auto first = access.openNode (path);
    const auto second = access.openNode (path);
    ASSERT_GE (first, 0);
    ASSERT_GE (second, 0);

    EXPECT_EQ (access.lockNode (first), Lock::locked);
    // Locking again through the descriptor that already holds the lock still returns locked.
    EXPECT_EQ (access.lockNode (first), Lock::locked) << "taken again through the same open";
    EXPECT_EQ (access.lockNode (second), Lock::heldElsewhere);
    EXPECT_TRUE (access.isNodeLockedElsewhere (second));

    // A child process tries it through its own open (only system calls run
    // between fork and _exit).
    const auto child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        qvhid::HidrawNodeAccess childAccess;
        // The child's exit status carries its LockResult as an int, or 99 if the open failed, and
        // the parent compares it with heldElsewhere.
        const auto fd = childAccess.openNode (path);
        ::_exit (fd < 0 ? 99 : (int) childAccess.lockNode (fd));
    }

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), (int) Lock::heldElsewhere);

    // Closing first releases its lock, so second no longer sees one.
    access.closeNode (first);
    EXPECT_FALSE (access.isNodeLockedElsewhere (second)) << "let go";

    // Another lock test holds a shared lock for a moment: that is no driver.
    const auto tester = access.openNode (path);
    // A shared non-blocking flock held by another descriptor must not be mistaken for a driver's
    // exclusive lock.
    ASSERT_EQ (::flock (tester, LOCK_SH | LOCK_NB), 0);
    EXPECT_FALSE (access.isNodeLockedElsewhere (second));
    access.closeNode (tester);

    const auto driver = access.openNode (path);
    EXPECT_EQ (access.lockNode (driver), Lock::locked) << "the tests kept no lock";
    access.closeNode (driver);

    // With first, tester and driver all closed, second can now take the lock.
    EXPECT_EQ (access.lockNode (second), Lock::locked) << "closing released it";
    access.closeNode (second);
    fs::remove (path);
}

//==============================================================================
TEST (SysfsHidrawSource, listsHidrawNodesWithIdsSerialAndKernelDeviceFromATree)
{
    namespace fs = std::filesystem;
    // A private temporary tree laid out as class/hidraw/<name>/device/uevent is what the source
    // reads.
    const auto root = fs::temp_directory_path() / ("qv-sysfs-" + std::to_string (::getpid()));
    fs::remove_all (root);

    auto addNode = [&] (const std::string& name, const std::string& uevent) {
        const auto folder = root / "class" / "hidraw" / name / "device";
        fs::create_directories (folder);
        std::ofstream (folder / "uevent") << uevent;
    };

    // Only hidraw0 and hidraw1 have usable HID_ID lines; hidraw2's id does not parse, hidraw3's
    // vendor id does not fit 16 bits, and other has no uevent file, so two nodes are expected.
    addNode ("hidraw0", "DRIVER=hid-generic\nHID_ID=0003:00001209:00000001\nHID_NAME=Unit\nHID_UNIQ=A1B2\n");
    addNode ("hidraw1", "HID_ID=0005:0000046D:0000B023\n");
    addNode ("hidraw2", "HID_ID=garbage\nHID_UNIQ=X\n");
    addNode ("hidraw3", "HID_ID=0003:00012345:00000001\n"); // vendor id too wide
    fs::create_directories (root / "class" / "hidraw" / "other");

    qvhid::SysfsHidrawSource source (root.string(), "/dev");
    auto found = source.enumerate();
    ASSERT_TRUE (found.has_value());
    ASSERT_EQ (found->size(), 2u);
    // The test does not rely on enumeration order, so it sorts by devNode first.
    std::sort (found->begin(), found->end(), [] (auto& a, auto& b) { return a.devNode < b.devNode; });

    EXPECT_EQ ((*found)[0].devNode, "/dev/hidraw0");
    EXPECT_EQ ((*found)[0].vendorId, 0x1209);
    EXPECT_EQ ((*found)[0].productId, 0x0001);
    EXPECT_EQ ((*found)[0].serialNumber, "A1B2");
    // kernelDevice is the canonical path of the node's class entry.
    EXPECT_EQ ((*found)[0].kernelDevice, fs::canonical (root / "class/hidraw/hidraw0").string());
    EXPECT_EQ ((*found)[1].vendorId, 0x046D);
    EXPECT_EQ ((*found)[1].serialNumber, "");

    fs::remove_all (root);
    // With the tree gone, enumerate returns no value, which is not the same as an empty list.
    EXPECT_FALSE (source.enumerate().has_value()) << "no tree: the list cannot be read";
}

TEST (SysfsHidrawSource, drivesTheBackendThroughArrivalAndEnumerationMiss)
{
    namespace fs = std::filesystem;
    const auto root = fs::temp_directory_path() / ("qv-sysfs-backend-" + std::to_string (::getpid()));
    fs::remove_all (root);
    fs::create_directories (root / "class" / "hidraw");

    auto nodesOwned = std::make_unique<SocketNodes>();
    auto* nodes = nodesOwned.get();
    // The node exists before its sysfs entry does, so it can be opened as soon as a scan lists it.
    nodes->addNode ("/dev/hidraw9", makeDescriptor());
    qvhid::HidrawBackend backend (std::make_unique<qvhid::SysfsHidrawSource> (root.string(), "/dev"), std::move (nodesOwned), 1);
    std::vector<qvhid::DeviceRef> matched, removed;
    // Sink bundles both vectors so that one context pointer serves both callbacks.
    struct Sink
    {
        std::vector<qvhid::DeviceRef>*m, *r;
    } sink { &matched, &removed };
    ASSERT_TRUE (backend.open (
        unitVendor, unitProduct, [] (void* c, qvhid::DeviceRef ref) { static_cast<Sink*> (c)->m->push_back (ref); },
        [] (void* c, qvhid::DeviceRef ref) { static_cast<Sink*> (c)->r->push_back (ref); },
        &sink));

    const auto folder = root / "class" / "hidraw" / "hidraw9" / "device";
    fs::create_directories (folder);
    std::ofstream (folder / "uevent") << "HID_ID=0003:00001209:00000001\nHID_UNIQ=77\n";

    // Five slices of 3 ms let a scan find the new entry and offer the device.
    for (int i = 0; i < 5; ++i)
        backend.runLoopSlice (0.003);

    ASSERT_EQ (matched.size(), 1u);
    EXPECT_EQ (std::string (backend.getSourceName()), "sysfs");

    // Removing the entry makes the next scan miss the node, which removes the device.
    fs::remove_all (root / "class" / "hidraw" / "hidraw9");

    for (int i = 0; i < 5; ++i)
        backend.runLoopSlice (0.003);

    ASSERT_EQ (removed.size(), 1u);
    EXPECT_EQ (removed[0], matched[0]);
    fs::remove_all (root);
}

TEST (HidrawSystem, parsesHidIdsAndUevents)
{
    std::uint16_t vendor = 0, product = 0;
    // Bus, vendor and product are hex fields separated by colons; "0003:00001209:00000001" gives
    // vendor 0x1209 and product 0x0001.
    EXPECT_TRUE (qvhid::parseHidId ("0003:00001209:00000001", vendor, product));
    EXPECT_EQ (vendor, 0x1209);
    EXPECT_EQ (product, 0x0001);

    // Refused: missing fields, an empty field, non-hex digits, and values too wide for 16 bits,
    // such as 0x10000.
    for (const char* bad : { "", "0003", "0003:1209", "0003::0001", "0003:1209:zz", "0003:100000000:1", "0003:10000:1" })
        EXPECT_FALSE (qvhid::parseHidId (bad, vendor, product)) << bad;

    EXPECT_FALSE (qvhid::parseHidId (nullptr, vendor, product));

    qvhid::HidrawNode node;
    // A uevent with no HID_ID line is refused even when it has a serial.
    EXPECT_FALSE (qvhid::parseHidUevent ("HID_UNIQ=1\n", node));
}

TEST (HidrawSystem, theUdevSourceLoadsAtRunTimeOrIsAbsent)
{
    // Where libudev and a netlink socket are available the source lists the
    // hidraw nodes; elsewhere it is absent and the sysfs scan takes over.
    auto source = qvhid::createUdevHidrawSource();

    // Without libudev, or without a netlink socket, the factory returns null and the test is
    // skipped.
    if (source == nullptr)
        GTEST_SKIP() << "no libudev monitor here";

    EXPECT_TRUE (source->enumerate().has_value());
    EXPECT_GE (source->getNoticeFd(), 0);
}

TEST (HidrawBackendThreaded, aManagerOnTheSystemBackendRunsAndStopsPromptly)
{
    // The manager runs a default-built backend on the real system; reset must end its thread
    // within 2000 ms.
    auto manager = std::make_unique<TestHidManager> (nextProductId(), std::make_unique<qvhid::HidrawBackend>());
    qv_test::runMessageLoopFor (100);

    EXPECT_TRUE (juce::HidManager::TestAccess::isThreadRunning (*manager));
    EXPECT_EQ (manager->getNumDevices(), 0);

    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    manager.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - t0, 2000.0);
}

TEST (HidrawBackendThreaded, theDeviceLayerOnHidrawPassesOnlyWholeReportsAndTellsAHangUpOnce)
{
    const auto productId = nextProductId();
    auto sourceOwned = std::make_unique<ScriptedSource> (true);
    auto nodesOwned = std::make_unique<SocketNodes>();
    auto* source = sourceOwned.get();
    auto* nodes = nodesOwned.get();
    auto manager = std::make_unique<TestHidManager> (productId, std::make_unique<qvhid::HidrawBackend> (std::move (sourceOwned), std::move (nodesOwned)));

    const auto node = makeNode (7, testVendorId, productId);
    nodes->addNode (node.devNode, makeDescriptor());
    source->post ({ Notice::added, node });
    auto device = manager->waitForDevice();
    ASSERT_NE (device, nullptr);

    RecordingListener listener;
    // The listener echoes the first 64 bytes of each report as its answer, with the first byte set
    // to 0x02.
    listener.onReport = [] (char* report, int, char*& output, int& outputLength) {
        std::copy_n (report, 64, output);
        output[0] = 0x02;
        outputLength = 64;
    };
    device->addListener (&listener);
    device->requestOpen();
    // Waits until the device is connected and the node's device end is open, so the reports below
    // have a reader.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return listener.connects.load() == 1 && nodes->deviceEnd (node.devNode) >= 0; }));

    // Reports of 63, 65 and 1 bytes are not whole reports; only the 64-byte one should reach the
    // listener and produce an answer.
    for (int length : { 63, 65, 64, 1 })
        ASSERT_TRUE (nodes->sendReport (node.devNode, std::vector<std::uint8_t> ((size_t) length, 0x11)));

    std::vector<std::uint8_t> answer;
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { answer = nodes->receiveAnswer (node.devNode);
                                                 return ! answer.empty(); }));
    qv_test::runMessageLoopFor (50);
    EXPECT_EQ (listener.reports.load(), 1) << "only the 64-byte report reaches the listener";
    // The answer is report id 0, then 0x02, then the echoed 0x11 bytes.
    ASSERT_EQ (answer.size(), 65u);
    EXPECT_EQ (answer[0], 0);
    EXPECT_EQ (answer[1], 0x02);
    EXPECT_EQ (answer[2], 0x11);

    nodes->hangUp (node.devNode);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return manager->getNumDevices() == 0; }));
    // Another 50 ms lets a second disconnect show up if one were sent.
    qv_test::runMessageLoopFor (50);
    EXPECT_EQ (listener.disconnects.load(), 1);
    EXPECT_FALSE (device->isAttached());
    manager.reset();
    EXPECT_EQ (listener.disconnects.load(), 1) << "not told again when the thread ends";
}

TEST (HidrawBackendThreaded, withoutAReadableDeviceListTheLinkIsUnavailableAndTheManagerStillRuns)
{
    struct Case
    {
        bool listReadable;
        bool available;
    };

    for (auto c : { Case { true, true }, Case { false, false } })
    {
        auto source = std::make_unique<ScriptedSource> (false);
        // A failing source means the device list cannot be read, so the backend is expected to be
        // unavailable.
        source->setFailing (! c.listReadable);
        auto manager = std::make_unique<TestHidManager> (nextProductId(),
                                                         std::make_unique<qvhid::HidrawBackend> (std::move (source), std::make_unique<SocketNodes>()));

        // The HID thread either opens the backend or gives up on it and ends.
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return manager->isBackendAvailable() || ! juce::HidManager::TestAccess::isThreadRunning (*manager); },
                                                   20000));
        // With a readable list the backend opens; without one the manager's thread gives up, yet
        // reset still stops it.
        EXPECT_EQ (manager->isBackendAvailable(), c.available) << c.listReadable;
        EXPECT_EQ (manager->getNumDevices(), 0);
        manager.reset(); // stops cleanly either way
    }
}

TEST (HidrawBackendThreaded, aNodeThatRefusesToOpenIsTriedSecondsApartAndTheReasonIsKept)
{
    const auto productId = nextProductId();
    auto sourceOwned = std::make_unique<ScriptedSource> (true);
    auto nodesOwned = std::make_unique<SocketNodes>();
    auto* source = sourceOwned.get();
    auto* nodes = nodesOwned.get();
    auto manager = std::make_unique<TestHidManager> (productId, std::make_unique<qvhid::HidrawBackend> (std::move (sourceOwned), std::move (nodesOwned)));

    // Readable when it arrives, refused (no udev rule) when it is opened.
    const auto node = makeNode (8, testVendorId, productId);
    nodes->addNode (node.devNode, makeDescriptor());
    source->post ({ Notice::added, node });
    auto device = manager->waitForDevice();
    ASSERT_NE (device, nullptr);
    // The node opened when it arrived, but from now on it refuses opens with EACCES.
    nodes->refuseOpens (node.devNode, EACCES);

    RecordingListener listener;
    device->addListener (&listener);
    device->requestOpen();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return device->getOpenFailure() == qvhid::OpenResult::noPermission; }));

    // Counting every refusal so far, two or three over this 2.5 s wait show retries seconds apart,
    // not every 10 ms.
    qv_test::runMessageLoopFor (2500);
    EXPECT_GE (nodes->refusedOpens.load(), 2);
    EXPECT_LE (nodes->refusedOpens.load(), 3) << "not every 10 ms";
    EXPECT_EQ (listener.connects.load(), 0);

    // Once the refusal is lifted, a later retry must connect within 5 s and record the result as
    // opened.
    nodes->refuseOpens (node.devNode, 0);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return listener.connects.load() == 1; }, 5000));
    EXPECT_EQ (device->getOpenFailure(), qvhid::OpenResult::opened);

    device->removeListener (&listener);
    manager.reset();
}
