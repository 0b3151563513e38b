/*
 * Opens photographs through the routes a user has (a path, the photo panel, a file drop) and
 * checks the state the component is left in. An opened file becomes the source image, from which a
 * working image scaled to the application's box is made, and an unedited copy, the settings and a
 * first undo snapshot are written beside it. Tests that open a picture render asynchronously, so
 * what must be seen during the first render is checked before deliverCompletion runs the message
 * loop. The last test covers the host profile conversions, where the reference counts of the
 * images matter as much as their colours.
 */
#include "PipelineTestSupport.h"

#include "core/ImageCodec.h"
#include "core/PhotoOpenPanel.h"
#include "core/SwapFiles.h"
#include "core/SxAppServices.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>

using apptest::FreshHome;
using pipelinetest::PipelineComponent;
using pipelinetest::gradientPhotograph;
using pipelinetest::redOf;

namespace
{
// Answers the photo panel with a fixed file (or a cancel) and counts its uses.
struct FixedPanel : PhotoOpenPanel
{
    // The object is the installed panel for exactly its own lifetime, so a test picks the answer
    // by scope. Two of them must not overlap, because the destructor of either one clears the
    // shared instance.
    explicit FixedPanel(juce::File f) : file(std::move(f)) { PhotoOpenPanel::setInstance(this); }
    ~FixedPanel() override { PhotoOpenPanel::setInstance(nullptr); }
    juce::File browseForFile(const juce::File&, const juce::String& patterns) override
    {
        ++uses;
        // Kept so that the file types offered can be checked after the call has returned.
        lastPatterns = patterns;
        return file;
    }
    juce::File file;
    juce::String lastPatterns;
    int uses = 0;
};

// A failed write marks the test as failed but still returns the path, so later checks may fail as
// a consequence.
juce::File writePng(const juce::File& folder, const juce::String& name, const SxImageRgbaBytes& image)
{
    const auto file = folder.getChildFile(name);
    ImageCodec::WriteOptions options;
    options.format = ImageCodec::Format::png;
    EXPECT_TRUE(ImageCodec::writeFile(image, file, options));
    return file;
}
}

TEST(OpenImage, WorkingImageSizes)
{
    struct Case { int w; int h; int workingW; int workingH; };
    // The longer side spans the box from first to last pixel, so 1424 becomes 1425 pixels; the
    // shorter side is scaled by the corner distances, truncated, and gets one pixel added. For
    // 6000 x 4000 that is 1424 x 3999 / 5999 = 949, so 950. A picture one pixel wide or high keeps
    // its size, as one of its corner distances is 0.
    const Case cases[] = {
        { 4000, 3000, 1425, 1068 }, // t = 1424 x 2999 / 3999 = 1067
        { 3000, 4000, 1068, 1425 }, { 6000, 4000, 1425, 950 }, { 2000, 2000, 1425, 1425 },
        { 800, 600, 1425, 1068 },   // enlarged
        { 1, 50, 1, 50 },           { 50, 1, 50, 1 },
    };
    const std::array<float, 4> applicationBox { 0, 0, 1424, 1424 };
    for (const auto& c : cases)
    {
        const auto size = GenericAppComponent::workingImageSizeFor(c.w, c.h, applicationBox);
        EXPECT_EQ(size.x, c.workingW) << c.w << " x " << c.h;
        EXPECT_EQ(size.y, c.workingH) << c.w << " x " << c.h;
    }
    // The base component's box.
    const auto base = GenericAppComponent::workingImageSizeFor(4000, 3000, { 0, 0, 1300, 1300 });
    // 1300 x 2999 / 3999 truncates to 974, so the height is 975, and the width is 1300 + 1.
    EXPECT_EQ(base, juce::Point<int>(1301, 975));

    // The working image of a set-up maps the source's corners onto its own,
    // bilinearly: a horizontal ramp stays a ramp.
    FreshHome home("working-image");
    PipelineComponent component;
    // Not released here: openAndRender hands the pointer to the component's sourceImage.
    auto* ramp = new SxImageRgbaBytes(4000, 3000);
    for (int y = 0; y < 3000; ++y)
        for (int x = 0; x < 4000; ++x)
            ramp->setPixel(SxImageRgbaBytes::packPixel(255, (uint32_t) (x * 255 / 3999), 0, 0), x, y);
    ASSERT_TRUE(component.openAndRender(ramp));
    auto* working = component.getWorkingImage();
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(working->width, 1425);
    EXPECT_EQ(working->height, 1068);
    // The source values are truncated to whole numbers, hence a tolerance of about one step. At x
    // = 712 the exact ramp gives 127.5, while the source pixels around 1999.5 both hold 127.
    for (int x : { 0, 356, 712, 1068, 1424 })
        EXPECT_NEAR(redOf(working->getPixel(x, 500)), x * 255.0 / 1424.0, 1.01) << x;
    // A pointer comparison: the static layer has to share the working image, not hold an equal
    // copy.
    EXPECT_EQ(component.getStaticImageLayer()->image, working);
}

