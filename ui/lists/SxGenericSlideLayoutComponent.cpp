/*
 * Slides a panel of controls in from the right edge of the main component and back out again. The
 * owner fills the layout controller, then buildContentPanel assembles the panel; until that has
 * run, openPanel and close do nothing. Clicks arrive in buttonClicked, which tells them apart by
 * button name, and the toggle button's name flips as the panel opens and closes. Each slide is an
 * animation with timers of the same length, and timerCallback finishes the move by setting lasting
 * bounds or ending the modal overlay.
 */
#include "ui/lists/SxGenericSlideLayoutComponent.h"

#include "core/SxAppServices.h"
#include "ui/BuiltInArtwork.h"
#include "ui/ButtonCaption.h"
#include "ui/HorizontalTileComponent.h"
#include "ui/controls/PanelParts.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxCheckbox.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/SxDeleteChildrenComponent.h"
#include "ui/lists/SxGenericSlideLayoutComponentModalContainer.h"
#include "ui/lists/SxScroller.h"

namespace
{
const char* const closeSetting = "shouldCloseImageList";
// One pixel beyond the parent's right edge, so a parked panel is out of sight whatever the
// parent's size.
const char* const parkedBounds = "parent.width + 1, 0, left + parent.width + 50, top+parent.height";
const char* const layoutControllerBounds = "10, 0, left + parent.width - 12, top + parent.height";

bool autoCloseSetting()
{
    // Auto-close counts as on until the setting has been stored.
    return SxAppServices::get().getSettings().getBoolValue(closeSetting, true);
}
}

using panelparts::addWithBounds;
using panelparts::makeInset;
using panelparts::makeStrip;

// Defined here because the container's header only forward-declares its owner. A click outside the
// panel thus takes the same route as the Close button.
void SxGenericSlideLayoutComponentModalContainer::dismiss()
{
    owner.close();
}

SxGenericSlideLayoutComponent::SxGenericSlideLayoutComponent(const juce::String& componentName,
                                                             const juce::String& caption)
    : SxComponent(componentName), title(caption)
{
    // Made at once so that the owner can add controls before the panel exists. It has no parent
    // until buildContentPanel puts it into the content.
    layoutController = new SxLayoutController(5);
    sxSetBounds(*layoutController, layoutControllerBounds);
}

SxGenericSlideLayoutComponent::~SxGenericSlideLayoutComponent()
{
    // Timers, updates and animations end first, so none of them can reach the panel once it is
    // deleted.
    for (int id : { anchorTimerId, parkTimerId, overlayEndTimerId })
        stopTimer(id);
    cancelPendingUpdate();
    animator.cancelAllAnimations(false);
    delete toggleCaption;
    delete closeCaption;
    if (slideComponent != nullptr)
    {
        // The overlay is ended while the panel still exists.
        SxMainComponentServices::get().dismissModalOverlay(slideComponent);
        delete slideComponent; // the scroller, the content and the layout controller with it
        slideComponent = nullptr;
    }
    else
    {
        // The panel was never built, so the layout controller still has no parent to delete it.
        // Deleting it in the other branch as well would free it twice.
        delete layoutController;
    }
    layoutController = nullptr;
    deleteAllChildren();
}

bool SxGenericSlideLayoutComponent::panelIsAnimating() const
{
    // Serves openPanel and close as a lock: a click during a slide is ignored instead of starting
    // a second one.
    return slideComponent != nullptr && animator.isAnimating(slideComponent);
}

