/*
 * Gallery exhibits for the analyser: the spectrum view fed by a live FFT processor, the settings
 * panel and the analyser's buttons, each captured into the sheet in several states. The view
 * exhibit drives everything by hand: a stepped frame clock decides when the display refreshes,
 * short message-loop runs let the processor's thread and queued messages catch up, and synthetic
 * pink noise with a filtered, quieter copy stands in for the input and output audio. Values go
 * through a bare parameter store, so setting them there is what the views react to.
 */
#include "Gallery.h"

#include "gui/analyser/CvxFftAnalyserView.h"
#include "gui/analyser/CvxFftSettingsWindow.h"
#include "parameters/ParamData.h"
#include "qv_meters/analyser/QvFftProcessor.h"

using namespace ParamData;

namespace
{
// A store with only the non-automatable parameters, added in index order from 0 to
// numNonAutomatableParams - 1, each at its initial value; the views read and write them by those
// ids.
struct AnalyserValues : juce::QvParamsManager
{
    AnalyserValues()
    {
        for (int i = 0; i < numNonAutomatableParams; ++i)
            addNonAutomatableParam (getNonAutomatableInitValue (i));
    }
};

/** Frames delivered by hand, so the exhibit decides when the display refreshes. */
struct SteppedClock : juce::QvFrameClock
{
    // The clock tracks one subscription at a time: the newest one becomes current, and destroying
    // a subscription sets current back to null.
    struct Subscription : Attachment
    {
        explicit Subscription (SteppedClock& c, std::function<void()> f)
            : clock (c)
            , onFrame (std::move (f)) { clock.current = this; }
        ~Subscription() override { clock.current = nullptr; }
        SteppedClock& clock;
        std::function<void()> onFrame;
    };

    std::unique_ptr<Attachment> attach (juce::Component&, std::function<void()> onFrame) override
    {
        return std::make_unique<Subscription> (*this, std::move (onFrame));
    }

    // Time stays at 0 and every component counts as showing, so neither wall time nor visibility
    // holds back a frame the exhibit steps.
    double getMillisecondCounterHiRes() override { return 0.0; }
    bool isShowing (const juce::Component&) override { return true; }

    // Delivers one frame to the current subscriber; with no subscriber attached it does nothing.
    void step()
    {
        if (current != nullptr)
            current->onFrame();
    }

    Subscription* current = nullptr;
};

/** The chart area as the editor lays it out (1250 x 432, the analyser at
    (120, 15)), with what it draws over the view: the top label and the
    cursor read-out. */
struct ChartArea : juce::Component
{
    // The view's 1038 x 379 at (120, 15) inside 1250 x 432 leaves 1250 - 120 - 1038 = 92 pixels to
    // its right and 432 - 15 - 379 = 38 below it.
    explicit ChartArea (CvxFftAnalyserView& v)
        : view (v)
    {
        addAndMakeVisible (view);
        setSize (1250, 432);
        view.setBounds (120, 15, 1038, 379);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff181419)); }

    // Drawn after the children, so the top label and the cursor read-out sit over the analyser
    // view rather than under it.
    void paintOverChildren (juce::Graphics& g) override
    {
        auto& ruller = view.getRuller();
        g.setColour (ruller.labelColour);
        g.fillPath (ruller.getTopLabelPath());
        ruller.drawRullerOnlyCursor (g);
    }

    CvxFftAnalyserView& view;
};

/** Pink noise (Paul Kellet's economy filter) at about -20 dBFS. */
struct PinkNoise
{
    // Three one-pole filters of each white sample, summed with a little of the white sample
    // itself, shape the spectrum; the 0.05 factor scales the sum down.
    float next()
    {
        const auto white = random.nextFloat() * 2.0f - 1.0f;
        b0 = 0.99765f * b0 + white * 0.0990460f;
        b1 = 0.96300f * b1 + white * 0.2965164f;
        b2 = 0.57000f * b2 + white * 1.0526913f;
        return 0.05f * (b0 + b1 + b2 + white * 0.1848f);
    }

    // The fixed seed makes every run produce the same noise, so the captures repeat.
    juce::Random random { 42 };
    float b0 = 0, b1 = 0, b2 = 0;
};

// Alternates one frame and up to 5 ms of message loop until done() holds, giving up after 400
// rounds (at most about 2 s of loop time) so a condition that never comes true cannot hang the
// gallery.
void runLoopUntil (const std::function<bool()>& done, SteppedClock& clock)
{
    for (int i = 0; i < 400 && ! done(); ++i)
    {
        clock.step();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}
} // namespace

