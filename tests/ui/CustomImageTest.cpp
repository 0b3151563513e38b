/*
 * Drives SxCustomImageComponent through its public methods and checks what it tells its owners and
 * what it draws. CustomImageFixture puts the component in a row, registers an ImageOwner that logs
 * every callback, and installs a FakePanel in place of the open panel. Tests load PNG files
 * written into a scratch folder, then compare the owner's log, the hasImage flag, the close button
 * and the picture on the image button. Handlers are called directly, so results are checked
 * straight after the call without waiting for messages. The width of the button's picture tells
 * the states apart: 116 for the default face, 200 once an image is shown.
 */
#include "core/PhotoOpenPanel.h"
#include "core/SxImageRgbaBytes.h"
#include "ui/SxCustomImageComponentCallback.h"
#include "ui/controls/SxImageButton.h"
#include "ui/lists/SxAlertComponent.h"
#include "ui/lists/SxCustomImageComponent.h"

#include "AppDataTestServices.h"
#include "MainAreaTestServices.h"
#include "UiTestHelpers.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

using mainarea::MainArea;

namespace
{
// Logs callbacks in order. Only customImageChanged adds to paths and sizes, so their indexes run
// behind those of events: after "image", "closed", "none" the path of "none" is paths[1], not
// paths[2].
struct ImageOwner : SxCustomImageComponentCallback
{
    // Answer given to acceptsCustomImage. Tests flip it between loads to see the component switch
    // between handing over pixels and handing over the path alone.
    bool accepts = true;
    juce::StringArray events;
    juce::StringArray paths;
    juce::Array<juce::Rectangle<int>> sizes;

    bool acceptsCustomImage() override { return accepts; }
    void customImageChanged(SxImageRgbaBytes* image, const juce::String& path) override
    {
        events.add(image != nullptr ? "image" : "none");
        paths.add(path);
        // Only the dimensions are kept, never the pointer, so the log stays valid whatever happens
        // to the image after the callback. A null image is stored as an empty rectangle to keep
        // sizes in step with paths.
        sizes.add(image != nullptr ? juce::Rectangle<int>(image->width, image->height) : juce::Rectangle<int>());
    }
    void customImageChooserCancelled() override { events.add("cancelled"); }
    void customImageClosed() override { events.add("closed"); }
};

// An open panel that answers with a prepared file (or none) and remembers
// where it was opened.
struct FakePanel : PhotoOpenPanel
{
    // A default File stands for a cancelled panel, so a test that sets no answer gets the cancel
    // path.
    juce::File answer;
    juce::File openedIn;
    juce::String patterns;
    int opened = 0;

    // The instance is global: construction installs this panel and destruction clears it again.
    // Two live panels would disturb each other, because the first one destroyed also uninstalls
    // the other.
    FakePanel() { PhotoOpenPanel::setInstance(this); }
    ~FakePanel() override { PhotoOpenPanel::setInstance(nullptr); }

    juce::File browseForFile(const juce::File& startFolder, const juce::String& wildcardPatterns) override
    {
        ++opened;
        openedIn = startFolder;
        patterns = wildcardPatterns;
        return answer;
    }
};

// Writes an opaque image of one colour. The name should be new in its folder, because
// FileOutputStream appends to a file that already exists. The stream is closed when the function
// returns, so the caller can read the complete file at once.
juce::File writePng(const juce::File& folder, const juce::String& name, int w, int h)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), juce::Colour(200, 60, 30));
    auto file = folder.getChildFile(name);
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}

struct CustomImageFixture
{
    AppDataTestServices app { "CustomImage" };
    MainArea area;
    FakePanel panel;
    juce::File folder = testsupport::makeScratchFolder("custom-image");
    juce::Component row;
    // Held by a raw pointer because a JUCE parent does not own its children. The destructor
    // deletes it while the row and the owner it refers to are still alive, since members are
    // destroyed only after the destructor body.
    SxCustomImageComponent* component = new SxCustomImageComponent("customImage", "Custom Paper");
    ImageOwner owner;

    CustomImageFixture()
    {
        row.setBounds(0, 0, 256, 60);
        row.addAndMakeVisible(component);
        component->callbacks.push_back(&owner);
    }
    ~CustomImageFixture()
    {
        delete component;
        folder.deleteRecursively();
    }

