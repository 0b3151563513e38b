// The layer-stack main component: the save-and-share menu, the drop rules and
// the tooltips.
#include "AppTestSupport.h"

#include "app/MainPresetController.h"

#include "outreach/OutreachAppServices.h"
#include "outreach/OutreachServices.h"
#include "outreach/SxProShareController.h"
#include "outreach/SxProShareSendToAppController.h"
#include "ui/SxColorComponent.h"
#include "ui/controls/SxNamingDialog.h"
#include "ui/lists/SxCallOutBox.h"

#include <gtest/gtest.h>

using apptest::FreshHome;
using apptest::RecordingComponent;

namespace
{
// The send-to controller with two found applications; choices are recorded.
struct RecordingSendTo : SxProShareSendToAppController
{
    // The base constructor's search must be over before the lists are set by hand, or late results
    // could mix with the two entries below.
    RecordingSendTo() : SxProShareSendToAppController(&OutreachAppServices::get())
    {
        EXPECT_TRUE(testsupport::runUntil([this] { return hasFinishedSearch(); }));
        // The two lists run in parallel: index 0 is the menu entry "Viewer=100" and index 1 is
        // "Editor=101", as the first test expects.
        applications = { juce::File("/usr/share/applications/viewer.desktop"), juce::File("/opt/Editor.desktop") };
        applicationNames = { "Viewer", "Editor" };
    }
    // Keeps the id and does not call the base class, so no application is launched by a test.
    void sendToMenuItemChosen(int id) override { chosen.add(id); }
    juce::Array<int> chosen;
};

// Stands in as the services instance for as long as it lives. Declare it before the component that
// asks for controllers: it is then in place for start-up and is destroyed after that component.
// The two pointers only let a test look at what was handed out; nothing here deletes them.
struct FakeOutreach : OutreachServices
{
    FakeOutreach() { OutreachServices::setInstance(this); }
    ~FakeOutreach() override { OutreachServices::setInstance(nullptr); }
    SxProShareController* createShareController(SxProShareDialogCallback* owner) override
    {
        panel = new SxProShareController(owner);
        return panel;
    }
    SxProShareSendToAppController* createSendToController(OutreachAppServices*) override
    {
        sendTo = new RecordingSendTo();
        return sendTo;
    }
    SxProShareController* panel = nullptr;
    RecordingSendTo* sendTo = nullptr;
};

// The panel's sections and entries in order: "[title]" or "name=id".
juce::StringArray panelEntries(SxProShareController& panel)
{
    // Walks the direct children in their order. A label is a section title; a button is a row,
    // whose text comes from a label inside it and whose id is the button's component name. A row
    // named "101" holding the label "Editor" gives "Editor=101". A panel without content gives an
    // empty list.
    juce::StringArray found;
    if (panel.content == nullptr)
        return found;
    for (auto* child : panel.content->getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*>(child))
            found.add("[" + label->getText() + "]");
        else if (auto* row = dynamic_cast<juce::Button*>(child))
            for (auto* part : row->getChildren())
                if (auto* name = dynamic_cast<juce::Label*>(part))
                    found.add(name->getText() + "=" + row->getName());
    }
    return found;
}
}

TEST(ShareMenu, FilledOnceInOrderAndChoicesAreRouted)
{
    FreshHome home("share-menu");
    FakeOutreach outreach;
    RecordingComponent component;
    component.setSize(1200, 800);
    component.startUp();
    juce::TextButton save("savePhotoButton");
    component.addAndMakeVisible(save);
    save.setBounds(20, 5, 60, 24);
    component.savePhotoButton = &save;
    component.appHasStarted();
    // The panel exists once the application has started, before the menu is first opened.
    ASSERT_NE(outreach.panel, nullptr);
    EXPECT_EQ(outreach.panel->getBounds(), juce::Rectangle<int>(0, 0, 280, 1640));

    // The click is delivered by a direct call, so the menu is filled and its call-out open when
    // this returns.
    component.buttonClicked(&save);
    const juce::StringArray expected { "[Save]", "Save=0", "Save Preset=2", "[Social]", "Follow Us=8",
                                       "[Send To...]", "Viewer=100", "Editor=101" };
    EXPECT_EQ(panelEntries(*outreach.panel), expected);
    ASSERT_NE(component.shareCallOut, nullptr);
    EXPECT_EQ(outreach.panel->getWidth(), 280);
    // Three sections and five entries end at 8 + 2 x 15 + 3 x 15 + 5 x 45: more than 450.
    EXPECT_EQ(outreach.panel->nextY, 308);
    // Opening cuts the panel to its content: 1640 high before the click, 308 now.
    EXPECT_EQ(outreach.panel->getHeight(), 308);

    // Send-to items go to the controller; the panel is cleared and the call-out closes.
    component.shareMenuItemChosen(101);
    // The controller gets the menu id itself, 101, and not the index 1 into its lists.
    EXPECT_EQ(outreach.sendTo->chosen, juce::Array<int>({ 101 }));
    EXPECT_FALSE(outreach.panel->built);
    EXPECT_EQ(component.shareCallOut, nullptr);

    // The next opening builds the panel again; "Save Preset" opens the naming dialog.
    component.buttonClicked(&save);
    // An equal list shows that the old rows were really removed; rows left over from the first
    // opening would appear twice.
    EXPECT_EQ(panelEntries(*outreach.panel), expected);
    component.shareMenuItemChosen(2);
    ASSERT_NE(component.getPresets().getCurrentNamingDialog(), nullptr);
    EXPECT_EQ(component.getPresets().getCurrentNamingDialog()->getName(), "PresetSaveDialog");
    component.removeChildComponent(&save);
    // The button is a local declared after the component and so is destroyed first; the component
    // must not keep a pointer to it.
    component.savePhotoButton = nullptr;
}

TEST(ShareMenu, DropsAndTooltips)
{
    FreshHome home("share-drops");
    RecordingComponent component;
    component.startUp();
    // The upper-case ending shows that the extension is matched without regard to case.
    EXPECT_TRUE(component.isInterestedInFileDrag({ "/a/Trip.VNP" }));
    component.hostCode = 4;
    // The ending is now plain lower case, so the refusal can come only from the host code.
    EXPECT_FALSE(component.isInterestedInFileDrag({ "/a/Trip.vnp" }));
    component.hostCode = 0;

    // Without the project menu every dropped file, a project too, goes to the image opener.
    component.GenericAppComponentLayers::filesDropped({ "/a/Trip.vnp", "/a/b.jpg" }, 0, 0);
    // Two paths are dropped, but only the first one reaches the opener.
    EXPECT_EQ(component.openedImages, juce::StringArray("/a/Trip.vnp"));
    EXPECT_TRUE(component.openedProjects.isEmpty());

    juce::TextButton photo("getPhotoButton"), save("savePhotoButton"), redo("redoButton");
    component.getPhotoButton = &photo;
    component.savePhotoButton = &save;
    component.redoButton = &redo;
    // The texts are set on the buttons the component points to, so the pointers must be filled in
    // before this call.
    component.setUpTooltips();
    EXPECT_EQ(photo.getTooltip(), "Load a photo or project");
    EXPECT_EQ(save.getTooltip(), "Save your image or project");
    EXPECT_EQ(redo.getTooltip(), "Redo the last edit that was undone");
    component.getPhotoButton = component.savePhotoButton = component.redoButton = nullptr;
}
