// The category browser variant of the preset panel: folders as tabs, groups,
// the last folder, and the "Projects" group.

#include "common/TestSupport.h"
#include "presets/PresetGroupButton.h"
#include "presets/PresetImageList.h"
#include "presets/PresetManagerCategory.h"
#include "presets/PresetSegmentController.h"
#include "ui/lists/SxPopoverComboBox.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using presettest::HostSpy;
using presettest::Services;

namespace
{
// Nothing is scanned here, so a test can still store settings or list folders before it calls
// buildUI or scanPresetFolders. Members are destroyed in reverse order, so the panel goes before
// the host it points to.
struct BrowserFixture
{
    Services services { "browser" };
    HostSpy host;
    PresetManagerCategory panel;

    explicit BrowserFixture(std::initializer_list<const char*> folders, bool projects = false)
    {
        // A path such as "Portraits/Warm" also creates its parent, which is how a test gets a
        // group with a sub-folder.
        for (const auto* folder : folders)
            services.effectPresets().getChildFile(folder).createDirectory();
        host.categories = { "Only" };
        services.main.addAndMakeVisible(panel);
        panel.host = &host;
        panel.setProjectsEnabled(projects);
        panel.setBounds(0, 645, 1024, 155);
    }
    ~BrowserFixture() { services.main.removeChildComponent(&panel); }

    juce::File root() { return services.effectPresets(); }
    juce::StringArray names(const juce::Array<juce::File>& folders)
    {
        juce::StringArray out;
        for (const auto& folder : folders)
            out.add(folder.getRelativePathFrom(root()));
        return out;
    }
};
}

TEST(PresetManagerCategory, FoldersWithoutSubFoldersAreTabs)
{
    BrowserFixture f({ "Portraits", "Landscapes" });
    f.panel.buildUI();
    // A top-level folder adds its name, a slash, its sub-folders and a bar; a sub-folder ends with
    // a colon. Adding Warm below turns "Portraits/|" into "Portraits/Warm:|", so a change one
    // level down shows too.
    EXPECT_EQ(f.panel.scanSignature, "|Landscapes/|Portraits/|");
    EXPECT_EQ(f.panel.currentGroup, -1);
    EXPECT_TRUE(f.panel.popoverGroups.isEmpty());
    EXPECT_FALSE(f.panel.groupButton->isVisible());
    EXPECT_EQ(f.panel.styleTabs->labels, juce::StringArray({ "Landscapes", "Portraits" }));
    EXPECT_TRUE(f.panel.styleTabs->variableWidths);
    EXPECT_EQ(f.panel.imageList->styleFolder, "Landscapes");
    EXPECT_EQ(f.panel.getEffectPresetFolder(), f.root().getChildFile("Landscapes").getFullPathName() + "/");

    // A sub-folder turns the top-level folders into groups.
    f.root().getChildFile("Portraits/Warm").createDirectory();
    f.panel.buildUI();
    EXPECT_EQ(f.panel.scanSignature, "|Landscapes/|Portraits/Warm:|");
    EXPECT_EQ(f.names(f.panel.popoverGroups), juce::StringArray({ "Landscapes", "Portraits" }));
    EXPECT_TRUE(f.panel.groupButton->isVisible());
    // Which group is current after the rebuild is left open; the button text and the tabs have to
    // agree with currentGroup.
    EXPECT_EQ(f.panel.groupButton->getButtonText(), f.panel.popoverGroups[f.panel.currentGroup].getFileName());
    EXPECT_EQ(f.panel.tabFolders, PresetManagerCategory::listSubfolders(f.panel.popoverGroups[f.panel.currentGroup]));

    // Choosing the current group again in the list does nothing.
    f.panel.showGroupPopover();
    ASSERT_NE(f.panel.groupPopover, nullptr);
    EXPECT_EQ(f.panel.groupPopover->getName(), "presetGroupList");
    // Builds may already have restarted previews, so the choices below are judged by the
    // difference: 0 for the current group, 1 for the other.
    const int restarts = f.host.previewRestarts;
    f.panel.popoverItemChosen(f.panel.groupPopover, f.panel.currentGroup);
    EXPECT_EQ(f.host.previewRestarts, restarts);
    // With exactly two groups this gives the other index: 0 becomes 1 and 1 becomes 0.
    const int other = 1 - f.panel.currentGroup;
    f.panel.popoverItemChosen(f.panel.groupPopover, other);
    EXPECT_EQ(f.panel.currentGroup, other);
    EXPECT_EQ(f.host.previewRestarts, restarts + 1);
}

