// The "Save Image" panel: its accessory, the format taken from the name and
// the pop-up, and the write options of each format.
#include "app/ImageSavePanel.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::String nameField(ImageSavePanel& panel)
{
    return panel.savePanel->getNameFieldStringValue();
}
}

TEST(ImageSavePanel, AccessoryLayoutAndInitialState)
{
    ImageSavePanel panel;
    EXPECT_EQ(panel.title, "Save Image");
    EXPECT_EQ(panel.imageType, ImageCodec::Format::jpeg);
    EXPECT_EQ(panel.accessoryView->getWidth(), 253);
    EXPECT_EQ(panel.accessoryView->getHeight(), 90);
    // The later tests select formats by these positions. A wrong count ends the test before texts
    // are read from missing items.
    ASSERT_EQ(panel.fileTypes->getNumItems(), 4);
    EXPECT_EQ(panel.fileTypes->getItemText(0), "JPEG");
    EXPECT_EQ(panel.fileTypes->getItemText(1), "JPEG2000");
    EXPECT_EQ(panel.fileTypes->getItemText(2), "PNG");
    EXPECT_EQ(panel.fileTypes->getItemText(3), "TIFF");
    EXPECT_EQ(panel.formatLabel->getText(), "Format");
    EXPECT_EQ(panel.compressionFactorLabel->getText(), "Quality");
    EXPECT_EQ(panel.compressionLeastLabel->getText(), "Least");
    EXPECT_EQ(panel.compressionBestLabel->getText(), "Best");
    EXPECT_DOUBLE_EQ(panel.compressionFactor->getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(panel.compressionFactor->getMaximum(), 100.0);
    EXPECT_DOUBLE_EQ(panel.compressionFactor->getValue(), 80.0);
    // Frames given from the bottom left: the pop-up at 72, 56, 160 x 26.
    EXPECT_EQ(panel.fileTypes->getBounds(), juce::Rectangle<int>(72, 90 - 56 - 26, 160, 26));
    // The same flip as for the pop-up, there 90 - 56 - 26 = 8: height of the view, less the
    // distance from the bottom, less the control's own height. Here it gives 90 - 8 - 11 = 71.
    EXPECT_EQ(panel.compressionBestLabel->getBounds(), juce::Rectangle<int>(190, 90 - 8 - 11, 66, 11));
}

TEST(ImageSavePanel, FormatFollowsTheNameThenThePopup)
{
    struct Case
    {
        const char* name;
        int selected;
        const char* shownName;
        bool qualityShown;
        const char* bestLabel;
    };
    // Known extensions are brought to one spelling, so "D.TIF" becomes "D.tiff" and "B.jpeg"
    // becomes "B.jpg". An unknown one such as gif is replaced by jpg, while a name without any
    // stays bare and still selects JPEG. The quality controls show for the two JPEG kinds only.
    const Case cases[] = {
        { "A.PNG", 2, "A.png", false, "Best" },
        { "B.jpeg", 0, "B.jpg", true, "Best" },
        { "C.jp2", 1, "C.jp2", true, "Lossless" },
        { "D.TIF", 3, "D.tiff", false, "Best" },
        { "E.gif", 0, "E.jpg", true, "Best" },
        { "Untitled", 0, "Untitled", true, "Best" },
    };
    for (const auto& c : cases)
    {
        ImageSavePanel panel;
        // The name has to be set before configureSavePanel(), which chooses the format from it.
        // Until then imageName keeps the text as typed, "A.PNG" included.
        panel.setNameFieldStringValue(c.name);
        EXPECT_EQ(panel.imageName, c.name);
        panel.configureSavePanel();
        EXPECT_EQ(panel.fileTypes->getSelectedItemIndex(), c.selected) << c.name;
        EXPECT_EQ(nameField(panel), c.shownName) << c.name;
        EXPECT_EQ(panel.compressionFactor->isVisible(), c.qualityShown) << c.name;
        EXPECT_EQ(panel.compressionLeastLabel->isVisible(), c.qualityShown) << c.name;
        EXPECT_EQ(panel.compressionBestLabel->getText(), c.bestLabel) << c.name;
        // The one allowed type is the extension of the shown name without its dot, "tiff" for
        // "D.tiff". "Untitled" has no dot and expects "jpg".
        EXPECT_EQ(panel.savePanel->getAllowedFileTypes(), juce::StringArray(juce::String(c.shownName).containsChar('.')
                                                                               ? juce::String(c.shownName).fromLastOccurrenceOf(".", false, false)
                                                                               : juce::String("jpg")))
            << c.name;
    }

    // JPEG 2000 shows "Lossless", JPEG again "Best"; a name without extension stays.
    ImageSavePanel panel;
    panel.setNameFieldStringValue("Holiday");
    panel.configureSavePanel();
    // The synchronous notification runs the change handler before the call returns, so the label
    // and type can be checked at once.
    panel.fileTypes->setSelectedItemIndex(1, juce::sendNotificationSync);
    EXPECT_EQ(panel.compressionBestLabel->getText(), "Lossless");
    EXPECT_EQ(panel.imageType, ImageCodec::Format::jpeg2000);
    panel.fileTypes->setSelectedItemIndex(0, juce::sendNotificationSync);
    EXPECT_EQ(panel.compressionBestLabel->getText(), "Best");
    EXPECT_EQ(nameField(panel), "Holiday");
}

TEST(ImageSavePanel, WriteOptionsOfEachFormat)
{
    ImageSavePanel panel;
    panel.configureSavePanel();
    // The slider runs from 0 to 100 and the write option from 0 to 1, so 55 must arrive as 0.55.
    // It is set once and has to survive the format changes below.
    panel.compressionFactor->setValue(55.0);
    struct Case
    {
        int index;
        ImageCodec::Format format;
        float quality;
    };
    // A quality of -1 marks a format whose quality isn't checked.
    for (const Case c : { Case { 0, ImageCodec::Format::jpeg, 0.55f }, Case { 1, ImageCodec::Format::jpeg2000, 0.55f },
                          Case { 2, ImageCodec::Format::png, -1.0f }, Case { 3, ImageCodec::Format::tiff, -1.0f } })
    {
        panel.fileTypes->setSelectedItemIndex(c.index, juce::sendNotificationSync);
        const auto options = panel.getImageProperties();
        EXPECT_EQ(options.format, c.format);
        if (c.quality >= 0.0f)
        {
            EXPECT_FLOAT_EQ(options.quality, c.quality);
        }
    }
    // The loop ended on index 3, so these are the options for TIFF.
    EXPECT_TRUE(panel.getImageProperties().tiffLzw);
}

TEST(ImageSavePanel, DestinationIsTheChosenFileInTheChosenFormat)
{
    const auto folder = testsupport::makeScratchFolder("save-panel");
    ImageSavePanel panel;
    panel.setDirectoryURL(folder);
    panel.setNameFieldStringValue("Sunset.png");
    // Neither outcome gives -1, so the checks below show that the callback really ran.
    int result = -1;
    juce::Component parent;
    parent.setSize(900, 700);
    // The callback writes to a local variable by reference, so the sheet has to finish within this
    // test.
    panel.beginSheetModalForWindow(&parent, [&result](int r) { result = r; });
    EXPECT_TRUE(panel.savePanel->isShowingSheet());
    EXPECT_EQ(panel.savePanel->getTitleText(), "Save Image");
    // Stands for the user pressing Save. The callback has run by the time this returns, with 1 for
    // a confirmed sheet.
    panel.savePanel->confirmSave();
    EXPECT_EQ(result, 1);
    const auto destination = panel.getImageDestination();
    EXPECT_TRUE(destination.isValid());
    EXPECT_EQ(destination.file, folder.getChildFile("Sunset.png"));
    // No format was picked in the pop-up: PNG comes from the name "Sunset.png" alone.
    EXPECT_EQ(destination.format, ImageCodec::Format::png);

    ImageSavePanel cancelled;
    cancelled.setDirectoryURL(folder);
    // The variable still holds 1 from the first panel, so the 0 expected below must come from this
    // callback.
    cancelled.beginSheetModalForWindow(&parent, [&result](int r) { result = r; });
    cancelled.savePanel->finish(0);
    EXPECT_EQ(result, 0);
    // After a cancel the destination is invalid, although a folder had been set.
    EXPECT_FALSE(cancelled.getImageDestination().isValid());
    folder.deleteRecursively();
}
