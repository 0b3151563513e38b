/*
 * Runs the main component as a host would start it and follows a session from command line to
 * result. WaitingRequest puts a request on disk, startUp() finds its paths and header data,
 * appHasStarted() picks the product, and timer 8300 loads the pixels. Each step uses what the one
 * before left in the host controller or session, so the order can't be changed. The other tests
 * cover the settings block sent back to the host and the start from Photos.
 */
#include "AppTestSupport.h"
#include "HostSessionTestSupport.h"

#include "app/HostSession.h"
#include "layers/LayerManager.h"
#include "plugin/ExchangeFile.h"
#include "ui/lists/SxPluginAlertComponent.h"

#include <gtest/gtest.h>

using apptest::FreshHome;
using apptest::RecordingComponent;
using apptest::TestApplication;
using namespace hosttest;

namespace
{
// A plug-in's request waiting in the home's common exchange folder, and the
// application's command line naming that folder.
struct WaitingRequest
{
    // Needs a FreshHome that already exists and has to be built before startUp(), which works from
    // the command line set here. The flag and the image file are both written, as a request is
    // read only when both open.
    explicit WaitingRequest(const FreshHome& home, const Request& request)
        : folder(home.home.getChildFile(".config").getChildFile("VarnoltCommon"))
    {
        folder.createDirectory();
        folder.getChildFile(".VarnFlag.dat").replaceWithText("flag");
        writeBytes(folder.getChildFile(".VarnImg.dat"), request.bytes());
        TestApplication::get().commandLine = "Photoshop" + folder.getFullPathName() + "/";
    }
    // The application object is shared, so a command line left in it would start a host session in
    // the next test.
    ~WaitingRequest() { TestApplication::get().commandLine.clear(); }

    juce::File folder;
};
}

TEST(MainComponentHost, APlugInSessionReadsItsRequestAndThenItsImage)
{
    FreshHome home("host-session");
    Request request;
    request.effectName = "grimewell";
    request.right = 2;
    request.bottom = 2;
    // Two pixels of three bytes make a row of 6, and two rows make the 12 bytes below.
    request.rowBytes = 6;
    request.pixels = { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120 };
    WaitingRequest waiting(home, request);

    RecordingComponent component;
    component.startUp();
    EXPECT_EQ(component.hostCode, HostSession::hostPluginFilter);
    EXPECT_EQ(component.getHostController().exchangeImagePath, waiting.folder.getChildFile(".VarnImg.dat").getFullPathName());
    EXPECT_EQ(component.getHostController().exchangeActionDataPath, waiting.folder.getChildFile(".VarnActionData.dat").getFullPathName());
    EXPECT_EQ(component.getHostController().pluginEffectName, "grimewell");
    // The request has no settings, so its count is 0 and not the 1 that an empty text with its
    // closing zero would have.
    EXPECT_EQ(component.getHostController().pluginActionDataLength, 0);

    // The application-started step reads the header, picks the product and waits 325 ms.
    component.GenericAppComponent::appHasStarted();
    EXPECT_EQ(component.getCurrentCategoryName(), "Grimewell");
    EXPECT_TRUE(component.isTimerRunning(8300));
    // Only the header has been used so far; the file must stay until the pixels are read from it.
    EXPECT_TRUE(waiting.folder.getChildFile(".VarnImg.dat").existsAsFile());

    // Timer 8300 reads the image and removes the file.
    component.timerCallback(8300);
    EXPECT_FALSE(component.isTimerRunning(8300));
    EXPECT_FALSE(waiting.folder.getChildFile(".VarnImg.dat").exists());
    // The request was sent with haveMask at 0, yet the session must hold a mask as wide as the
    // image.
    ASSERT_NE(component.getHostSession().hostMask, nullptr);
    EXPECT_EQ(component.getHostSession().hostMask->width, 2);
    // The host image is the document's photograph.
    SxImageRgbaBytes* source = component.getSourceImage();
    ASSERT_NE(source, nullptr);
    // The first 8 bytes are the top row. Each pixel gains a leading alpha of 255, so 10, 20, 30
    // becomes 255, 10, 20, 30.
    EXPECT_EQ(Bytes(source->data, source->data + 8), Bytes({ 255, 10, 20, 30, 255, 40, 50, 60 }));
    ASSERT_NE(component.hostImageMask, nullptr);
    EXPECT_EQ(component.hostImageMask->width, 2);

    // The result goes back in the host's layout; quitting asks first.
    SxImageRgbaBytes* result = new SxImageRgbaBytes(2, 2);
    result->fill(SxImageRgbaBytes::packPixel(255, 1, 2, 3));
    ASSERT_TRUE(component.writeHostResult(result));
    // Gives up the test's own reference; the checks below read the session's resultPixels, not
    // this image.
    result->release();
    const auto* pixels = static_cast<const uint8_t*>(component.getHostSession().resultPixels.getData());
    // Alpha is dropped on the way back: four pixels of 255, 1, 2, 3 become 12 bytes of 1, 2, 3.
    EXPECT_EQ(Bytes(pixels, pixels + 12), Bytes({ 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3 }));
    // A result of another size is refused.
    SxImageRgbaBytes* other = new SxImageRgbaBytes(3, 2);
    EXPECT_FALSE(component.writeHostResult(other));
    other->release();
    EXPECT_FALSE(component.GenericAppComponent::prepareToQuit());
    EXPECT_NE(component.getHostController().pluginQuitAlert.getComponent(), nullptr);
    // Nobody answers the question in this test, so the alert is removed by hand.
    delete component.getHostController().pluginQuitAlert.getComponent();
}