TEST(PresetManagerCategory, SubFoldersSortNaturallyAndProjectsComeFirst)
{
    BrowserFixture f({ "Set 10", "Set 9", "Beta", "alpha", ".hidden" }, true);
    // The order ignores case, so "alpha" precedes "Beta", and compares digits as numbers, so 9
    // precedes 10 where plain text order would put "Set 10" first. The folder starting with a dot
    // is left out.
    EXPECT_EQ(f.names(PresetManagerCategory::listSubfolders(f.root())),
              juce::StringArray({ "alpha", "Beta", "Set 9", "Set 10" }));
    f.panel.scanPresetFolders();
    // The scan puts "Projects" ahead of the sorted folders, though by name it would fall between
    // "Beta" and "Set 9". The list above, read before the scan, does not have it.
    EXPECT_EQ(f.names(f.panel.tabFolders), juce::StringArray({ "Projects", "alpha", "Beta", "Set 9", "Set 10" }));
    EXPECT_TRUE(f.root().getChildFile("Projects").isDirectory());
    EXPECT_TRUE(PresetManagerCategory::listSubfolders(f.root().getChildFile("nothing")).isEmpty());
}

TEST(PresetManagerCategory, StoredFoldersResolveInsideTheRootOnly)
{
    BrowserFixture f({ "Portraits/Warm", "Landscapes/Sunset" });
    f.panel.scanPresetFolders();
    const auto root = f.root();
    struct Case
    {
        const char* text;
        juce::String expected;
    };
    // A leading "EffectPresets/" and surrounding blanks are dropped, and a bare name is also
    // looked up among the sub-folders of the groups. Empty text, a path climbing upwards, an
    // absolute path and an unknown name resolve to no folder.
    const Case cases[] = {
        { "Portraits", "Portraits" },
        { "EffectPresets/Portraits", "Portraits" },
        { "  Landscapes/Sunset  ", "Landscapes/Sunset" },
        { "Warm", "Portraits/Warm" }, // a sub-folder of a group, by name
        { "", "" },
        { "../..", "" },
        { "/tmp", "" },
        { "Nowhere", "" },
    };
    for (const auto& c : cases)
    {
        const auto folder = f.panel.resolvePresetFolder(c.text);
        EXPECT_EQ(folder == juce::File() ? juce::String() : folder.getRelativePathFrom(root), c.expected) << c.text;
    }
    EXPECT_EQ(f.panel.relativePresetFolder(root.getChildFile("Portraits/Warm")), "Portraits/Warm");
    // The root has no stored form: it gives empty text, which resolves to no folder in the cases
    // above.
    EXPECT_EQ(f.panel.relativePresetFolder(root), "");

    // The first build comes back to the stored folder: its group and its tab.
    f.services.getSettings().setValue("LastPresetFolder", "EffectPresets/Portraits/Warm");
    f.panel.buildUI();
    EXPECT_EQ(f.panel.popoverGroups[f.panel.currentGroup].getFileName(), "Portraits");
    EXPECT_EQ(f.panel.imageList->styleFolder, "Portraits/Warm");

    // A tab tap remembers the folder and asks for previews soon.
    f.panel.selectGroup(0, true, {}, false);
    ASSERT_EQ(f.panel.styleTabs->tabs.size(), 1);
    f.panel.segmentSelected(0, f.panel.styleTabs, f.panel.styleTabs->tabs[0]);
    EXPECT_EQ(f.services.storedSetting("LastPresetFolder"), "Landscapes/Sunset");
    EXPECT_EQ(f.services.storedSetting("LastPresetCategory"), "0");
}

