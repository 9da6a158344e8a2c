/*
 * Renders the header panel and its parts in several parameter and button states. Each exhibit
 * makes its own parameter manager and changes values on it between tiles. Every tile therefore
 * shows the state built up by all earlier calls. Small parts are painted through drawing() onto a
 * header-grey tile, while the full panel is snapshotted directly.
 */
#include "Gallery.h"

#include "gui/editor/HeaderPanelView.h"
#include "parameters/ParamsManager.h"

namespace
{
const juce::Colour headerGrey (0xff292a30);

/** Draws a component and its children at the tile's origin. */
std::function<void (juce::Graphics&)> drawing (juce::Component& c)
{
    // The component is captured by reference; Sheet::add runs the lambda before it returns, while
    // the component still exists.
    return [&c] (juce::Graphics& g) { c.paintEntireComponent (g, false); };
}

// Sets the mode parameter and the selected channel together, since each panel tile below needs
// both.
void setMode (CalvexaParamsManager& manager, int mode, int channel)
{
    manager.setParamValue (nullptr, ParamData::idEqMode, (float) mode);
    manager.setNonAutomatableParamValue (nullptr, ParamData::naSelectedChannel, channel);
}
} // namespace

QV_GALLERY_EXHIBIT (header_panel)
{
    CalvexaParamsManager manager;
    HeaderPanelView header (manager);
    // At 1250 px wide (2500 px in the image), each panel state gets a row of its own.
    header.setBounds (0, 0, 1250, 100);

    manager.setParamValue (nullptr, ParamData::idEngageL, 1.0f);
    manager.setParamValue (nullptr, ParamData::idOutLevelL, 3.0f);
    sheet.add ("stereo, engaged, output +3.0 dB", header);
    sheet.newRow();

    // The right-channel values and focus set here add to the left engage and +3 dB left over from
    // the first tile.
    setMode (manager, 1, 1);
    manager.setParamValue (nullptr, ParamData::idEngageR, 0.0f);
    manager.setParamValue (nullptr, ParamData::idOutLevelR, -5.0f);
    manager.setNonAutomatableParamValue (nullptr, ParamData::naChannelFocus, 1);
    sheet.add ("M/S, SIDE selected and bypassed, output -5.0 dB, focus on", header);
    sheet.newRow();

    setMode (manager, 2, 0);
    // Focus is reset so it does not carry into the dual-mono tile.
    manager.setNonAutomatableParamValue (nullptr, ParamData::naChannelFocus, 0);
    manager.setNonAutomatableParamValue (nullptr, ParamData::naLinkedEngage, true);
    manager.setNonAutomatableParamValue (nullptr, ParamData::naConnectedDevSn, juce::var ((juce::int64) 1017));
    sheet.add ("dual mono, LEFT selected, engage linked, edition unit", header);
}

QV_GALLERY_EXHIBIT (header_buttons)
{
    CalvexaParamsManager manager;
    ChannelMode mode (manager);
    mode.setSize (150, 56);

    sheet.add ("channel mode: STEREO selected", 150, 56, drawing (mode), headerGrey);
    // Button states are set directly and returned to buttonNormal afterwards, so the next tile
    // does not inherit the hover or the press.
    mode.getModeButton (1).setState (juce::Button::buttonOver);
    sheet.add ("M/S hovered", 150, 56, drawing (mode), headerGrey);
    mode.getModeButton (1).setState (juce::Button::buttonDown);
    sheet.add ("M/S pressed", 150, 56, drawing (mode), headerGrey);
    mode.getModeButton (1).setState (juce::Button::buttonNormal);
    sheet.newRow();

    FocusComponent focus (manager);
    focus.setSize (51, 56);
    sheet.add ("focus off", 51, 56, drawing (focus), headerGrey);
    focus.getFocusButton().setState (juce::Button::buttonOver);
    sheet.add ("off, hovered", 51, 56, drawing (focus), headerGrey);
    focus.getFocusButton().setState (juce::Button::buttonNormal);
    manager.setNonAutomatableParamValue (nullptr, ParamData::naChannelFocus, 1);
    sheet.add ("on", 51, 56, drawing (focus), headerGrey);
    focus.getFocusButton().setState (juce::Button::buttonDown);
    sheet.add ("on, pressed", 51, 56, drawing (focus), headerGrey);
    focus.getFocusButton().setState (juce::Button::buttonNormal);
}

QV_GALLERY_EXHIBIT (header_engage)
{
    CalvexaParamsManager manager;
    EngageButton engage (manager);
    engage.setSize (68, 92);
    // Mode 2 is set before any tile; the panel exhibit captions this mode as dual mono, and the
    // tiles here show the left engage button in it.
    manager.setParamValue (nullptr, ParamData::idEqMode, 2.0f);

    manager.setParamValue (nullptr, ParamData::idEngageL, 0.0f);
    sheet.add ("bypassed", 68, 92, drawing (engage), headerGrey);
    manager.setParamValue (nullptr, ParamData::idEngageL, 1.0f);
    sheet.add ("engaged", 68, 92, drawing (engage), headerGrey);
    engage.getLeftButton().setState (juce::Button::buttonDown);
    sheet.add ("pressed", 68, 92, drawing (engage), headerGrey);
    engage.getLeftButton().setState (juce::Button::buttonNormal);
    manager.setNonAutomatableParamValue (nullptr, ParamData::naLinkedEngage, true);
    sheet.add ("engage linked", 68, 92, drawing (engage), headerGrey);
    sheet.newRow();

    // renderImages is indexed 0 to 2 below, one image per name. Each image is drawn at the origin
    // of a 116x116 tile.
    const auto looks = HeaderPowerButton::renderImages (116);
    const char* names[] = { "off image (116 px)", "on image", "pressed image" };

    for (int i = 0; i < 3; ++i)
        sheet.add (
            names[i], 116, 116, [&looks, i] (juce::Graphics& g) { g.drawImageAt (looks[(size_t) i], 0, 0); },
            headerGrey);
}

QV_GALLERY_EXHIBIT (header_output_knob)
{
    CalvexaParamsManager manager;
    MasterGain output (manager);
    output.setSize (106, 68);

    for (float db : { 0.0f, 3.0f, 10.0f, -5.0f, -10.0f })
    {
        manager.setParamValue (nullptr, ParamData::idOutLevelL, db);
        // juce::String (db, 1) keeps one decimal, so 3 becomes "3.0 dB" and -10 becomes "-10.0
        // dB".
        sheet.add (juce::String (db, 1) + " dB", 106, 68, drawing (output), headerGrey);
    }

    sheet.newRow();
    // The loop leaves the level at -10 dB, which the hover tile reuses. mouseEnter is called with
    // a synthetic event at the origin instead of a real pointer move.
    auto& knob = output.getKnob (0);
    knob.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       &knob, &knob, juce::Time(), {}, juce::Time(), 1, false));
    sheet.add ("-10.0 dB, mouse over", 106, 68, drawing (output), headerGrey);
}

QV_GALLERY_EXHIBIT (header_signature)
{
    PluginSignature signature;
    signature.setSize (212, 85);
    sheet.add ("signature", 212, 85, drawing (signature), headerGrey);

    // The second tile differs from the first only by the label enabled here.
    signature.enableAurelleLabel (true);
    sheet.add ("with the edition line", 212, 85, drawing (signature), headerGrey);
}
