// Saving the result through the save panel, the write-back for Lightroom and
// Photos, and printing through lp.
#include "AppAlertTestSupport.h"
#include "PipelineTestSupport.h"

#include "app/ImageWriteQueue.h"
#include "app/SxSavePanel.h"
#include "core/ImageCodec.h"
#include "core/PresetFile.h"
#include "core/SxPendingWrites.h"

#include <gtest/gtest.h>
#include <libexif/exif-data.h>
#include <tiffio.h>

#include <cstdlib>
#include <cstring>

using apptest::FreshHome;
using pipelinetest::PipelineComponent;

namespace
{
// Counts quit requests and does not call the base version, so a test can check that a save asked
// to end the program while the test process carries on.
class SavingComponent : public PipelineComponent
{
public:
    void requestQuit() override { ++quitRequests; }
    int quitRequests = 0;
};

// An EXIF block naming the camera, with the capture time in its EXIF directory.
juce::MemoryBlock cameraExif()
{
    // The new block starts with one reference, held here until exif_data_unref drops it and with
    // it the entries added below.
    ExifData* data = exif_data_new();
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    const auto ascii = [data](ExifIfd ifd, ExifTag tag, const char* text) {
        ExifEntry* entry = exif_entry_new();
        entry->tag = tag;
        entry->format = EXIF_FORMAT_ASCII;
        // An EXIF ASCII value counts its terminating NUL, so "Varn Camera" with 11 characters
        // gives 12 components, and at one byte each also a size of 12.
        entry->components = std::strlen(text) + 1;
        entry->size = (unsigned int) entry->components;
        // The entry takes over this buffer and libexif's default allocator releases it with free,
        // so it has to come from malloc and not from new or a string literal.
        entry->data = static_cast<unsigned char*>(std::malloc(entry->size));
        std::memcpy(entry->data, text, entry->size);
        exif_content_add_entry(data->ifd[ifd], entry);
        // The directory took its own reference when the entry was added. Dropping ours leaves it
        // as the sole owner, and the entry goes away with the data.
        exif_entry_unref(entry);
    };
    ascii(EXIF_IFD_0, EXIF_TAG_MAKE, "Varn Camera");
    ascii(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, "2022:01:02 03:04:05");
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &bytes, &size);
    exif_data_unref(data);
    // libexif writes the "Exif\0\0" header first; the codec layer takes the TIFF structure.
    juce::MemoryBlock block(bytes + 6, size - 6);
    // The block has copied the bytes by now, and the buffer that exif_data_save_data allocated
    // belongs to the caller.
    std::free(bytes);
    return block;
}

bool exifNamesTheCamera(const juce::MemoryBlock& exif)
{
    // Undoes the stripping in cameraExif: libexif expects the six header bytes before the TIFF
    // structure. The length is given explicitly because the literal contains NULs, at which a
    // plain string would end.
    juce::MemoryBlock withHeader("Exif\0\0", 6);
    withHeader.append(exif.getData(), exif.getSize());
    ExifData* data = exif_data_new_from_data(static_cast<const unsigned char*>(withHeader.getData()),
                                             (unsigned int) withHeader.getSize());
    bool found = false;
    // The entry is borrowed from the parsed data, so its value is copied out before
    // exif_data_unref.
    if (ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_MAKE))
    {
        char value[64] = {};
        exif_entry_get_value(e, value, sizeof(value));
        found = juce::String(value) == "Varn Camera";
    }
    exif_data_unref(data);
    return found;
}

// A 64 x 48 PNG at 240 dpi with EXIF, transparent in its left half.
juce::File writeSourcePhoto(const juce::File& folder, const juce::String& name)
{
    SxRef<SxImageRgbaBytes> photo(pipelinetest::gradientPhotograph(64, 48));
    // Columns 0 to 31 become zero in all four channels, alpha included. The tests later probe (5,
    // 5) in this clear half and (50, 20) in the untouched half.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x)
            photo->setPixel(0, x, y);
    ImageCodec::WriteOptions options;
    // The content is PNG whatever extension the name has, so a caller passing "edit.jpg" gets PNG
    // bytes under that name.
    options.format = ImageCodec::Format::png;
    options.metadata.dpiX = options.metadata.dpiY = 240.0;
    options.metadata.exif = cameraExif();
    const auto file = folder.getChildFile(name);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a file.
    EXPECT_TRUE(ImageCodec::writeFile(*photo, file, options));
    return file;
}

// Finds the popup by type among the direct children of the accessory view; a combo box nested
// deeper would be missed and give null.
juce::ComboBox* formatPopup(SxSavePanel& panel)
{
    for (auto* child : panel.getAccessoryView()->getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*>(child))
            return box;
    return nullptr;
}

