/*
 * Keeps the hint texts shown for parameters and looks them up by parameter id. Automatable
 * parameters are matched through inclusive id ranges, so one text serves a left/right pair;
 * non-automatable ones are matched through single ids. Both lookups scan their table from the
 * start, convert the first matching text from UTF-8 and return an empty string when nothing
 * matches. Only the non-automatable lookup can strip the bold tags. The tables are constant
 * arrays, so lookups share no mutable state.
 */
#include "gui/theme/HintTexts.h"
#include "parameters/ParamData.h"

namespace
{
using namespace ParamData;

// One hint for every id from firstId to lastId inclusive. A single parameter uses the same id at
// both ends, as idEqMode does. A pair such as idEngageL..idEngageR relies on every id numerically
// between the two belonging to that pair, since any id in the range receives this text.
struct AutomatableHint
{
    // Inclusive bounds; the match test needs firstId <= lastId, otherwise no id can ever match the
    // entry.
    int firstId, lastId;
    // Raw UTF-8 bytes, kept as a pointer to a string literal so each entry is plain data. It may
    // hold <b> and </b> tags, which the automatable lookup returns unchanged.
    const char* text; // UTF-8
};

// One hint for exactly one non-automatable parameter id; the lookup tests equality only, with no
// ranges.
struct NonAutomatableHint
{
    int id;
    // Same encoding as the automatable texts; here the bold tags can be removed on request by
    // nonAutomatableParamHint.
    const char* text; // UTF-8
};

// Automatable hints: one entry per index range, the ranges in index order.
const AutomatableHint automatableHints[] = {
    { idEqMode, idEqMode, "<b>EQ CHANNEL MODE:</b> Selects how the EQ processes the stereo signal: linked Stereo, Mid/Side, or Dual-Mono. <b>Tip:</b> Mid-Side mode helps tighten the centre or widen the field." },
    { idEngageL, idEngageR, "<b>ENGAGE:</b> Enables or disables the entire EQ processing path. <b>Tip:</b> Use it to compare the original signal with the processed one." },
    { idOutLevelL, idOutLevelR, "<b>OUTPUT LEVEL:</b> Controls the plugin's final output gain. <b>Tip:</b> Match loudness when A/B comparing." },
    { idHpfBypassL, idHpfBypassR, "<b>HPF BYPASS:</b> Turns the high-pass filter on or off. <b>Tip:</b> Disable to keep full low-end." },
    { idHpfFreqL, idHpfFreqR, "<b>HPF FREQUENCY:</b> Sets the cutoff frequency of the high-pass filter. <b>Tip:</b> Higher values clean up rumble or mud." },
    { idHpfResonanceL, idHpfResonanceR, "<b>HPF RESONANCE:</b> Adjusts the peak-before-cut resonance at the cutoff. <b>Tip:</b> Use moderate resonance for tighter low-end definition." },
    { idLpfBypassL, idLpfBypassR, "<b>LPF BYPASS:</b> Turns the low-pass filter on or off. <b>Tip:</b> Disable to retain full top-end clarity." },
    { idLpfFreqL, idLpfFreqR, "<b>LPF FREQUENCY:</b> Sets the cutoff frequency of the low-pass filter. <b>Tip:</b> Lower the cutoff to soften harsh highs." },
    { idEq1BypassL, idEq1BypassR, "<b>EQ1 BYPASS:</b> Enables or disables the EQ1 band. <b>Tip:</b> Use it to compare band-specific changes." },
    { idEq1FreqL, idEq1FreqR, "<b>EQ1 FREQUENCY:</b> Selects the centre or shelf frequency for EQ1. <b>Tip:</b> Choose frequencies based on the instrument's dominant range." },
    { idEq1GainL, idEq1GainR, "<b>EQ1 GAIN:</b> Boosts or cuts the selected band. <b>Tip:</b> Subtle boosts often sound more natural." },
    { idEq1BandwidthL, idEq1BandwidthR, "<b>EQ1 Q:</b> Controls bandwidth in bell mode and shelf slope in shelf mode. <b>Tip:</b> Narrow Q isolates problem areas; wide Q shapes tone." },
    { idEq2BypassL, idEq2BypassR, "<b>EQ2 BYPASS:</b> Enables or disables the EQ2 band. <b>Tip:</b> Toggle to verify how the band affects the mix." },
    { idEq2FreqL, idEq2FreqR, "<b>EQ2 FREQUENCY:</b> Sets EQ2's centre frequency. <b>Tip:</b> Target specific resonances or tonal areas." },
    { idEq2GainL, idEq2GainR, "<b>EQ2 GAIN:</b> Boosts or cuts the chosen frequency band. <b>Tip:</b> Reduce before boosting when possible." },
    { idEq2BandwidthL, idEq2BandwidthR, "<b>EQ2 Q:</b> Adjusts the filter's bandwidth. <b>Tip:</b> Narrow Q finds issues; wide Q enhances musicality." },
    { idEq3BypassL, idEq3BypassR, "<b>EQ3 BYPASS:</b> Enables or disables the EQ3 band. <b>Tip:</b> A/B this band to ensure it's improving clarity." },
    { idEq3FreqL, idEq3FreqR, "<b>EQ3 FREQUENCY:</b> Sets the centre frequency of EQ3. <b>Tip:</b> Sweep to locate problem spots." },
    { idEq3GainL, idEq3GainR, "<b>EQ3 GAIN:</b> Boosts or cuts around the selected frequency. <b>Tip:</b> Gentle cuts often fix muddiness effectively." },
    { idEq3BandwidthL, idEq3BandwidthR, "<b>EQ3 Q:</b> Controls filter bandwidth. <b>Tip:</b> Wider Q shapes tone; tighter Q isolates details." },
    { idEq4BypassL, idEq4BypassR, "<b>EQ4 BYPASS:</b> Enables or disables the EQ4 band. <b>Tip:</b> Check if the band truly benefits the top-end clarity." },
    { idEq4FreqL, idEq4FreqR, "<b>EQ4 FREQUENCY:</b> Sets the centre or shelf frequency for EQ4. <b>Tip:</b> Adjust to highlight presence or air." },
    { idEq4GainL, idEq4GainR, "<b>EQ4 GAIN:</b> Boosts or cuts the chosen band. <b>Tip:</b> Add presence carefully to avoid harshness." },
    { idEq4BandwidthL, idEq4BandwidthR, "<b>EQ4 Q:</b> Controls bandwidth or shelf slope depending on mode. <b>Tip:</b> Broader shapes tend to sound more natural." },
    { idPulBypassL, idPulBypassR, "<b>PASSIVE EQ BYPASS:</b> Enables or disables the entire passive EQ section. <b>Tip:</b> A/B with and without the Pultec curve." },
    { idPulLoBoostL, idPulLoBoostR, "<b>PASSIVE EQ LO BOOST:</b> Boosts low frequencies using classic Pultec curves. <b>Tip:</b> Combine with lo cut for the Pultec low-end trick." },
    { idPulLoCutL, idPulLoCutR, "<b>PASSIVE EQ LO CUT:</b> Cuts low frequencies with gentle passive shaping. <b>Tip:</b> Use to tighten excessive low-end." },
    { idPulLoFreqL, idPulLoFreqR, "<b>PASSIVE EQ LO FREQUENCY:</b> Selects the frequency targeted by low boost/cut. <b>Tip:</b> Choose based on kick or bass fundamentals." },
    { idPulHiBoostL, idPulHiBoostR, "<b>PASSIVE EQ HI BOOST:</b> Boosts high frequencies with smooth passive curves. <b>Tip:</b> Perfect for adding shine or air." },
    { idPulHiBoostBandwidthL, idPulHiBoostBandwidthR, "<b>PASSIVE EQ HI BOOST bandwidth:</b> Adjusts the width of the high-frequency boost. <b>Tip:</b> Narrow for focus, wide for sheen." },
    { idPulHiBoostFreqL, idPulHiBoostFreqR, "<b>PASSIVE EQ HI BOOST FREQUENCY:</b> Sets the high-frequency emphasis point. <b>Tip:</b> Higher settings add sparkle; lower add presence." },
    { idPulHiCutL, idPulHiCutR, "<b>PASSIVE EQ HI CUT:</b> Applies gentle passive high-frequency attenuation. <b>Tip:</b> Use after boosting to tame excessive brightness." },
    { idPulHiCutFreqL, idPulHiCutFreqR, "<b>PASSIVE EQ HI CUT FREQUENCY:</b> Sets the cutoff point for high-frequency attenuation. <b>Tip:</b> Lower values soften the entire top end." },
    { idHpfSlopeL, idHpfSlopeR, "<b>HPF SLOPE:</b> Selects the high-pass filter slope (12 dB/oct or 24 dB/oct). <b>Tip:</b> Use 24 dB/oct for steeper low-end removal." },
    { idHpfResonantEnableL, idHpfResonantEnableR, "<b>HPF RESONANT ENGAGE:</b> Enables the resonant mode, allowing the use of the HPF resonance (peak-before-cut). <b>Tip:</b> Disable for a clean, resonance-free roll-off." },
    { idEq1Lock, idEq1Lock, "<b>EQ1 CHANNEL GAIN LOCK:</b> Links gain changes across channels while preserving offset. <b>Tip:</b> Useful for balanced adjustments in Mid-Side or Dual-Mono." },
    { idEq1AutoQL, idEq1AutoQR, "<b>EQ1 AUTO Q:</b> Dynamically adjusts Q relative to gain for musical curves. <b>Tip:</b> Leave enabled for natural sounding boosts." },
    { idEq1ShelfEnableL, idEq1ShelfEnableR, "<b>EQ1 SHELF ENGAGE:</b> Switches EQ1 between bell and shelf mode. <b>Tip:</b> Shelf mode is ideal for broad tonal shaping." },
    { idEq2Lock, idEq2Lock, "<b>EQ2 CHANNEL GAIN LOCK:</b> Links gain movements across channels while keeping their offset. <b>Tip:</b> Helpful for coherent Mid-Side shaping." },
    { idEq2AutoQL, idEq2AutoQR, "<b>EQ2 AUTO Q:</b> Adjusts Q automatically based on gain. <b>Tip:</b> Helps maintain smooth EQ behaviour." },
    { idEq3Lock, idEq3Lock, "<b>EQ3 CHANNEL GAIN LOCK:</b> Links channel gain adjustments while keeping relative differences. <b>Tip:</b> Ensures symmetry in Dual-Mono processing." },
    { idEq3AutoQL, idEq3AutoQR, "<b>EQ3 AUTO Q:</b> Automatically adapts Q to the gain setting. <b>Tip:</b> Helps maintain natural-sounding EQ curves." },
    { idEq4Lock, idEq4Lock, "<b>EQ4 CHANNEL GAIN LOCK:</b> Links gain changes across channels while maintaining offsets. <b>Tip:</b> Great for stereo consistency." },
    { idEq4AutoQL, idEq4AutoQR, "<b>EQ4 AUTO Q:</b> Automatically adjusts Q with gain. <b>Tip:</b> Keep enabled for smooth musical boosts." },
    { idEq4ShelfEnableL, idEq4ShelfEnableR, "<b>EQ4 SHELF ENGAGE:</b> Switches EQ4 between bell and shelf mode. <b>Tip:</b> Shelf mode works well for shaping overall brightness." },
    { idSnapshot, idSnapshot, "<b>SNAPSHOTS:</b> Stores up to 32 complete sets of plugin parameters for instant recall and comparison. Works like an extended preset system inside each preset. <b>Tip:</b> Use snapshots to audition multiple EQ ideas without losing your previous settings." },
};

// Non-automatable hints, matched by exact id; if an id appeared twice, only its first entry would
// ever be returned. Non-ASCII characters are written as hex-escaped UTF-8 bytes, and each escape
// is closed by ending the string literal before the next character. A hex escape takes in every
// following hex digit, so an escape directly followed by a 6 in the same literal would absorb it.
// The adjacent literals are joined at compile time into one text.
const NonAutomatableHint nonAutomatableHints[] = {
    { naIsConnected, "<b>IS CONNECTED:</b> Indicates whether the plugin is currently connected to the analog hardware via USB. If disconnected, verify the hardware cable and device power." },
    { naSelectedChannel, "<b>SELECTED CHANNEL:</b> Chooses which channel (Mid/Side or Left/Right) is currently being edited when not in Stereo mode. Switch channels to adjust them independently." },
    { naChannelFocus, "<b>CHANNEL FOCUS:</b> Solos the selected channel and mutes the other one in Mid/Side or Dual-Mono modes. <b>Tip:</b> Use it to fine-tune each channel without stereo distraction." },
    { naHardwareAB, "<b>A/B BUTTON:</b> Toggles between two independent states of the plugin for fast comparison. <b>Tip:</b> Use A/B to check whether changes truly improve the mix." },
    { naScaleFactor, "<b>PLUGIN SCALE FACTOR:</b> Adjusts the visual scaling of the plugin interface. Increase scale for high-resolution displays." },
    { naSnapshotVisible, "<b>SNAPSHOT VISIBLE:</b> Shows or hides the snapshot panel. Hide the panel for a cleaner workspace." },
    { naLevelMeterType, "<b>LEVEL METER TYPE:</b> Selects the meter mode: Peak or RMS. <b>Tip:</b> Use RMS for perceived loudness and Peak for transient monitoring." },
    { naLevelMeterPhTime, "<b>LEVEL METER PEAK HOLD TIME:</b> Sets the peak-hold behaviour to Fast or Infinity. <b>Tip:</b> Infinity helps track maximum levels during longer sessions." },
    { naGraphScale, "<b>CHART GRAPH SCALE:</b> Defines the vertical dB range of the EQ graph ("
                    "\xc2\xb1"
                    "6 dB or "
                    "\xc2\xb1"
                    "15 dB). Use "
                    "\xc2\xb1"
                    "6 dB for precision, "
                    "\xc2\xb1"
                    "15 dB for broader adjustments." },
    { naLinkedEngage, "<b>LINKED ENGAGE:</b> Links the ENGAGE parameter across channels so enabling/disabling EQ on one channel affects the other. Use it to keep both channels activated consistently." },
    { naAnalyserResolution, "<b>ANALYSER RESOLUTION:</b> Sets the FFT resolution for the spectrum analyser. <b>Tip:</b> Higher resolution gives more detail but increases CPU load." },
    { naAnalyserSpeed, "<b>ANALYSER SPEED:</b> Controls the decay rate of the analyser display; higher resolution (larger FFT sizes) may also slow the visual falloff. <b>Tip:</b> Use faster decay for real-time responsiveness and slower decay for a more stable spectrum view." },
    { naAnalyserSlope, "<b>ANALYSER SLOPE:</b> Adjusts spectral tilt compensation from "
                       "\xe2\x80\x93"
                       "6 dB/oct to +6 dB/oct. <b>Tip:</b> Raise the slope to emphasise highs, lower it to highlight lows." },
    { naAnalyserZoom, "<b>ANALYSER ZOOM:</b> Adjusts the vertical dB range of the analyser from a wide 120 dB view to a close-up 30 dB view." },
    { naAnalyserFreeze, "<b>ANALYSER FREEZE:</b> Holds the current analyser display until released. <b>Tip:</b> Freeze to inspect transient or fast-moving spectral events." },
    { naAnalyserOnOff, "<b>ANALYSER ON/OFF:</b> Enables or disables the spectrum analyser. <b>Tip:</b> Turn it off to save CPU when not needed." },
    { naAnalyserIoRouteId, "<b>ANALYSER I/O ROUTE ID:</b> Selects whether the analyser displays Input, Output, or both simultaneously." },
    { naAnalyserSettingsWindowOpen, "<b>ANALYSER SETTINGS WINDOW OPEN:</b> Opens the analyser settings window. Access advanced visual options here." },
    { naAuditingOption, "<b>AUDITING OPTION:</b> Enables automatic filter audition when moving EQ bands on the graph. <b>Tip:</b> Helps quickly locate problematic or target frequencies." },
    { naSelectedPreset, "<b>PRESETS MANAGER:</b> Opens the preset management panel for loading, saving, and organising presets. <b>Tip:</b> Save frequently used setups as presets for faster workflow." },
};

// Reading the literal through CharPointer_UTF8 makes juce::String decode multi-byte sequences as
// UTF-8 characters rather than taking each byte as a character on its own; every table text goes
// through here.
juce::String fromUtf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

namespace Cvx_GUI
{
// Walks the ranges from the first entry and returns the text of the first one whose inclusive
// range holds id. For example, idHpfFreqR matches the entry idHpfFreqL..idHpfFreqR and gets the
// HPF FREQUENCY text, tags included. The scan does not depend on the entries being sorted, and it
// costs one pair of comparisons per entry.
juce::String automatableParamHint (int id)
{
    // Range-based for over the fixed array; its size comes from the initializer, so adding an
    // entry needs no count update.
    for (const auto& hint : automatableHints)
        if (hint.firstId <= id && id <= hint.lastId)
            return fromUtf8 (hint.text);

    // No range holds the id, so the result is an empty string, which callers can test with isEmpty
    // to show no hint.
    return {};
}

// Linear search by exact id; formatted chooses between the tagged text and a plain one.
juce::String nonAutomatableParamHint (int id, bool formatted)
{
    // Entries are visited in table order, and the loop ends at the first id that matches.
    for (const auto& hint : nonAutomatableHints)
    {
        if (hint.id != id)
            continue;

        // Converted once; both return forms start from this string.
        const auto text = fromUtf8 (hint.text);
        // The plain form removes only the exact tokens <b> and </b> and keeps everything else:
        // "<b>A/B BUTTON:</b> Toggles between..." becomes "A/B BUTTON: Toggles between...". Any
        // other markup in a text would pass through unchanged.
        return formatted ? text : text.replace ("<b>", {}).replace ("</b>", {});
    }

    // An unknown id gives an empty string whether or not formatted is set, so callers need not
    // check the flag first.
    return {};
}
} // namespace Cvx_GUI
