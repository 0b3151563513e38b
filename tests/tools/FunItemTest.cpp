/*
 * Exercises a placed item away from its tool: saving and loading its placement, copying it, sizing
 * it for display and opening its edit call-out. Saving and loading go through a property set and
 * depend on the app's working image, whose size is stored and later used to fit the placement. The
 * copy tests watch reference counts to tell a shared picture from a cloned one. Edit panels are
 * not deleted with the item, so each test that builds one deletes it itself. The last test checks
 * the embedded pictures through their raw PNG headers.
 */
#include "ToolTestSupport.h"

#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "tools/SxFunItem.h"
#include "ui/EmbeddedImages.h"
#include "ui/UiTestHelpers.h"
#include "ui/controls/SxPanelComponent.h"
#include "ui/lists/SxCallOutBox.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tooltest;

namespace
{
// Counts how often the item is told that its edit panel closed, which lets a test tell one
// notification from two.
struct CountingItem : SxFunItem
{
    int closes = 0;
    int callOuts = 0;
    void editPanelClosed() override { ++closes; }
};

// The owner deletes an item's edit panel before the item.
void dispose(SxFunItem* item)
{
    delete item->editPanel;
    // Cleared so that the item's destructor cannot meet a dangling pointer.
    item->editPanel = nullptr;
    delete item;
}
}

TEST(FunItem, SavedKeysAndTheirDefaults)
{
    FakeApp app;
    SxImageRgbaBytes working(640, 480);
    // Saving takes the image size from here, which is why imageSize.x comes out as "640" below.
    app.workingImage = &working;

    SxFunItem item;
    item.center = SxStrokePoint(100.0f, 80.0f);
    item.scale = SxStrokePoint(60.0f, 40.0f);
    item.orientation = 0.5;
    item.isCurrentlyLocked = true;
    SxPropertySet set;
    item.save(set);
    // An empty file name is left out of the set instead of being stored as an empty value.
    EXPECT_FALSE(set.containsKey("placementImageFileName"));
    const juce::StringArray keys { "imageSize.x", "imageSize.y", "scaleX", "scaleY", "centerX",
                                   "centerY",     "orientation", "isCurrentlyLocked", "isFreeFormAspect" };
    // The comparison of string arrays covers order as well, so writing the same keys in another
    // sequence fails here.
    EXPECT_EQ(set.getAllProperties().getAllKeys(), keys);
    EXPECT_EQ(set.getValue("imageSize.x"), "640");
    EXPECT_EQ(set.getValue("isFreeFormAspect"), "0");
    EXPECT_EQ(set.getValue("isCurrentlyLocked"), "1");

    SxFunItem loaded;
    // The saved set has no file name, so loading must clear this old value and not merely skip the
    // missing key.
    loaded.placementImageFileName = "stale";
    loaded.load(set);
    EXPECT_TRUE(loaded.placementImageFileName.isEmpty());
    EXPECT_EQ(loaded.orientation, 0.5);
    EXPECT_TRUE(loaded.isCurrentlyLocked);
    EXPECT_FALSE(loaded.isFreeFormAspect);
    // The working image still has the saved size, so the fit leaves the centre as it was.
    EXPECT_EQ(loaded.center, item.center);

    // Without the two flags: free-form and unlocked.
    SxPropertySet bare;
    bare.setString("placementImageFileName", "sticker.png");
    loaded.load(bare);
    EXPECT_EQ(loaded.placementImageFileName, "sticker.png");
    EXPECT_TRUE(loaded.isFreeFormAspect);
    EXPECT_FALSE(loaded.isCurrentlyLocked);
}

TEST(FunItem, LoadFitsSizeAndCentreIntoTheCurrentImage)
{
    FakeApp app;
    // In the first case the 200 x 100 item halves to 100 x 50. Its centre (1000, 500) is the
    // middle of the saved 2000 x 1000 image and lands on the middle of this one, (500, 500).
    SxImageRgbaBytes working(1000, 1000);
    app.workingImage = &working;
    const struct
    {
        float savedW, savedH;
        SxStrokePoint size, centre;
    } cases[] = {
        // s = min(1000 / 2000, 1000 / 1000) = 0.5.
        { 2000.0f, 1000.0f, { 100.0f, 50.0f }, { 500.0f, 500.0f } },
        // The saved size missing or zero: the values stay as stored.
        { 0.0f, 1000.0f, { 200.0f, 100.0f }, { 1000.0f, 500.0f } },
        { -5.0f, -5.0f, { 200.0f, 100.0f }, { 1000.0f, 500.0f } },
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        // A width of 0 stands for a missing key, so that case loads a set with a height but no
        // width. The negative sizes are really written.
        if (c.savedW != 0.0f)
            set.setFloat("imageSize.x", c.savedW);
        set.setFloat("imageSize.y", c.savedH);
        set.setFloat("scaleX", 200.0f);
        set.setFloat("scaleY", 100.0f);
        set.setFloat("centerX", 1000.0f);
        set.setFloat("centerY", 500.0f);
        SxFunItem item;
        item.load(set);
        EXPECT_EQ(item.scale.x, c.size.x) << c.savedW;
        EXPECT_EQ(item.scale.y, c.size.y) << c.savedW;
        EXPECT_EQ(item.center.x, c.centre.x) << c.savedW;
        EXPECT_EQ(item.center.y, c.centre.y) << c.savedW;
    }
}

