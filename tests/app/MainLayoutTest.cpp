/*
 * Tests the built main window: layout, menus, shortcuts, overlays, cropping, the sliding panel,
 * alerts and launched links. BuiltFrame starts a component in a fresh home, sets the host code,
 * builds the interface and names the command target; tests then look up children by ID and call
 * buttonClicked(), perform() or timerCallback() directly instead of waiting for real input.
 * FrameComponent counts undo, redo and save in place of doing the work. Where a result arrives on
 * a later message-loop turn, runUntil() pumps until it appears. Modal state, std::cout and PATH
 * are process-wide, so helpers put them back.
 */
#include "AppTestSupport.h"

#include "app/GenericAppDocument.h"
#include "app/SxGlobalRandomizeHintGlow.h"
#include "app/SxSoftwareUpdater.h"
#include "core/SxLauncher.h"
#include "core/SwapFiles.h"
#include "presets/crop/CropController.h"
#include "ui/lists/SxScrollingSegmentController.h"
#include "presets/PresetImageList.h"
#include "presets/PresetManager.h"
#include "tools/SxPanTool.h"
#include "ui/SxLabel.h"
#include "ui/SxMainLookAndFeel.h"
#include "ui/controls/SxNotifyButton.h"
#include "ui/controls/SxRoundRectangleButton.h"
#include "ui/lists/SxCallOutBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

using apptest::CountingStyle;
using apptest::FreshHome;
using apptest::RecordingComponent;

namespace
{
// The main component with the operations of the other frame parts counted.
class FrameComponent : public RecordingComponent
{
public:
    // Replaces the base operation instead of extending it, so nothing is shown. The pointers are
    // kept for comparing and counting and own nothing.
    void setDocumentImage(SxImageRgbaBytes* image) override { shownImages.push_back(image); }
    void undo() override { ++undos; }
    void redo() override { ++redos; }
    void saveOrApplyImage() override { ++saves; }
    void setUpDocumentForNewImage(bool replacing) override
    {
        // The base runs first, so an entry in newDocuments means that the document has already
        // been set up.
        RecordingComponent::setUpDocumentForNewImage(replacing);
        newDocuments.push_back(replacing);
    }

    std::vector<SxImageRgbaBytes*> shownImages;
    std::vector<bool> newDocuments;
    int undos = 0, redos = 0, saves = 0;
};

// A built main component (1024 x 768) in a fresh home.
struct BuiltFrame
{
    // The order matters: the host code has to be known before buildUserInterface(), because it
    // decides which buttons exist and how they and the strip are laid out. Host code 0 is the
    // session without a host.
    explicit BuiltFrame(const juce::String& name, int hostCode = 0) : home(name)
    {
        component.startUp();
        component.hostCode = hostCode;
        component.buildUserInterface();
        // Without a window on screen the commands' target is named.
        component.getCommandManager()->setFirstCommandTarget(&component.getCommands());
    }
    // Modal state is kept by a process-wide manager, so what one test leaves open would block
    // components of the next. The loop ends the front modal component until none is active.
    ~BuiltFrame()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        while (modal.getNumModalComponents() > 0)
            modal.getModalComponent(0)->exitModalState(0);
    }

    // Looks at direct children only and gives nullptr when there is no match, which tests use to
    // check that something was not made or has gone.
    juce::Component* child(const juce::String& id) { return component.findChildWithID(id); }

    // An open photograph with the controls enabled.
    void openPhotograph()
    {
        component.openTestPhotograph();
        component.enableControls();
    }

    FreshHome home;
    FrameComponent component;
};

// Each menu as its item texts joined by "|", "-" for a separator, "(off)"
// after a disabled item.
juce::String menuTexts(GenericAppComponent& component, const juce::String& name)
{
    // The menu is requested anew at each call, so texts and enabled marks reflect the component's
    // present state. The iterator does not go into submenus.
    juce::StringArray texts;
    const auto menu = component.getMenuForIndex(component.getMenuBarNames().indexOf(name), name);
    for (juce::PopupMenu::MenuItemIterator items(menu); items.next();)
    {
        const auto& item = items.getItem();
        texts.add(item.isSeparator ? juce::String("-") : item.text + (item.isEnabled ? "" : " (off)"));
    }
    return texts.joinIntoString("|");
}

// Catches what playAlertSound() writes to std::cout by swapping in a local buffer: a bell
// character when the sound is on, an empty string when it is off. The old buffer has to be put
// back before captured is destroyed, or std::cout would go on writing into a dead object.
juce::String beepOutput(juce::LookAndFeel& look)
{
    std::ostringstream captured;
    auto* old = std::cout.rdbuf(captured.rdbuf());
    look.playAlertSound();
    std::cout.rdbuf(old);
    return captured.str();
}

// A 2000 x 1000 unedited photograph whose pixels encode their row.
void storeUneditedPhotograph()
{
    SxImageRgbaBytes photo(2000, 1000);
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x)
        {
            auto* p = photo.data + 4 * ((size_t) y * (size_t) photo.width + (size_t) x);
            // The row needs two bytes because it goes up to 999: row 999 is stored as p[1] = 231
            // and p[2] = 3, since 3 * 256 + 231 = 999. rowOf() puts it together again, which lets
            // a crop test tell where a pixel came from.
            p[0] = 255;
            p[1] = (uint8_t) (y & 255);
            p[2] = (uint8_t) (y >> 8);
            p[3] = (uint8_t) (x & 255);
        }
    ASSERT_TRUE(swapImageToDisk(photo, "origBeforeEdit.tmp"));
}