    // Picture currently used by the image button, fetched anew on each call so that it follows
    // loads and removals.
    juce::Image face() const { return component->imageButton->getNormalImage(); }
    // Looks the alert up by its component ID among the children of the main component; nullptr
    // means no alert is up.
    juce::Component* alert() { return area.main.findChildWithID(SxCustomImageComponent::unreadableAlertName); }
};

// The rows of the face that hold opaque pixels in its middle column.
juce::Range<int> opaqueRows(const juce::Image& face)
{
    // The result is half open, hence last + 1: opaque rows 75 to 124 give { 75, 125 } with length
    // 50. Only the first and last opaque rows count, so a gap between them would not show.
    int first = -1, last = -1;
    for (int y = 0; y < face.getHeight(); ++y)
        if (face.getPixelAt(face.getWidth() / 2, y).getAlpha() > 128)
        {
            if (first < 0)
                first = y;
            last = y;
        }
    return { first, last + 1 };
}
}

TEST(SxCustomImageComponent, LayoutAndDefaultFace)
{
    CustomImageFixture f;
    // The fixture sizes only the row, so the component has to take these bounds by itself.
    EXPECT_EQ(f.component->getBounds(), juce::Rectangle<int>(0, 0, 256, 60));
    EXPECT_EQ(f.component->caption->getName(), "SxLabelColorPickerLabel");
    EXPECT_EQ(f.component->caption->getText(), "Custom Paper");
    EXPECT_EQ(f.component->caption->getBounds(), juce::Rectangle<int>(36, 25, 150, 23));
    EXPECT_EQ(f.component->caption->getJustificationType(), juce::Justification(juce::Justification::right));
    EXPECT_EQ(f.component->imageButton->getName(), "SxCustomImageComponentButton");
    EXPECT_EQ(f.component->imageButton->getBounds(), juce::Rectangle<int>(201, 10, 50, 50));
    EXPECT_EQ(f.component->closeButton->getName(), "SxCustomImageComponentCloseButton");
    EXPECT_EQ(f.component->closeButton->getBounds(), juce::Rectangle<int>(0, 0, 23, 23));
    EXPECT_FALSE(f.component->hasImage);
    EXPECT_FALSE(f.component->closeButton->isVisible());
    EXPECT_EQ(f.face().getWidth(), 116);
}

TEST(SxCustomImageComponent, WideImageIsFittedAndCentred)
{
    CustomImageFixture f;
    // 4000 x 1000: 300 x 75 in the box, so a 301 x 76 picture, then 200 x
    // about 50 centred in the 200 x 200 face.
    const auto file = writePng(f.folder, "wide.png", 4000, 1000);
    f.component->loadImageFile(file.getFullPathName());
    ASSERT_EQ(f.owner.events, juce::StringArray({ "image" }));
    // The owner gets the picture at full size; the fitting below concerns only the preview.
    EXPECT_EQ(f.owner.sizes[0], juce::Rectangle<int>(4000, 1000));
    EXPECT_EQ(f.owner.paths[0], file.getFullPathName());
    EXPECT_TRUE(f.component->hasImage);
    EXPECT_TRUE(f.component->closeButton->isVisible());

    SxImageRgbaBytes wide(4000, 1000);
    SxRef<SxImageRgbaBytes> fitted(SxCustomImageComponent::fitIntoPreviewBox(wide));
    EXPECT_EQ(fitted->width, 301);
    EXPECT_EQ(fitted->height, 76);
    // The longer side sets the scale, here 300 / 3000 = 0.1, and one pixel is then added to each
    // side: 91 x 301.
    SxImageRgbaBytes tall(900, 3000); // 90 x 300 in the box
    SxRef<SxImageRgbaBytes> fittedTall(SxCustomImageComponent::fitIntoPreviewBox(tall));
    EXPECT_EQ(fittedTall->width, 91);
    EXPECT_EQ(fittedTall->height, 301);

    const auto face = f.face();
    ASSERT_EQ(face.getWidth(), 200);
    ASSERT_EQ(face.getHeight(), 200);
    const auto rows = opaqueRows(face);
    // Scaling 301 x 76 to a width of 200 gives a height of 200 * 76 / 301, about 50.5. Centring
    // leaves (200 - 50.5) / 2, about 75 rows above it. The tolerance of 1 absorbs the rounding.
    EXPECT_NEAR(rows.getLength(), 50, 1);
    EXPECT_NEAR(rows.getStart(), 75, 1);
    EXPECT_GT(face.getPixelAt(1, 100).getAlpha(), 128);
    EXPECT_GT(face.getPixelAt(198, 100).getAlpha(), 128);
    EXPECT_EQ(face.getPixelAt(100, 20).getAlpha(), 0);
    // The colour written by writePng must survive loading and scaling. Had red and blue changed
    // places on the way, red would read 30 here.
    const auto middle = face.getPixelAt(100, 100);
    EXPECT_NEAR(middle.getRed(), 200, 2);
    EXPECT_NEAR(middle.getGreen(), 60, 2);

    // The close button: closed is reported before the removal.
    f.component->buttonClicked(f.component->closeButton);
    EXPECT_EQ(f.owner.events, juce::StringArray({ "image", "closed", "none" }));
    // A removal reports an empty path along with the null image, which sets it apart from a
    // refusal, where the path is filled in.
    EXPECT_EQ(f.owner.paths[1], "");
    EXPECT_FALSE(f.component->hasImage);
    EXPECT_FALSE(f.component->closeButton->isVisible());
    EXPECT_EQ(f.face().getWidth(), 116);
}

