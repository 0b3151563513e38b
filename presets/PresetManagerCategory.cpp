#include "presets/PresetManagerCategory.h"

#include "core/SxAppServices.h"
#include "presets/NaturalOrder.h"
#include "presets/PresetAppServices.h"
#include "presets/PresetGroupButton.h"
#include "presets/PresetImageListCategory.h"
#include "presets/PresetManagerCallback.h"
#include "presets/PresetSegmentController.h"
#include "ui/SxComponent.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxNamingDialog.h"
#include "ui/controls/SxRoundRectangleButton.h"
#include "ui/lists/SxPopoverComboBox.h"
#include "ui/lists/SxScroller.h"

#include <algorithm>

namespace
{
constexpr int kTabHeight = 28;

juce::uint32 packed(juce::uint32 rgb)
{
    return ((rgb >> 16) & 0xffu) << 8 | ((rgb >> 8) & 0xffu) << 16 | (rgb & 0xffu) << 24 | 0xffu;
}

int widestName(const juce::Array<juce::File>& folders, const juce::Font& font)
{
    int widest = 0;
    for (const auto& folder : folders)
        widest = juce::jmax(widest, font.getStringWidth(folder.getFileName()));
    return widest;
}

juce::StringArray namesOf(const juce::Array<juce::File>& folders)
{
    juce::StringArray names;
    for (const auto& folder : folders)
        names.add(folder.getFileName());
    return names;
}
}

PresetManagerCategory::PresetManagerCategory() = default;

PresetManagerCategory::~PresetManagerCategory()
{
    stopTimer(saveProjectTimer);
    stopTimer(openProjectTimer);
    deleteGroupPopover();
}

juce::File PresetManagerCategory::getRoot()
{
    return juce::File(getEffectPresetsRoot());
}

//==============================================================================
// Folders.

juce::Array<juce::File> PresetManagerCategory::listSubfolders(const juce::File& folder)
{
    if (! folder.isDirectory())
        return {};
    auto folders = folder.findChildFiles(juce::File::findDirectories | juce::File::ignoreHiddenFiles, false);
    std::sort(folders.begin(), folders.end(), [](const juce::File& a, const juce::File& b) {
        return NaturalOrder::compare(a.getFileName(), b.getFileName()) < 0;
    });
    return folders;
}

juce::String PresetManagerCategory::scanPresetFolders()
{
    const juce::File root = getRoot();
    auto folders = listSubfolders(root);
    if (projectsEnabled)
    {
        const juce::File projects = root.getChildFile("Projects");
        folders.removeAllInstancesOf(projects);
        projects.createDirectory();
        folders.insert(0, projects);
    }

    juce::String signature = "|";
    bool hasGroups = false;
    for (const auto& folder : folders)
    {
        signature << folder.getFileName() << "/";
        for (const auto& sub : listSubfolders(folder))
        {
            signature << sub.getFileName() << ":";
            hasGroups = true;
        }
        signature << "|";
    }

    groupFolders = folders;
    popoverGroups.clear();
    if (hasGroups)
    {
        popoverGroups = folders;
        currentGroup = juce::jlimit(0, popoverGroups.size() - 1, currentGroup);
        tabFolders = listSubfolders(popoverGroups[currentGroup]);
    }
    else
    {
        currentGroup = -1;
        tabFolders = folders;
    }
    scanSignature = signature;
    return signature;
}

juce::Array<juce::File> PresetManagerCategory::getFolderTabs()
{
    if (scanSignature.isEmpty())
        scanPresetFolders();
    return tabFolders;
}

juce::StringArray PresetManagerCategory::getStyleNames()
{
    return namesOf(getFolderTabs());
}

juce::String PresetManagerCategory::relativePresetFolder(const juce::File& folder)
{
    const juce::File root = getRoot();
    return folder.isAChildOf(root) ? folder.getRelativePathFrom(root) : juce::String();
}

juce::File PresetManagerCategory::resolvePresetFolder(const juce::String& stored)
{
    juce::String text = stored.trim();
    if (text.isEmpty())
        return {};
    const juce::File root = getRoot();
    const juce::String prefix = root.getFileName() + "/";
    if (text.startsWith(prefix))
        text = text.substring(prefix.length());
    // Only folders inside the root: ".." and absolute paths lead nowhere.
    if (const juce::File child = root.getChildFile(text); child.isDirectory() && child.isAChildOf(root))
        return child;
    for (const auto& folder : tabFolders)
        if (folder.getFileName() == text)
            return folder;
    for (const auto& group : popoverGroups)
        for (const auto& sub : listSubfolders(group))
            if (sub.getFileName() == text)
                return sub;
    for (const auto& folder : groupFolders)
        if (folder.getFileName() == text)
            return folder;
    return {};
}