int rowOf(const SxImageRgbaBytes& image, int x, int y)
{
    const auto* p = image.data + 4 * ((size_t) y * (size_t) image.width + (size_t) x);
    return p[1] | (p[2] << 8);
}
}

// Checks absolute positions at 1024 x 768 first, then resizes the same frame and checks it against
// formulas in the width. At 1024 both agree: 1024 / 2 - 216 = 296 for the crop button and 1024 -
// 68 = 956 for the randomize button.
TEST(MainLayout, TopBarButtonsStandWhereTheExpressionsPutThemAt1024)
{
    BuiltFrame frame("layout-1024");
    ASSERT_EQ(frame.component.getWidth(), 1024);
    ASSERT_EQ(frame.component.getHeight(), 768);

    struct Case
    {
        const char* id;
        int x;
    } cases[] = { { "getPhotoButton", 16 },   { "savePhotoButton", 82 }, { "cropButton", 296 },  { "undoButton", 358 },
                  { "zoomInButton", 420 },    { "panTool", 482 },        { "zoomOutButton", 544 }, { "redoButton", 606 },
                  { "originalButton", 668 }, { "newsButton", 790 },     { "infoButton", 844 },  { "productsButton", 898 },
                  { "randomizeButton", 956 } };
    for (const auto& c : cases)
    {
        auto* button = frame.child(c.id);
        ASSERT_NE(button, nullptr) << c.id;
        EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(c.x, 1, 50, 30)) << c.id;
    }
    EXPECT_EQ(frame.child("topBar")->getBounds(), juce::Rectangle<int>(0, 0, 1024, 33));
    EXPECT_EQ(frame.child("topBarShadow")->getBounds(), juce::Rectangle<int>(0, 33, 1024, 8));
    EXPECT_FALSE(frame.child("newsButton")->isVisible());
    EXPECT_FALSE(frame.child("cropButton")->isEnabled());

    // The strip and the effect panel wait outside; the document fills the rest.
    EXPECT_EQ(frame.child("presetControlComponent")->getBounds(), juce::Rectangle<int>(0, 768, 1024, 185));
    // Its left edge is the window's right edge, so it is out of sight. The height is 768 - 33 =
    // 735, the part below the top bar.
    EXPECT_EQ(frame.child("effectControlComponent")->getBounds(), juce::Rectangle<int>(1024, 33, 256, 735));
    EXPECT_EQ(frame.component.getDocumentView()->getBounds(), juce::Rectangle<int>(0, 30, 1025, 739));
    EXPECT_EQ(frame.component.getPanTool(), frame.child("panTool"));
    EXPECT_EQ(frame.component.currentTool, frame.component.getPanTool());
    EXPECT_TRUE(frame.component.getPanTool()->isActive());

    // Nothing is rebuilt on a resize: the expressions follow the width.
    frame.component.setSize(1400, 900);
    EXPECT_EQ(frame.child("cropButton")->getX(), 1400 / 2 - 216);
    // The centre group keeps its centres at W/2 - 5 + 62 k.
    const char* const centreGroup[] = { "cropButton", "undoButton",  "zoomInButton",  "panTool",
                                        "zoomOutButton", "redoButton", "originalButton" };
    // k = -3 is the crop button: 700 - 5 - 186 = 509, which is its x of 484 plus half its width of
    // 50. The pan tool, at k = 0, has its centre at 695.
    for (int k = -3; k <= 3; ++k)
        EXPECT_EQ(frame.child(centreGroup[k + 3])->getBounds().getCentreX(), 1400 / 2 - 5 + 62 * k) << centreGroup[k + 3];
    EXPECT_EQ(frame.child("randomizeButton")->getX(), 1400 - 68);
    EXPECT_EQ(frame.child("presetControlComponent")->getY(), 900);
}

// The host code selects the form. Host 2 gets corner size 0 and a strip 155 high; host 4 gets
// corner size 1 and keeps the 185 of a session without a host, so the low strip does not go with
// every host.
TEST(MainLayout, PluginSessionHasNoPhotoOrCropButtonAndANarrowStrip)
{
    BuiltFrame frame("layout-plugin", 2);
    EXPECT_EQ(frame.child("getPhotoButton"), nullptr);
    EXPECT_EQ(frame.child("cropButton"), nullptr);
    auto* apply = dynamic_cast<SxRoundRectangleButton*>(frame.child("savePhotoButton"));
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->text, "Apply to Photo");
    EXPECT_EQ(apply->cornerSize, 0);
    EXPECT_EQ(apply->getBounds(), juce::Rectangle<int>(15, 5, 130, 24));
    EXPECT_EQ(frame.child("presetControlComponent")->getHeight(), 155);

    BuiltFrame lightroom("layout-lightroom", 4);
    EXPECT_EQ(dynamic_cast<SxRoundRectangleButton*>(lightroom.child("savePhotoButton"))->cornerSize, 1);
    EXPECT_EQ(lightroom.child("presetControlComponent")->getHeight(), 185);
}