// Reads the compression tag of the file's first directory. A file that cannot be opened gives -1,
// which no 16-bit tag value can equal, so the comparison in the test fails.
int tiffCompression(const juce::File& file)
{
    TIFF* tiff = TIFFOpen(file.getFullPathName().toRawUTF8(), "r");
    if (tiff == nullptr)
        return -1;
    // TIFFGetField takes variable arguments and writes 16 bits for this tag, so the type must
    // match exactly; the compiler would not catch another one.
    uint16_t compression = 0;
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFClose(tiff);
    return compression;
}

// Stand-in for lp first on PATH: records its arguments, one per line, and
// exits with the given status.
class FakeLp
{
public:
    explicit FakeLp(const juce::File& folder, int status) : bin(folder.getChildFile("bin")), record(folder.getChildFile("lp.args"))
    {
        const auto script = bin.getChildFile("lp");
        // Also creates the missing "bin" folder above the script.
        script.create();
        // The redirection truncates the record, so it holds the arguments of the latest call only.
        // The last argument of replaceWithText asks for plain newlines; JUCE's default of CR LF
        // would spoil the interpreter line.
        script.replaceWithText("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record.getFullPathName()
                                   + "\"\nexit " + juce::String(status) + "\n",
                               false, false, "\n");
        script.setExecutePermission(true);
        // Copied into a string before setenv, which may invalidate the pointer that getenv
        // returned.
        oldPath = std::getenv("PATH");
        // The old entries stay behind the new one, so the shell script and other commands are
        // still found. The change affects the whole process until the destructor restores it, so
        // this object must outlive the print job.
        setenv("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }
    ~FakeLp() { setenv("PATH", oldPath.toRawUTF8(), 1); }

    juce::StringArray arguments() const
    {
        // If lp was not run there is no record and the list stays empty. Dropping empty lines
        // removes the one after the final newline, so the last element is the last real argument;
        // an empty argument would be lost as well.
        juce::StringArray lines;
        record.readLines(lines);
        lines.removeEmptyStrings();
        return lines;
    }

    juce::File bin, record;
    juce::String oldPath;
};
}

TEST(SaveImage, SavedFilesKeepDensityExifAndTransparencyAndJpegIsOverWhite)
{
    FreshHome home("save-image");
    const auto folder = home.home.getChildFile("photos");
    folder.createDirectory();
    SavingComponent component;
    component.openImageFile(writeSourcePhoto(folder, "A.PNG"), false);
    ASSERT_TRUE(component.deliverCompletion());
    ASSERT_FLOAT_EQ(component.horizontalResolution, 240.0f);

    struct Case
    {
        // Index of the entry in the panel's format popup, not an ImageCodec::Format value.
        int format;
        const char* name;
        // True where the format has no alpha, so the clear half must come out as solid white.
        bool opaque;
    };
    for (const Case c : { Case { 0, "out.jpg", true }, Case { 2, "out.png", false }, Case { 3, "out.tiff", false } })
    {
        component.saveOrApplyImage();
        auto* panel = apptest::findChildOfType<SxSavePanel>(component);
        ASSERT_NE(panel, nullptr) << c.name;
        // The panel starts beside the photograph, named after it, in its format.
        EXPECT_EQ(panel->getDirectory(), folder);
        auto* popup = formatPopup(*panel);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getSelectedItemIndex(), 2);
        EXPECT_EQ(panel->getNameFieldStringValue(), "A.png");
        // Synchronous, so the panel has handled the format change before the name is set below.
        popup->setSelectedItemIndex(c.format, juce::sendNotificationSync);
        panel->setNameFieldStringValue(juce::String(c.name).upToLastOccurrenceOf(".", false, false) + "."
                                       + juce::String(c.name).fromLastOccurrenceOf(".", false, false));
        panel->confirmSave();
        // The file is written in the background; reading it back before the queue is empty could
        // find it missing or incomplete.
        SxPendingWrites::waitForAll();
        // The panel goes away only once messages are dispatched. Without this the next pass could
        // find the old panel in place of its own.
        testsupport::runUntil([&] { return apptest::findChildOfType<SxSavePanel>(component) == nullptr; });

        ImageCodec::Metadata metadata;
        std::unique_ptr<SxImageRgbaBytes> saved(ImageCodec::readFile(folder.getChildFile(c.name), &metadata));
        ASSERT_NE(saved, nullptr) << c.name;
        EXPECT_EQ(saved->width, 64) << c.name;
        EXPECT_DOUBLE_EQ(metadata.dpiX, 240.0) << c.name;
        EXPECT_DOUBLE_EQ(metadata.dpiY, 240.0) << c.name;
        EXPECT_TRUE(exifNamesTheCamera(metadata.exif)) << c.name;
        const uint32_t clear = saved->getPixel(5, 5);
        // Alpha is the low byte. For JPEG the whole pixel must be 0xFFFFFFFF; for PNG and TIFF
        // only alpha is compared, with 0, and the colour under it is left open.
        EXPECT_EQ(c.opaque ? clear : clear & 0xFFu, c.opaque ? 0xFFFFFFFFu : 0u) << c.name;
        EXPECT_EQ(saved->getPixel(50, 20) & 0xFFu, 0xFFu) << c.name;
        EXPECT_EQ(component.getMainSettingsFile()->getValue("LastDirectoryForSave"), folder.getFullPathName());
    }
    EXPECT_EQ(tiffCompression(folder.getChildFile("out.tiff")), COMPRESSION_LZW);

