#pragma once

#include "gui/chart/ChartPopUpFilterSettingsButton.h"
#include "gui/chart/FilterEngageButton.h"
#include "gui/chart/HandleValueTextBox.h"
#include "parameters/ParamsManager.h"

#include <functional>
#include <memory>
#include <vector>

/**
    The floating read-out of a chart handle: the filter's value boxes, its
    engage button and, for filters with variants, the button of the option
    pop-up, over a background picture of the filter's engaged or bypassed look.

    Neither the read-out nor its children take mouse clicks: the chart panel
    asks mouseEntered which child is under the pointer, and the handle forwards
    the panel's mouse events to that child. The handle fades the read-out in
    and out. What the read-out tells its handle (where the pointer is, the
    value boxes' drags) goes through the Owner interface the handle implements.

    The concrete read-outs derive from it: they lay out the boxes and buttons
    and render the two backgrounds in resized, keep the texts, backgroundIndex
    and the engage toggle in step in paramValueChanged, and install the engage
    button's actions. The helpers below do the set-up every read-out shares:
    addValueBox (a box with its range), showEngageButton and listenTo.

    Message thread only.
*/
class ChartTextBox : public juce::Component,
                     public juce::QvParamsManager::AutomatableParamListener,
                     public HandleValueTextBox::Owner,
                     public FilterEngageButton::Owner,
                     public ChartPopUpFilterSettingsButton::Owner
{
public:
    /** Where the pointer is over the read-out, as the handle's drags and wheel need it. */
    struct PointerPlace
    {
        bool lockFrequency = false;    ///< over a box of the y or the third value: a node drag keeps its frequency
        bool lockGain = false;         ///< over the frequency box: a node drag keeps its y value
        bool overReadOut = false;      ///< over a value box or a button: the wheel belongs to the read-out
        bool overEngageButton = false; ///< over the engage button or another button of the read-out
    };

    /** What the read-out tells the handle it belongs to. Message thread. */
    struct Owner
    {
        virtual ~Owner() = default;

        /** Every hit test ends with where it found the pointer. */
        virtual void readOutPointerChanged (const PointerPlace& place) = 0;

        /** A value box began a drag: the audition delay starts. */
        virtual void valueDragStarted() = 0;

        /** A value box's drag ended: the audition stops. */
        virtual void valueDragEnded() = 0;
    };

    /** What lies under a pointer position (chart coordinates) in the read-out. */
    struct Hit
    {
        juce::Component* target = nullptr; ///< the value box or button that takes the pointer's events
        bool inside = false;               ///< the pointer is inside the (visible) read-out
        bool overButton = false;           ///< the pointer is over the read-out's engage button
    };

    /** The filter's parameters the read-out shows (-1 for none). */
    struct ParamIds
    {
        int bypass = -1, frequency = -1, gain = -1, curv = -1;
    };

    ChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle, ParamIds ids);

    /** A read-out that shows no parameter of its own. */
    ChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle);
    ~ChartTextBox() override;

    //==============================================================================
    /** The hit test, for a point in the coordinates of the read-out's parent
        (the chart): tells the owner where the pointer is, sets the boxes' hover
        and dimming and the engage button's state. Returns the component that
        takes the pointer's events directly (the engage button or the box of
        the third value), or null. */
    virtual juce::Component* mouseEntered (const juce::Point<int>& point);

    /** Shows a frequency that is being moved in the first box: italic and
        fainter while it lies between two legal steps. */
    virtual void setFrequencyTextBox (float frequency);

    /** While the handle's node is dragged, a moving frequency is shown in the
        drag's text form and a passive read-out does not show the parameter's
        own steps; the drag's end clears it. */
    void setNodeDragInProgress (bool inProgress) noexcept { nodeDragInProgress = inProgress; }
    bool isNodeDragInProgress() const noexcept { return nodeDragInProgress; }

    /** The option pop-up opens above its button (the node is in the chart's lower half) or below it. */
    void setOptionPopUpAbove (bool above) noexcept { optionPopUpAbove = above; }
    bool opensOptionPopUpAbove() const noexcept override { return optionPopUpAbove; }

    /** The option pop-up opens at the read-out's left edge, in the read-out's parent. */
    juce::Point<int> getPanelAnchor() const override { return getPosition(); }

    /** Message thread: a watched parameter changed. Nothing in the base. */
    void paramValueChanged (int id, float value) override { juce::ignoreUnused (id, value); }

    /** Given a parent, the read-out hides itself and moves the option pop-up
        into the same parent, on top, so that the read-out never clips it. */
    void parentHierarchyChanged() override;

    /** The engaged or bypassed background, stretched over the read-out. */
    void paint (juce::Graphics& g) override;

    void resized() override {}

    //==============================================================================
    /** Adds a value box as the next row: text colour, transparent background,
        editable by double-click only, the justification, and the legal
        (stepped) range of its parameter (getLegalRange). */
    HandleValueTextBox& addValueBox (std::unique_ptr<HandleValueTextBox> box, juce::Justification justification);

    /** Makes the engage button visible on top of the boxes, drawn in the
        filter's colour, publishing the bypass index as the hint while hovered. */
    void showEngageButton (juce::Colour filterColour);

    /** Registers the read-out for these parameters, delivering their current
        values at once; the registrations end with the read-out. Call it from
        the concrete read-out's constructor, so that its paramValueChanged
        receives the values. */
    void listenTo (std::initializer_list<int> ids);

    /** Sets every box's dimming and recomputes its colour: with a hovered
        box, the others are dimmed; else none is. */
    void dimAllBut (const HandleValueTextBox* hovered);

    //==============================================================================
    // Answers to the chart panel's questions about the read-out, for the
    // handle's read-out hooks (a handle whose read-out is a ChartTextBox
    // forwards each hook to the function of the same purpose).

    /** mouseEntered, reported as the handle's hit: the target, whether the
        point is inside the read-out and whether it is on the engage button. */
    Hit hitTest (juce::Point<int> point);

    /** True while a value box has its text editor open. */
    bool isValueEditorOpen() const;

    /** Opens the editor of the enabled, visible value box under a point of the
        chart; false when there is none. */
    bool openValueEditorAt (juce::Point<int> point);

    /** Gives changed modifier keys to the hovered value box (Shift mid-drag). */
    void forwardModifierKeys (const juce::ModifierKeys& modifiers);

    bool isEngageButton (const juce::Component* component) const noexcept { return component == &engageButton; }

    //==============================================================================
    /** The value boxes, one per row, in the order they were added. */
    const juce::OwnedArray<HandleValueTextBox>& getValueBoxes() const noexcept { return valueBoxes; }

    /** The background drawn for the engaged (false) or bypassed (true) look. */
    const juce::Image& getBackground (bool bypassed) const noexcept { return backgroundImages[bypassed ? 1 : 0]; }

    /** True while the bypassed background is drawn. */
    bool showsBypassedBackground() const noexcept { return backgroundIndex != 0; }

    /** Lets tests reach the read-out's buttons and option panel; defined by the tests only. */
    struct TestAccess;

