/*
 * Draws a colour swatch and runs the pop-up in which its colour is chosen. One selector is kept
 * across openings and lent to a call-out box or a dialog panel; its changes come back through
 * changeListenerCallback, which updates the swatch, the bound value and the callback. Closing goes
 * through closeWithDone or controlChanged, and both end in releasePopUp, which takes the pop-up
 * down but leaves a usable selector. Since the main component may delete pop-up parts first, safe
 * pointers are checked before raw ones are used.
 */
#include "ui/controls/SxColorPicker.h"

#include "ui/BuiltInArtwork.h"
#include "ui/ButtonCaption.h"
#include "ui/PackedColour.h"
#include "ui/SxColorPickerCallback.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxColorSelector.h"
#include "ui/controls/SxDialogPanelComponent.h"
#include "ui/controls/SxSliderLookAndFeel.h"
#include "ui/lists/AlertParts.h"
#include "ui/lists/SxCallOutBox.h"

namespace
{
constexpr int kSheetWidthLimit = 320;

// Cuts each channel down instead of rounding, so 127.5 becomes 127. Alpha goes into the low byte:
// opaque red packs to 0x0000ffff.
juce::uint32 truncatedPacked(juce::Colour c)
{
    auto channel = [](float value) { return (juce::uint32) (int) (value * 255.0f) & 0xffu; };
    return channel(c.getFloatAlpha()) | (channel(c.getFloatRed()) << 8) | (channel(c.getFloatGreen()) << 16)
           | (channel(c.getFloatBlue()) << 24);
}
}

SxColorPicker::SxColorPicker(const juce::String& name, juce::Colour c, juce::Colour outline, bool dialog)
    : juce::Button(name), useDialogPanel(dialog), colour(c), outlineColour(outline)
{
    // The picker listens to itself, so clicks on the swatch and on Done both arrive in
    // buttonClicked.
    addListener(this);
    createSelector(juce::Colours::white);
    repaint();
}

SxColorPicker::~SxColorPicker()
{
    if (isOpen())
    {
        // The interceptor is a raw pointer to this picker, so it is cleared before anything is
        // torn down.
        SxDocumentViewServices::get().setMouseInterceptor(nullptr);
        if (callOutBox != nullptr && callOutBoxAlive != nullptr)
            SxMainComponentServices::get().dismissModalOverlay(callOutBox);
        releasePopUp();
    }
    if (selectorAlive != nullptr)
        destroySelector();
}

// Needs a living selector and leaves the raw pointer dangling, so a caller must create a new one
// at once unless the picker itself is going away.
void SxColorPicker::destroySelector()
{
    selector->removeChangeListener(this);
    selector->setLookAndFeel(nullptr);
    delete selector;
}

void SxColorPicker::createSelector(juce::Colour current)
{
    selector = new SxColorSelector(alphaEnabled);
    selectorAlive = selector;
    selector->setLookAndFeel(getSharedSliderLookAndFeel());
    selector->setCurrentColour(current, juce::dontSendNotification);
}

void SxColorPicker::setColour(juce::uint32 packed)
{
    // A disabled picker also ignores model colours, so updateFromModel has no effect until it is
    // enabled again.
    if (! enabled)
        return;
    const juce::Colour c = colourFromPacked(packed);
    selector->setCurrentColour(c, juce::dontSendNotification);
    colour = c;
    repaint();
}

void SxColorPicker::setPickerEnabled(bool flag)
{
    enabled = flag;
    repaint();
}

void SxColorPicker::setAlphaEnabled(bool flag)
{
    alphaEnabled = flag;
    // An open pop-up is using the selector, so the swap waits; open() makes the same check before
    // the next showing.
    if (! isOpen())
        matchSelectorToAlphaOption();
}

void SxColorPicker::matchSelectorToAlphaOption()
{
    if (selector->showsAlphaChannel() == alphaEnabled)
        return;
    destroySelector();
    createSelector(colour);
    if (auto* alphaSlider = selector->getChannelSlider(3))
        alphaSlider->setVisible(alphaEnabled);
}

void SxColorPicker::updateFromModel()
{
    if (boundValue != nullptr)
        setColour(*boundValue);
}