TEST(MainLayout, MenusListThisApplicationsCommands)
{
    BuiltFrame frame("menus");
    auto& c = frame.component;
    frame.openPhotograph();
    EXPECT_EQ(menuTexts(c, "File"), "Get Photo...|Save Photo...|-|Save Preset|-|Photoshop/Affinity Plugin...|-|Preferences|-|Print");
    EXPECT_EQ(menuTexts(c, "Edit"), "Undo|Redo|-");
    EXPECT_EQ(menuTexts(c, "Window"), "Zoom In|Zoom Out|Fit In Window|Actual Size");
    EXPECT_EQ(menuTexts(c, "Help"), "Reveal Preset Folder|-|Varnolt Info|Check for Updates|Varnolt Products");

    // The shortcuts: Ctrl for command, Alt for option.
    auto* keys = c.getCommandManager()->getKeyMappings();
    const struct
    {
        juce::CommandID id;
        juce::KeyPress key;
    } shortcuts[] = {
        { 8192, juce::KeyPress('s', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0) },
        { 8193, juce::KeyPress('s', juce::ModifierKeys::ctrlModifier, 0) },
        { 8195, juce::KeyPress('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0) },
        { 8199, juce::KeyPress('v', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier
                                        | juce::ModifierKeys::shiftModifier, 0) },
        { 12289, juce::KeyPress('=', juce::ModifierKeys::ctrlModifier, 0) },
        { 12292, juce::KeyPress('1', juce::ModifierKeys::ctrlModifier, 0) },
        { 12293, juce::KeyPress(juce::KeyPress::tabKey) },
        { 20482, juce::KeyPress('n', juce::ModifierKeys::ctrlModifier, 0) },
    };
    for (const auto& s : shortcuts)
        EXPECT_TRUE(keys->getKeyPressesAssignedToCommand(s.id).contains(s.key)) << s.id;
    EXPECT_TRUE(keys->getKeyPressesAssignedToCommand(8200).isEmpty());
}

// Enabled states and texts are worked out when a menu or command is asked for, from the open
// image, the tool mode and the host code, so changing one of these takes effect without rebuilding
// the interface.
TEST(MainLayout, CommandsFollowTheControlsTheImageAndTheHost)
{
    BuiltFrame frame("enablement");
    auto& c = frame.component;
    EXPECT_EQ(menuTexts(c, "File"),
              "Get Photo...|Save Photo... (off)|-|Save Preset (off)|-|Photoshop/Affinity Plugin...|-|Preferences|-|Print (off)");
    EXPECT_EQ(menuTexts(c, "Window"), "Zoom In (off)|Zoom Out (off)|Fit In Window (off)|Actual Size (off)");
    EXPECT_TRUE(menuTexts(c, "Edit").startsWith("Undo (off)|"));

    // The tool mode keeps the zoom commands.
    c.beginToolMode(&c);
    // No photograph is open here, so zooming is on because of the tool mode alone.
    EXPECT_TRUE(menuTexts(c, "Window").startsWith("Zoom In|"));
    c.endToolMode();

    BuiltFrame plugin("enablement-plugin", 2);
    plugin.openPhotograph();
    EXPECT_EQ(menuTexts(plugin.component, "File"),
              "Get Photo... (off)|Apply to Photo...|-|Save Preset|-|Photoshop/Affinity Plugin... (off)|-|Preferences|-|Print");

    // The save command's text and description by host, unknown ids only "General".
    const struct
    {
        int host;
        const char* text;
        const char* description;
    } hosts[] = { { 2, "Apply to Photo...", "Save your changes and go back to Host." },
                  { 11, "Apply to Photo...", "Save your changes and go back to Host." },
                  { 4, "Apply to Photo...", "Save your changes and go back to Lightroom." },
                  { 3, "Apply to Photo...", "Save your changes and go back to Aperture." },
                  { 8, "Apply to Photo...", "Save your changes and go back to Photos." },
                  { 0, "Save Photo...", "Saves your current photo" } };
    for (const auto& h : hosts)
    {
        c.hostCode = h.host;
        juce::ApplicationCommandInfo info(8193);
        c.getCommandInfo(8193, info);
        EXPECT_EQ(info.shortName, h.text) << h.host;
        EXPECT_EQ(info.description, h.description) << h.host;
    }
    juce::ApplicationCommandInfo unknown(4242);
    c.getCommandInfo(4242, unknown);
    EXPECT_EQ(unknown.categoryName, "General");
    EXPECT_TRUE(unknown.shortName.isEmpty());
    EXPECT_FALSE(c.perform(juce::ApplicationCommandTarget::InvocationInfo(4242)));

    juce::Array<juce::CommandID> all;
    c.getAllCommands(all);
    // Array comparison includes the order, so a new command has to be added here at its place in
    // getAllCommands().
    EXPECT_EQ(all, juce::Array<juce::CommandID>({ 8209,  20480, 8192,  8193,  20481, 20482, 8208,  8210,
                                                  8194,  8195,  8196,  8197,  8198,  8199,  8200,  8201,
                                                  12289, 12290, 12291, 12292, 12293, 16392, 16385, 16388,
                                                  16391, 16386, 16389, 16390, 16640, 16641, 16642, 69889 }));
}

TEST(MainLayout, CtrlCIsTakenAndChangesNothing)
{
    BuiltFrame frame("ctrl-c");
    auto& c = frame.component;
    frame.openPhotograph();
    auto* keys = c.getCommandManager()->getKeyMappings();
    const juce::KeyPress copy('c', juce::ModifierKeys::ctrlModifier, 0);
    // A result of true means that the key was used up and is not passed on, although no operation
    // ran.
    EXPECT_TRUE(keys->keyPressed(copy, &c));
    EXPECT_EQ(c.undos + c.redos + c.saves, 0);
    EXPECT_TRUE(c.areControlsEnabled());

    // Ctrl+Z reaches undo through the same mappings.
    EXPECT_TRUE(keys->keyPressed(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 0), &c));
    EXPECT_EQ(c.undos, 1);
}

TEST(MainLayout, NestedOverlaysKeepTheControlsOffAndSetTheBeep)
{
    BuiltFrame frame("overlays");
    auto& c = frame.component;
    frame.openPhotograph();
    juce::Component dialog, callOut;
    auto& look = *c.mainLookAndFeel;

    // The flag turns the alert sound on or off, and the latest presentation decides it: dismissing
    // callOut does not bring the dialog's sound back. The overlays are stack objects, so a
    // dismissal must not delete them.
    c.presentModalOverlay(&dialog, true);
    EXPECT_FALSE(c.areControlsEnabled());
    EXPECT_EQ(beepOutput(look), "\a");
    c.presentModalOverlay(&callOut, false);
    EXPECT_EQ(beepOutput(look), "");
    EXPECT_TRUE(callOut.isCurrentlyModal());

    // With the dialog still open the controls stay off; only the dismissal of the outermost
    // overlay turns them on again.
    c.dismissModalOverlay(&callOut);
    EXPECT_FALSE(c.areControlsEnabled());
    EXPECT_TRUE(dialog.isCurrentlyModal());
    EXPECT_EQ(beepOutput(look), "");

    c.dismissModalOverlay(&dialog);
    EXPECT_TRUE(c.areControlsEnabled());
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    // Tool mode: controls off until it ends, the thumbnails with them.
    c.beginToolMode(&dialog);
    EXPECT_FALSE(c.areControlsEnabled());
    // Asking for the controls during the tool mode changes nothing; endToolMode() brings them
    // back.
    c.enableControls();
    EXPECT_FALSE(c.areControlsEnabled());
    juce::Component* list = c.presetManager->imageList;
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEnabled());
    c.endToolMode();
    EXPECT_TRUE(c.areControlsEnabled());
    EXPECT_TRUE(list->isEnabled());
}

