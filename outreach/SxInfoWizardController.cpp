/*
 * Builds and runs an overlay that pages through pictures. The constructor either opens it,
 * creating dots and buttons and presenting it as modal, or schedules its deletion straight away.
 * Page turns pass through buttonClicked, whether they start at a button or at mouseDown, so
 * pageIndex, the dots and the enabled states change together there. Closing hides the overlay at
 * once but deletes it on a later message loop turn, so code that is still running in one of its
 * methods can finish.
 */
#include "outreach/SxInfoWizardController.h"

#include "core/SxAppServices.h"
#include "outreach/NewsletterSignup.h"
#include "outreach/OutreachAppServices.h"
#include "outreach/SxInfoWizardControllerEmailThread.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/SxAlertFadeMessage.h"

namespace
{
// The name matters beyond display, because buttonClicked chooses its action by it. The button
// joins its parent before its bounds are set, since the bounds text refers to "parent".
SxImageButton* makePageButton(juce::Component& parent, juce::Button::Listener* listener, const char* name,
                              const char* picture, const juce::String& bounds)
{
    auto* button = new SxImageButton(name);
    const juce::Image normal = BuiltInArtwork::getImage(picture);
    const juce::Image pressed = BuiltInArtwork::getImage(juce::String(picture) + "Pressed");
    const juce::Colour clear = juce::Colours::transparentBlack;
    button->setImages(false, true, true, normal, 1.0f, clear, pressed, 0.8f, clear, pressed, 1.0f, clear);
    button->addListener(listener);
    sxAddAndMakeVisible(parent, button);
    sxSetBounds(*button, bounds);
    return button;
}
}

juce::String SxInfoWizardController::shouldOpenKey(const juce::String& key)
{
    return "SxInfoWizardControllerShouldOpen_" + key;
}

// A key with no stored setting reads as true, so its first use opens. Without a main component or
// without pages the overlay does not open, even when forced.
SxInfoWizardController::SxInfoWizardController(const juce::Array<juce::Image>& pagePictures, const juce::String& key,
                                               bool forceOpen, const juce::String& target, juce::Point<float> size,
                                               bool showUrlButton)
    : SxComponent(juce::String()), moreInfoTarget(target)
{
    auto& settings = SxAppServices::get().getSettings();
    auto& main = SxMainComponentServices::get();
    juce::Component* parent = main.getMainComponent();
    if ((! forceOpen && ! settings.getBoolValue(shouldOpenKey(key), true)) || parent == nullptr || pagePictures.isEmpty())
    {
        // With closing already set, a dismiss that arrives before the deferred deletion returns at
        // once and does not try to end a modal state that was never begun.
        closing = true;
        deleteLater();
        return;
    }

    pages = pagePictures;
    sxAddAndMakeVisible(*parent, this);
    // The offsets 340 and 230 are half of 680 x 460, so a page of 680 x 425 plus the 35 pixel bar
    // sits centred on the halved coordinates. Other sizes keep the same top left corner. The
    // literal 35 here and in the page holder's bounds must match barHeight.
    sxSetBounds(*this, "((effectControlComponent.left) / 2) - 340, ((presetControlComponent.top) / 2) - 230, left + "
                           + juce::String(size.x) + ", top + " + juce::String(size.y) + " + 35");

    const int count = pages.size();
    if (count > 1)
    {
        // Dots are 9 pixels wide at a step of 19, with no gap after the last one. Three dots start
        // at 0, 19 and 38 and end at 47, which is 19 * 3 - 10.
        const int width = 19 * count - 10;
        pageHolder = new SxComponent("wizardPageHolderComp");
        sxAddAndMakeVisible(*this, pageHolder);
        sxSetBounds(*pageHolder, juce::String::formatted("(parent.width / 2) - (%d / 2), parent.height - %d, left + %d, "
                                                         "top + %d",
                                                         width, 35, width, 35));
        for (int i = 0; i < count; ++i)
        {
            auto* dot = new SxImageComponent("PageButton" + juce::String(i));
            // The dots let clicks through, as they only display the current page.
            dot->setInterceptsMouseClicks(false, false);
            sxAddAndMakeVisible(*pageHolder, dot);
            sxSetBounds(*dot, juce::String::formatted("%d, (parent.height / 2) - (9/2) - 2, left + 9, top + 9", 19 * i));
            pageDots.add(dot);
        }
        updatePageDots();
        // With barHeight 35 the integer division gives 17, so the button starts 17 + 18 = 35
        // pixels above the lower edge and, being 30 tall, ends 5 pixels above it.
        rightButton = makePageButton(*this, this, "rightButton", "infoWizardRight",
                                     juce::String::formatted("parent.width - 51, parent.height - %d, left + 41, top + 30",
                                                             barHeight / 2 + 18));
        leftButton = makePageButton(*this, this, "leftButton", "infoWizardLeft",
                                    juce::String::formatted("10, parent.height - %d, left + 41, top + 30",
                                                            barHeight / 2 + 18));
        // pageIndex starts at 0, so there is no page to go back to yet.
        leftButton->setEnabled(false);
    }
    if (showUrlButton)
    {
        urlButton = new SxThreeImageButton("urlButton", "More Info...", false);
        sxAddAndMakeVisible(*this, urlButton);
        // The right edge lies 61 pixels from the overlay's edge, which leaves 10 pixels before the
        // right arrow.
        sxSetBounds(*urlButton, juce::String::formatted("parent.width - 51 - 100 - 10, parent.height - %d, left + 100, "
                                                        "top + 23",
                                                        barHeight / 2 + 14));
        urlButton->setVisible(moreInfoTarget.isNotEmpty());
        urlButton->addListener(this);
    }

    // Written only after the overlay has really opened, so an attempt that failed for lack of
    // pages or a parent does not use up the key. A forced opening uses it up too.
    settings.setValue(shouldOpenKey(key), false);
    main.presentModalOverlay(this, false);
}