TEST(SxCustomImageComponent, RefusingCallbackGetsOnlyThePath)
{
    CustomImageFixture f;
    ImageOwner second;
    f.owner.accepts = false;
    f.component->callbacks.push_back(&second);
    const auto file = writePng(f.folder, "photo.png", 40, 30);

    f.owner.accepts = false;
    second.accepts = false;
    f.component->loadImageFile(file.getFullPathName());
    EXPECT_EQ(f.owner.events, juce::StringArray({ "none" }));
    EXPECT_EQ(f.owner.paths[0], file.getFullPathName());
    EXPECT_EQ(f.face().getWidth(), 116); // no image shown for a refusing owner
    // The flag follows the load and not the picture: it is set although the face still shows the
    // default.
    EXPECT_TRUE(f.component->hasImage);

    // With one taking images and one refusing, each hears its own way.
    second.accepts = true;
    f.component->loadImageFile(file.getFullPathName());
    EXPECT_EQ(f.owner.events, juce::StringArray({ "none", "none" }));
    EXPECT_EQ(second.events, juce::StringArray({ "none", "image" }));
    // Index 1, because the refused first load already stored an empty rectangle at index 0.
    EXPECT_EQ(second.sizes[1], juce::Rectangle<int>(40, 30));
    EXPECT_EQ(f.face().getWidth(), 200);
}

TEST(SxCustomImageComponent, UnreadableFileIsRefusedWithAnAlert)
{
    CustomImageFixture f;
    auto broken = f.folder.getChildFile("broken.png");
    // The extension is an accepted one, so the refusal has to come from the content.
    broken.replaceWithText("not an image");
    f.component->loadImageFile(broken.getFullPathName());
    EXPECT_TRUE(f.owner.events.isEmpty());
    EXPECT_FALSE(f.component->hasImage);
    EXPECT_FALSE(f.component->closeButton->isVisible());
    EXPECT_EQ(f.face().getWidth(), 116);
    auto* alert = dynamic_cast<SxAlertComponent*>(f.alert());
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isCurrentlyModal(false));
    // Removes the alert from the main component, so that the lookup further down can only find one
    // raised by the second failure.
    delete alert;

    // An image already shown stays shown when a later file cannot be read.
    const auto good = writePng(f.folder, "good.png", 64, 64);
    f.component->loadImageFile(good.getFullPathName());
    f.component->loadImageFile(f.folder.getChildFile("missing.jpg").getFullPathName());
    EXPECT_EQ(f.owner.events, juce::StringArray({ "image" }));
    EXPECT_TRUE(f.component->hasImage);
    EXPECT_TRUE(f.component->closeButton->isVisible());
    EXPECT_EQ(f.face().getWidth(), 200);
    ASSERT_NE(f.alert(), nullptr);
    delete f.alert();
}

