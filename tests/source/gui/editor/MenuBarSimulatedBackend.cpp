#include "hardware/link/HidManager.h"
#include "hid/SimulatedHidBackend.h"

// Every unit manager of this test program talks to the simulated bus, where the
// tests plug the units they need.
namespace
{
const bool simulatedBackendChosen = [] {
    CalvexaHidManager::setBackendFactory ([] { return std::make_unique<qvhid::SimulatedHidBackend>(); });
    return true;
}();
} // namespace