SxInfoWizardController::~SxInfoWizardController()
{
    // Animations stop before the children go, because submitSignup may have started fades on them.
    animator.cancelAllAnimations(false);
    deleteAllChildren();
}

void SxInfoWizardController::deleteLater()
{
    // The SafePointer turns null if something else deletes the overlay first, for instance its
    // parent, and deleting null does nothing.
    juce::MessageManager::callAsync(
        [overlay = juce::Component::SafePointer<SxInfoWizardController>(this)] { delete overlay.getComponent(); });
}

void SxInfoWizardController::close()
{
    if (closing)
        return;
    // Set before the overlay is dismissed, so a nested or repeated call neither dismisses it twice
    // nor queues a second deletion.
    closing = true;
    SxMainComponentServices::get().dismissModalOverlay(this);
    setVisible(false);
    deleteLater();
}

void SxInfoWizardController::rebuildFramePaths()
{
    // The path lies 2 pixels inside the bounds and serves paint as clip, background and outline,
    // so it must be rebuilt whenever the size changes.
    const auto area = getLocalBounds().toFloat().reduced(2.0f);
    framePath.clear();
    framePath.addRoundedRectangle(area.withWidth(juce::jmax(0.0f, area.getWidth()))
                                      .withHeight(juce::jmax(0.0f, area.getHeight())),
                                  10.0f);
}

void SxInfoWizardController::resized()
{
    rebuildFramePaths();
}

void SxInfoWizardController::paint(juce::Graphics& g)
{
    g.setOpacity(1.0f);
    // The clip comes first so that the page picture gets the rounded corners too. It also cuts the
    // 3 pixel outline, which is centred on the path, down to its inner half.
    g.reduceClipRegion(framePath);
    g.setColour(juce::Colour::greyLevel(0.23f));
    g.fillPath(framePath);
    if (pageIndex >= 0 && pageIndex < pages.size())
    {
        const juce::Image& page = pages.getReference(pageIndex);
        // The picture is stretched to the area above the bar, so the grey fill stays visible as
        // the button bar.
        g.drawImage(page, 0, 0, getWidth(), getHeight() - barHeight, 0, 0, page.getWidth(), page.getHeight());
    }
    g.setColour(juce::Colours::white);
    g.strokePath(framePath, juce::PathStrokeType(3.0f));
}

