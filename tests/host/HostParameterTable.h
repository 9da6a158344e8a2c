#pragma once

#include <iterator>

// The parameters a host sees, in host index order: the product's parameters,
// then the "Bypass" switch the VST3 wrapper adds. Hosts store automation and
// parameter references under the VST3 id, so the ids, the order and the names
// must never change. The wrapper derives a parameter's id from its host index
// (the hash of the index written in decimal, kept positive) because the
// product's parameters carry no id text of their own; its own bypass keeps the
// fixed id 'byps'.

namespace qv_host_test
{

// How a host sees a parameter's steps.
enum class Kind
{
    continuous, // no steps: the float parameters, whatever their legal values
    twoState,   // the switches and the host's own bypass
    threeChoices,
    thirtyTwoChoices
};

struct ExpectedParameter
{
    unsigned int vst3Id;
    const char* name;
    Kind kind;
    double defaultValue; // normalised
    const char* defaultText;
};

// Defaults are normalised positions in the parameters' value tables.
inline const ExpectedParameter expectedParameters[] = {
    { 48u, "EQ MODE", Kind::threeChoices, 0.0, "STEREO" },
    { 49u, "ENGAGE L", Kind::twoState, 1.0, "ON" },
    { 50u, "ENGAGE R", Kind::twoState, 1.0, "ON" },
    { 51u, "OUT LEVEL L", Kind::continuous, 58.0 / 158.0, "0.0 dB" },
    { 52u, "OUT LEVEL R", Kind::continuous, 58.0 / 158.0, "0.0 dB" },
    { 53u, "HPF L bypass", Kind::twoState, 1.0, "ON" },
    { 54u, "HPF R bypass", Kind::twoState, 1.0, "ON" },
    { 55u, "HPF L frequency", Kind::continuous, 0.0, "10 Hz" },
    { 56u, "HPF R frequency", Kind::continuous, 0.0, "10 Hz" },
    { 57u, "HPF L resonance", Kind::continuous, 0.0, "0 %" },
    { 1567u, "HPF R resonance", Kind::continuous, 0.0, "0 %" },
    { 1568u, "LPF L bypass", Kind::twoState, 1.0, "ON" },
    { 1569u, "LPF R bypass", Kind::twoState, 1.0, "ON" },
    { 1570u, "LPF L frequency", Kind::continuous, 1.0, "38 kHz" },
    { 1571u, "LPF R frequency", Kind::continuous, 1.0, "38 kHz" },
    { 1572u, "EQ1 L bypass", Kind::twoState, 1.0, "ON" },
    { 1573u, "EQ1 R bypass", Kind::twoState, 1.0, "ON" },
    { 1574u, "EQ1 L frequency", Kind::continuous, 100.0 / 255.0, "132 Hz" },
    { 1575u, "EQ1 R frequency", Kind::continuous, 100.0 / 255.0, "132 Hz" },
    { 1576u, "EQ1 L gain", Kind::continuous, 0.5, "0.0 dB" },
    { 1598u, "EQ1 R gain", Kind::continuous, 0.5, "0.0 dB" },
    { 1599u, "EQ1 L bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { 1600u, "EQ1 R bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { 1601u, "EQ2 L bypass", Kind::twoState, 1.0, "ON" },
    { 1602u, "EQ2 R bypass", Kind::twoState, 1.0, "ON" },
    { 1603u, "EQ2 L frequency", Kind::continuous, 100.0 / 255.0, "537 Hz" },
    { 1604u, "EQ2 R frequency", Kind::continuous, 100.0 / 255.0, "537 Hz" },
    { 1605u, "EQ2 L gain", Kind::continuous, 0.5, "0.0 dB" },
    { 1606u, "EQ2 R gain", Kind::continuous, 0.5, "0.0 dB" },
    { 1607u, "EQ2 L bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { 1629u, "EQ2 R bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { 1630u, "EQ3 L bypass", Kind::twoState, 1.0, "ON" },
    { 1631u, "EQ3 R bypass", Kind::twoState, 1.0, "ON" },
    { 1632u, "EQ3 L frequency", Kind::continuous, 61.0 / 255.0, "2.01 kHz" },
    { 1633u, "EQ3 R frequency", Kind::continuous, 61.0 / 255.0, "2.01 kHz" },
    { 1634u, "EQ3 L gain", Kind::continuous, 0.5, "0.0 dB" },
    { 1635u, "EQ3 R gain", Kind::continuous, 0.5, "0.0 dB" },
    { 1636u, "EQ3 L bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { 1637u, "EQ3 R bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { 1638u, "EQ4 L bypass", Kind::twoState, 1.0, "ON" },
    { 1660u, "EQ4 R bypass", Kind::twoState, 1.0, "ON" },
    { 1661u, "EQ4 L frequency", Kind::continuous, 133.0 / 255.0, "7.02 kHz" },
    { 1662u, "EQ4 R frequency", Kind::continuous, 133.0 / 255.0, "7.02 kHz" },
    { 1663u, "EQ4 L gain", Kind::continuous, 0.5, "0.0 dB" },
    { 1664u, "EQ4 R gain", Kind::continuous, 0.5, "0.0 dB" },
    { 1665u, "EQ4 L bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { 1666u, "EQ4 R bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { 1667u, "PUL L bypass", Kind::twoState, 1.0, "ON" },
    { 1668u, "PUL R bypass", Kind::twoState, 1.0, "ON" },
    { 1669u, "PUL L lo boost", Kind::continuous, 0.0, "0.0" },
    { 1691u, "PUL R lo boost", Kind::continuous, 0.0, "0.0" },
    { 1692u, "PUL L lo cut", Kind::continuous, 0.0, "0.0" },
    { 1693u, "PUL R lo cut", Kind::continuous, 0.0, "0.0" },
    { 1694u, "PUL L lo frequency", Kind::continuous, 0.0, "20 Hz" },
    { 1695u, "PUL R lo frequency", Kind::continuous, 0.0, "20 Hz" },
    { 1696u, "PUL L hi boost", Kind::continuous, 0.0, "0.0" },
    { 1697u, "PUL R hi boost", Kind::continuous, 0.0, "0.0" },
    { 1698u, "PUL L hi boost bandwidth", Kind::continuous, 0.0, "SHARP" },
    { 1699u, "PUL R hi boost bandwidth", Kind::continuous, 0.0, "SHARP" },
    { 1700u, "PUL L hi boost frequency", Kind::continuous, 0.0, "3 kHz" },
    { 1722u, "PUL R hi boost frequency", Kind::continuous, 0.0, "3 kHz" },
    { 1723u, "PUL L hi cut", Kind::continuous, 0.0, "0.0" },
    { 1724u, "PUL R hi cut", Kind::continuous, 0.0, "0.0" },
    { 1725u, "PUL L hi cut frequency", Kind::continuous, 1.0, "20 kHz" },
    { 1726u, "PUL R hi cut frequency", Kind::continuous, 1.0, "20 kHz" },
    { 1727u, "HPF L slope", Kind::twoState, 1.0, "ON" },
    { 1728u, "HPF R slope", Kind::twoState, 1.0, "ON" },
    { 1729u, "HPF L resonant enable", Kind::twoState, 0.0, "OFF" },
    { 1730u, "HPF R resonant enable", Kind::twoState, 0.0, "OFF" },
    { 1731u, "EQ1 lock", Kind::twoState, 0.0, "OFF" },
    { 1753u, "EQ1 L autoQ", Kind::twoState, 0.0, "OFF" },
    { 1754u, "EQ1 R autoQ", Kind::twoState, 0.0, "OFF" },
    { 1755u, "EQ1 L shelf enable", Kind::twoState, 0.0, "OFF" },
    { 1756u, "EQ1 R shelf enable", Kind::twoState, 0.0, "OFF" },
    { 1757u, "EQ2 lock", Kind::twoState, 0.0, "OFF" },
    { 1758u, "EQ2 L autoQ", Kind::twoState, 0.0, "OFF" },
    { 1759u, "EQ2 R autoQ", Kind::twoState, 0.0, "OFF" },
    { 1760u, "EQ3 lock", Kind::twoState, 0.0, "OFF" },
    { 1761u, "EQ3 L autoQ", Kind::twoState, 0.0, "OFF" },
    { 1762u, "EQ3 R autoQ", Kind::twoState, 0.0, "OFF" },
    { 1784u, "EQ4 lock", Kind::twoState, 0.0, "OFF" },
    { 1785u, "EQ4 L autoQ", Kind::twoState, 0.0, "OFF" },
    { 1786u, "EQ4 R autoQ", Kind::twoState, 0.0, "OFF" },
    { 1787u, "EQ4 L shelf enable", Kind::twoState, 0.0, "OFF" },
    { 1788u, "EQ4 R shelf enable", Kind::twoState, 0.0, "OFF" },
    { 1789u, "SNAPSHOT", Kind::thirtyTwoChoices, 0.0, "1" },
    { 1652125811u, "Bypass", Kind::twoState, 0.0, "Off" },
};

constexpr int numExpectedParameters = (int) std::size (expectedParameters);
static_assert (numExpectedParameters == 87, "86 product parameters and the wrapper's bypass");

/** The product's own parameters: all but the wrapper's bypass. */
constexpr int numProductParameters = numExpectedParameters - 1;

} // namespace qv_host_test
