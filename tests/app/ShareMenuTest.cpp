// The layer-stack main component: the save-and-share menu, the drop rules and
// the tooltips.
#include "AppTestSupport.h"

#include "outreach/OutreachServices.h"
#include "ui/controls/SxNamingDialog.h"
#include "ui/lists/SxCallOutBox.h"

#include <gtest/gtest.h>

using apptest::FreshHome;
using apptest::RecordingComponent;

namespace
{
struct RecordingSharePanel : ShareControllerInterface
{
    juce::Component* getComponent() override { return &panel; }
    void setButton(juce::Component* b) override { button = b; }
    void addSection(const juce::String& header) override { entries.add("[" + header + "]"); }
    void addItem(const juce::String& text, const juce::Image& icon, int id) override
    {
        entries.add(text + "=" + juce::String(id));
        if (id < 100)
        {
            EXPECT_TRUE(icon.isValid()) << text;
        }
    }
    bool isFilled() const override { return filled; }
    void setFilled(bool f) override { filled = f; }
    int getContentHeight() const override { return 30 * entries.size(); }
    void finishChoice() override { ++finishes; }

    juce::Component panel;
    juce::Component* button = nullptr;
    juce::StringArray entries;
    bool filled = false;
    int finishes = 0;
};

struct RecordingSendTo : SendToControllerInterface
{
    juce::StringArray getFoundApplicationPaths() override { return { "/usr/bin/viewer", "/opt/Editor" }; }
    juce::Image getApplicationIcon(const juce::String&) override { return {}; }
    void sendToMenuItemChosen(int id) override { chosen.add(id); }
    juce::Array<int> chosen;
};

struct FakeOutreach : OutreachServices
{
    FakeOutreach() { OutreachServices::setInstance(this); }
    ~FakeOutreach() override { OutreachServices::setInstance(nullptr); }
    ShareControllerInterface* createShareController(SxProShareDialogCallback*) override
    {
        panel = new RecordingSharePanel();
        return panel;
    }
    SendToControllerInterface* createSendToController() override
    {
        sendTo = new RecordingSendTo();
        return sendTo;
    }
    RecordingSharePanel* panel = nullptr;
    RecordingSendTo* sendTo = nullptr;
};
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
    ASSERT_NE(outreach.panel, nullptr);
    EXPECT_EQ(outreach.panel->panel.getBounds(), juce::Rectangle<int>(0, 0, 280, 1640));

    component.buttonClicked(&save);
    const juce::StringArray expected { "[Save]", "Save=0", "Save Preset=2", "[Social]", "Follow Us=8",
                                       "[Send To...]", "viewer=100", "Editor=101" };
    EXPECT_EQ(outreach.panel->entries, expected);
    EXPECT_EQ(outreach.panel->button, &save);
    ASSERT_NE(component.shareCallOut, nullptr);
    EXPECT_EQ(outreach.panel->panel.getWidth(), 280);
    EXPECT_EQ(outreach.panel->panel.getHeight(), 240);

    // Send-to items go to the controller; the panel finishes and the call-out closes.
    component.shareMenuItemChosen(101);
    EXPECT_EQ(outreach.sendTo->chosen, juce::Array<int>({ 101 }));
    EXPECT_EQ(outreach.panel->finishes, 1);
    EXPECT_EQ(component.shareCallOut, nullptr);

    // The second opening reuses the filled panel; "Save Preset" opens the naming dialog.
    component.buttonClicked(&save);
    EXPECT_EQ(outreach.panel->entries.size(), expected.size());
    component.shareMenuItemChosen(2);
    ASSERT_NE(component.currentNamingDialog, nullptr);
    EXPECT_EQ(component.currentNamingDialog->getName(), "PresetSaveDialog");
    component.removeChildComponent(&save);
    component.savePhotoButton = nullptr;
}

TEST(ShareMenu, DropsAndTooltips)
{
    FreshHome home("share-drops");
    RecordingComponent component;
    component.startUp();
    EXPECT_TRUE(component.isInterestedInFileDrag({ "/a/Trip.VNP" }));
    component.hostCode = 4;
    EXPECT_FALSE(component.isInterestedInFileDrag({ "/a/Trip.vnp" }));
    component.hostCode = 0;

    // Without the project menu every dropped file, a project too, goes to the image opener.
    component.GenericAppComponentLayers::filesDropped({ "/a/Trip.vnp", "/a/b.jpg" }, 0, 0);
    EXPECT_EQ(component.openedImages, juce::StringArray("/a/Trip.vnp"));
    EXPECT_TRUE(component.openedProjects.isEmpty());

    juce::TextButton photo("getPhotoButton"), save("savePhotoButton"), redo("redoButton");
    component.getPhotoButton = &photo;
    component.savePhotoButton = &save;
    component.redoButton = &redo;
    component.setUpTooltips();
    EXPECT_EQ(photo.getTooltip(), "Load a photo or project");
    EXPECT_EQ(save.getTooltip(), "Save your image or project");
    EXPECT_EQ(redo.getTooltip(), "Redo the last edit that was undone");
    component.getPhotoButton = component.savePhotoButton = component.redoButton = nullptr;
}