void SxGenericSlideLayoutComponent::buildContentPanel()
{
    auto& services = SxMainComponentServices::get();
    // The scroller doubles as the mark that the panel has been built. Anything read during the
    // build, such as title, panelTitle, fillContent and the controls in the layout controller,
    // must be set before the first call.
    if (scroller == nullptr)
    {
        // The row itself lets clicks pass, while its children still receive them.
        setInterceptsMouseClicks(false, true);
        scroller = new SxScroller("ImageListScroller");
        scroller->setComponentID("scrollerComponent");
        scroller->setInterceptsMouseClicks(true, true);
        scroller->dragHorizontally = false;

        // The name is the state that buttonClicked reads: openPanel changes it to
        // "ImageButtonOpened" and close changes it back.
        toggleButton = new SxThreeImageButton("ImageButtonClosed", {}, false);
        toggleButton->addListener(this);
        addWithBounds(*this, toggleButton, "8, 0, left + parent.width - 8, top + parent.height");
        auto* caption = new juce::Label("randomButtonButtonLabel", title);
        toggleCaption = caption;
        caption->setFont(juce::Font(12.0f));
        caption->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
        caption->setJustificationType(juce::Justification::centred);
        caption->setInterceptsMouseClicks(false, false);
        addWithBounds(*toggleButton, caption,
                      "(parent.width / 2) - (190 / 2), (parent.height / 2) - (23 / 2), left + 190, top + 23");

        slideComponent = new SxGenericSlideLayoutComponentModalContainer("slideComponent", *this);
        // The panel sits in the effect column while it is built, so that bounds written in terms
        // of the parent and the widths read below have a real size to work from. It is taken out
        // again at the end.
        if (auto* column = services.getEffectControlComponent())
            sxAddAndMakeVisible(*column, slideComponent);
        slideComponent->toFront(false);
        sxSetBounds(*slideComponent, parkedBounds);

        // Title, body and bottom strips stack without gaps: in a panel 500 high they cover 0 to
        // 27, 27 to 473 and 473 to 500.
        addWithBounds(*slideComponent, makeStrip("panelTitle"), "0, 0, left+parent.width + 50, top+27");
        addWithBounds(*slideComponent, makeStrip("panelBody"),
                      "0, 27, left + parent.width + 50, top + parent.height - 27 - 27");
        addWithBounds(*slideComponent, makeStrip("panelBottom"),
                      "0, parent.height - 27, left + parent.width + 50, top+27");
        addWithBounds(*slideComponent, makeInset("topInsetImgComp", "panelTopInset"),
                      "3, 30, left+parent.width - 6, top+27");
        addWithBounds(*slideComponent, makeInset("centerInsetImgComp", "panelCentreInset"),
                      "3, 27, left+parent.width - 6, parent.height - 27 - 71");
        addWithBounds(*slideComponent, makeInset("bottomInsetImgComp", "panelBottomInset"),
                      "3, parent.height - 27 - 71, left+parent.width - 6, top+27");

        // The panel is 50 wider than the part that shows when it is open, so the scroller stops 50
        // short to keep its scroll bar in view.
        addWithBounds(*slideComponent, scroller, "0, 35, left + parent.width - 50, parent.height - 71");
        auto* heading = new juce::Label("presetEffectTitleLabel", panelTitle);
        heading->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
        heading->setFont(juce::Font(14.0f));
        heading->setJustificationType(juce::Justification::centred);
        addWithBounds(*slideComponent, heading, "0, 3, left + parent.width-45, top + 23");

        insideComponent = new SxDeleteChildrenComponent("insideComponent");
        // The height is provisional and gives the controls ample room; the real one is set after
        // they have been laid out.
        insideComponent->setBounds(10, 0, scroller->getWidth() - 10, 10000);
        insideComponent->setVisible(true);
        // From here on the content component deletes the layout controller, which is why the
        // destructor treats a built panel differently.
        addWithBounds(*insideComponent, layoutController, layoutControllerBounds);

        const auto closeFace = BuiltInArtwork::getImage("imageListCloseNormal");
        auto* cancel = new juce::ImageButton("ImageListCancel");
        cancel->setImages(false, true, true, closeFace, 1.0f, {}, closeFace, 1.0f, {},
                          BuiltInArtwork::getImage("imageListClosePressed"), 1.0f, {}, 0.5f);
        cancel->addListener(this);
        addWithBounds(*slideComponent, cancel,
                      "(parent.width / 2) - (width / 2) - 25, parent.height - 31 - 30 + 1, left + 92, top + 31");
        closeCaption = addButtonCaption(*cancel, "cancelImageListLabel", "Close", 0.5f);
        closeCaption->setCentrePosition(cancel->getWidth() / 2, cancel->getHeight() / 2); // centred as in the image list

        autoCloseCheckbox = new SxCheckbox("shouldCloseImageListCheckbox", "Check to Auto-Close", this);
        addWithBounds(*slideComponent, autoCloseCheckbox,
                      "(parent.width / 2) - (width / 2) + 4, parent.height - 31 + 7, left + 160, top + 14");
        if (auto* label = autoCloseCheckbox->getLabel())
            label->setColour(juce::Label::textColourId, juce::Colour(154, 155, 157));
        autoCloseCheckbox->setChecked(autoCloseSetting());

        const int contentHeight = layoutController->layoutControls();
        // Filling content takes the size of its parent, so there is nothing to scroll; otherwise
        // it gets the measured height and scrolls when that exceeds the view.
        if (fillContent)
            sxSetBounds(*insideComponent, "0, 0, left + parent.width, top + parent.height");
        else
            insideComponent->setBounds(0, 0, insideComponent->getWidth(), contentHeight);

        scroller->setScrollBarsShown(true, false);
        scroller->setScrollBarThickness(10);
        // The true passes ownership of the content to the scroller.
        scroller->setViewedComponent(insideComponent, true);
        // With nested children included, the scroller also hears mouse events that land on the
        // controls inside the content.
        insideComponent->addMouseListener(scroller, true);
        savedViewPosition = scroller->getViewPosition();
    }
    // Runs on repeated calls too, but detaches the panel only from the column; an open panel
    // belongs to the main component and stays where it is.
    if (slideComponent != nullptr)
        if (auto* column = services.getEffectControlComponent())
            if (slideComponent->getParentComponent() == column)
                column->removeChildComponent(slideComponent);
}

