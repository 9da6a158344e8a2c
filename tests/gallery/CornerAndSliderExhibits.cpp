/*
 * Two small exhibits. One shows the editor's resize corner hidden and shown depending on the
 * mouse-over-editor flag. The other shows what the base slider displays when a drag is made with
 * Cmd held. The corner reads that flag from a minimal store that holds only the non-automatable
 * parameters at their initial values.
 */
#include "Gallery.h"

#include "gui/theme/CVx_ResizingCorner.h"
#include "parameters/ParamData.h"
#include "qv_gui/widgets/QvSlider.h"

namespace
{
struct InternalValues : juce::QvParamsManager
{
    InternalValues()
    {
        // The parameters are added in index order from 0, each at its initial value from
        // ParamData.
        for (int i = 0; i < ParamData::numNonAutomatableParams; ++i)
            addNonAutomatableParam (ParamData::getNonAutomatableInitValue (i));
    }
};
} // namespace

QV_GALLERY_EXHIBIT (resize_corner)
{
    InternalValues store;
    juce::Component editor;
    CVx_ResizingCorner corner (&editor, store);
    corner.setSize (20, 20);

    // Shifting the origin by 20 puts the 20 x 20 corner in the lower-right quarter of the 40 x 40
    // tile.
    const auto draw = [&] (juce::Graphics& g) {
        g.fillAll (juce::Colour (0xff181419));
        g.setOrigin (20, 20);
        corner.paintEntireComponent (g, false);
    };

    sheet.add ("mouse away from the editor: hidden", 40, 40, draw);
    // Raising the flag is the only change between the two tiles.
    store.setNonAutomatableParamValue (nullptr, ParamData::naMouseOverEditor, true);
    sheet.add ("mouse over the editor", 40, 40, draw);
}

QV_GALLERY_EXHIBIT (slider_base)
{
    juce::QvSlider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    slider.setRange (-20.0, 20.0, 0.1);
    // The double-click return value of 0 is the reset value named in the second caption.
    slider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys());
    slider.setSize (200, 24);

    slider.setValue (7.5, juce::dontSendNotification);
    sheet.add ("at 7.5", slider);

    // What a drag with Cmd held shows: every value is replaced by the reset value.
    slider.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::commandModifier));
    // snapValue is called as an absolute drag would call it, under the Cmd modifier state set just
    // above; per the comment, the result is the reset value.
    slider.setValue (slider.snapValue (-12.0, juce::Slider::absoluteDrag), juce::dontSendNotification);
    sheet.add ("dragged to -12 with Cmd held: reset value 0", slider);
    // The modifier state is cleared so the slider is not left in Cmd mode.
    slider.modifierKeysChanged (juce::ModifierKeys());
}
