/*
 * Builds a centred tool bar and keeps the current entry, the button looks, the options panel and
 * the active tool in step. Entries are registered first, then the row is built; building again
 * replaces the row but keeps the entries and the current choice. An entry, its button and the
 * number in the button's name share one index, which carries a click back to its entry. The
 * options panels belong to the entries and are only lent to the area that shows them, so they are
 * taken out before that area is deleted.
 */
#include "ui/lists/SxToolLayoutController.h"

#include "ui/SxToolServices.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxTool.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/lists/SxToolLayoutComponent.h"

#include <algorithm>

namespace
{
// A selected tool swaps its normal and down images, so its button looks pressed at rest and
// released while held. The button is null when the row is not built, and then nothing is drawn.
void showLook(SxImageButton* button, const SxToolLayoutComponent& entry, bool selected)
{
    if (button == nullptr)
        return;
    const auto& normal = selected ? entry.downImage : entry.normalImage;
    const auto& down = selected ? entry.normalImage : entry.downImage;
    button->setImages(false, true, true, normal, 0.9f, {}, entry.overImage, 1.0f, {}, down, 1.0f, {});
}
}

SxToolLayoutController::SxToolLayoutController() : SxComponent()
{
}

SxToolLayoutController::~SxToolLayoutController()
{
    // The panels must leave the component tree before the entries delete them, so the inside goes
    // first and the entries last.
    deleteInside();
    deleteAllChildren();
    for (auto* entry : entries)
        delete entry;
}

int SxToolLayoutController::indexOf(const SxToolLayoutComponent* entry) const
{
    const auto found = std::find(entries.begin(), entries.end(), entry);
    return found == entries.end() ? -1 : (int) (found - entries.begin());
}

// Gives null for an unknown entry and also for one that has no button yet, since entries can
// outnumber the buttons until the next build.
SxImageButton* SxToolLayoutController::buttonOf(const SxToolLayoutComponent* entry) const
{
    const int index = indexOf(entry);
    return index >= 0 && index < (int) toolButtons.size() ? toolButtons[(size_t) index] : nullptr;
}

void SxToolLayoutController::releaseOptions()
{
    // removeAllChildren detaches the panels without deleting them, so the entries stay their
    // owners.
    if (currentToolComponent != nullptr)
        currentToolComponent->removeAllChildren();
}

// Needs the current tool area to exist: selectEntry checks for it, and build creates it before
// calling.
void SxToolLayoutController::showOptionsOf(const SxToolLayoutComponent& entry)
{
    releaseOptions();
    if (entry.optionsComponent != nullptr)
    {
        sxAddAndMakeVisible(*currentToolComponent, entry.optionsComponent);
        entry.optionsComponent->setTopLeftPosition(0, 0);
    }
}

void SxToolLayoutController::deleteInside()
{
    // Detaching comes first because the panels must outlive the area. The pointers and the button
    // list are cleared with it, so buttonOf cannot return a deleted button and selectEntry treats
    // the row as not built.
    releaseOptions();
    delete insideComponent;
    insideComponent = nullptr;
    currentToolComponent = nullptr;
    toolButtons.clear();
}

void SxToolLayoutController::addTool(const juce::String& name, juce::Component* optionsComponent, SxTool* tool)
{
    appendEntry(new SxToolLayoutComponent(name, optionsComponent, tool));
}

void SxToolLayoutController::appendEntry(SxToolLayoutComponent* entry)
{
    // The controller's destructor deletes the entry, so it must come from new and be added once.
    // An entry added after build gets its button at the next build.
    entries.push_back(entry);
}

void SxToolLayoutController::buttonClicked(juce::Button* button)
{
    if (button == nullptr)
        return;
    // build names each button with its entry's index; a number outside the list is ignored.
    const int index = button->getName().getIntValue();
    if (index < 0 || index >= (int) entries.size())
        return;
    auto* entry = entries[(size_t) index];
    if (entry == currentEntry)
        toggleCurrentTool();
    else
        selectEntry(entry);
}