// Rectangles are left, top, right and bottom as fractions of the photograph. In the second case
// left and right are clamped to 0 and 1, giving the width 2000; the height is (0.625 - 0.125) *
// 1000 = 500 and the first row is 0.125 * 1000 = 125.
TEST(MainLayout, CropAppliesClampedFractionsOfTheUneditedPhotograph)
{
    // Eighths survive the panel's fraction round trip exactly.
    struct Case
    {
        std::array<float, 4> rect;
        int width, height, firstRow;
    } cases[] = { { { 0.0f, 0.0f, 1.0f, 1.0f }, 2000, 1000, 0 }, { { -0.25f, 0.125f, 1.25f, 0.625f }, 2000, 500, 125 } };
    for (const auto& k : cases)
    {
        BuiltFrame frame("crop");
        auto& c = frame.component;
        frame.openPhotograph();
        storeUneditedPhotograph();

        // Opening the panel takes the unedited photograph from the swap file, so
        // storeUneditedPhotograph() has to run before the click.
        c.buttonClicked(c.cropButton);
        auto* panel = c.cropController.get();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->owner, &c);
        EXPECT_EQ(panel->sourceImage->width, 2000);
        EXPECT_EQ(panel->getBounds().getWidth(), 512); // 768 / 1.5
        EXPECT_EQ(panel->getBounds().getHeight(), 512);
        // An impossible start value, so the 0 found below was written by getCropRect().
        int aspect = -1;
        EXPECT_EQ(panel->getCropRect(aspect), (std::array<float, 4> { 0.0f, 0.0f, 1.0f, 1.0f })); // no crop stored yet
        EXPECT_EQ(aspect, 0);
        ASSERT_NE(c.cropCallOut, nullptr);
        EXPECT_TRUE(c.cropCallOut->isCurrentlyModal());
        EXPECT_EQ(panel->getParentComponent(), c.cropCallOut);

        panel->segmentChanged(1);
        panel->frameEditor->setCropRect(k.rect);
        c.controlChanged(panel->applyButton);
        ASSERT_NE(c.getSourceImage(), nullptr);
        EXPECT_EQ(c.getSourceImage()->width, k.width);
        EXPECT_EQ(c.getSourceImage()->height, k.height);
        EXPECT_EQ(rowOf(*c.getSourceImage(), 0, 0), k.firstRow);
        // The last row checks the height as well as the offset: in the second case 125 + 500 - 1 =
        // 624.
        EXPECT_EQ(rowOf(*c.getSourceImage(), 7, k.height - 1), k.firstRow + k.height - 1);
        EXPECT_EQ(c.newDocuments, std::vector<bool> { true });
        EXPECT_EQ(c.cropCallOut, nullptr);
        EXPECT_EQ(c.cropController, nullptr);
        EXPECT_EQ(c.preEditImage.get(), nullptr);
        EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        EXPECT_TRUE(c.getMainSettingsFile()->getBoolValue("feshProject", false));

        // The next crop starts from the stored rectangle and aspect.
        storeUneditedPhotograph();
        c.buttonClicked(c.cropButton);
        ASSERT_NE(c.cropController, nullptr);
        // The rectangle is stored as entered, so the second case returns -0.25 and 1.25 unclamped;
        // the limits apply only when the pixels are cut out.
        EXPECT_EQ(c.cropController->getCropRect(aspect), k.rect);
        EXPECT_EQ(aspect, 1);
        EXPECT_EQ(c.cropController->aspectRow->getSelectedButton(), c.cropController->aspectRow->getSegmentButton(1));
        c.cropCallOut->dismiss();
        EXPECT_EQ(c.cropCallOut, nullptr);

        // A newly opened photograph forgets the crop.
        c.GenericAppComponent::openImageFile(testsupport::testDataFolder().getChildFile("coffee.png"), false);
        // The qualified call above runs GenericAppComponent's own loading, whatever a derived
        // class overrides; the file is 600 pixels wide.
        EXPECT_EQ(c.getSourceImage()->width, 600);
        // Four zeros stand for no stored crop; the panel turns them into the whole photograph, 0,
        // 0, 1, 1.
        EXPECT_EQ(std::vector<float>(c.cropRect, c.cropRect + 4), std::vector<float>(4, 0.0f));
        EXPECT_EQ(c.cropAspect, 0);
    }
}