void SxColorPicker::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const int w = getWidth();
    const int h = getHeight();
    // Without the alpha option the swatch is filled opaque, whatever alpha the colour carries.
    const juce::Colour fill = alphaEnabled ? colour : colour.withAlpha((juce::uint8) 255);

    if (colour.getAlpha() == 0 && alphaEnabled)
    {
        // 2 x 2 cells from (-1, -1), white first.
        for (int y = -1, row = 0; y < h; y += 2, ++row)
            for (int x = -1, column = 0; x < w; x += 2, ++column)
            {
                g.setColour(((row + column) & 1) != 0 ? juce::Colours::black : juce::Colours::white);
                g.fillRect(x, y, 2, 2);
            }
    }
    else
    {
        g.setColour(enabled ? fill : juce::Colour(105, 105, 105));
        g.fillRect(0, 0, w, h);
    }

    if (isButtonDown)
    {
        g.setColour(juce::Colour::fromFloatRGBA(0.2f, 0.2f, 0.2f, 0.35f));
        g.fillRect(0, 0, w, h);
    }
    else if (isMouseOver)
    {
        g.setColour(juce::Colours::white.withAlpha(0.35f));
        g.fillRect(0, 0, w, h);
    }

    // A black outline needs no black inner line to set it off from the fill.
    if (outlineColour != juce::Colours::black)
    {
        g.setColour(juce::Colours::black);
        g.drawRect(1, 1, w - 2, h - 2, 1);
    }
    g.setColour(outlineColour);
    g.drawRect(0, 0, w, h, 1);
}

void SxColorPicker::buttonClicked(juce::Button* button)
{
    if (button == this)
    {
        // A click while a pop-up is up must not build a second one over the first.
        if (enabled && doneButton == nullptr && callOutBox == nullptr)
            open();
    }
    else if (button != nullptr && button == doneButton)
        closeWithDone();
}

void SxColorPicker::open()
{
    // Comes first because it may replace the selector that the steps below read and show.
    matchSelectorToAlphaOption();
    if (reportOnOpen)
    {
        colour = selector->getCurrentColour();
        repaint();
        report(colour);
    }
    if (useDialogPanel)
        openDialog();
    else
        openCallOut();
}

void SxColorPicker::openCallOut()
{
    auto& main = SxMainComponentServices::get();
    juce::Component* parent = main.getMainWindow();
    if (parent == nullptr)
        parent = main.getMainComponent();

    selector->setBounds(0, 0, 300, 300);
    // Closing does not remove this listener; JUCE ignores a repeated add, so reopening does not
    // double the callbacks.
    selector->addChangeListener(this);
    // The target is in the parent's coordinates, or in screen coordinates when there is no parent.
    const auto target = parent != nullptr ? parent->getLocalArea(this, getLocalBounds()) : getScreenBounds();
    callOutBox = new SxCallOutBox(*selector, target, parent, false);
    callOutBoxAlive = callOutBox;
    callOutBox->passThrough = true;
    callOutBox->callback = this;
    // Sends clicks on the photograph to interceptedMouseUp; each way of closing has to undo this.
    SxDocumentViewServices::get().setMouseInterceptor(this);
    main.presentModalOverlay(callOutBox, false);
}

void SxColorPicker::openDialog()
{
    auto& main = SxMainComponentServices::get();
    juce::Component* mainComponent = main.getMainComponent();
    // Leaves before anything is created, so isOpen() stays false and a later click can try again.
    if (mainComponent == nullptr)
        return;
    const int mainWidth = mainComponent->getWidth();
    const int mainHeight = mainComponent->getHeight();

    selector->setBounds(15, 15, mainWidth - 30, mainHeight - 30);
    selector->addChangeListener(this);
    // A main component of exactly 320 pixels still gets the sheet; 321 gets the call-out box.
    wideLayout = mainWidth > kSheetWidthLimit;

    dialogPanel = new SxDialogPanelComponent();
    dialogPanelAlive = dialogPanel;
    if (! wideLayout)
        sxAddAndMakeVisible(*mainComponent, dialogPanel);
    // A 400 x 600 main component gives a 320 x 405 panel, a 320 x 480 one gives a 320 x 480 sheet.
    dialogPanel->setBounds(0, 0, juce::jmin(mainWidth, kSheetWidthLimit), wideLayout ? 405 : mainHeight);
    dialogPanel->setTitle("Select Color");
    dialogPanel->buildPanel();
    // The panel is now the selector's parent, so releasePopUp has to detach it before deleting the
    // panel.
    sxAddAndMakeVisible(*dialogPanel, selector);
    sxSetBounds(*selector, wideLayout ? "15, 45, left + parent.width - 30, top + parent.height - 85"
                                      : "15, 45, left + parent.width - 30, top + parent.height - 140");

    const juce::Image normal = BuiltInArtwork::getImage("dialogButtonBlue");
    const juce::Image pressed = BuiltInArtwork::getImage("dialogButtonBluePressed");
    // The button is laid out at half the pixel size of its artwork.
    const int halfWidth = normal.getWidth() / 2;
    const int halfHeight = normal.getHeight() / 2;
    doneButton = alertparts::makeFaceButton("sxAlertDoneButton", normal, pressed);
    sxAddAndMakeVisible(*dialogPanel, doneButton);
    sxSetBounds(*doneButton, "(parent.width / 2) - (width / 2), parent.height - " + juce::String(halfHeight)
                                 + " - 36, left + " + juce::String(halfWidth) + ", top + " + juce::String(halfHeight));
    doneButton->addListener(this);

    auto* label = addButtonCaption(*doneButton, "doneLabel", "Done", 0.47f);

    if (wideLayout)
    {
        // The wide layout is closed by dismissing the box, so Done is only hidden; its pointer
        // stays set and still counts in isOpen().
        label->setVisible(false);
        doneButton->setVisible(false);
        // The box lives in the main component, so it points at the picker there.
        callOutBox = new SxCallOutBox(*dialogPanel, mainComponent->getLocalArea(this, getLocalBounds()),
                                      mainComponent, false);
        callOutBoxAlive = callOutBox;
        callOutBox->fillAlpha = 1.0f;
        callOutBox->passThrough = false;
        callOutBox->callback = this;
        main.presentModalOverlay(callOutBox, false);
    }
    else
    {
        // Escape reaches keyPressed only if the panel has this listener and the keyboard focus.
        dialogPanel->addKeyListener(this);
        dialogPanel->setWantsKeyboardFocus(true);
        dialogPanel->grabKeyboardFocus();
    }
}

