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
SxImageButton* makePageButton(const juce::String& name, const juce::String& picture)
{
    auto* button = new SxImageButton(name);
    const auto normal = BuiltInArtwork::getImage(picture);
    const auto lit = BuiltInArtwork::getImage(picture + "Over");
    const auto clear = juce::Colours::transparentBlack;
    button->setImages(false, true, true, normal, 1.0f, clear, lit, 0.8f, clear, lit, 1.0f, clear);
    return button;
}
}

SxInfoWizardController::SxInfoWizardController(const juce::Array<juce::Image>& pictures, const juce::String& key,
                                               bool forceOpen, const juce::String& target, juce::Point<float> size,
                                               bool showUrlButton)
    : SxComponent("SxInfoWizardController"), moreInfoTarget(target)
{
    // 1.
    auto& settings = SxAppServices::get().getSettings();
    if (! settings.getBoolValue(settingKeyFor(key), true) && ! forceOpen)
    {
        // Not opened: nothing of it remains, and the creator must not use it.
        delete this;
        return;
    }

    // 2.
    pages = pictures;
    if (auto* main = SxMainComponentServices::get().getMainComponent())
        sxAddAndMakeVisible(*main, this);
    sxSetBounds(*this, "((effectControlComponent.left) / 2) - 340, ((presetControlComponent.top) / 2) - 230, left + "
                           + juce::String((int) size.x) + ", top + " + juce::String((int) size.y) + " + 35");

    const int count = pages.size();
    if (count > 1)
    {
        // 3. Page dots.
        const int dotsWidth = 19 * count - 10;
        pageHolder = new SxComponent("wizardPageHolderComp");
        sxAddAndMakeVisible(*this, pageHolder);
        sxSetBounds(*pageHolder, juce::String::formatted("(parent.width / 2) - (%d / 2), parent.height - %d, left + %d, top + %d",
                                                         dotsWidth, 35, dotsWidth, 35));
        for (int i = 0; i < count; ++i)
        {
            auto* dot = new SxImageComponent("PageButton" + juce::String(i));
            dot->setInterceptsMouseClicks(false, false);
            sxAddAndMakeVisible(*pageHolder, dot);
            sxSetBounds(*dot, juce::String::formatted("%d, (parent.height / 2) - (9/2) - 2, left + 9, top + 9", 19 * i));
            pageDots.add(dot);
        }
        updatePageDots();

        // 4. Page buttons.
        rightButton = makePageButton("rightButton", "wizardRightButton");
        leftButton = makePageButton("leftButton", "wizardLeftButton");
        sxAddAndMakeVisible(*this, rightButton);
        sxSetBounds(*rightButton, juce::String::formatted("parent.width - 51, parent.height - %d, left + 41, top + 30", 35));
        sxAddAndMakeVisible(*this, leftButton);
        sxSetBounds(*leftButton, juce::String::formatted("10, parent.height - %d, left + 41, top + 30", 35));
        leftButton->setEnabled(false);
        rightButton->addListener(this);
        leftButton->addListener(this);
    }

    // 5.
    if (showUrlButton)
    {
        urlButton = new SxThreeImageButton("urlButton", "More Info...", false);
        sxAddAndMakeVisible(*this, urlButton);
        sxSetBounds(*urlButton, juce::String::formatted("parent.width - 51 - 100 - 10, parent.height - %d, left + 100, top + 23", 31));
        urlButton->setVisible(moreInfoTarget.isNotEmpty());
        urlButton->addListener(this);
    }

    // 6.
    settings.setValue(settingKeyFor(key), false);
    opened = true;
    SxMainComponentServices::get().presentModalOverlay(this, false);
}

SxInfoWizardController::~SxInfoWizardController()
{
    emailThread.reset();
    animator.cancelAllAnimations(false);
    deleteAllChildren();
}