TEST(MainLayout, CropUnderOnePixelIsRefusedAndClosingLeavesThePhotograph)
{
    BuiltFrame frame("crop-refused");
    auto& c = frame.component;
    frame.openPhotograph();
    storeUneditedPhotograph();

    c.buttonClicked(c.cropButton);
    ASSERT_NE(c.cropController, nullptr);
    // Left equals right, so the crop would be 0 pixels wide, although (0.875 - 0.5) * 1000 = 375
    // rows high.
    c.cropController->frameEditor->setCropRect({ 0.5f, 0.5f, 0.5f, 0.875f });
    c.controlChanged(c.cropController->applyButton);
    EXPECT_EQ(c.getSourceImage(), nullptr);
    EXPECT_TRUE(c.newDocuments.empty());
    // The panel and the unedited image are kept after a refusal, so the rectangle can be corrected
    // and applied again.
    ASSERT_NE(c.cropCallOut, nullptr);
    EXPECT_NE(c.preEditImage.get(), nullptr);

    // Closing without an apply releases everything and changes nothing.
    c.cropCallOut->dismiss();
    EXPECT_EQ(c.cropCallOut, nullptr);
    EXPECT_EQ(c.preEditImage.get(), nullptr);
    EXPECT_EQ(c.getSourceImage(), nullptr);
    EXPECT_TRUE(c.newDocuments.empty());
    EXPECT_TRUE(c.areControlsEnabled());
}