TEST(OpenImage, OpeningAFileKeepsItsPixelsAndStartsAFreshDocument)
{
    FreshHome home("open-file");
    PipelineComponent component;
    auto* settings = component.getMainSettingsFile();
    // Values left by an earlier document, chosen to differ from those expected below, so that a
    // setting which opening fails to reset shows up.
    settings->setValue("freshProject", false);
    settings->setValue("freshProjectUndoCount", 5);
    settings->setValue("NeedsToLoadImagePath", "/somewhere/else.vnp");

    SxRef<SxImageRgbaBytes> photo(gradientPhotograph(300, 200));
    // PNG is lossless, which is what allows the byte for byte comparison with the photograph
    // further down.
    const auto file = writePng(home.home, "photo.png", *photo);
    component.openImageFile(file, false);

    ASSERT_NE(component.getSourceImage(), nullptr);
    EXPECT_EQ(component.getSourceImage()->width, 300);
    EXPECT_EQ(component.getWorkingImage()->width, 1425); // enlarged into the box
    EXPECT_EQ(component.getWorkingImage()->height, 948); // 1424 x 199 / 299 = 947
    EXPECT_EQ(component.horizontalResolution, 72.0f);
    EXPECT_EQ(component.verticalResolution, 72.0f);
    EXPECT_EQ(component.imagePath, file.getFullPathName());

    // The unedited copy holds the decoded pixels.
    SxImageRgbaBytes copy;
    ASSERT_TRUE(swapImageFromDisk(copy, "origBeforeEdit.tmp", false));
    // The sizes are asserted first because memcmp reads copy.byteCount() bytes from the other
    // images too.
    ASSERT_EQ(copy.width, 300);
    ASSERT_EQ(copy.height, 200);
    EXPECT_EQ(std::memcmp(copy.data, component.getSourceImage()->data, copy.byteCount()), 0);
    // Equality with the photograph as well as with the source image shows that neither decoding
    // nor the swap file altered a pixel.
    EXPECT_EQ(std::memcmp(copy.data, photo->data, copy.byteCount()), 0);

    // Settings of a new document; the first snapshot counts one change.
    EXPECT_EQ(settings->getValue("ImagePath"), file.getFullPathName());
    EXPECT_TRUE(settings->getBoolValue("freshProject", false));
    // The fallback of -1 tells a missing entry from a stored count; the stale 5 has to be replaced
    // by 1.
    EXPECT_EQ(settings->getIntValue("freshProjectUndoCount", -1), 1);
    EXPECT_EQ(settings->getValue("NeedsToLoadImagePath", "x"), "");
    EXPECT_EQ(component.getProjects().getUndoStore().getPosition(), 0);
    // Style A is expected because PipelineComponent inserts it in front of the first category and
    // makes that category current.
    EXPECT_EQ(component.getProjects().getUndoStore().getSnapshot(0).getValue("currentEffectName", ""), "Style A");

    // The document shows the photograph fitted, the first render runs.
    auto* document = component.getDocumentView();
    EXPECT_NE(document->displayedImage, nullptr);
    EXPECT_EQ(document->placeholder, nullptr);
    // Has to come before deliverCompletion, which returns once there is no current preview render.
    EXPECT_NE(component.getCurrentPreviewRender(), nullptr);
    EXPECT_TRUE(component.deliverCompletion());
    EXPECT_TRUE(component.controlsEnabledOnce);
    for (int timer : { 8400, 3005 })
        EXPECT_TRUE(component.isTimerRunning(timer)) << timer;
    // Timer 8200 depends on the second argument: it is idle after opening with false and runs
    // after opening the same file with true.
    EXPECT_FALSE(component.isTimerRunning(8200));
    component.openImageFile(file, true);
    EXPECT_TRUE(component.isTimerRunning(8200));
    component.deliverCompletion();
}

