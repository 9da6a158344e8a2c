#include "gui/chart/ZoomButton.h"

#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParamData.h"
#include "qv_gui/drawing/QvPathHelpers.h"

namespace
{
const juce::Colour hoveredBodyColour { 0xff39373b };
const juce::Colour bodyColour { 0xff211f23 };
constexpr float cornerSize = 3.75f;
constexpr float textHeight = 15.0f;
} // namespace

ZoomButton::ZoomButton (CalvexaParamsManager& m)
    : Qv_ComponentWithHint<juce::Button> ("Zoom Button")
    , manager (m)
{
    setHintParamId (manager, ParamData::naNonAutomatableParamId, ParamData::naGraphScale);
    onClick = [this] { openZoomSelector(); };
    scaleListening = manager.addNonAutomatableParamListener (this, ParamData::naGraphScale, juce::QvParamsManager::sendInitialValue);
}

ZoomButton::~ZoomButton()
{
    // The pop-up's callback does nothing once the button is gone, so an open
    // pop-up is closed here and its flag cleared here.
    const bool wasOpen = selectorOpen;
    retirePopupMenu();

    if (wasOpen)
        writePopupMenuOpened (false);
}

//==============================================================================
void ZoomButton::mouseEnter (const juce::MouseEvent& event)
{
    hovered = true;
    setState (juce::Button::buttonOver);

    if (hintFunction)
        hintFunction (true);

    juce::ignoreUnused (event);
}

void ZoomButton::mouseExit (const juce::MouseEvent& event)
{
    hovered = false;
    setState (juce::Button::buttonNormal);

    if (hintFunction)
        hintFunction (false);

    juce::ignoreUnused (event);
}

void ZoomButton::resized()
{
    const auto bounds = getLocalBounds().toFloat();

    backgroundPath.clear();
    backgroundPath.addRoundedRectangle (bounds, cornerSize);
    backgroundPath.applyTransform (juce::AffineTransform::scale (0.9f).translated (bounds.getWidth() * 0.05f,
                                                                                   bounds.getHeight() * 0.05f));

    textPath.clear();
    juce::qv_path_helpers::addTextToPath (textPath, Cvx_GUI::qv_latoFont.withHeight (textHeight), buttonText, 0.0f,
                                          0.0f, bounds.getWidth(), bounds.getHeight(),
                                          juce::Justification::centred, 1, 1.0f, true);
    repaint();
}

void ZoomButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (hovered ? hoveredBodyColour : bodyColour);
    g.fillPath (backgroundPath);
    g.setColour (Cvx_GUI::labelColour);
    g.fillPath (textPath);
}

void ZoomButton::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != ParamData::naGraphScale)
        return;

    const bool fifteenDb = (double) value == 0.0;
    scaleIndex = fifteenDb ? 0 : 1;
    buttonText = fifteenDb ? "-15" : "-6";

    if (! getLocalBounds().isEmpty())
        resized();
}

//==============================================================================
void ZoomButton::openZoomSelector()
{
    retirePopupMenu();
    writePopupMenuOpened (true);

    popupMenu = std::make_unique<juce::PopupMenu>();
    popupMenu->addItem (sixDbItem, juce::CharPointer_UTF8 ("\xc2\xb1"
                                                           "6dB"),
                        true, scaleIndex > 0);
    popupMenu->addItem (fifteenDbItem, juce::CharPointer_UTF8 ("\xc2\xb1"
                                                               "15dB"),
                        true, scaleIndex < 1);

    popupLookAndFeel.setMenuItemCount (2);
    popupMenu->setLookAndFeel (&popupLookAndFeel);

    const auto options = juce::PopupMenu::Options()
                             .withStandardItemHeight (popupItemHeight)
                             .withParentComponent (getParentComponent())
                             .withTargetComponent (this);

    // A pop-up replaced by a newer one reports its dismissal late: only the
    // current one may clear the flag.
    selectorOpen = true;
    const auto generation = ++popupGeneration;
    juce::Component::SafePointer<ZoomButton> safeThis (this);
    popupMenu->showMenuAsync (options, [safeThis, generation] (int result) {
                                  if (safeThis != nullptr && safeThis->popupGeneration == generation)
                                      safeThis->selectorClosed (result); });

    menuWindow = findOwnMenuWindow();
}

juce::Component* ZoomButton::findOwnMenuWindow()
{
    // The window the framework has just opened for the pop-up is the innermost
    // modal component; it draws with the look-and-feel given to this pop-up,
    // which no other menu of the process uses.
    auto* window = juce::Component::getCurrentlyModalComponent();
    return window != nullptr && &window->getLookAndFeel() == &popupLookAndFeel ? window : nullptr;
}

void ZoomButton::selectorClosed (int result)
{
    if (result == fifteenDbItem)
        manager.setNonAutomatableParamValue (nullptr, ParamData::naGraphScale, 0);
    else if (result == sixDbItem)
        manager.setNonAutomatableParamValue (nullptr, ParamData::naGraphScale, 1);

    selectorOpen = false;
    popupLookAndFeel.setMenuItemCount (0);
    writePopupMenuOpened (false);
}

void ZoomButton::retirePopupMenu()
{
    if (popupMenu == nullptr)
        return;

    popupMenu->setLookAndFeel (nullptr);
    closeOwnMenuWindow();
    popupMenu.reset();
}

void ZoomButton::closeOwnMenuWindow()
{
    // Only this button's window: the menus of other editors, of this instance
    // or of others in the process, stay open. The framework deletes the window
    // once its modal state has ended, and then calls the result callback with
    // 0, which finds a newer pop-up or no button and does nothing. The window
    // lets go of the look-and-feel first, which the button owns.
    if (auto* window = menuWindow.getComponent())
    {
        window->setLookAndFeel (nullptr);
        window->exitModalState (0);
        window->setVisible (false);
    }

    menuWindow = nullptr;
}

void ZoomButton::writePopupMenuOpened (bool open)
{
    manager.setNonAutomatableParamValue (nullptr, ParamData::naPopupMenuOpened, open);
}