void SxColorPicker::releasePopUp()
{
    // Parts already deleted elsewhere are forgotten first, so they are not deleted twice.
    if (callOutBoxAlive == nullptr)
        callOutBox = nullptr;
    if (dialogPanelAlive == nullptr)
        dialogPanel = nullptr;
    delete callOutBox;
    callOutBox = nullptr;
    if (dialogPanel != nullptr)
    {
        // The selector is kept for the next opening, so it leaves the panel before the panel is
        // deleted.
        if (selectorAlive != nullptr && selector->getParentComponent() == dialogPanel)
            dialogPanel->removeChildComponent(selector);
        if (doneButton != nullptr)
            doneButton->deleteAllChildren(); // its caption
        delete dialogPanel;
    }
    dialogPanel = nullptr;
    doneButton = nullptr;
    // If the selector went down with the pop-up, a new one takes over the swatch colour, since
    // other methods use it without a null check.
    if (selectorAlive == nullptr)
        createSelector(colour);
}

void SxColorPicker::closeWithDone()
{
    SxDocumentViewServices::get().setMouseInterceptor(nullptr);
    if (useDialogPanel && wideLayout && callOutBox != nullptr)
        SxMainComponentServices::get().dismissModalOverlay(callOutBox);
    // Released before the report, so the callback finds the picker closed; the selector survives
    // this and still holds the final colour.
    releasePopUp();
    if (callback != nullptr)
        report(selector->getCurrentColour());
}

void SxColorPicker::controlChanged(juce::Component* component)
{
    // The null test matters because callOutBox is itself null while no box is open, and the two
    // would compare equal.
    if (component == nullptr || component != callOutBox)
        return;
    SxDocumentViewServices::get().setMouseInterceptor(nullptr);
    if (callback != nullptr && reportOnClose)
        report(selector->getCurrentColour());
    releasePopUp();
}

bool SxColorPicker::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (doneButton != nullptr)
            buttonClicked(doneButton);
        return true;
    }
    return false;
}

void SxColorPicker::changeListenerCallback(juce::ChangeBroadcaster*)
{
    if (! enabled)
        return;
    colour = selector->getCurrentColour();
    repaint();
    // Written before the report, so a callback that reads the bound value gets the new colour.
    if (boundValue != nullptr)
        *boundValue = truncatedPacked(colour);
    if (callback != nullptr && reportWhileChanging)
        report(colour);
}

void SxColorPicker::report(juce::Colour reported)
{
    if (callback == nullptr)
        return;
    // With the alpha option off the callback receives alpha 255, whatever the selector holds.
    const juce::Colour c = alphaEnabled ? reported : reported.withAlpha((juce::uint8) 255);
    callback->colorPickerChanged(this, packedFromColour(c));
}

void SxColorPicker::interceptedMouseUp(const juce::MouseEvent& event)
{
    auto& document = SxDocumentViewServices::get();
    const auto imagePoint = document.viewToImage(SxStrokePoint(event.position.x, event.position.y));
    int width = 0, height = 0;
    const bool hasPreview = document.getLastPreviewImageSize(width, height);
    // The far edges are exclusive: with a preview 800 wide, x = 799.5 is inside and x = 800 is
    // outside.
    if (! hasPreview || imagePoint.x < 0.0f || imagePoint.y < 0.0f || imagePoint.x >= (float) width
        || imagePoint.y >= (float) height)
    {
        if (callOutBox != nullptr)
            callOutBox->dismiss();
    }
    const juce::uint32 pixel = document.getPixelAtViewPoint(event.position);
    // The low byte is alpha. The notification sends the pick through changeListenerCallback, like
    // a change made in the selector, so it is stored and reported there.
    if ((pixel & 0xffu) != 0)
        selector->setCurrentColour(colourFromPacked(pixel), juce::sendNotification);
}