protected:
    CalvexaParamsManager& paramsManager;
    const int channel;
    const int bypassParamId, freqParamId, gainParamId, curvParamId;
    static constexpr float uiScale = 1.25f;

    /** The engage button, for the concrete read-out's layout and state. */
    FilterEngageButton& getEngageButton() noexcept { return engageButton; }

    // What the engage button tells the read-out: the concrete read-outs write
    // the bypass (nothing in the base).
    void engagePressed() override {}
    void engageClicked (bool engaged) override { juce::ignoreUnused (engaged); }
    void engageReleased() override {}

    /** The option button and its panel (null for a filter without variants). */
    ChartPopUpFilterSettingsButton* getOptionButton() const noexcept { return popUpButton.get(); }
    FilterSettingsPanel* getOptionPanel() const noexcept { return settingsPanel.get(); }

    /** Gives the read-out the option pop-up of a filter with variants: the panel
        and a button that opens it, on top of the boxes; the button takes no
        clicks of its own (the chart forwards them). */
    void addOptionButton (std::unique_ptr<FilterSettingsPanel> panel);

    /** The two backgrounds, engaged and bypassed. */
    void setBackgrounds (const juce::Image& engaged, const juce::Image& bypassed);

    /** Chooses the bypassed (true) or the engaged background; the caller repaints. */
    void showBypassedBackground (bool bypassed) noexcept { backgroundIndex = bypassed ? 1 : 0; }

    /** The legal (stepped) range of a box's parameter, null for a box not added here. */
    const juce::NormalisableRange<double>* getLegalRange (const HandleValueTextBox& box) const;

    /** The text of a moving frequency: the frequency and whether a node drag shows it. */
    void setMovingFrequencyText (std::function<juce::String (float, bool)> toText) { freqToTextInterpolatedFunction = std::move (toText); }

    /** The pointer's place from a hit-test point: inside the read-out, and on its
        engage button, whose hover look follows. True when on the engage button. */
    bool locatePointer (juce::Point<int> point);

    /** The last hit test found the pointer inside the read-out. */
    bool isPointerInside() const noexcept { return isOverReadOut; }

    /** Shows a moving frequency in the first box: upright and full-strength when it
        and its legal step agree to resolutionHz (rounded), else italic and fainter. */
    void showMovingFrequency (float frequency, float resolutionHz);

    /** Bounds of a child in the parent's coordinates. */
    juce::Rectangle<int> boundsInParent (const juce::Component& child) const { return child.getBounds() + getPosition(); }

    /** Hidden read-out: the owner hears the pointer is nowhere on it, no box dimmed. */
    void clearHover();

    /** The pointer is on one of the read-out's buttons: no value box is hovered
        or dimmed, no axis is locked, and the owner hears the pointer is over
        the read-out and on its button. */
    void takeButtonHover();

private:
    // What the value boxes ask: the drags go on to the handle, a moving
    // frequency is shown here.
    void valueDragStarted() override { owner.valueDragStarted(); }
    void valueDragEnded() override { owner.valueDragEnded(); }
    void frequencyMoved (float frequency) override { setFrequencyTextBox (frequency); }

    Owner& owner;
    std::unique_ptr<ChartPopUpFilterSettingsButton> popUpButton;
    std::unique_ptr<FilterSettingsPanel> settingsPanel;
    juce::Image backgroundImages[2];
    juce::OwnedArray<HandleValueTextBox> valueBoxes;
    FilterEngageButton engageButton;
    bool isOverReadOut = false;
    bool isOverEngageButton = false;
    juce::uint8 backgroundIndex = 1; ///< 0 engaged, 1 bypassed
    juce::OwnedArray<juce::NormalisableRange<double>> ranges;
    std::function<juce::String (float, bool)> freqToTextInterpolatedFunction = [] (float, bool) { return juce::String(); };
    bool nodeDragInProgress = false;
    bool optionPopUpAbove = false;
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChartTextBox)
};