void SxToolLayoutController::selectEntry(SxToolLayoutComponent* entry)
{
    if (entry == nullptr || entry == currentEntry)
        return;
    if (currentEntry != nullptr)
    {
        // The old button gets its normal look back before currentEntry moves on, as the old entry
        // is not remembered afterwards.
        showLook(buttonOf(currentEntry), *currentEntry, false);
        currentEntry->selected = false;
    }
    currentEntry = entry;
    entry->selected = true;
    // Before the row is built only the choice is recorded: no panel is shown and no tool is made
    // active.
    if (currentToolComponent != nullptr)
    {
        showOptionsOf(*entry);
        SxToolServices::get().setActiveTool(entry->tool);
        showLook(buttonOf(entry), *entry, true);
        currentToolComponent->setVisible(true);
    }
}

void SxToolLayoutController::toggleCurrentTool()
{
    if (currentEntry == nullptr)
        return;
    auto* button = buttonOf(currentEntry);
    // The tool itself is asked, so one that was switched off elsewhere is switched on again by the
    // next click. An entry without a tool counts as inactive. Either way the entry stays the
    // current one.
    const bool wasActive = currentEntry->tool != nullptr && currentEntry->tool->isActive();
    if (wasActive)
    {
        showLook(button, *currentEntry, false);
        SxToolServices::get().setActiveTool(nullptr);
    }
    else
    {
        showLook(button, *currentEntry, true);
        SxToolServices::get().setActiveTool(currentEntry->tool);
    }
    if (currentToolComponent != nullptr)
        currentToolComponent->setVisible(! wasActive);
}

void SxToolLayoutController::build()
{
    deleteInside();
    if (entries.empty())
        return;
    // Runs while the tool area is still null after deleteInside, so the first entry becomes
    // current without its tool being activated.
    if (currentEntry == nullptr)
        selectEntry(entries.front());

    insideComponent = new SxComponent();
    insideComponent->setComponentID("insideComponent");
    sxAddAndMakeVisible(*this, insideComponent);
    auto* row = new SxComponent();
    row->setComponentID("mainToolsComponent");
    // A provisional size; the real width is known only once the buttons are placed.
    row->setSize(1000, 50);
    sxAddAndMakeVisible(*insideComponent, row);

    int x = 0, optionsWidth = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto* entry = entries[i];
        auto* button = new SxImageButton(juce::String((int) i));
        sxAddAndMakeVisible(*row, button);
        // Buttons are half the size of their images: an image of 60 by 50 gives a button of 30 by
        // 25. An entry without a tool has null images and gets an empty button.
        button->setBounds(x, 0, entry->normalImage.getWidth() / 2, entry->normalImage.getHeight() / 2);
        if (entry->tool != nullptr)
            button->setTooltip(entry->tool->getTooltip());
        showLook(button, *entry, entry == currentEntry);
        button->addListener(this);
        toolButtons.push_back(button);
        // The gap of 5 also follows the last button, so two buttons of width 30 make a row of 70.
        x += button->getWidth() + 5;
        // The area takes the width of the widest panel, so changing tools needs no new layout.
        if (entry->optionsComponent != nullptr)
            optionsWidth = juce::jmax(optionsWidth, entry->optionsComponent->getWidth());
    }
    row->setBounds(0, 0, x, getHeight());
    const int rowWidth = row->getWidth();

    auto* separator = new SxImageComponent();
    separator->setImage(BuiltInArtwork::getImage("toolLayoutSeparator"), juce::RectanglePlacement::stretchToFit);
    sxAddAndMakeVisible(*insideComponent, separator);
    separator->setBounds(rowWidth + 5, 4, 2, 19);

    currentToolComponent = new SxComponent();
    currentToolComponent->setComponentID("currentToolComponent");
    sxAddAndMakeVisible(*insideComponent, currentToolComponent);
    // With a row of 70 the separator stands at 75 and the options area starts at 85.
    sxSetBounds(*currentToolComponent,
                juce::String::formatted("%d, 0, left + %d, top + parent.height", rowWidth + 15, optionsWidth));
    // A rebuild detached the current panel, so it is put into the new area here.
    if (currentEntry != nullptr)
        showOptionsOf(*currentEntry);

    // A row of 70 and an options area of 200 give a width of 285, starting 35 + 100 = 135 left of
    // the parent's middle. In a parent 600 wide that is x 165.
    const int toolWidth = currentToolComponent->getWidth();
    sxSetBounds(*insideComponent, juce::String::formatted("(parent.width / 2) - %d, 0, left + %d, top + parent.height",
                                                          rowWidth / 2 + toolWidth / 2, rowWidth + toolWidth + 15));
}
