/*
 * Checks how pixel buffers turn into JUCE images and back, how masks are read from encoded bytes,
 * and how image files are picked and loaded. Expected values are packed with px for the project's
 * own buffers and with bgra for JUCE's premultiplied bytes, which juceBytes reads back in the same
 * layout. Encoded inputs are made by the convert fixture inside scratch folders. The panel test
 * puts a FakePanel into the shared PhotoOpenPanel slot and edits the shared settings, so it has to
 * reset both at its end.
 */
#include "ImageFixtures.h"
#include "common/TestSupport.h"
#include "core/ImageBridges.h"
#include "core/ImageRGBAPixelData.h"
#include "core/PhotoOpenPanel.h"
#include "core/SxAppServices.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
uint32_t px(int a, int r, int g, int b)
{
    return SxImageRgbaBytes::packPixel((uint32_t) a, (uint32_t) r, (uint32_t) g, (uint32_t) b);
}

// Bytes B, G, R, A of a JUCE ARGB pixel as one value for comparisons.
uint32_t juceBytes(const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    const uint8_t* p = data.getPixelPointer(x, y);
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

uint32_t bgra(int b, int g, int r, int a)
{
    return (uint32_t) b | ((uint32_t) g << 8) | ((uint32_t) r << 16) | ((uint32_t) a << 24);
}

// Answers with a preset file instead of showing a dialog and logs each start folder in call order.
// An empty answer plays the part of a cancelled dialog.
class FakePanel : public PhotoOpenPanel
{
public:
    juce::File browseForFile(const juce::File& startFolder, const juce::String& patterns) override
    {
        startFolders.add(startFolder.getFullPathName());
        lastPatterns = patterns;
        return answer;
    }
    juce::File answer;
    juce::StringArray startFolders;
    juce::String lastPatterns;
};
}