TEST(FunItem, CopiesShareBorrowedPicturesAndCloneOwnedOnes)
{
    // The lender's own reference; every item that shares the picture adds one
    // and gives it back when it goes.
    SxRef<SxImageRgbaBytes> lent(new SxImageRgbaBytes(8, 4));
    lent->fill(0xff112233u);
    {
        SxFunItem source;
        source.image.share(lent.get());
        source.hasLockButton = true;
        source.isSelected = true;
        source.center = SxStrokePoint(30.0f, 20.0f);

        std::unique_ptr<SxFunItem> shared(source.createInstance());
        shared->copyFrom(&source);
        EXPECT_EQ(shared->image.get(), lent.get());
        EXPECT_TRUE(shared->image.isShared());
        // One reference each for the test, the source and the copy.
        EXPECT_EQ(lent->getReferenceCount(), 3);
        EXPECT_TRUE(shared->hasLockButton);
        EXPECT_TRUE(shared->isSelected);
        EXPECT_EQ(shared->center, source.center);
        // Copying also builds the edit panel, here 320 x 320, even though the source never had one
        // built.
        EXPECT_TRUE(shared->hasEditPanel);
        ASSERT_NE(shared->editPanel, nullptr);
        EXPECT_EQ(shared->editPanel->getWidth(), 320);
        EXPECT_EQ(shared->editPanel->getHeight(), 320);
        // The item does not delete its panel, so this has to happen before the unique_ptr destroys
        // the item.
        delete shared->editPanel;
    }
    // Both items left scope with the block, and their two references went with them.
    EXPECT_EQ(lent->getReferenceCount(), 1);

    // An owned picture: the copy gets a clone, and over a picture it held
    // already, which it lets go.
    SxFunItem source;
    // Detaching hands over the test's own reference without changing the count, so the source
    // becomes the sole holder.
    source.image.own(lent.detach());
    SxFunItem copy;
    copy.image.own(new SxImageRgbaBytes(2, 2));
    // This extra reference keeps the old picture alive after the copy drops it, so that its count
    // can still be read.
    SxRef<SxImageRgbaBytes> watched = shareRef(copy.image.get());
    copy.copyFrom(&source);
    EXPECT_EQ(watched->getReferenceCount(), 1);
    ASSERT_NE(copy.image.get(), nullptr);
    EXPECT_NE(copy.image.get(), source.image.get());
    EXPECT_FALSE(copy.image.isShared());
    EXPECT_EQ(copy.image->width, 8);
    // The fill colour set at the start shows that the pixels were cloned along with the size.
    EXPECT_EQ(copy.image->getPixel(3, 2), 0xff112233u);
    EXPECT_EQ(source.image->getReferenceCount(), 1);
    EXPECT_EQ(copy.image->getReferenceCount(), 1);
    delete copy.editPanel;
}

TEST(FunItem, PictureHolderKeepsOneReferenceWhateverItIsGiven)
{
    SxRef<SxImageRgbaBytes> picture(new SxImageRgbaBytes(4, 4));
    SxItemPicture holder;
    // Sharing what it holds already, or sharing it twice, keeps one reference.
    holder.share(picture.get());
    // The argument is the picture the holder already has, so taking the new reference and dropping
    // the old one must cancel out. The count ends at 2: the test's and the holder's.
    holder.share(holder.get());
    holder.share(picture.get());
    EXPECT_EQ(picture->getReferenceCount(), 2);
    // Owning replaces the shared picture and lets go of it.
    holder.own(new SxImageRgbaBytes(1, 1));
    EXPECT_EQ(picture->getReferenceCount(), 1);
    EXPECT_FALSE(holder.isShared());
    SxRef<SxImageRgbaBytes> owned = shareRef(holder.get());
    // Sharing null empties the holder. The owned picture loses that reference and survives through
    // the test's own.
    holder.share(nullptr);
    EXPECT_EQ(holder.get(), nullptr);
    EXPECT_FALSE(holder.isShared());
    EXPECT_EQ(owned->getReferenceCount(), 1);
    // A copy of an empty holder is empty, whatever it held.
    holder.share(picture.get());
    SxItemPicture empty;
    holder.copyFrom(empty);
    EXPECT_EQ(holder.get(), nullptr);
    EXPECT_EQ(picture->getReferenceCount(), 1);
}