TEST(OpenImage, AnUnreadableFileChangesNothing)
{
    FreshHome home("open-unreadable");
    PipelineComponent component;
    SxRef<SxImageRgbaBytes> photo(gradientPhotograph(40, 30));
    const auto good = writePng(home.home, "good.png", *photo);
    component.openImageFile(good, false);
    ASSERT_TRUE(component.deliverCompletion());
    // Bare pointers, kept to show by identity that the failed opening replaces neither image.
    auto* source = component.getSourceImage();
    auto* working = component.getWorkingImage();

    const auto broken = home.home.getChildFile("broken.jpg");
    // The file exists and has a picture's extension, so it is its contents that cannot be decoded.
    broken.replaceWithText("not a picture");
    component.openImageFile(broken, false);
    EXPECT_EQ(component.getSourceImage(), source);
    EXPECT_EQ(component.getWorkingImage(), working);
    EXPECT_EQ(component.imagePath, good.getFullPathName());
    EXPECT_EQ(component.getMainSettingsFile()->getValue("ImagePath"), good.getFullPathName());
    bool alerted = false;
    // Looks at direct children only; an alert nested deeper would not be found.
    for (auto* child : component.getChildren())
        alerted = alerted || child->getName() == "unreadablePhotoAlert";
    EXPECT_TRUE(alerted);
}

TEST(OpenImage, ThePanelRemembersOnlyAFileItOpened)
{
    FreshHome home("open-panel");
    PipelineComponent component;
    SxRef<SxImageRgbaBytes> photo(gradientPhotograph(40, 30));
    const auto file = writePng(home.home, "panel.png", *photo);
    auto* settings = component.getMainSettingsFile();

    {
        FixedPanel panel(file);
        component.chooseImageToOpen();
        EXPECT_EQ(panel.uses, 1);
        // juce::String::contains respects case, so each pattern must appear in the spelling given
        // here.
        for (const char* type : { "*.NEF", "*.cr2", "*.jpeg", "*.JPG", "*.png", "*.TIFF", "*.tif", "*.psd" })
            EXPECT_TRUE(panel.lastPatterns.contains(type)) << type;
    }
    EXPECT_EQ(component.imagePath, file.getFullPathName());
    EXPECT_EQ(settings->getValue("ImagePath"), file.getFullPathName());
    EXPECT_TRUE(SxAppServices::get().getSettings().getValue("LastDirectory").isNotEmpty());
    component.deliverCompletion();

    {
        // An empty file stands for a cancelled panel. The braces matter: with parentheses the line
        // would declare a function.
        FixedPanel cancelled { juce::File() };
        component.chooseImageToOpen();
    }
    EXPECT_EQ(settings->getValue("ImagePath"), file.getFullPathName());
    EXPECT_EQ(component.imagePath, file.getFullPathName());
}