void SxInfoWizardController::rebuildFramePaths()
{
    framePath.clear();
    const auto area = getLocalBounds().toFloat().reduced(2.0f);
    framePath.addRoundedRectangle(area.getX(), area.getY(), juce::jmax(0.0f, area.getWidth()),
                                  juce::jmax(0.0f, area.getHeight()), 10.0f);
}

void SxInfoWizardController::resized()
{
    rebuildFramePaths();
}

void SxInfoWizardController::paint(juce::Graphics& g)
{
    g.setOpacity(1.0f);
    g.saveState();
    g.reduceClipRegion(framePath);
    g.setColour(juce::Colour::greyLevel(0.23f));
    g.fillPath(framePath);
    if (const auto page = pages[pageIndex]; page.isValid())
        g.drawImage(page, juce::Rectangle<float>(0.0f, 0.0f, (float) getWidth(), (float) (getHeight() - barHeight)),
                    juce::RectanglePlacement::stretchToFit);
    g.restoreState();
    g.setColour(juce::Colours::white);
    g.strokePath(framePath, juce::PathStrokeType(3.0f));
}

void SxInfoWizardController::updatePageDots()
{
    const auto current = BuiltInArtwork::getImage("wizardDotCurrent");
    const auto other = BuiltInArtwork::getImage("wizardDotOther");
    for (int i = 0; i < pageDots.size(); ++i)
        pageDots[i]->setImage(i == pageIndex ? current : other, juce::RectanglePlacement::stretchToFit);
}

void SxInfoWizardController::buttonClicked(juce::Button* button)
{
    const int last = juce::jmax(0, pages.size() - 1);
    pageIndex = juce::jlimit(0, last, pageIndex);
    const juce::String name = button != nullptr ? button->getName() : juce::String();
    if (name == "rightButton")
    {
        if (pageIndex < last)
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
    if (leftButton != nullptr)
        leftButton->setEnabled(pageIndex > 0);
    if (rightButton != nullptr)
        rightButton->setEnabled(pageIndex < last);
    updatePageDots();
    repaint();
}

void SxInfoWizardController::mouseDown(const juce::MouseEvent& event)
{
    if (event.getEventRelativeTo(this).y > getHeight() - barHeight)
        return;
    if (pageIndex < pages.size() - 1)
    {
        buttonClicked(rightButton);
        return;
    }
    close();
}

void SxInfoWizardController::close()
{
    if (closing)
        return;
    closing = true;
    SxMainComponentServices::get().dismissModalOverlay(this);
    setVisible(false);
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
    juce::MessageManager::callAsync([self = juce::Component::SafePointer<juce::Component>(this)] {
        delete self.getComponent();
    });
}

void SxInfoWizardController::dismiss()
{
    close();
}

bool SxInfoWizardController::isInterestedInFileDrag(const juce::StringArray& files)
{
    return OutreachAppServices::get().isInterestedInFileDrag(files);
}

void SxInfoWizardController::filesDropped(const juce::StringArray& files, int x, int y)
{
    close();
    OutreachAppServices::get().filesDropped(files, x, y);
}

void SxInfoWizardController::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (isShowing())
        grabKeyboardFocus();
    juce::Component::unfocusAllComponents();
    submitSignup();
}

void SxInfoWizardController::submitSignup()
{
    if (signUpField == nullptr || submitButton == nullptr || signUpExtra == nullptr || emailThread != nullptr)
        return;
    emailThread = std::make_unique<SxInfoWizardControllerEmailThread>(
        signUpField->getText(), SxAppServices::get().getApplicationFolderName(), this);
    emailThread->startThread();
}

void SxInfoWizardController::signupFinished(int statusCode)
{
    emailThread.reset();
    if (! NewsletterSignup::succeeded(statusCode))
        return;
    SxAppServices::get().getSettings().setValue("SxInfoWizardPageSignedUp", true);
    new SxAlertFadeMessage("sxInfoWizardFadeMessage", "Registered", 800, this);
    for (auto* part : { static_cast<juce::Component*>(signUpField), static_cast<juce::Component*>(submitButton), signUpExtra })
        animator.fadeOut(part, 1000);
}