// Escape applies the crop rather than dropping it. The panel leaves its parent inside
// keyPressed(), but the owner is told on a later turn of the message loop, so the new document
// appears only while runUntil() pumps. Half of 2000 gives the width of 1000.
TEST(MainLayout, EscapeInTheCropPanelDetachesItAndAppliesOnALaterTurn)
{
    BuiltFrame frame("crop-escape");
    auto& c = frame.component;
    frame.openPhotograph();
    storeUneditedPhotograph();

    c.buttonClicked(c.cropButton);
    auto* panel = c.cropController.get();
    ASSERT_NE(panel, nullptr);
    panel->frameEditor->setCropRect({ 0.0f, 0.0f, 0.5f, 0.5f });
    EXPECT_TRUE(panel->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(panel->getParentComponent(), nullptr); // at once
    EXPECT_TRUE(c.newDocuments.empty());             // the owner hears of it later

    ASSERT_TRUE(testsupport::runUntil([&] { return ! c.newDocuments.empty(); }));
    EXPECT_EQ(c.newDocuments, std::vector<bool> { true });
    ASSERT_NE(c.getSourceImage(), nullptr);
    EXPECT_EQ(c.getSourceImage()->width, 1000);
    EXPECT_EQ(c.cropController, nullptr);
}

// Timers and animations are driven by hand. cancelAllAnimations(true) puts the component at its
// destination at once, and the matching timerCallback() then does what follows the slide: 101
// finishes the slide in, 100 the slide out.
TEST(MainLayout, EffectPanelSlidesOncePerClickAndRecordsItsState)
{
    BuiltFrame frame("panel");
    auto& c = frame.component;
    auto* panel = frame.child("effectControlComponent");

    // Started: the strip comes up and the panel slides in through the left arrow.
    c.timerCallback(1000);
    c.presetManager->animator.cancelAllAnimations(true);
    c.presetManager->timerCallback(PresetManager::showTimer);
    EXPECT_EQ(frame.child("presetControlComponent")->getY(), 768 - 185);
    EXPECT_TRUE(c.linkedPanelAnimator.isAnimating(panel));
    EXPECT_TRUE(c.isTimerRunning(101));
    c.linkedPanelAnimator.cancelAllAnimations(true);
    c.timerCallback(101);
    // The panel stands at 1024 - 256 = 768. Its height is 768 - 185 - 33 = 550, because the raised
    // strip now takes the bottom 185 pixels.
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(768, 33, 256, 768 - 185 - 33));
    EXPECT_TRUE(c.getMainSettingsFile()->getBoolValue("effectControlComponentOpened", false));
    EXPECT_FALSE(c.leftArrowButton->isEnabled());

    // Hide: a second click while the first slide runs does nothing.
    c.buttonClicked(c.arrowRightButton);
    const auto destination = c.linkedPanelAnimator.getComponentDestination(panel);
    EXPECT_EQ(destination.getX(), 1024);
    c.buttonClicked(c.arrowRightButton);
    EXPECT_EQ(c.linkedPanelAnimator.tasks.size(), 1);
    EXPECT_FALSE(c.arrowRightButton->isEnabled());
    // The state is written at the click, not at the end of the slide. The default is the opposite
    // of the expected value, so a missing key makes this fail.
    EXPECT_FALSE(c.getMainSettingsFile()->getBoolValue("effectControlComponentOpened", true));
    c.linkedPanelAnimator.cancelAllAnimations(true);
    c.timerCallback(100);
    EXPECT_EQ(panel->getX(), 1024);
    EXPECT_TRUE(c.leftArrowButton->isEnabled());
    // Back on its expression: it follows the window.
    c.setSize(1100, 768);
    EXPECT_EQ(panel->getX(), 1100);
}