TEST(MainComponentHost, TheSettingsBlockCarriesTheEffectLayersParametersAndStyleName)
{
    FreshHome home("host-settings");
    RecordingComponent component;
    component.startUp();
    component.openTestPhotograph();
    component.selectCategoryByName("Grimewell", 0, true);
    component.selectEffect(0, true);
    Layer* effect = component.getLayerManager()->getFirstEffectLayer();
    ASSERT_NE(effect, nullptr);

    const juce::File file = home.home.getChildFile("settings");
    {
        ExchangeFile out(file.getFullPathName().toStdString(), "wb");
        ASSERT_TRUE(component.writeExchangeActionData(out));
    }
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    ASSERT_GT(bytes.getSize(), 4u);
    const juce::String text = juce::String::fromUTF8(static_cast<const char*>(bytes.getData()) + 4);
    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    SxPropertySet settings;
    settings.fromXml(*xml);
    EXPECT_EQ(settings.getValue("EffectName"), effect->getStyleName());
    SxPropertySet saved;
    effect->saveParameters(saved, nullptr);
    for (const auto& key : saved.getAllProperties().getAllKeys())
        EXPECT_EQ(settings.getValue(key), saved.getValue(key)) << key;
}

TEST(MainComponentHost, PhotosHandsOverTheImageAndItsSideFile)
{
    FreshHome home("host-photos");
    const juce::File container = home.home.getChildFile("Containers/PhotosPlugin/Data");
    container.createDirectory();
    const juce::File image = container.getChildFile("edit.jpg");
    const juce::File side = container.getChildFile("settings.photosData");
    image.replaceWithText("jpeg");
    side.replaceWithText("side");

    RecordingComponent photoFirst;
    photoFirst.startUp();
    photoFirst.GenericAppComponent::applyToPhotos({ image.getFullPathName(), side.getFullPathName() });
    EXPECT_EQ(photoFirst.hostCode, HostSession::hostPhotos);
    ASSERT_NE(photoFirst.getHostController().photosApplyButton, nullptr);
    EXPECT_EQ(photoFirst.getHostController().photosApplyButton->getName(), "savePhotoButton");
    EXPECT_EQ(photoFirst.getHostController().photosApplyButton->getTooltip(), "Apply your image back to Photos.");
    EXPECT_EQ(photoFirst.openedImages, juce::StringArray(image.getFullPathName()));
    EXPECT_EQ(photoFirst.getHostController().photosSideFile, side);

    RecordingComponent sideFirst;
    sideFirst.startUp();
    sideFirst.GenericAppComponent::applyToPhotos({ side.getFullPathName(), image.getFullPathName() });
    EXPECT_EQ(sideFirst.hostCode, HostSession::hostPhotos);
    EXPECT_TRUE(sideFirst.openedImages.isEmpty());

    // Files from elsewhere start no session.
    RecordingComponent elsewhere;
    elsewhere.startUp();
    elsewhere.GenericAppComponent::applyToPhotos({ image.getFullPathName().replace("PhotosPlugin", "Other") });
    EXPECT_EQ(elsewhere.hostCode, HostSession::hostNone);
    EXPECT_EQ(elsewhere.getHostController().photosApplyButton, nullptr);
}
