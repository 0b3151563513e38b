/*
 * Slides a titled panel in from the right edge of its parent and out again, driven by one-shot
 * timers. showSlideIn builds the children outside the visible area, then the slide-in timer starts
 * the animation and the pin timer fixes the final bounds. Closing goes through slideOut, whose
 * timer reports to the owner and deletes the component, so it must be created with new, and the
 * owner must live until that report.
 */
#include "ui/SxSlideInComponent.h"

#include "ui/SxMainComponentServices.h"
#include "ui/SxSlideInComponentCallback.h"
#include "ui/controls/SxPanelComponent.h"
#include "ui/controls/SxThreeImageButton.h"

SxSlideInComponent::SxSlideInComponent(const juce::String& name, SxSlideInComponentCallback* ownerCallback)
    : SxComponent(name), owner(ownerCallback)
{
}

// Also covers deletion before a close has finished: pending timers and animations stop first, and
// the owner gets no report.
SxSlideInComponent::~SxSlideInComponent()
{
    for (int id : { slideInTimerId, pinTimerId, cancelTimerId, applyTimerId })
        stopTimer(id);
    animator.cancelAllAnimations(false);
    SxMainComponentServices::get().dismissModalOverlay(this);
    deleteAllChildren();
}

void SxSlideInComponent::showSlideIn(const juce::String& title, juce::Component* content,
                                     const juce::String& buttonText, bool overMainTabs)
{
    auto& services = SxMainComponentServices::get();
    // Falls back from the tab controller to the effect control component and then to the main
    // component.
    juce::Component* parent = overMainTabs ? services.getMainTabController() : services.getEffectControlComponent();
    if (parent == nullptr)
        parent = services.getEffectControlComponent();
    if (parent == nullptr)
        parent = services.getMainComponent();
    if (parent != nullptr)
        sxAddAndMakeVisible(*parent, this, -1);
    // Starts just outside: in a 400-wide parent the left edge is at 400.
    sxSetBounds(*this, "parent.width, 0, left + parent.width, top+parent.height");

    panel = new SxPanelComponent(false, true);
    sxAddAndMakeVisible(*this, panel);
    sxSetBounds(*panel, "0, 0, left + parent.width, top + parent.height");
    panel->setTitle(title);
    panel->buildPanel();

    insideComponent = new SxComponent("PanelInsideComponent");
    sxAddAndMakeVisible(*this, insideComponent);
    // The last two values are the right and bottom edges. In a height of 600 the content spans 33
    // to 567, and the button below it 570 to 593.
    sxSetBounds(*insideComponent, "0, 33, parent.width, parent.height - 33");
    if (content != nullptr)
        sxAddAndMakeVisible(*insideComponent, content, -1);

    // buttonClicked recognises the button by this name, so both places must change together.
    auto* button = new SxThreeImageButton("closeButton", buttonText, false);
    sxAddAndMakeVisible(*this, button);
    sxSetBounds(*button, "(parent.width / 2) - (100 / 2), parent.height - 30, left + 100, top + 23");
    button->addListener(this);

    startTimer(slideInTimerId, 100);
    services.presentModalOverlay(this, false);
}

void SxSlideInComponent::applyAndClose()
{
    slideOut(applyTimerId);
}

void SxSlideInComponent::dismiss()
{
    slideOut(cancelTimerId);
}

void SxSlideInComponent::slideOut(int reportTimerId)
{
    // The first close request wins: a dismiss during an apply is ignored, so the owner hears of
    // one outcome.
    if (closing)
        return;
    closing = true;
    // Left running, these timers could bring the panel back into view while it leaves.
    stopTimer(slideInTimerId);
    stopTimer(pinTimerId);
    const auto bounds = getBounds();
    animator.animateComponent(this, { bounds.getWidth() + 1, 0, bounds.getWidth(), bounds.getHeight() }, 500, false,
                              10, 1.0f);
    // Longer than the 500 of the animation, so that the panel is out of view before it is reported
    // and deleted.
    startTimer(reportTimerId, 550);
}

void SxSlideInComponent::buttonClicked(juce::Button* button)
{
    if (button != nullptr && button->getName() == "closeButton")
        applyAndClose();
}

void SxSlideInComponent::timerCallback(int timerId)
{
    // Timers repeat by default; stopping here makes each step run once.
    stopTimer(timerId);
    auto& services = SxMainComponentServices::get();
    switch (timerId)
    {
        case slideInTimerId:
        {
            const auto bounds = getBounds();
            animator.animateComponent(this, { 0, 0, bounds.getWidth(), bounds.getHeight() }, 300, false, 10, 1.0f);
            startTimer(pinTimerId, 350);
            break;
        }
        case pinTimerId:
        {
            // Replaces the animation's plain numbers with an expression of the parent's width.
            // With a 400-wide column in a 400-wide parent, the left edge is at 0.
            auto* column = services.getEffectControlComponent();
            auto* reference = column != nullptr ? column : getParentComponent();
            const int width = reference != nullptr ? reference->getWidth() : getWidth();
            sxSetBounds(*this, juce::String::formatted("parent.width - %d, 0, left + parent.width, top+parent.height",
                                                       width));
            break;
        }
        case cancelTimerId:
        case applyTimerId:
            // The owner is told while the component still exists, but must not delete it, as the
            // lines below still use it.
            if (owner != nullptr)
            {
                if (timerId == applyTimerId)
                    owner->slideInApplied(this);
                else
                    owner->slideInCancelled(this);
            }
            services.dismissModalOverlay(this);
            // Nothing may touch a member after this.
            delete this;
            break;
        default:
            break;
    }
}