void PresetManagerCategory::storeLastPresetFolder(const juce::File& folder)
{
    auto& settings = SxAppServices::get().getSettings();
    settings.setValue("LastPresetFolder", relativePresetFolder(folder));
    settings.save();
}

int PresetManagerCategory::lastIndexOf(const juce::Array<juce::File>& folders, const juce::File& target)
{
    for (int i = folders.size(); --i >= 0;)
        if (folders[i] == target)
            return i;
    return 0;
}

int PresetManagerCategory::groupContaining(const juce::File& folder, bool last)
{
    int found = -1;
    for (int i = 0; i < popoverGroups.size(); ++i)
        if (popoverGroups[i] == folder || folder.isAChildOf(popoverGroups[i]))
        {
            found = i;
            if (! last)
                break;
        }
    return found;
}

void PresetManagerCategory::showFolderInList(const juce::File& folder)
{
    if (imageList == nullptr)
        return;
    imageList->styleFolder = relativePresetFolder(folder);
    imageList->rebuild();
}

//==============================================================================
// Selecting folders and groups.

void PresetManagerCategory::selectFolderTab(int index, bool store, bool notify)
{
    if (styleTabs == nullptr || ! juce::isPositiveAndBelow(index, tabFolders.size())
        || ! juce::isPositiveAndBelow(index, styleTabs->tabs.size()))
        return;
    styleTabs->selectTab(index);
    if (styleScroller != nullptr)
    {
        auto* tab = styleTabs->tabs[index];
        const int x = (int) ((double) tab->getX() + tab->getWidth() / 2.0 - (double) (styleScroller->getWidth() / 2));
        styleScroller->animateScrollTo({ x, styleScroller->getViewPositionY() }, false, true);
    }
    showFolderInList(tabFolders[index]);
    if (store)
    {
        SxAppServices::get().getSettings().setValue("LastPresetCategory", index);
        storeLastPresetFolder(tabFolders[index]);
    }
    if (notify && host != nullptr)
        host->restartPresetPreviewTimerSoon(index, 0, 1);
}

void PresetManagerCategory::selectGroup(int index, bool store, const juce::File& folder, bool notify)
{
    if (popoverGroups.isEmpty() || imageList == nullptr)
        return;
    currentGroup = juce::jlimit(0, popoverGroups.size() - 1, index);
    const juce::File group = popoverGroups[currentGroup];
    tabFolders = listSubfolders(group);
    if (groupButton != nullptr)
    {
        groupButton->setButtonText(group.getFileName());
        groupButton->setTooltip("Preset group: " + group.getFileName() + ". Click to choose another group.");
    }
    rebuildFolderTabs();
    if (! tabFolders.isEmpty())
    {
        juce::File target = folder;
        if (target == juce::File())
        {
            const juce::String stored = SxAppServices::get().getSettings().getValue("LastPresetFolder");
            if (stored.isNotEmpty())
                target = getRoot().getChildFile(stored);
        }
        selectFolderTab(lastIndexOf(tabFolders, target), store, notify);
        return;
    }
    showFolderInList(group);
    if (store)
        storeLastPresetFolder(group);
    if (notify && host != nullptr)
        host->restartPresetPreviewTimerSoon(0, 0, 1);
}

void PresetManagerCategory::selectPresetFolder(const juce::File& folder, bool notify)
{
    if (imageList == nullptr || styleTabs == nullptr)
        buildUI();
    const int group = groupContaining(folder, false);
    if (group >= 0 && group != currentGroup)
    {
        selectGroup(group, true, folder, notify);
        return;
    }
    if (group < 0 || ! tabFolders.isEmpty())
    {
        const int tab = tabFolders.indexOf(folder);
        if (tab < 0)
            return;
        if (notify && styleTabs != nullptr && tab < styleTabs->tabs.size())
            segmentSelected(tab, styleTabs, styleTabs->tabs[tab]);
        else
            selectFolderTab(tab, true, notify);
        return;
    }
    // The current group, without sub-folders.
    showFolderInList(popoverGroups[group]);
    storeLastPresetFolder(popoverGroups[group]);
    if (notify && host != nullptr)
        host->restartPresetPreviewTimerSoon(0, 0, 1);
}