    // A folder that cannot be written keeps the old file; the background writer says so.
    if (testsupport::hasDisplay())
    {
        const auto old = folder.getChildFile("out.jpg");
        const auto before = old.getLastModificationTime();
        component.saveOrApplyImage();
        auto* readOnly = apptest::findChildOfType<SxSavePanel>(component);
        ASSERT_NE(readOnly, nullptr);
        readOnly->setNameFieldStringValue("new.jpg");
        // The wait belongs inside the callback: the write has to be attempted while the folder is
        // still read-only, not after its permissions return.
        testsupport::withReadOnlyFolder(folder, [&] {
            readOnly->confirmSave();
            SxPendingWrites::waitForAll();
        });
        EXPECT_FALSE(folder.getChildFile("new.jpg").exists());
        EXPECT_EQ(old.getLastModificationTime(), before);
        auto* box = apptest::waitForAlert("Image Not Saved");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->getDescription().contains("new.jpg"));
        apptest::answerAlert(box, 0);
        testsupport::runUntil([&] { return apptest::findChildOfType<SxSavePanel>(component) == nullptr; });
    }

    // A cancelled panel writes nothing and keeps the remembered folder.
    component.getMainSettingsFile()->setValue("LastDirectoryForSave", "/elsewhere");
    // The remembered folder was just replaced by a path that no save here uses, so finding it
    // unchanged afterwards shows that cancelling did not store the panel's directory.
    component.saveOrApplyImage();
    auto* panel = apptest::findChildOfType<SxSavePanel>(component);
    ASSERT_NE(panel, nullptr);
    panel->finish(0);
    EXPECT_EQ(component.getMainSettingsFile()->getValue("LastDirectoryForSave"), "/elsewhere");
    testsupport::runUntil([&] { return apptest::findChildOfType<SxSavePanel>(component) == nullptr; });
}

TEST(SaveImage, WriteBackChoosesTheFormatByTheExtension)
{
    FreshHome home("save-write-back");
    const auto folder = home.home.getChildFile("lightroom");
    folder.createDirectory();
    struct Case
    {
        const char* name;
        ImageCodec::Format format;
    };
    // Each target starts as a copy of the same PNG, so a different format afterwards can only come
    // from the save. "b.JPG" covers upper case, and "e.psd" an extension that falls back to TIFF.
    for (const Case c : { Case { "a.tif", ImageCodec::Format::tiff }, Case { "b.JPG", ImageCodec::Format::jpeg },
                          Case { "c.jpeg", ImageCodec::Format::jpeg }, Case { "d.png", ImageCodec::Format::png },
                          Case { "e.psd", ImageCodec::Format::tiff } })
    {
        SavingComponent component;
        const auto source = writeSourcePhoto(folder, "source.png");
        const auto target = folder.getChildFile(c.name);
        ASSERT_TRUE(source.copyFileTo(target));
        component.openImageFile(target, false);
        ASSERT_TRUE(component.deliverCompletion());
        // Set after opening and before saving: with this code saveOrApplyImage overwrites the
        // opened file and requests one quit. The bytes are read right after it returns, with no
        // wait for pending writes.
        component.hostCode = 4;
        component.saveOrApplyImage();
        EXPECT_EQ(component.quitRequests, 1) << c.name;

        juce::MemoryBlock bytes;
        ASSERT_TRUE(target.loadFileAsData(bytes));
        EXPECT_EQ(ImageCodec::detectFormat(bytes.getData(), bytes.getSize()), c.format) << c.name;
        ImageCodec::Metadata metadata;
        std::unique_ptr<SxImageRgbaBytes> written(ImageCodec::decode(bytes.getData(), bytes.getSize(), &metadata));
        ASSERT_NE(written, nullptr) << c.name;
        EXPECT_DOUBLE_EQ(metadata.dpiX, 240.0) << c.name;
        if (c.format == ImageCodec::Format::jpeg)
        {
            // The probe lies well inside the clear half, away from the edge at column 32 where
            // JPEG compression could tint the white.
            EXPECT_EQ(written->getPixel(5, 5), 0xFFFFFFFFu) << c.name;
        }
        component.hostCode = 0;
    }
}