TEST(ImageJuceBridge, PremultiplyingCopiesAndDrawingRoundDifferently)
{
    SxImageRgbaBytes image(2, 1);
    image.setPixel(px(128, 255, 0, 64), 0, 0);
    image.setPixel(px(0, 50, 60, 70), 1, 0);

    juce::Image copy;
    wrapAsJuceImage(image, copy);
    ASSERT_EQ(copy.getFormat(), juce::Image::ARGB);
    // Premultiplied by alpha 128, red 255 becomes 255 * 128 / 255 = 128 and blue 64 becomes 32.1,
    // stored as 32.
    EXPECT_EQ(juceBytes(copy, 0, 0), bgra(32, 0, 128, 128));
    EXPECT_EQ(juceBytes(copy, 1, 0), 0u);

    juce::Image target(juce::Image::ARGB, 2, 1, true, juce::SoftwareImageType());
    float rect[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    image.drawIntoJuceImage(target, rect, true);
    EXPECT_EQ(rect[2], 1.0f);   // four zeros mean the whole image
    // Drawing gives red 127 where the copy above gives 128; blue is 32 both ways, so only the red
    // byte tells the two paths apart.
    EXPECT_EQ(juceBytes(target, 0, 0), bgra(32, 0, 127, 128));

    juce::Image rgbTarget(juce::Image::RGB, 2, 1, true, juce::SoftwareImageType());
    // A rectangle reaching past the image is clamped to its inclusive corners and written back: -3
    // becomes 0 and 9 becomes 1.
    float whole[4] = { -3.0f, -3.0f, 9.0f, 9.0f };
    image.drawIntoJuceImage(rgbTarget, whole, false);
    EXPECT_EQ(whole[0], 0.0f);
    EXPECT_EQ(whole[2], 1.0f);
    EXPECT_EQ(rgbTarget.getPixelAt(0, 0), juce::Colour(0xff000000));
}

TEST(ImageJuceBridge, JuceImagesConvertBackUnpremultiplied)
{
    juce::Image argb(juce::Image::ARGB, 3, 1, true, juce::SoftwareImageType());
    {
        juce::Image::BitmapData data(argb, juce::Image::BitmapData::writeOnly);
        // Bytes run B, G, R, A. Blue 32 at alpha 128 comes back as 32 * 255 / 128 = 63.75, cut to
        // 63, so a value that started as 64 does not survive the round trip. The second pixel has
        // colour but no alpha and must become plain 0.
        const uint8_t pixels[12] = { 32, 0, 128, 128, 10, 20, 30, 0, 1, 2, 3, 255 };
        std::memcpy(data.getLinePointer(0), pixels, 12);
    }
    const SxImageRgbaBytes fromArgb(argb);
    EXPECT_EQ(fromArgb.getPixel(0, 0), px(128, 255, 0, 63));
    EXPECT_EQ(fromArgb.getPixel(1, 0), 0u);
    EXPECT_EQ(fromArgb.getPixel(2, 0), px(255, 3, 2, 1));

    juce::Image rgb(juce::Image::RGB, 1, 1, true, juce::SoftwareImageType());
    rgb.setPixelAt(0, 0, juce::Colour(10, 20, 30));
    EXPECT_EQ(SxImageRgbaBytes(rgb).getPixel(0, 0), px(255, 10, 20, 30));

    juce::Image grey(juce::Image::SingleChannel, 1, 1, true, juce::SoftwareImageType());
    {
        juce::Image::BitmapData data(grey, juce::Image::BitmapData::writeOnly);
        data.getLinePointer(0)[0] = 77;
    }
    EXPECT_EQ(SxImageRgbaBytes(grey).getPixel(0, 0), px(255, 77, 77, 77));

    SxImageAlphaByte mask(2, 1);
    mask.setPixel(200, 1, 0);
    juce::Image shown;
    mask.toJuceImage(shown);
    EXPECT_EQ(shown.getFormat(), juce::Image::ARGB);
    // An untouched mask pixel is 0 and shows as opaque black, not as transparent; the mask value
    // goes into the colours, not into alpha.
    EXPECT_EQ(juceBytes(shown, 0, 0), bgra(0, 0, 0, 255));
    EXPECT_EQ(juceBytes(shown, 1, 0), bgra(200, 200, 200, 255));
}

TEST(ImageJuceBridge, PixelDataHoldsItsSourceAndClonesConvertAgain)
{
    auto* image = new SxImageRgbaBytes(4, 4);
    image->fill(px(255, 0, 0, 255));
    juce::Image copy;
    wrapAsJuceImage(*image, copy);
    // One reference belongs to the test and one to the JUCE image's pixel data.
    EXPECT_EQ(image->getReferenceCount(), 2);
    {
        juce::Graphics g(copy);
        g.fillAll(juce::Colours::red);
    }
    EXPECT_EQ(image->getPixel(1, 1), px(255, 0, 0, 255));   // drawing stays in the copy
    EXPECT_EQ(copy.getPixelAt(1, 1), juce::Colours::red);
    // The clone is made from the wrapped blue source, not from the copy's drawn pixels, so the red
    // fill is gone in it.
    const juce::Image clone = copy.createCopy();
    EXPECT_EQ(clone.getPixelAt(1, 1), juce::Colour(0, 0, 255));
    image->release();                                        // the JUCE images keep it alive
    EXPECT_EQ(clone.getPixelAt(2, 2), juce::Colour(0, 0, 255));
    copy = juce::Image();

    SxImageRgbaBytes inPlace(2, 2);
    inPlace.fill(px(128, 255, 0, 64));
    {
        juce::Image view;
        wrapAsJuceImageNoCopy(inPlace, view);
        // Without a copy, the buffer itself is rewritten as premultiplied B, G, R, A, so getPixel
        // now returns JUCE's layout. The view refers to a stack object and must end before it,
        // hence the inner block.
        EXPECT_EQ(inPlace.getPixel(0, 0), bgra(32, 0, 128, 128));
        juce::Graphics g(view);
        g.fillAll(juce::Colours::white);
        EXPECT_EQ(inPlace.getReferenceCount(), 2);
    }
    EXPECT_EQ(inPlace.getPixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(inPlace.getReferenceCount(), 1);
}

TEST(ImageJuceBridge, MasksFromEncodedBytes)
{
    const juce::File folder = testsupport::makeScratchFolder("alpha-bytes");
    const juce::File png = folder.getChildFile("grey.png");
    // PNG24 keeps three colour channels in the file, so the loader has to do the reduction to one
    // byte itself.
    ASSERT_TRUE(fixtures::convert({ "-size", "2x1", "xc:rgb(255,255,254)", "-fill", "rgb(30,60,90)", "-draw",
                                    "point 1,0", "PNG24:" + png.getFullPathName() }));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(png.loadFileAsData(bytes));
    std::unique_ptr<SxImageAlphaByte> mask(loadAlphaImageFromData(bytes.getData(), bytes.getSize()));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->width, 2);
    // The expected values are truncated channel means: (255 + 255 + 254) / 3 = 254.67 gives 254,
    // and (30 + 60 + 90) / 3 = 60.
    EXPECT_EQ(mask->getPixel(0, 0), 254);
    EXPECT_EQ(mask->getPixel(1, 0), 60);

    // The stream reads the block in place, so bytes must outlive it.
    juce::MemoryInputStream stream(bytes, false);
    std::unique_ptr<SxImageAlphaByte> fromStream(loadAlphaImageFromData(nullptr, 0, &stream));
    ASSERT_NE(fromStream, nullptr);
    EXPECT_EQ(fromStream->getPixel(0, 0), 254);

    // Four bytes end inside the eight-byte PNG signature.
    EXPECT_EQ(loadAlphaImageFromData(bytes.getData(), 4), nullptr);
    const char garbage[] = "definitely not an image";
    EXPECT_EQ(loadAlphaImageFromData(garbage, sizeof(garbage)), nullptr);
}

TEST(ImageJuceBridge, PhotoPanelRemembersItsFolder)
{
    auto& settings = SxAppServices::get().getSettings();
    // Settings outlive a single test, so a leftover folder would spoil the check of the first
    // start folder.
    settings.removeValue("LastDirectory");
    const juce::File folder = testsupport::makeScratchFolder("photo panel");
    const juce::File photo = folder.getChildFile("shot.jpg");
    ASSERT_TRUE(fixtures::convert({ "-size", "8x6", "xc:rgb(200,100,50)", photo.getFullPathName() }));

    FakePanel panel;
    PhotoOpenPanel::setInstance(&panel);
    juce::File chosen;
    chooseImagePathWithPanel(chosen);   // cancelled
    EXPECT_EQ(chosen.getFullPathName(), "");
    EXPECT_EQ(openImageWithPanel(), nullptr);
    ASSERT_EQ(panel.startFolders.size(), 2);
    // With no remembered folder the panel starts in the user's home, and cancelling must not store
    // one.
    EXPECT_EQ(panel.startFolders[0], juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName());
    EXPECT_FALSE(settings.containsKey("LastDirectory"));
    for (const char* type : { "*.NEF", "*.nef", "*.CR2", "*.jpeg", "*.jpg", "*.png", "*.tiff", "*.tif", "*.psd" })
        EXPECT_TRUE(panel.lastPatterns.contains(type)) << type;

    panel.answer = photo;
    std::unique_ptr<SxImageRgbaBytes> image(openImageWithPanel());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 8);
    // The folder is stored as URL text, so it has to be turned back into a file before comparing.
    EXPECT_EQ(juce::URL(settings.getValue("LastDirectory")).getLocalFile(), folder);
    chooseImagePathWithPanel(chosen);
    EXPECT_EQ(chosen, photo);
    // Index 3 is the fourth browse: two cancelled ones, the opened image, then this path request.
    EXPECT_EQ(panel.startFolders[3], folder.getFullPathName());   // a folder name with a space survives
    // The panel lives on the stack, so the shared pointer is cleared before it goes out of scope.
    PhotoOpenPanel::setInstance(nullptr);
    settings.removeValue("LastDirectory");
}

TEST(ImageJuceBridge, FilesLoadByContentAndRawFilesByExtension)
{
    const juce::File folder = testsupport::makeScratchFolder("load-image-file");
    // The name holds ".NEF" in the middle, yet its real extension is jpg, so it must not be
    // treated as a raw file.
    const juce::File jpeg = folder.getChildFile("photo.NEF.jpg");
    ASSERT_TRUE(fixtures::convert({ "-size", "5x4", "xc:rgb(10,200,30)", "JPEG:" + jpeg.getFullPathName() }));
    std::unique_ptr<SxImageRgbaBytes> image(loadImageFile(jpeg.getFullPathName()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 5);
    EXPECT_EQ(image->height, 4);
    EXPECT_EQ(loadImageFile(juce::String("photo.NEF.jpg")), nullptr);   // a relative path names no file

    const juce::File misnamed = folder.getChildFile("photo.nef");
    ASSERT_TRUE(jpeg.copyFileTo(misnamed));
    EXPECT_EQ(loadImageFile(misnamed.getFullPathName()), nullptr);   // the raw decoder does not take a JPEG
    EXPECT_EQ(loadImageFile(folder.getChildFile("missing.png").getFullPathName()), nullptr);
}
