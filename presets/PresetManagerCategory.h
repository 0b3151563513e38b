#pragma once

#include "presets/PresetManager.h"
#include "ui/SxNamingDialogCallback.h"
#include "ui/SxPopoverComboBoxCallback.h"

class PresetGroupButton;
class SxPopoverComboBox;

// The preset panel whose tabs are the folders of the preset root instead of
// styles. When a top-level folder holds sub-folders, the top-level folders are
// groups (chosen with a group button and its list) and the tabs show the
// current group's sub-folders. A "Projects" group can hold project files,
// which a click opens and the add button saves. The last folder and tab are
// kept in "LastPresetFolder" and "LastPresetCategory".
class PresetManagerCategory : public PresetManager, public SxNamingDialogCallback, public SxPopoverComboBoxCallback
{
public:
    static constexpr int saveProjectTimer = 1000;
    static constexpr int openProjectTimer = 1001;

    PresetManagerCategory();
    ~PresetManagerCategory() override;

    //==========================================================================
    // Overrides of the panel's operations, in their order.
    void selectStyleByName(const juce::String& name) override;
    void timerCallback(int timerId) override;
    void buttonClicked(juce::Button* button) override;
    // The root, or the root's child at the list's folder, followed by "/".
    juce::String getEffectPresetFolder() override;
    void segmentSelected(int index, PresetSegmentController* row, juce::Button* tab) override;
    // The names of the tab folders.
    juce::StringArray getStyleNames() override;
    void buildUI() override;
    void selectStyleTab(int index) override;
    void layoutStyleTabs() override;
    // Opens a project of the "Projects" group; other files as the panel does.
    void applyPreset(const juce::File& presetFile) override;
    void setEnabled(bool shouldBeEnabled) override;
    void resized() override;

    //==========================================================================
    // Own operations, in their order.
    void popoverItemChosen(SxPopoverComboBox* popover, int index) override;
    // The name of a project to save in the "Projects" group.
    void namingDialogFinished(const juce::String& name, SxNamingDialog* dialog) override;
    // Resolves the text (a path relative to the root, or a folder name) and selects it.
    virtual void showPresetFolder(const juce::String& folder);
    virtual void setProjectsEnabled(bool enable);

    //==========================================================================
    // Folders.

    // The non-hidden direct sub-folders, in natural order of their names.
    static juce::Array<juce::File> listSubfolders(const juce::File& folder);
    // Lists the groups and tab folders; returns the summary of the folder tree.
    juce::String scanPresetFolders();
    juce::Array<juce::File> getFolderTabs();
    // The folder's path relative to the root when it lies inside it, else empty.
    juce::String relativePresetFolder(const juce::File& folder);
    // A folder of the tree for a stored text, or a non-existent file.
    juce::File resolvePresetFolder(const juce::String& text);
    void storeLastPresetFolder(const juce::File& folder);
    void selectFolderTab(int index, bool store, bool notify);
    void selectGroup(int index, bool store, const juce::File& folder, bool notify);
    void selectPresetFolder(const juce::File& folder, bool notify);
    void rebuildFolderTabs();
    void layoutCategoryBar();
    void showGroupPopover();

    // The group button's width for the widest group name (14-point bold), and
    // the group list's width for the widest name (14-point plain).
    static int groupButtonWidth(int widestName);
    static int groupPopoverWidth(int widestName);

    bool projectsEnabled = false;
    juce::Array<juce::File> groupFolders;
    juce::Array<juce::File> popoverGroups;
    juce::Array<juce::File> tabFolders;
    int currentGroup = -1;
    juce::String scanSignature;
    PresetGroupButton* groupButton = nullptr;
    SxPopoverComboBox* groupPopover = nullptr;

    // The project to save or open, shared by both flows.
    static inline juce::String pendingProjectPath;

private:
    juce::File getRoot();
    // The list shows a folder (relative to the root).
    void showFolderInList(const juce::File& folder);
    // The index of the last folder equal to the target, or 0.
    static int lastIndexOf(const juce::Array<juce::File>& folders, const juce::File& target);
    // The first (or, with last, the last) group equal to or containing the folder, or -1.
    int groupContaining(const juce::File& folder, bool last);
    void deleteGroupPopover();
    void beginProjectSave();

    JUCE_DECLARE_NON_COPYABLE(PresetManagerCategory)
};