void PresetManagerCategory::showPresetFolder(const juce::String& text)
{
    const juce::File folder = resolvePresetFolder(text);
    if (folder != juce::File())
        selectPresetFolder(folder, true);
}

void PresetManagerCategory::setProjectsEnabled(bool enable)
{
    projectsEnabled = enable;
}

//==============================================================================
// Tabs and the category bar.

void PresetManagerCategory::rebuildFolderTabs()
{
    if (styleTabStrip == nullptr)
        return;
    replaceStyleRow();
    const auto names = namesOf(tabFolders);
    if (! names.isEmpty())
        styleTabs->variableWidths = true;
    fillStyleTabs(*styleTabs, names);
    styleTabs->layoutTabs();
    styleTabStrip->setSize(names.isEmpty() ? 0 : styleTabs->getTotalTabWidth(), kTabHeight);
    if (styleScroller != nullptr && styleScroller->getViewedComponent() == styleTabStrip)
        styleScroller->setViewPosition(0, 0);
    layoutCategoryBar();
    if (listExpanded)
    {
        layoutStyleTabs();
        layoutList();
        layoutDocked();
    }
}

int PresetManagerCategory::groupButtonWidth(int widest)
{
    if (widest >= 154)
        return 200;
    if (widest > 33)
        return widest + 46;
    return 80;
}

int PresetManagerCategory::groupPopoverWidth(int widest)
{
    if (widest >= 200)
        return 240;
    if (widest > 69)
        return widest + 40;
    return 110;
}

void PresetManagerCategory::layoutCategoryBar()
{
    if (scrollerParent == nullptr || styleScroller == nullptr || styleTabStrip == nullptr)
        return;
    const bool groups = ! popoverGroups.isEmpty();
    const int w = groups ? groupButtonWidth(widestName(popoverGroups, juce::Font(14.0f, juce::Font::bold))) : 80;
    if (groupButton != nullptr)
    {
        groupButton->setVisible(groups);
        sxSetBounds(*groupButton, "0, 0, left + " + juce::String(w) + ", top + " + juce::String(kTabHeight));
    }
    const bool categoryRow = showsAppSelection();
    const int left = groups ? w + 30 : (categoryRow ? 30 : 60);
    const int right = left + 30 + (categoryRow ? 0 : 103);
    sxSetBounds(*scrollerParent, juce::String(left) + ", 0, left + parent.width - " + juce::String(right) + ", top + "
                                     + juce::String(kTabHeight));
    scrollerParent->setVisible(! tabFolders.isEmpty());
    if (listExpanded)
    {
        layoutWrappedStyleTabs();
        return;
    }
    if (! tabFolders.isEmpty())
    {
        sxSetBounds(*styleScroller, "0, 0, left + parent.width, top + " + juce::String(kTabHeight));
        centreScroller(styleScroller, styleTabStrip->getWidth());
        updateArrowButtons();
    }
}

void PresetManagerCategory::deleteGroupPopover()
{
    if (groupPopover == nullptr)
        return;
    if (groupPopover->isCurrentlyModal(false))
        SxMainComponentServices::get().dismissModalOverlay(groupPopover);
    delete groupPopover;
    groupPopover = nullptr;
}

void PresetManagerCategory::showGroupPopover()
{
    if (popoverGroups.isEmpty() || groupButton == nullptr || ! enabled)
        return;
    deleteGroupPopover();

    const int count = juce::jmax(1, popoverGroups.size());
    int rowHeight = 26;
    auto* window = groupButton->getTopLevelComponent();
    if (window != nullptr && window != groupButton)
    {
        const auto area = window->getLocalArea(groupButton->getParentComponent(), groupButton->getBounds());
        const int each = (juce::jmax(window->getHeight() - area.getBottom(), area.getY()) - 48) / count;
        rowHeight = each < 25 ? 22 : (each < 29 ? each - 3 : 26);
    }
    const int width = groupPopoverWidth(widestName(popoverGroups, juce::Font(14.0f)));

    groupPopover = new SxPopoverComboBox("presetGroupList", width, count * (rowHeight + 3), true);
    groupPopover->setRowHeight(rowHeight);
    groupPopover->callback = this;
    for (int i = 0; i < popoverGroups.size(); ++i)
        groupPopover->addItem(popoverGroups[i].getFileName(), 14.0f,
                              i == currentGroup ? juce::Colour(0x00, 0xba, 0xca) : juce::Colour(0xfa, 0xfa, 0xfa));
    groupPopover->showPopover(groupButton);
}