TEST(SaveImage, PhotosSessionWritesTheSideFile)
{
    FreshHome home("save-photos");
    const auto folder = home.home.getChildFile("PhotosPlugin");
    folder.createDirectory();
    SavingComponent component;
    const auto target = writeSourcePhoto(folder, "edit.jpg");
    component.openImageFile(target, false);
    ASSERT_TRUE(component.deliverCompletion());
    component.styleA->level = 33;
    component.hostCode = 8;
    // The "session" folder is not created by this test, so reading the side file back also
    // requires the save to create its parent.
    component.getHostController().photosSideFile = folder.getChildFile("session").getChildFile("edit.photosData");
    component.saveOrApplyImage();
    EXPECT_EQ(component.quitRequests, 1);

    const auto contents = PresetFile::readFile(component.getHostController().photosSideFile);
    EXPECT_EQ(contents.form, PresetFile::Form::ver2);
    // The value set on the style above has to arrive in the side file as a setting, so the edit
    // can be resumed from it.
    EXPECT_EQ(contents.settings.getIntValue("level"), 33);
    component.hostCode = 0;
}

namespace
{
// A photograph of that name printed through a fake lp that exits with the status.
struct PrintFixture
{
    // Runs the whole print job, so a test can look at the outcome at once. The wait at the end
    // ensures lp has written its record before arguments() reads it.
    PrintFixture(const juce::String& name, int status, const juce::String& photoName)
        : home(name), folder(home.home.getChildFile("photos")), lp(home.home, status)
    {
        folder.createDirectory();
        component.openImageFile(writeSourcePhoto(folder, photoName), false);
        EXPECT_TRUE(component.deliverCompletion());
        component.printImage();
        SxPendingWrites::waitForAll();
    }

    // Declaration order matters: the folder and the fake lp are built from home, and the
    // component, declared last, is destroyed first, while PATH still leads to the fake.
    FreshHome home;
    juce::File folder;
    FakeLp lp;
    SavingComponent component;
};
}

// The photograph's name holds shell syntax. It must reach lp as one unchanged argument; if a shell
// expanded it, a file called "gotcha" would appear, which is checked for in both likely folders.
TEST(SaveImage, PrintingHandsTheResultToLp)
{
    PrintFixture f("print", 0, "a;b $(touch gotcha).png");
    const auto arguments = f.lp.arguments();
    ASSERT_GE(arguments.size(), 3);
    EXPECT_EQ(arguments[0], "-t");
    EXPECT_EQ(arguments[1], "a;b $(touch gotcha).png");
    // The photograph is 64 x 48, wider than high, so orientation 4 (landscape) is expected; the
    // swapped 48 x 64 at the end gives 3.
    for (const char* option : { "fit-to-page", "page-left=0", "page-right=0", "page-top=0", "page-bottom=0",
                                "orientation-requested=4", "position=center" })
        EXPECT_TRUE(arguments.contains(option)) << option;
    EXPECT_TRUE(arguments[arguments.size() - 1].endsWith(".png"));
    // The image handed over is a temporary file, already deleted once the pending writes are done.
    EXPECT_FALSE(juce::File(arguments[arguments.size() - 1]).exists());
    EXPECT_FALSE(f.folder.getChildFile("gotcha").exists());
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory().getChildFile("gotcha").exists());

    // A portrait image prints in portrait.
    EXPECT_TRUE(ImageWriteQueue::printOptions(48, 64, "x").contains("orientation-requested=3"));
}

TEST(SaveImage, WithoutAPrinterAnAlertTells)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "message boxes need an X display";
    PrintFixture f("print-none", 1, "p.png");
    // Recorded arguments prove that lp was found and run, so the alert answers its exit status 1
    // and not a failure to start it.
    EXPECT_FALSE(f.lp.arguments().isEmpty());
    auto* box = apptest::waitForAlert("No Printer");
    ASSERT_NE(box, nullptr);
    apptest::answerAlert(box, 0);
}