TEST(FunItem, DisplaySizeFollowsTheShownImage)
{
    FakeDocument document;
    document.imageSize = SxStrokePoint(2048.0f, 1024.0f);
    // The instance is global and points at a local, so it must be reset before the document goes
    // out of scope.
    SxDocumentViewServices::setInstance(&document);
    SxFunItem item;
    item.image.own(new SxImageRgbaBytes(300, 100));
    const SxStrokePoint size = item.getDisplaySize();
    EXPECT_FLOAT_EQ(size.y, 300.0f); // 150 x 2048 / 1024
    // The width follows the picture's 300:100 shape: 300 x 3 = 900.
    EXPECT_FLOAT_EQ(size.x, 900.0f);
    SxDocumentViewServices::setInstance(nullptr);
}

TEST(FunItem, CallOutOpensOnlyWithAPanelAndClosesOnce)
{
    uitest::TestMainServices main;
    // A raw pointer, because the panel has to be deleted before the item at the end.
    auto* item = new CountingItem();
    item->showEditCallOut();
    EXPECT_EQ(item->callOutBox, nullptr);

    item->buildEditPanel();
    EXPECT_EQ(item->documentView, &main.document);
    item->center = SxStrokePoint(100.0f, 100.0f);
    item->scale = SxStrokePoint(40.0f, 20.0f);
    item->updateCorners();
    item->showEditCallOut();
    ASSERT_NE(item->callOutBox, nullptr);
    auto* box = item->callOutBox;
    EXPECT_EQ(&box->getContent(), item->editPanel);
    // The box points at the item's bounds: 100 - 40 / 2 = 80 and 100 - 20 / 2 = 90, with the
    // item's own width and height.
    EXPECT_EQ(box->getTargetArea(), juce::Rectangle<int>(80, 90, 40, 20));

    box->dismiss();
    EXPECT_EQ(item->callOutBox, nullptr);
    EXPECT_EQ(item->closes, 1);
    // A late report from the deleted box changes nothing.
    item->controlChanged(box);
    EXPECT_EQ(item->closes, 1);
    dispose(item);
}

TEST(FunItem, TheNineteenPicturesAreRegisteredInOrder)
{
    const struct
    {
        const char* name;
        int width, height;
        bool alpha;
    } expected[] = {
        { "align_center", 48, 42, true },         { "align_left", 48, 42, true },
        { "align_right", 48, 42, true },          { "butn-text-color", 46, 52, true },
        { "butn-textured-down", 118, 60, true },  { "butn-textured", 118, 60, true },
        { "butn-top-down", 118, 54, true },       { "butn-top", 118, 54, true },
        { "butn_calender", 58, 50, true },        { "butn_clear-text", 70, 48, true },
        { "butn_keyboard", 66, 54, true },        { "FunStuff-close-over", 69, 71, true },
        { "FunStuff-close", 69, 71, true },       { "funStuffrotate", 377, 430, true },
        { "text-bar", 640, 88, false },           { "text-editor_bkgnd", 640, 960, false },
        { "text-editor_panel", 640, 176, true },  { "tool_text", 38, 34, true },
        { "tool_text_wrap", 38, 34, true },
    };
    const auto& entries = EmbeddedImages::entries();
    // More pictures may follow, but these nineteen must come first and in this order.
    ASSERT_GE(entries.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const auto& entry = entries[i];
        EXPECT_EQ(entry.name, expected[i].name);
        // The PNG header: width and height big-endian, 8 bits, colour type 6
        // (RGBA) or 2 (RGB).
        ASSERT_GT(entry.size, 26);
        const auto* bytes = static_cast<const uint8_t*>(entry.data);
        const auto be32 = [bytes](int at) {
            return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
        };
        // The 8-byte signature, the chunk's 4-byte length and its 4-byte type put the width at
        // offset 16 and the height at 20. The bytes 0, 0, 0, 48 read as 48.
        EXPECT_EQ(be32(16), expected[i].width) << entry.name;
        EXPECT_EQ(be32(20), expected[i].height) << entry.name;
        EXPECT_EQ(bytes[24], 8) << entry.name;
        EXPECT_EQ(bytes[25], expected[i].alpha ? 6 : 2) << entry.name;
        // Looking the picture up by name must also decode it, which the header checks alone do not
        // show.
        EXPECT_EQ(EmbeddedImages::getImage(entry.name).getWidth(), expected[i].width);
    }
}