QV_GALLERY_EXHIBIT (analyser_view)
{
    AnalyserValues store;
    store.setNonAutomatableParamValue (nullptr, naProcessorReadyToPlay, true);

    juce::QvFftProcessor engine;
    // The 48000 and 512 match the rate given to prepareBuses and the 512-sample blocks play()
    // pushes.
    const auto layout = juce::QvFftBufferSetLayout::mainBuses (48000, 512, 2, 2);
    engine.prepareBuses (48000.0, layout);

    SteppedClock clock;
    CvxFftAnalyserView view (engine, store, &clock);
    ChartArea area (view);
    // Blocks are only pushed once the processor's thread runs and no pause is requested.
    runLoopUntil ([&] { return engine.isThreadRunning() && ! engine.isPauseRequested(); }, clock);

    // Pink noise in, the output 12 dB lower with its top end rolled off.
    PinkNoise pink;
    std::vector<juce::AudioBuffer<float>> copies (2, juce::AudioBuffer<float> (2, 512));
    float lowPassed = 0.0f;

    const auto play = [&] (int blocks) {
        for (int block = 0; block < blocks; ++block)
        {
            for (int i = 0; i < 512; ++i)
            {
                const auto x = pink.next();
                // A one-pole low-pass with coefficient 0.2 rolls off the top end; the output copy
                // is 0.25 times it, and 20 log10 (0.25) is about -12 dB.
                lowPassed += 0.2f * (x - lowPassed);

                for (int channel = 0; channel < 2; ++channel)
                {
                    copies[0].setSample (channel, i, x);
                    copies[1].setSample (channel, i, 0.25f * lowPassed);
                }
            }

            // Each block pushes both copies, then 2 ms of message loop handles what is queued and
            // one frame lets the view redraw.
            engine.pushAudioBlock (copies, 512);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
            clock.step();
        }
    };

    // 400 blocks of 512 samples at 48 kHz is 204800 samples, about 4.3 s of audio, before the
    // first capture.
    play (400);

    sheet.add ("pink noise in (dark), filtered out (grey), 1038 x 379", area);

    // Hovering with the cursor at (520, 140) brings up the read-out; after the zoom and slope
    // change the loop waits until no pause is requested before more audio goes in.
    store.setNonAutomatableParamValue (nullptr, naMouseOverChart, true);
    store.setNonAutomatableParamValue (nullptr, naChartCursorXyCoord, juce::Array<juce::var> { 520.0, 140.0 });
    store.setNonAutomatableParamValue (nullptr, naAnalyserZoom, -60.0);
    store.setNonAutomatableParamValue (nullptr, naAnalyserSlope, 3.0);
    runLoopUntil ([&] { return ! engine.isPauseRequested(); }, clock);

    // 150 more blocks, 76800 samples or 1.6 s, refill the display at the new zoom and slope.
    play (150);

    sheet.newRow();
    sheet.add ("zoom 60 dB, slope +3 dB/oct, cursor read-out", area);

    store.setNonAutomatableParamValue (nullptr, naAnalyserIoRouteId, 0);
    // With freeze on and route 0 chosen, one frame redraws; no audio is pushed after this.
    store.setNonAutomatableParamValue (nullptr, naAnalyserFreeze, true);
    clock.step();
    sheet.newRow();
    sheet.add ("input only, frozen", area);
}

QV_GALLERY_EXHIBIT (analyser_settings)
{
    AnalyserValues store;
    // Set before the component is built, so it reads this scale when constructed.
    store.setNonAutomatableParamValue (nullptr, naScaleFactor, 1.15);

    CvxFftSettingsComponent content (store);
    content.setSize (828, 230);
    sheet.add ("defaults at scale 1.15 (828 x 230)", content);

    // Every setting of the second capture changes through the store alone, so the panel shows
    // values it did not set itself.
    store.setNonAutomatableParamValue (nullptr, naAnalyserOnOff, false);
    store.setNonAutomatableParamValue (nullptr, naAnalyserResolution, 12);
    store.setNonAutomatableParamValue (nullptr, naAnalyserSpeed, 0.2);
    store.setNonAutomatableParamValue (nullptr, naAnalyserSlope, -4.5);
    store.setNonAutomatableParamValue (nullptr, naAnalyserZoom, -120.0);
    store.setNonAutomatableParamValue (nullptr, naAnalyserFreeze, true);
    store.setNonAutomatableParamValue (nullptr, naAnalyserIoRouteId, 1);
    // The zoom value box is made visible by hand; none of the store's values turns it on.
    content.getZoomSlider().getValueLabel().setVisible (true);
    sheet.newRow();
    sheet.add ("off, 32768 points, slow, -4.5 dB/oct, 120 dB, frozen, output only; zoom value box shown", content);
}

QV_GALLERY_EXHIBIT (analyser_buttons)
{
    CvxFftMainButton power;
    power.setSize (70, 70);
    sheet.add ("power off", power);
    power.setToggleState (true, juce::dontSendNotification);
    sheet.add ("power on", power);

    // A pressed look cannot be had without a mouse, so paintButton is called directly with
    // highlighted false and down true.
    sheet.add ("power pressed", 70, 70, [&power] (juce::Graphics& g) { power.paintButton (g, false, true); });

    CvxFftTextButton freeze;
    freeze.setButtonText ("Freeze");
    freeze.setSize (46, 20);
    sheet.newRow();
    sheet.add ("text off", freeze);
    freeze.setToggleState (true, juce::dontSendNotification);
    sheet.add ("text on", freeze);
    freeze.setEnabled (false);
    sheet.add ("text disabled", freeze);

    CvxFftInputFftButton input;
    input.setButtonText ("Input");
    input.setSize (46, 20);
    // Toggled on and then disabled, to show the on look kept while disabled.
    input.setToggleState (true, juce::dontSendNotification);
    input.setEnabled (false);
    sheet.add ("input, disabled but unchanged", input);
}