TEST(MainLayout, AboutBoxSitsOverTheDocumentAndClosesOnAClickOutside)
{
    BuiltFrame frame("about");
    auto& c = frame.component;
    EXPECT_TRUE(c.perform(juce::ApplicationCommandTarget::InvocationInfo(16392)));
    auto* box = frame.child("aboutBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getBounds(), juce::Rectangle<int>(1024 / 2 - 200, 768 / 2 - 98, 400, 197));
    EXPECT_TRUE(box->isCurrentlyModal());
    EXPECT_EQ(beepOutput(*c.mainLookAndFeel), "");
    const struct
    {
        const char* id;
        const char* text;
        juce::Rectangle<int> bounds;
    } labels[] = { { "AboutBoxNameLabel", "Varn Pack Linux", { 174, 53, 190, 20 } },
                   { "AboutBoxCompanyLabel", "Varnolt Software", { 174, 71, 190, 20 } },
                   { "AboutBoxVersionLabel", "Version : 1.2.23", { 174, 89, 190, 20 } } };
    for (const auto& l : labels)
    {
        auto* label = dynamic_cast<juce::Label*>(box->findChildWithID(l.id));
        ASSERT_NE(label, nullptr) << l.id;
        EXPECT_EQ(label->getText(), l.text);
        EXPECT_EQ(label->getBounds(), l.bounds);
        EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colour(250, 250, 250));
    }
    juce::ApplicationCommandInfo about(16392);
    c.getCommandInfo(16392, about);
    EXPECT_EQ(about.shortName, "About Varn Pack");

    // JUCE calls this on a modal component when input lands outside it. The call takes the box out
    // of the window, so box is not used after it.
    box->inputAttemptWhenModal();
    EXPECT_EQ(frame.child("aboutBox"), nullptr);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST(MainLayout, ButtonsReachTheirActionsByName)
{
    BuiltFrame frame("buttons");
    auto& c = frame.component;
    frame.openPhotograph();
    c.buttonClicked(c.undoButton);
    c.buttonClicked(c.redoButton);
    // The save button opens the share dialog, which this frame has not made.
    c.buttonClicked(c.savePhotoButton);
    EXPECT_EQ(c.undos, 1);
    EXPECT_EQ(c.redos, 1);
    EXPECT_EQ(c.saves, 0);

    // The held original shows the working image, then the stack's render.
    c.showOriginal(true);
    EXPECT_TRUE(c.isShowingOriginal());
    ASSERT_EQ(c.shownImages.size(), 1u);
    EXPECT_EQ(c.shownImages[0], c.getWorkingImage());
    c.showOriginal(false);
    EXPECT_FALSE(c.isShowingOriginal());
    EXPECT_EQ(c.shownImages.size(), 2u);
    // Without a usable working image the original button does nothing.
    c.photograph.reset();
    // shownImages still holds the address of the released image; only the size of the list is used
    // from here on.
    c.buttonClicked(c.originalButton);
    EXPECT_EQ(c.shownImages.size(), 2u);

    // The quit alert's buttons count only in a plug-in session.
    juce::TextButton applyAlert("pluginQuitAlertApplyButton");
    // The component has never seen this button, so it can recognise it only by its name; without a
    // host the click is ignored.
    c.buttonClicked(&applyAlert);
    EXPECT_EQ(c.saves, 0);
    c.hostCode = 2;
    c.buttonClicked(&applyAlert);
    EXPECT_EQ(c.saves, 1);

    c.setNewsBadge(true, 3);
    EXPECT_TRUE(c.newsButton->isVisible());
    EXPECT_EQ(dynamic_cast<SxNotifyButton*>(c.newsButton)->getCount(), 3);
    c.setNewsBadge(false, 0);
    EXPECT_FALSE(c.newsButton->isVisible());
}

// The callbacks are called by hand, and the interval of 100000 ms keeps the timers from firing by
// themselves during the test. An unchanged child count shows that no callback added anything to
// the window.
TEST(MainLayout, TimersStopThemselvesAndTimer8100DoesNothing)
{
    BuiltFrame frame("timers");
    auto& c = frame.component;
    EXPECT_TRUE(c.isTimerRunning(9000));
    for (int id : { 8100, 3005, 9000 })
    {
        c.startTimer(id, 100000);
        const auto before = c.getChildren().size();
        c.timerCallback(id);
        EXPECT_FALSE(c.isTimerRunning(id)) << id;
        EXPECT_EQ(c.getChildren().size(), before) << id;
    }
}

TEST(MainLayout, TooltipWindowFollowsTheSetting)
{
    BuiltFrame frame("tooltips");
    auto& c = frame.component;
    ASSERT_NE(c.tooltipWindow, nullptr);
    auto* first = c.tooltipWindow.get();
    c.applyTooltipSetting();
    EXPECT_EQ(c.tooltipWindow.get(), first);
    EXPECT_EQ(&c.tooltipWindow->getLookAndFeel(), c.mainLookAndFeel.get());

    c.getMainSettingsFile()->setValue("showToolTips", false);
    c.removeTooltipWindow();
    c.applyTooltipSetting();
    EXPECT_EQ(c.tooltipWindow, nullptr);
}

namespace
{
// A recording stand-in for xdg-open first on PATH.
class FakeOpener
{
public:
    FakeOpener() : folder(testsupport::makeScratchFolder("opener"))
    {
        const auto script = folder.getChildFile("bin").getChildFile("xdg-open");
        script.create();
        // The script appends each argument as a line of its own to the args file and opens
        // nothing. Appending keeps the calls of several processes, and an address with a space
        // stays on one line because it arrives as one argument.
        script.replaceWithText("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \""
                                   + folder.getChildFile("args").getFullPathName() + "\"\n",
                               false, false, "\n");
        script.setExecutePermission(true);
        oldPath = std::getenv("PATH");
        setenv("PATH", (folder.getChildFile("bin").getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }
    // PATH belongs to the whole process, so it has to be restored, and that happens before the
    // folder it points to is deleted.
    ~FakeOpener()
    {
        setenv("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }
    // Waits for the launched programs first, since their lines may not be written yet. The file
    // keeps growing, so a later call returns the earlier lines too.
    juce::StringArray opened() const
    {
        SxLauncher::waitForStartedPrograms();
        juce::StringArray lines;
        folder.getChildFile("args").readLines(lines);
        lines.removeEmptyStrings();
        return lines;
    }

    juce::File folder;
    juce::String oldPath;
};

// A main component that wants the randomize hint.
class HintingComponent : public FrameComponent
{
public:
    bool wantsRandomizeHint() override { return true; }
};
}

TEST(MainLayout, PagesAndThePresetFolderOpenThroughTheLauncher)
{
    BuiltFrame frame("links");
    auto& c = frame.component;
    c.getMainSettingsFile()->setValue("makerWebAddress", "https://maker.test");
    // A shell would split a command line at the semicolon; the address has to come through whole.
    c.getMainSettingsFile()->setValue("productsAddress", "https://maker.test/store;x");
    FakeOpener opener;
    for (juce::CommandID id : { 16385, 16386, 16390 })
        EXPECT_TRUE(c.perform(juce::ApplicationCommandTarget::InvocationInfo(id)));
    const juce::String folder = frame.home.dataFolder().getChildFile("EffectPresets").getFullPathName();
    // Each opener runs as a process of its own: they may finish in any order.
    auto opened = opener.opened();
    opened.sort(false);
    juce::StringArray expected { "https://maker.test/mas-info-pages.php", "https://maker.test/store;x", folder };
    expected.sort(false);
    EXPECT_EQ(opened, expected);
    // A link of a notification opens the same way; other schemes do not.
    c.openAdvertisementURL("javascript:alert(1)");
    c.openNewsURL("https://news.test/a b");
    EXPECT_EQ(opener.opened().size(), 4);
    // Index 3 is certain, because opened() had already waited for the first three programs before
    // this one was started.
    EXPECT_EQ(opener.opened()[3], "https://news.test/a b");
}

TEST(MainLayout, CheckForUpdatesAnswersInAnAlert)
{
    BuiltFrame frame("updates");
    auto& c = frame.component;
    int closedPort = 0;
    {
        // Binding to port 0 lets the system pick a free port. When probe goes out of scope the
        // port is closed again, so the update check finds nobody listening there.
        juce::StreamingSocket probe;
        probe.createListener(0, "127.0.0.1");
        closedPort = probe.getBoundPort();
    }
    auto& updater = SxSoftwareUpdater::getSharedUpdater();
    updater.waitForCheck();
    updater.setFeedURL("https://127.0.0.1:" + juce::String(closedPort) + "/feed.xml");
    EXPECT_TRUE(c.perform(juce::ApplicationCommandTarget::InvocationInfo(16389)));
    ASSERT_TRUE(testsupport::runUntil([&] { return c.findChildWithID("updateAlert") != nullptr; }));
    juce::Component* alert = c.findChildWithID("updateAlert");
    EXPECT_FALSE(updater.getLastResult().feedRead);
    delete alert;

    // Three ways to give a version: an attribute in double quotes, an element and an attribute in
    // single quotes. Parts are compared as numbers, so 1.10.0 beats 1.3, which would win as text.
    // The plain sparkle:version of 9 does not count, because a short version stands beside it.
    const char* feed = "<rss><channel><item><enclosure sparkle:shortVersionString=\"1.2.9\" sparkle:version=\"9\"/>"
                       "</item><item><sparkle:shortVersionString>1.10.0</sparkle:shortVersionString></item>"
                       "<item><enclosure sparkle:shortVersionString='1.3'/></item></channel></rss>";
    EXPECT_EQ(SxSoftwareUpdater::findLatestVersion(feed), "1.10.0");
    EXPECT_EQ(SxSoftwareUpdater::findLatestVersion("<rss><enclosure sparkle:version=\"1.2.24\"/></rss>"), "1.2.24");
    EXPECT_EQ(SxSoftwareUpdater::findLatestVersion("<html>not a feed</html>"), "");
    EXPECT_TRUE(SxSoftwareUpdater::isNewerVersion("1.2.24", "1.2.23"));
    EXPECT_TRUE(SxSoftwareUpdater::isNewerVersion("1.10", "1.9.9"));
    EXPECT_FALSE(SxSoftwareUpdater::isNewerVersion("1.2.23", "1.2.23"));
    // Missing parts count as 0, so 1.2 equals 1.2.0.
    EXPECT_FALSE(SxSoftwareUpdater::isNewerVersion("1.2", "1.2.0"));
}

TEST(MainLayout, RandomizeHintPulsesTheButtonLabelAndRestoresIt)
{
    // The pulse: a triangle wave of period 50 under a 20-step rise and a 40-step fall.
    const struct
    {
        int t;
        float amount;
    } steps[] = { { 0, 0.0f }, { 10, 0.2f }, { 20, 0.8f }, { 25, 1.0f }, { 26, 0.96f }, { 50, 0.0f }, { 220, 0.4f } };
    // The amount is the triangle times the envelope: t = 10 gives 0.4 * 0.5 = 0.2, t = 26 gives 24
    // / 25 = 0.96, and t = 220 gives 0.8 * 20 / 40 = 0.4.
    for (const auto& s : steps)
        EXPECT_NEAR(SxGlobalRandomizeHintGlow::amountAt(s.t), s.amount, 1e-5f) << s.t;

    FreshHome home("hint");
    HintingComponent c;
    c.startUp();
    c.buildUserInterface();
    // This application never shows it; a component that wants it does, behind a text button.
    auto* text = new SxRoundRectangleButton("randomizeButton", "Random", {}, 4, 0x505050ffu, 0x505050ffu, 0x202020ffu,
                                            0x202020ffu);
    c.addAndMakeVisible(text);
    text->setBounds(900, 1, 100, 30);
    c.randomizeButton = text;
    c.showRandomizeHint();
    ASSERT_EQ(c.randomizeHintGlows.size(), 1);
    auto* glow = c.randomizeHintGlows[0];
    EXPECT_TRUE(glow->isVisible());
    // The button's bounds grown by 12 on each side: 900 - 12 = 888, 1 - 12 = -11, 100 + 24 = 124
    // and 30 + 24 = 54.
    EXPECT_EQ(glow->getBounds(), juce::Rectangle<int>(888, -11, 124, 54));
    EXPECT_EQ(glow->cornerSize, 4.0f);
    EXPECT_LT(c.getIndexOfChildComponent(glow), c.getIndexOfChildComponent(text));
    // These 26 calls take t from 0 to 25, where the amount is 1.0 and the label has the full hint
    // colour.
    for (int t = 0; t <= 25; ++t)
        glow->timerCallback();
    EXPECT_EQ(text->label->findColour(juce::Label::textColourId), juce::Colour(255, 20, 20));
    // After 240 calls in all the glow hides, stops its timer and puts the label colour back. By
    // the formula the amount at t = 239 is still about 0.011, so the pulse alone would not end
    // exactly on the old colour.
    for (int t = 26; t <= 239; ++t)
        glow->timerCallback();
    EXPECT_FALSE(glow->isVisible());
    EXPECT_FALSE(glow->isTimerRunning());
    EXPECT_EQ(text->label->findColour(juce::Label::textColourId), juce::Colour(250, 250, 250));
}