void SxInfoWizardController::updatePageDots()
{
    const juce::Image current = BuiltInArtwork::getImage("infoWizardDotCurrent");
    const juce::Image other = BuiltInArtwork::getImage("infoWizardDotOther");
    for (int i = 0; i < pageDots.size(); ++i)
        pageDots[i]->setImage(i == pageIndex ? current : other, juce::RectanglePlacement::stretchToFit);
}

void SxInfoWizardController::buttonClicked(juce::Button* button)
{
    if (button == nullptr)
        return;
    const int count = pages.size();
    // Keeps the index valid before it is used; with no pages the inner jmax turns the upper limit
    // of -1 into 0.
    pageIndex = juce::jlimit(0, juce::jmax(0, count - 1), pageIndex);
    const juce::String name = button->getName();
    if (name == "rightButton")
    {
        if (pageIndex < count - 1)
            ++pageIndex;
    }
    else if (name == "leftButton")
    {
        if (pageIndex > 0)
            --pageIndex;
    }
    else if (name == "urlButton")
    {
        if (moreInfoTarget.equalsIgnoreCase("infoPage"))
            OutreachAppServices::get().showInfoPage();
        else
            OutreachAppServices::get().openUrl(moreInfoTarget);
        return;
    }
    else if (name == "submitButton")
    {
        submitSignup();
        return;
    }
    // Reached only after a page turn, as the other two actions return earlier. Going from index 1
    // to 2 of three pages disables the right button and leaves the left one enabled.
    if (leftButton != nullptr)
        leftButton->setEnabled(pageIndex > 0);
    if (rightButton != nullptr)
        rightButton->setEnabled(pageIndex < count - 1);
    updatePageDots();
    repaint();
}

void SxInfoWizardController::mouseDown(const juce::MouseEvent& event)
{
    if (event.y > getHeight() - barHeight)
        return;
    // A single page has no right button, so the first click on it closes the overlay.
    if (pageIndex < pages.size() - 1 && rightButton != nullptr)
        buttonClicked(rightButton);
    else
        close();
}

void SxInfoWizardController::textEditorReturnKeyPressed(juce::TextEditor&)
{
    grabKeyboardFocus();
    juce::Component::unfocusAllComponents();
    submitSignup();
}

void SxInfoWizardController::submitSignup()
{
    if (signUpField == nullptr || submitButton == nullptr || signUpExtra == nullptr)
        return;
    SxInfoWizardControllerEmailThread request(signUpField->getText(), SxAppServices::get().getApplicationFolderName());
    // Calling run directly, without starting the thread, means the call returns when the request
    // is over and statusCode can be read on the next line. On failure the field and button stay as
    // they are for another try.
    request.run();
    // Registered only when the server took the address.
    if (! NewsletterSignup::succeeded(request.statusCode))
        return;
    SxAppServices::get().getSettings().setValue("SxInfoWizardPageSignedUp", true);
    new SxAlertFadeMessage("sxInfoWizardFadeMessage", "Registered", 800, this);
    // The casts give the braced list one common element type, which the loop needs to deduce it.
    for (auto* part : { static_cast<juce::Component*>(signUpField), static_cast<juce::Component*>(submitButton),
                        signUpExtra })
        animator.fadeOut(part, 1000);
}

bool SxInfoWizardController::isInterestedInFileDrag(const juce::StringArray& files)
{
    return OutreachAppServices::get().isInterestedInFileDrag(files);
}

void SxInfoWizardController::filesDropped(const juce::StringArray& files, int x, int y)
{
    // Deletion is deferred, so this method can still pass the files on after closing.
    close();
    OutreachAppServices::get().filesDropped(files, x, y);
}
