#pragma once

#include "hid/SimulatedHidDevice.h"

#include <array>
#include <cstdint>

namespace qvhid
{

/** A simulated equalizer unit: a SimulatedHidDevice with 64-byte reports that
    behaves like the real unit's firmware as far as the plug-in can tell.

    - It keeps one main frame and two settings frames (bank A and bank B).
    - While streaming, it sends its main frame, the settings frame of bank A
      and that of bank B in turn, one report every `framePeriodMs`, whichever
      bank is active (the active bank is what byte 51 of the main frame says).
    - It applies the answers it receives: a main-frame answer sets the active
      bank (byte 51 bit 0), the meter mode (56), the peak-hold mode (57), the
      channel focus (61) and bits 1 and 2 of byte 63; a settings answer of kind
      1 or 2 replaces that bank's settings (byte 2, the lock-write marker, is not
      kept). Later frames therefore report the new values back.
    - A test can turn a knob (set a byte of the active bank's settings), switch
      banks, set meters, or make the unit ignore answers.

    Frame kinds are the low four bits of byte 0: 0 main, 1 bank A, 2 bank B.
*/
class SimulatedUnit : public SimulatedHidDevice
{
public:
    static constexpr int frameSize = 64;
    static constexpr std::uint16_t demoSerialNumber = 1017;

    using Frame = std::array<std::uint8_t, frameSize>;

    SimulatedUnit (std::uint16_t vendorId, std::uint16_t productId, std::uint16_t serialNumber);

    /** Starts sending frames on its own while open. */
    void startStreaming (int framePeriodMs = 20);
    void stopStreaming();

    /** Queues the current main frame, or the active bank's settings frame, as
        the next input report (for tests that step the exchange by hand). */
    void sendMainFrame();
    void sendSettingsFrame();

    /** Sets one byte of the active bank's settings frame, as turning a knob
        or pressing a switch on the unit does. */
    void turnKnob (int byteIndex, std::uint8_t value);

    /** Makes bank 0 (A) or 1 (B) active: the unit sits on that bank until an
        answer or another call switches it. */
    void switchBank (int bank);

    /** Sets one of the 16 meter words (0-7 input, 8-15 output) in 0.1 dB. */
    void setMeter (int meterIndex, std::int16_t tenthsOfDb);

    /** When false, answers are recorded but not applied (a unit that never
        echoes). */
    void setAppliesAnswers (bool shouldApply);

    Frame getMainFrame() const;
    Frame getSettingsFrame (int bank) const;
    int getActiveBank() const;
    int getNumAnswersApplied() const;

    /** The frames a unit starts with: meters at -120 dB, bank A, and plausible
        settings (0 dB gains, both channels engaged). */
    static Frame makeDefaultMainFrame (std::uint16_t serialNumber);
    static Frame makeDefaultSettingsFrame (int bank);

protected:
    void outputReportReceived (std::uint8_t reportId, const std::uint8_t* data, int length) override;
    int nextStreamedReport (double nowMs, std::uint8_t* report) override;
    double nextStreamedReportDueMs() const override;

private:
    int activeBankLocked() const;
    Frame& activeSettingsLocked();

    Frame mainFrame;
    Frame settingsA, settingsB;
    int framePeriodMs = 0;
    double nextFrameDueMs = -1.0;
    int nextStreamedKind = 0; // 0 main, 1 bank A, 2 bank B
    bool appliesAnswers = true;
    int answersApplied = 0;
};

} // namespace qvhid