TEST(OpenImage, DropsOpenTheFirstAcceptedFile)
{
    FreshHome home("open-drop");
    struct DropComponent : PipelineComponent
    {
        // Records the call instead of opening anything, so the paths in this test need not exist.
        void openImageFile(const juce::File& file, bool fitLater) override
        {
            opened.add(file.getFullPathName());
            fitsLater = fitLater;
        }
        juce::StringArray opened;
        // Starts as true so that the false expected after the drop can only come from the call.
        bool fitsLater = true;
    } component;

    struct Case { const char* path; bool accepted; };
    // Upper and lower case are both accepted, and "photojpg" shows that the dot before the ending
    // is not required.
    const Case cases[] = {
        { "/p/a.jpeg", true }, { "/p/a.JPG", true },  { "/p/raw.nef", true }, { "/p/raw.CR2", true },
        { "/p/b.gif", false }, { "/p/c.bmp", true },  { "/p/x.vnp", true },   { "/p/photojpg", true },
        { "/p/d.psd", true },  { "/p/e.tif", true },  { "/p/notes.txt", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(component.isInterestedInFileDrag({ c.path }), c.accepted) << c.path;
    // One accepted file is enough, even behind a rejected one.
    EXPECT_TRUE(component.isInterestedInFileDrag({ "/p/b.gif", "/p/a.png" }));

    component.filesDropped({ "/p/one.jpg", "/p/two.jpg", "/p/three.jpg" }, 10, 10);
    EXPECT_EQ(component.opened, juce::StringArray { "/p/one.jpg" });
    EXPECT_FALSE(component.fitsLater);

    // This code makes the component a plug-in session, which turns down a file it would otherwise
    // accept.
    component.hostCode = 2;
    EXPECT_FALSE(component.isInterestedInFileDrag({ "/p/a.jpeg" }));
    EXPECT_TRUE(component.isPluginSession());
}

TEST(OpenImage, HostProfileConversionsKeepAlpha)
{
    FreshHome home("open-profiles");
    PipelineComponent component;

    // A linear-light RGB profile with the sRGB primaries: its mid grey is
    // brighter in sRGB, by the sRGB transfer curve.
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    // One curve serves all three channels, so it is freed only once.
    cmsToneCurve* curves[3] = { linear, linear, linear };
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    // Without a buffer the call only reports the size needed; the second call writes the profile.
    cmsSaveProfileToMem(profile, nullptr, &size);
    component.hostProfile.setSize(size);
    cmsSaveProfileToMem(profile, component.hostProfile.getData(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(linear);

    auto* image = new SxImageRgbaBytes(4, 4);
    image->fill(SxImageRgbaBytes::packPixel(77, 128, 128, 128));
    SxImageRgbaBytes* converted = image;
    // The conversion releases the image it replaces, so this extra reference keeps the original
    // alive for the checks below.
    image->retain();

    // Not a host session: nothing happens.
    component.convertHostProfileToWorking(converted);
    EXPECT_EQ(converted, image);

    component.hostCode = 2;
    component.convertHostProfileToWorking(converted);
    ASSERT_NE(converted, image);
    EXPECT_EQ(image->getReferenceCount(), 1); // the unconverted image was released
    const uint32_t p = converted->getPixel(2, 2);
    // The sRGB curve for linear 128: 128 / 255 = 0.502 encodes to about 0.737, which is 187.8 of
    // 255.
    const double expected = 255.0 * (1.055 * std::pow(128.0 / 255.0, 1.0 / 2.4) - 0.055);
    EXPECT_NEAR(redOf(p), expected, 2.5);
    // Alpha sits in the lowest byte and must pass through the colour conversion unchanged.
    EXPECT_EQ((int) (p & 0xff), 77);

    // And back again.
    SxImageRgbaBytes* back = converted;
    component.convertWorkingToHostProfile(back);
    EXPECT_NEAR(redOf(back->getPixel(1, 1)), 128, 2);
    EXPECT_EQ((int) (back->getPixel(1, 1) & 0xff), 77);

    // A profile that makes no transform leaves the image as it was.
    component.hostProfile.replaceAll("nonsense", 8);
    SxImageRgbaBytes* unchanged = back;
    component.convertHostProfileToWorking(unchanged);
    // The same pointer comes back with no reference taken or dropped, so the single release of
    // back below balances.
    EXPECT_EQ(unchanged, back);
    back->release();
    image->release();
}