void PresetManagerCategory::popoverItemChosen(SxPopoverComboBox* popover, int index)
{
    if (popover == groupPopover && juce::isPositiveAndBelow(index, popoverGroups.size()) && index != currentGroup)
        selectGroup(index, true, juce::File(), true);
}

//==============================================================================
// Building.

void PresetManagerCategory::buildUI()
{
    const juce::File root = getRoot();
    if (imageList != nullptr && styleTabs != nullptr)
    {
        // A refresh: scan again, and rebuild the tabs only when the tree changed.
        const juce::File target = imageList->styleFolder.isEmpty() ? root : root.getChildFile(imageList->styleFolder);
        const juce::String previous = scanSignature;
        if (scanPresetFolders() == previous)
        {
            imageList->rebuild();
            return;
        }
        if (popoverGroups.isEmpty())
        {
            rebuildFolderTabs();
            if (tabFolders.isEmpty())
                showFolderInList(root);
            else
                selectFolderTab(lastIndexOf(tabFolders, target), false, false);
        }
        else
        {
            selectGroup(juce::jmax(0, groupContaining(target, true)), false, target, false);
        }
        return;
    }

    scanPresetFolders();
    const bool categoryRow = showsAppSelection();
    buildBackground(categoryRow);
    const juce::String first = "30, 0, left + parent.width-60, top + " + juce::String(kTabHeight);
    buildStyleRow(categoryRow, first,
                  categoryRow ? first : "60, 0, left + parent.width-60-150, top + " + juce::String(kTabHeight));
    buildArrowButtons(true);

    imageList = new PresetImageListCategory("presetImageList", false);
    imageList->setName("presetImageList");
    imageList->setComponentID("presetImageList");
    getMainInside()->addAndMakeVisible(imageList);
    sxSetBounds(*imageList, "0, " + juce::String(kTabHeight) + ", left + parent.width, top + 128");
    imageList->setOpaque(true);
    imageList->callback = this;

    groupButton = new PresetGroupButton("presetGroupButton", categoryRow ? juce::Colour(0xe6, 0xe6, 0xe6)
                                                                         : juce::Colour(0x43, 0x43, 0x43));
    getMainInside()->addChildComponent(groupButton);
    groupButton->setAlwaysOnTop(true);
    groupButton->addListener(this);

    buildStripButtons(categoryRow);
    if (categoryRow)
    {
        changeAppButton = new SxRoundRectangleButton("changeAppButton", "Change App",
                                                     "Choose which application you would like to use.", 0,
                                                     packed(0x4fc3d4), packed(0x818181), packed(0x313131),
                                                     packed(0x3b3b3b));
        sxAddAndMakeVisible(*this, changeAppButton);
        sxSetBounds(*changeAppButton, "50, 3, left + 120, top + 22");
        changeAppButton->addListener(this);
        changeAppButton->setEnabled(false);
    }
    scrollerParent->setAlwaysOnTop(true);
    styleScroller->setAlwaysOnTop(true);
    rebuildFolderTabs();

    // The last folder comes back.
    auto& settings = SxAppServices::get().getSettings();
    const bool layersMode = PresetAppServices::get().isLayersMode();
    juce::File folder;
    if (layersMode || ! popoverGroups.isEmpty())
        folder = resolvePresetFolder(settings.getValue("LastPresetFolder"));
    if (! popoverGroups.isEmpty())
    {
        selectGroup(juce::jmax(0, groupContaining(folder, true)), false, folder, false);
    }
    else if (tabFolders.isEmpty())
    {
        showFolderInList(root);
    }
    else
    {
        int tab = lastIndexOf(tabFolders, folder);
        if (layersMode && folder == juce::File())
        {
            const int stored = settings.getIntValue("LastPresetCategory", 0);
            if (stored > 0 && stored < tabFolders.size())
                tab = stored;
        }
        selectFolderTab(tab, false, false);
    }
}

//==============================================================================
// Overrides.

void PresetManagerCategory::selectStyleByName(const juce::String&) {}

void PresetManagerCategory::selectStyleTab(int index)
{
    if (imageList == nullptr || styleTabs == nullptr)
        buildUI();
    selectFolderTab(index, false, false);
}

void PresetManagerCategory::layoutStyleTabs()
{
    if (! listExpanded)
        layoutSingleRowStyleTabs();
    layoutCategoryBar();
}

void PresetManagerCategory::resized()
{
    PresetManager::resized();
    if (! listExpanded)
        layoutCategoryBar();
}