void SxGenericSlideLayoutComponent::controlChanged(juce::Component* control)
{
    if (control == nullptr || control != autoCloseCheckbox)
        return;
    auto& settings = SxAppServices::get().getSettings();
    // Stored at once, because buttonClicked reads the setting and not the checkbox.
    settings.setValue(closeSetting, autoCloseCheckbox->isChecked());
    settings.saveIfNeeded();
}

void SxGenericSlideLayoutComponent::buttonClicked(juce::Button* button)
{
    if (button == nullptr)
        return;
    // Names decide the action, so a button of the owner that reports here must not use one of
    // these three names.
    const auto name = button->getName();
    if (name == "ImageButtonClosed")
    {
        openPanel();
    }
    else if (name == "ImageButtonOpened" || name == "ImageListCancel")
    {
        close();
    }
    else
    {
        // A click on one of the owner's buttons: the scroll position is kept so that openPanel can
        // restore it.
        if (scroller != nullptr)
            savedViewPosition = scroller->getViewPosition();
        if (toggleButton != nullptr && autoCloseSetting())
        {
            close();
            open = false;
        }
    }
}

void SxGenericSlideLayoutComponent::openPanel()
{
    if (slideComponent == nullptr || panelIsAnimating())
        return;
    auto& services = SxMainComponentServices::get();
    // The panel moves from its parking place to the main component, whose right edge it slides
    // across.
    if (auto* main = services.getMainComponent())
        sxAddAndMakeVisible(*main, slideComponent);
    slideComponent->toFront(false);
    sxSetBounds(*slideComponent, "parent.width + 1, 34, left + 256 + 50, top + presetControlComponent.top - top + 1");
    // The positioner goes before the animation starts, so that the expression bounds cannot pull
    // against the slide.
    sxSetPositioner(*slideComponent, nullptr);
    // Ends exactly where the anchor timer will fix the panel: in a main component 1000 wide it
    // goes from x 1001 to 744, which is 1000 - 256.
    animator.animateComponent(slideComponent, slideComponent->getBounds().translated(-257, 0), 300, false, 10, 1.0f);
    if (scroller != nullptr)
        scroller->setViewPosition(savedViewPosition);
    // Fires when the 300 ms slide is due to end and puts expression bounds back, so that the open
    // panel follows a resized window.
    startTimer(anchorTimerId, 300);
    // A park timer left over from closing would move the panel out of view again.
    stopTimer(parkTimerId);
    if (toggleButton != nullptr)
        toggleButton->setName("ImageButtonOpened");
    services.presentModalOverlay(slideComponent, false);
    // The image lists share this setting and may have changed it since the panel was last shown.
    if (autoCloseCheckbox != nullptr)
        autoCloseCheckbox->setChecked(autoCloseSetting());
    open = true;
}

void SxGenericSlideLayoutComponent::close()
{
    // Besides a panel that is unbuilt or moving, this ignores a second request after the panel has
    // closed, which would push it further right.
    if (slideComponent == nullptr || ! open || panelIsAnimating())
        return;
    sxSetPositioner(*slideComponent, nullptr);
    // From x 744 in a main component 1000 wide this ends at 1000, just outside; parking then adds
    // the last pixel.
    animator.animateComponent(slideComponent, slideComponent->getBounds().translated(256, 0), 300, false, 9, 1.0f);
    startTimer(parkTimerId, 300);
    // The overlay stays up until the slide is due to end, not just until the click.
    startTimer(overlayEndTimerId, 300);
    stopTimer(anchorTimerId);
    if (toggleButton != nullptr)
        toggleButton->setName("ImageButtonClosed");
    open = false;
}

void SxGenericSlideLayoutComponent::timerCallback(int timerId)
{
    // Timers repeat by nature; stopping the one that fired makes each a single shot.
    stopTimer(timerId);
    if (slideComponent == nullptr)
        return;
    switch (timerId)
    {
        case anchorTimerId:
            // The same place the slide ended at, now tied to the parent's right edge. Of the 306
            // pixels of width, 50 lie beyond that edge.
            sxSetBounds(*slideComponent,
                        "parent.width - 256, 34, left + 256 + 50, top + presetControlComponent.top - top + 1");
            break;
        case parkTimerId:
            sxSetBounds(*slideComponent, parkedBounds);
            break;
        case overlayEndTimerId:
            SxMainComponentServices::get().dismissModalOverlay(slideComponent);
            break;
        default:
            break;
    }
}
