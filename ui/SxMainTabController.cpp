/*
 * Stacks pages that fill the controller and switches between them by alpha and visibility. addPage
 * leaves a page hidden until selectPage picks it; showPage looks up a page's index and then
 * selects it as a user's choice. currentIndex is -1 while nothing is selected, and reading the
 * page array at -1 gives null.
 */
#include "ui/SxMainTabController.h"

#include "ui/SxLayerServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxMainTabComponentCallback.h"
#include "ui/SxTabSegmentController.h"

SxMainTabController::SxMainTabController() : SxComponent(juce::String())
{
}

SxMainTabController::~SxMainTabController()
{
    // The pages belong to their layer.
    removeAllChildren();
}

void SxMainTabController::clearPages()
{
    removeAllChildren();
    pages.clear();
    if (tabRow != nullptr)
        tabRow->clearTabs();
    // Back to none, so that selecting index 0 of the next set of pages is not taken for no change.
    currentIndex = -1;
}

void SxMainTabController::addPage(SxMainTabComponent* page)
{
    pages.add(page);
    // Only the selected page is shown, so that hidden pages take no clicks.
    addChildComponent(page);
    page->setVisible(false);
    page->setName(page->getTitle());
    sxSetBounds(*page, "0, 0, parent.width, parent.height");
    page->setAlpha(0.0f);
    if (tabRow != nullptr)
        tabRow->addButton(page->handOverTabButton());
}

void SxMainTabController::layoutTabs()
{
    if (tabRow != nullptr)
        tabRow->layoutTabs();
}

void SxMainTabController::showPage(SxMainTabComponent* page)
{
    if (pages[currentIndex] == page)
        return;
    // A page that was not added has index -1 and is ignored.
    const int index = pages.indexOf(page);
    if (index >= 0)
        selectPage(index, true);
}

void SxMainTabController::selectPage(int index, bool fromUser)
{
    if (index == currentIndex)
        return;
    if (tabRow != nullptr)
        tabRow->selectTab(index, false, fromUser);
    if (auto* previous = pages[currentIndex])
    {
        previous->setAlpha(0.0f);
        previous->setVisible(false);
    }
    currentIndex = index;
    auto* page = pages[index];
    if (page != nullptr)
    {
        page->setAlpha(1.0f);
        page->setVisible(true);
    }
    if (fromUser && currentLayer != nullptr)
        SxLayerServices::get().setCurrentTabIndex(currentLayer, index);
    // Told last, when the new page is visible and currentIndex is up to date, and also when
    // fromUser is false.
    if (page != nullptr && page->ownerCallback != nullptr)
        page->ownerCallback->mainTabChanged(page);
}
