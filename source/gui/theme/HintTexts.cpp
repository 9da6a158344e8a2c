#include "gui/theme/HintTexts.h"

namespace
{
struct AutomatableHint
{
    int firstId, lastId;
    const char* text; // UTF-8
};

struct NonAutomatableHint
{
    int id;
    const char* text; // UTF-8
};

// Automatable hints: one entry per index range, the ranges in index order.
const AutomatableHint automatableHints[] = {
    { 0, 0, "<b>EQ CHANNEL MODE:</b> Selects how the EQ processes the stereo signal: linked Stereo, Mid/Side, or Dual-Mono. <b>Tip:</b> Mid-Side mode helps tighten the centre or widen the field." },
    { 1, 2, "<b>ENGAGE:</b> Enables or disables the entire EQ processing path. <b>Tip:</b> Use it to compare the original signal with the processed one." },
    { 3, 4, "<b>OUTPUT LEVEL:</b> Controls the plugin's final output gain. <b>Tip:</b> Match loudness when A/B comparing." },
    { 5, 6, "<b>HPF BYPASS:</b> Turns the high-pass filter on or off. <b>Tip:</b> Disable to keep full low-end." },
    { 7, 8, "<b>HPF FREQUENCY:</b> Sets the cutoff frequency of the high-pass filter. <b>Tip:</b> Higher values clean up rumble or mud." },
    { 9, 10, "<b>HPF RESONANCE:</b> Adjusts the peak-before-cut resonance at the cutoff. <b>Tip:</b> Use moderate resonance for tighter low-end definition." },
    { 11, 12, "<b>LPF BYPASS:</b> Turns the low-pass filter on or off. <b>Tip:</b> Disable to retain full top-end clarity." },
    { 13, 14, "<b>LPF FREQUENCY:</b> Sets the cutoff frequency of the low-pass filter. <b>Tip:</b> Lower the cutoff to soften harsh highs." },
    { 15, 16, "<b>EQ1 BYPASS:</b> Enables or disables the EQ1 band. <b>Tip:</b> Use it to compare band-specific changes." },
    { 17, 18, "<b>EQ1 FREQUENCY:</b> Selects the centre or shelf frequency for EQ1. <b>Tip:</b> Choose frequencies based on the instrument's dominant range." },
    { 19, 20, "<b>EQ1 GAIN:</b> Boosts or cuts the selected band. <b>Tip:</b> Subtle boosts often sound more natural." },
    { 21, 22, "<b>EQ1 Q:</b> Controls bandwidth in bell mode and shelf slope in shelf mode. <b>Tip:</b> Narrow Q isolates problem areas; wide Q shapes tone." },
    { 23, 24, "<b>EQ2 BYPASS:</b> Enables or disables the EQ2 band. <b>Tip:</b> Toggle to verify how the band affects the mix." },
    { 25, 26, "<b>EQ2 FREQUENCY:</b> Sets EQ2's centre frequency. <b>Tip:</b> Target specific resonances or tonal areas." },
    { 27, 28, "<b>EQ2 GAIN:</b> Boosts or cuts the chosen frequency band. <b>Tip:</b> Reduce before boosting when possible." },
    { 29, 30, "<b>EQ2 Q:</b> Adjusts the filter's bandwidth. <b>Tip:</b> Narrow Q finds issues; wide Q enhances musicality." },
    { 31, 32, "<b>EQ3 BYPASS:</b> Enables or disables the EQ3 band. <b>Tip:</b> A/B this band to ensure it's improving clarity." },
    { 33, 34, "<b>EQ3 FREQUENCY:</b> Sets the centre frequency of EQ3. <b>Tip:</b> Sweep to locate problem spots." },
    { 35, 36, "<b>EQ3 GAIN:</b> Boosts or cuts around the selected frequency. <b>Tip:</b> Gentle cuts often fix muddiness effectively." },
    { 37, 38, "<b>EQ3 Q:</b> Controls filter bandwidth. <b>Tip:</b> Wider Q shapes tone; tighter Q isolates details." },
    { 39, 40, "<b>EQ4 BYPASS:</b> Enables or disables the EQ4 band. <b>Tip:</b> Check if the band truly benefits the top-end clarity." },
    { 41, 42, "<b>EQ4 FREQUENCY:</b> Sets the centre or shelf frequency for EQ4. <b>Tip:</b> Adjust to highlight presence or air." },
    { 43, 44, "<b>EQ4 GAIN:</b> Boosts or cuts the chosen band. <b>Tip:</b> Add presence carefully to avoid harshness." },
    { 45, 46, "<b>EQ4 Q:</b> Controls bandwidth or shelf slope depending on mode. <b>Tip:</b> Broader shapes tend to sound more natural." },
    { 47, 48, "<b>PASSIVE EQ BYPASS:</b> Enables or disables the entire passive EQ section. <b>Tip:</b> A/B with and without the Pultec curve." },
    { 49, 50, "<b>PASSIVE EQ LO BOOST:</b> Boosts low frequencies using classic Pultec curves. <b>Tip:</b> Combine with lo cut for the Pultec low-end trick." },
    { 51, 52, "<b>PASSIVE EQ LO CUT:</b> Cuts low frequencies with gentle passive shaping. <b>Tip:</b> Use to tighten excessive low-end." },
    { 53, 54, "<b>PASSIVE EQ LO FREQUENCY:</b> Selects the frequency targeted by low boost/cut. <b>Tip:</b> Choose based on kick or bass fundamentals." },
    { 55, 56, "<b>PASSIVE EQ HI BOOST:</b> Boosts high frequencies with smooth passive curves. <b>Tip:</b> Perfect for adding shine or air." },
    { 57, 58, "<b>PASSIVE EQ HI BOOST bandwidth:</b> Adjusts the width of the high-frequency boost. <b>Tip:</b> Narrow for focus, wide for sheen." },
    { 59, 60, "<b>PASSIVE EQ HI BOOST FREQUENCY:</b> Sets the high-frequency emphasis point. <b>Tip:</b> Higher settings add sparkle; lower add presence." },
    { 61, 62, "<b>PASSIVE EQ HI CUT:</b> Applies gentle passive high-frequency attenuation. <b>Tip:</b> Use after boosting to tame excessive brightness." },
    { 63, 64, "<b>PASSIVE EQ HI CUT FREQUENCY:</b> Sets the cutoff point for high-frequency attenuation. <b>Tip:</b> Lower values soften the entire top end." },
    { 65, 66, "<b>HPF SLOPE:</b> Selects the high-pass filter slope (12 dB/oct or 24 dB/oct). <b>Tip:</b> Use 24 dB/oct for steeper low-end removal." },
    { 67, 68, "<b>HPF RESONANT ENGAGE:</b> Enables the resonant mode, allowing the use of the HPF resonance (peak-before-cut). <b>Tip:</b> Disable for a clean, resonance-free roll-off." },
    { 69, 69, "<b>EQ1 CHANNEL GAIN LOCK:</b> Links gain changes across channels while preserving offset. <b>Tip:</b> Useful for balanced adjustments in Mid-Side or Dual-Mono." },
    { 70, 71, "<b>EQ1 AUTO Q:</b> Dynamically adjusts Q relative to gain for musical curves. <b>Tip:</b> Leave enabled for natural sounding boosts." },
    { 72, 73, "<b>EQ1 SHELF ENGAGE:</b> Switches EQ1 between bell and shelf mode. <b>Tip:</b> Shelf mode is ideal for broad tonal shaping." },
    { 74, 74, "<b>EQ2 CHANNEL GAIN LOCK:</b> Links gain movements across channels while keeping their offset. <b>Tip:</b> Helpful for coherent Mid-Side shaping." },
    { 75, 76, "<b>EQ2 AUTO Q:</b> Adjusts Q automatically based on gain. <b>Tip:</b> Helps maintain smooth EQ behaviour." },
    { 77, 77, "<b>EQ3 CHANNEL GAIN LOCK:</b> Links channel gain adjustments while keeping relative differences. <b>Tip:</b> Ensures symmetry in Dual-Mono processing." },
    { 78, 79, "<b>EQ3 AUTO Q:</b> Automatically adapts Q to the gain setting. <b>Tip:</b> Helps maintain natural-sounding EQ curves." },
    { 80, 80, "<b>EQ4 CHANNEL GAIN LOCK:</b> Links gain changes across channels while maintaining offsets. <b>Tip:</b> Great for stereo consistency." },
    { 81, 82, "<b>EQ4 AUTO Q:</b> Automatically adjusts Q with gain. <b>Tip:</b> Keep enabled for smooth musical boosts." },
    { 83, 84, "<b>EQ4 SHELF ENGAGE:</b> Switches EQ4 between bell and shelf mode. <b>Tip:</b> Shelf mode works well for shaping overall brightness." },
    { 85, 85, "<b>SNAPSHOTS:</b> Stores up to 32 complete sets of plugin parameters for instant recall and comparison. Works like an extended preset system inside each preset. <b>Tip:</b> Use snapshots to audition multiple EQ ideas without losing your previous settings." },
};

const NonAutomatableHint nonAutomatableHints[] = {
    { 0, "<b>IS CONNECTED:</b> Indicates whether the plugin is currently connected to the analog hardware via USB. If disconnected, verify the hardware cable and device power." },
    { 1, "<b>SELECTED CHANNEL:</b> Chooses which channel (Mid/Side or Left/Right) is currently being edited when not in Stereo mode. Switch channels to adjust them independently." },
    { 2, "<b>CHANNEL FOCUS:</b> Solos the selected channel and mutes the other one in Mid/Side or Dual-Mono modes. <b>Tip:</b> Use it to fine-tune each channel without stereo distraction." },
    { 3, "<b>A/B BUTTON:</b> Toggles between two independent states of the plugin for fast comparison. <b>Tip:</b> Use A/B to check whether changes truly improve the mix." },
    { 4, "<b>PLUGIN SCALE FACTOR:</b> Adjusts the visual scaling of the plugin interface. Increase scale for high-resolution displays." },
    { 5, "<b>SNAPSHOT VISIBLE:</b> Shows or hides the snapshot panel. Hide the panel for a cleaner workspace." },
    { 14, "<b>LEVEL METER TYPE:</b> Selects the meter mode: Peak or RMS. <b>Tip:</b> Use RMS for perceived loudness and Peak for transient monitoring." },
    { 15, "<b>LEVEL METER PEAK HOLD TIME:</b> Sets the peak-hold behaviour to Fast or Infinity. <b>Tip:</b> Infinity helps track maximum levels during longer sessions." },
    { 34, "<b>CHART GRAPH SCALE:</b> Defines the vertical dB range of the EQ graph ("
          "\xc2\xb1"
          "6 dB or "
          "\xc2\xb1"
          "15 dB). Use "
          "\xc2\xb1"
          "6 dB for precision, "
          "\xc2\xb1"
          "15 dB for broader adjustments." },
    { 35, "<b>LINKED ENGAGE:</b> Links the ENGAGE parameter across channels so enabling/disabling EQ on one channel affects the other. Use it to keep both channels activated consistently." },
    { 37, "<b>ANALYSER RESOLUTION:</b> Sets the FFT resolution for the spectrum analyser. <b>Tip:</b> Higher resolution gives more detail but increases CPU load." },
    { 38, "<b>ANALYSER SPEED:</b> Controls the decay rate of the analyser display; higher resolution (larger FFT sizes) may also slow the visual falloff. <b>Tip:</b> Use faster decay for real-time responsiveness and slower decay for a more stable spectrum view." },
    { 39, "<b>ANALYSER SLOPE:</b> Adjusts spectral tilt compensation from "
          "\xe2\x80\x93"
          "6 dB/oct to +6 dB/oct. <b>Tip:</b> Raise the slope to emphasise highs, lower it to highlight lows." },
    { 40, "<b>ANALYSER ZOOM:</b> Adjusts the vertical dB range of the analyser from a wide 120 dB view to a close-up 30 dB view." },
    { 41, "<b>ANALYSER FREEZE:</b> Holds the current analyser display until released. <b>Tip:</b> Freeze to inspect transient or fast-moving spectral events." },
    { 42, "<b>ANALYSER ON/OFF:</b> Enables or disables the spectrum analyser. <b>Tip:</b> Turn it off to save CPU when not needed." },
    { 43, "<b>ANALYSER I/O ROUTE ID:</b> Selects whether the analyser displays Input, Output, or both simultaneously." },
    { 44, "<b>ANALYSER SETTINGS WINDOW OPEN:</b> Opens the analyser settings window. Access advanced visual options here." },
    { 47, "<b>AUDITING OPTION:</b> Enables automatic filter audition when moving EQ bands on the graph. <b>Tip:</b> Helps quickly locate problematic or target frequencies." },
    { 51, "<b>PRESETS MANAGER:</b> Opens the preset management panel for loading, saving, and organising presets. <b>Tip:</b> Save frequently used setups as presets for faster workflow." },
};

juce::String fromUtf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

namespace Cvx_GUI
{
juce::String automatableParamHint (int id)
{
    for (const auto& hint : automatableHints)
        if (hint.firstId <= id && id <= hint.lastId)
            return fromUtf8 (hint.text);

    return {};
}

juce::String nonAutomatableParamHint (int id, bool formatted)
{
    for (const auto& hint : nonAutomatableHints)
    {
        if (hint.id != id)
            continue;

        const auto text = fromUtf8 (hint.text);
        return formatted ? text : text.replace ("<b>", {}).replace ("</b>", {});
    }

    return {};
}
} // namespace Cvx_GUI