void PresetManagerCategory::setEnabled(bool shouldBeEnabled)
{
    PresetManager::setEnabled(shouldBeEnabled);
    if (groupButton != nullptr)
        groupButton->setEnabled(shouldBeEnabled);
}

juce::String PresetManagerCategory::getEffectPresetFolder()
{
    const juce::String root = getEffectPresetsRoot();
    if (imageList == nullptr || imageList->styleFolder.isEmpty())
        return root;
    return juce::File(root).getChildFile(imageList->styleFolder).getFullPathName() + "/";
}

void PresetManagerCategory::segmentSelected(int index, PresetSegmentController* row, juce::Button* tab)
{
    if (! enabled || row == nullptr)
        return;
    if (row == styleTabs)
    {
        scrollTabToCentre(styleScroller, tab);
        auto& settings = SxAppServices::get().getSettings();
        settings.setValue("LastPresetCategory", index);
        if (juce::isPositiveAndBelow(index, tabFolders.size()))
            storeLastPresetFolder(tabFolders[index]);
        settings.save();
        selectStyleTab(index);
        if (host != nullptr)
            host->restartPresetPreviewTimerSoon(index, 0, 1);
    }
    else if (row == categoryTabs && host != nullptr)
    {
        host->selectCategory(index, 0, true);
    }
}

void PresetManagerCategory::buttonClicked(juce::Button* button)
{
    if (button != nullptr && button == groupButton)
    {
        showGroupPopover();
        return;
    }
    if (button != nullptr && button->getName() == "addPresetButton")
    {
        if (isTimerRunning(saveProjectTimer))
            return;
        if (projectsEnabled && imageList != nullptr
            && juce::File(imageList->getEffectFolder({})).getFileName() == "Projects")
            new SxNamingDialog("PresetSaveDialog", this, "Save Project");
        else
            PresetAppServices::get().showSavePresetDialog();
        return;
    }
    PresetManager::buttonClicked(button);
}

void PresetManagerCategory::beginProjectSave()
{
    PresetAppServices::get().showActivityIndicator("Saving Project...");
    startTimer(saveProjectTimer, 100);
}

void PresetManagerCategory::namingDialogFinished(const juce::String& name, SxNamingDialog*)
{
    // A name is one file inside the folder: no separators, no hidden names.
    if (name.isEmpty() || name.containsChar('/') || name.startsWithChar('.') || imageList == nullptr)
        return;
    auto& services = PresetAppServices::get();
    const juce::File project
        = juce::File(imageList->getEffectFolder({})).getChildFile(name + "." + services.getProjectFileExtension());
    pendingProjectPath = project.getFullPathName();
    if (! project.existsAsFile())
    {
        beginProjectSave();
        return;
    }
    if (auto* document = SxMainComponentServices::get().getDocumentView())
        document->setMouseCursor(juce::MouseCursor::NormalCursor);
    juce::Component::SafePointer<PresetManagerCategory> self(this);
    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::InfoIcon)
                             .withTitle("Replace Project?")
                             .withMessage("You already have a project named \"" + name
                                          + "\". Would you like to replace it?")
                             .withButton("OK")
                             .withButton("Cancel")
                             .withAssociatedComponent(this);
    juce::AlertWindow::showAsync(options, [self](int result) {
        PresetAppServices::get().refreshToolCursor();
        if (self != nullptr && result == 1)
            self->beginProjectSave();
    });
}

void PresetManagerCategory::applyPreset(const juce::File& presetFile)
{
    if (projectsEnabled && presetFile.getParentDirectory().getFileName() == "Projects")
    {
        pendingProjectPath = presetFile.getFullPathName();
        if (! isTimerRunning(openProjectTimer))
        {
            PresetAppServices::get().showActivityIndicator("Laoding Project...");
            startTimer(openProjectTimer, 100);
        }
        return;
    }
    PresetManager::applyPreset(presetFile);
}

void PresetManagerCategory::timerCallback(int timerId)
{
    if (timerId == saveProjectTimer)
    {
        stopTimer(timerId);
        PresetAppServices::get().writeProject(juce::File(pendingProjectPath));
        buildUI();
        SxMainComponentServices::get().hideActivityIndicator();
        return;
    }
    if (timerId == openProjectTimer)
    {
        stopTimer(timerId);
        PresetAppServices::get().confirmDiscardChanges(juce::File(pendingProjectPath));
        return;
    }
    PresetManager::timerCallback(timerId);
}