TEST(PresetManagerCategory, GroupButtonAndListWidths)
{
    struct Case
    {
        int widest, button, popover;
    };
    // The button is the widest name plus 46, held between 80 and 200: 33 gives 79, raised to 80,
    // and 199 gives 245, cut to 200. The list is the widest name plus 40 and at least 110: 69
    // gives 109, raised to 110, while 200 gives 240, above the button's limit.
    const Case cases[] = { { 20, 80, 110 },   { 33, 80, 110 },   { 69, 115, 110 },  { 70, 116, 110 },
                           { 153, 199, 193 }, { 154, 200, 194 }, { 199, 200, 239 }, { 200, 200, 240 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ(PresetManagerCategory::groupButtonWidth(c.widest), c.button) << c.widest;
        EXPECT_EQ(PresetManagerCategory::groupPopoverWidth(c.widest), c.popover) << c.widest;
    }
}

// A request shows a message and starts a timer; the work happens in timerCallback. Calling that by
// hand lets the test check the state between request and work without waiting.
TEST(PresetManagerCategory, ProjectsAreSavedAndOpenedThroughTimers)
{
    BrowserFixture f({ "Looks" }, true);
    f.panel.buildUI();
    f.panel.selectFolderTab(0, false, false);
    ASSERT_EQ(f.panel.imageList->styleFolder, "Projects");
    const auto projects = f.root().getChildFile("Projects");

    // Names that would leave the folder, or hide the file, are refused.
    for (const auto* bad : { "a/b", ".hidden", "" })
    {
        f.panel.namingDialogFinished(bad, nullptr);
        EXPECT_FALSE(f.panel.isTimerRunning(PresetManagerCategory::saveProjectTimer)) << bad;
    }
    // An accepted name starts the timer, but the file, with ".vnp" added to the name, is written
    // when the callback runs.
    f.panel.namingDialogFinished("Trip", nullptr);
    EXPECT_EQ(f.services.activityMessages, juce::StringArray({ "Saving Project..." }));
    ASSERT_TRUE(f.panel.isTimerRunning(PresetManagerCategory::saveProjectTimer));
    // A second save while the timer runs is ignored.
    f.panel.buttonClicked(f.panel.addButton);
    EXPECT_EQ(f.services.saveDialogs, 0);
    f.panel.timerCallback(PresetManagerCategory::saveProjectTimer);
    EXPECT_EQ(f.services.writtenProjects, juce::Array<juce::File>({ projects.getChildFile("Trip.vnp") }));
    EXPECT_EQ(f.services.hiddenIndicators, 1);

    // An existing name asks first (in an alert window, which needs a display).
    if (testsupport::hasDisplay())
    {
        // The file is put here so that the name is taken whatever the write above left on disk.
        // The timer must stay off until the question is answered, or the old project would be
        // overwritten unasked.
        projects.getChildFile("Trip.vnp").replaceWithText("project");
        f.panel.namingDialogFinished("Trip", nullptr);
        EXPECT_FALSE(f.panel.isTimerRunning(PresetManagerCategory::saveProjectTimer));
    }

    // A project opens without a photograph.
    f.services.closePhotograph();
    f.panel.applyPreset(projects.getChildFile("Trip.vnp"));
    EXPECT_EQ(f.services.activityMessages[1], "Laoding Project...");
    f.panel.timerCallback(PresetManagerCategory::openProjectTimer);
    EXPECT_EQ(f.services.openedProjects, juce::Array<juce::File>({ projects.getChildFile("Trip.vnp") }));
    // Outside the group a file is a preset, dropped without a photograph.
    f.panel.applyPreset(f.root().getChildFile("Looks/P.pre"));
    EXPECT_TRUE(f.host.loaded.isEmpty());
    // An alert left open would stay modal into later tests. Deleting it ends its modal state, so
    // the loop moves on and stops when none is left.
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
        delete modal;
}
