/*
 * Builds a tab page that makes its own tab button, passes controls on to its layout controller and
 * keeps the button's title equal to its own. The page owns the button until handOverTabButton sets
 * a flag; from then on neither the destructor nor a replacement deletes it. Both ways of making a
 * button end in replaceTabButton, which clears the flag for the new one.
 */
#include "ui/SxMainTabComponent.h"

#include "ui/BuiltInArtwork.h"
#include "ui/SxLayoutController.h"
#include "ui/SxTabSegmentButton.h"

SxMainTabComponent::SxMainTabComponent(bool useFullWidth, bool showScrollBar)
    : SxLayoutComponent(useFullWidth, showScrollBar)
{
    // Overrules the useFullWidth value that the base constructor was given.
    fullWidth = false;
    auto* button = new SxTabSegmentButton();
    button->normalImage = BuiltInArtwork::getImage("tabButtonNormal");
    button->pressedImage = BuiltInArtwork::getImage("tabButtonPressed");
    button->selectedImage = button->pressedImage;
    // Half the image's pixel size: a 120 by 60 image gives a 60 by 30 button.
    button->setSize(button->normalImage.getWidth() / 2, button->normalImage.getHeight() / 2);
    button->showNormalImages(1.0f);
    replaceTabButton(button);
}

SxMainTabComponent::~SxMainTabComponent()
{
    if (! tabButtonHandedOver)
        delete tabButton;
    deleteAllChildren();
}

void SxMainTabComponent::replaceTabButton(SxTabSegmentButton* button)
{
    if (! tabButtonHandedOver)
        delete tabButton;
    tabButton = button;
    tabButtonHandedOver = false;
    tabButton->setName("SxHomeTabButton");
    tabButton->title = title;
}

// The page keeps its pointer, so a later setName still writes to the button, which must exist at
// that time.
SxTabSegmentButton* SxMainTabComponent::handOverTabButton()
{
    tabButtonHandedOver = true;
    return tabButton;
}

void SxMainTabComponent::setName(const juce::String& name)
{
    SxLayoutComponent::setName(name);
    title = name;
    if (tabButton != nullptr)
        tabButton->title = name;
}

void SxMainTabComponent::reset(int spacing, int topMargin)
{
    refreshList.clear();
    SxLayoutComponent::reset(spacing, topMargin);
}

void SxMainTabComponent::setTabImages(const juce::Image& normal, const juce::Image& pressed,
                                      const juce::Image& selected)
{
    auto* button = new SxTabSegmentButton();
    button->normalImage = normal;
    button->pressedImage = pressed;
    button->selectedImage = selected;
    button->setSize(normal.getWidth() / 2, normal.getHeight() / 2);
    button->showNormalImages(0.9f);
    // Cleared before replaceTabButton, which copies the title to the new button; text returns with
    // the next setName.
    title = {};
    replaceTabButton(button);
}

void SxMainTabComponent::addControl(juce::Component* control)
{
    record(control);
    controller->addControl(control);
}

void SxMainTabComponent::addControlTriple(juce::Component* first, juce::Component* second, juce::Component* third,
                                          bool keepHorizontalBounds)
{
    record(first);
    record(second);
    record(third);
    controller->addControlTriple(first, second, third, keepHorizontalBounds);
}

SxSlider* SxMainTabComponent::findSliderByName(const juce::String& name)
{
    return controller->findSliderByName(name);
}