TEST(SxCustomImageComponent, OpenPanelRemembersItsFolderAndCancelOnlyReports)
{
    CustomImageFixture f;
    auto& settings = f.app.getSettings();
    // Without a stored folder the panel has to open in the user's home folder, whatever an earlier
    // run left behind.
    settings.removeValue("LastDirectory");

    // Cancelled: only the cancel report, nothing stored.
    f.component->buttonClicked(f.component->imageButton);
    EXPECT_EQ(f.panel.opened, 1);
    EXPECT_EQ(f.panel.openedIn, juce::File::getSpecialLocation(juce::File::userHomeDirectory));
    for (const char* type : { "*.NEF", "*.cr2", "*.jpeg", "*.jpg", "*.png", "*.tiff", "*.tif", "*.psd" })
        EXPECT_TRUE(f.panel.patterns.containsIgnoreCase(type)) << type;
    EXPECT_EQ(f.owner.events, juce::StringArray({ "cancelled" }));
    EXPECT_FALSE(settings.containsKey("LastDirectory"));
    EXPECT_FALSE(f.component->hasImage);

    // Confirmed: the folder is kept under "LastDirectory" and the file loaded.
    f.panel.answer = writePng(f.folder, "chosen.png", 20, 10);
    f.component->buttonClicked(f.component->imageButton);
    EXPECT_EQ(f.owner.events, juce::StringArray({ "cancelled", "image" }));
    // The setting holds a URL string and not a plain path, so it is turned back into a file before
    // comparing.
    EXPECT_EQ(juce::URL(settings.getValue("LastDirectory")).getLocalFile(), f.folder);
    // The value must also be found in the settings that reloadSettings returns, not just in the
    // object already at hand.
    EXPECT_EQ(f.app.reloadSettings()->getValue("LastDirectory"), settings.getValue("LastDirectory"));
    f.component->buttonClicked(f.component->imageButton);
    EXPECT_EQ(f.panel.openedIn, f.folder);
}

TEST(SxCustomImageComponent, DropsAndPaths)
{
    CustomImageFixture f;
    // Matching ignores case and looks at the extension alone: "jpg.doc" is turned down although
    // its name contains jpg. The test creates none of these files.
    const std::pair<const char*, bool> drops[] = {
        { "/tmp/a.JPG", true },  { "/tmp/a.jpeg", true }, { "/tmp/a.tif", true }, { "/tmp/a.TIFF", true },
        { "/tmp/a.nef", true },  { "/tmp/a.Cr2", true },  { "/tmp/a.psd", true }, { "/tmp/a.bmp", true },
        { "/tmp/a.png", true },  { "/tmp/a.gif", false }, { "/tmp/a.txt", false }, { "/tmp/jpg.doc", false },
    };
    for (const auto& [name, wanted] : drops)
        EXPECT_EQ(f.component->isInterestedInFileDrag(juce::StringArray(name)), wanted) << name;
    // One acceptable file is enough, even when it is not the first in the list.
    EXPECT_TRUE(f.component->isInterestedInFileDrag(juce::StringArray({ "/tmp/a.txt", "/tmp/b.png" })));

    const auto first = writePng(f.folder, "first.png", 30, 20);
    const auto second = writePng(f.folder, "second.png", 10, 10);
    f.component->filesDropped(juce::StringArray(juce::String(first.getFullPathName()), second.getFullPathName()), 5, 5);
    // Two readable files were dropped, yet a single load is reported, that of the first.
    EXPECT_EQ(f.owner.events, juce::StringArray({ "image" }));
    EXPECT_EQ(f.owner.sizes[0], juce::Rectangle<int>(30, 20));

    // setImagePath: an existing file loads, a missing one removes the image.
    f.component->setImagePath(second.getFullPathName());
    EXPECT_EQ(f.owner.sizes[1], juce::Rectangle<int>(10, 10));
    f.component->setImagePath(f.folder.getChildFile("gone.png").getFullPathName());
    // Removal through a path reports "none" without the "closed" that the close button sends, and
    // raises no alert, unlike loadImageFile with a missing file.
    EXPECT_EQ(f.owner.events, juce::StringArray({ "image", "image", "none" }));
    EXPECT_FALSE(f.component->hasImage);
    EXPECT_EQ(f.alert(), nullptr);
}
