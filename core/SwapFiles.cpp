/*
 * Parks an image's pixels in a file of the application data folder and reads them back. Reading,
 * writing and deleting each resolve the name through swapFileForName, where a default-constructed
 * juce::File means the name was refused, and test for that before touching the disk. Reader and
 * writer share one layout, so they must change together.
 */
#include "core/SwapFiles.h"

#include "core/ImageStreams.h"
#include "core/SafeFileWrite.h"
#include "core/SxAppServices.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPixelMemory.h"

#include <new>

juce::File swapFileForName(const juce::String& fileName)
{
    // A name is one file in the application's folder, never a path.
    if (fileName.isEmpty() || fileName.containsAnyOf("/\\") || fileName == "." || fileName == "..")
        return {};
    return SxAppServices::get().getApplicationDataFolder().getChildFile(fileName);
}

bool swapImageToDisk(const SxImageRgbaBytes& image, const juce::String& fileName)
{
    const juce::File file = swapFileForName(fileName);
    if (file == juce::File())
        return false;
    // Removed before the checks below, so a refused image cannot leave an older file to be read
    // back as its pixels.
    file.deleteFile();

    if (! ImageStreams::fitsSixteenBits(image.width, image.height) || (image.data == nullptr && image.byteCount() > 0))
        return false;
    if (! file.getParentDirectory().createDirectory())
        return false;

    // Written beside the final name and moved over it, so a failed write leaves no half file.
    return replaceFileWithWriter(file, [&image](juce::OutputStream& out) {
        return out.writeShort((short) image.width) && out.writeShort((short) image.height)
               && out.write(image.data, image.byteCount());
    });
}

bool swapImageFromDisk(SxImageRgbaBytes& image, const juce::String& fileName, bool deleteAfterReading)
{
    // The old pixels go before the name is even checked, so each false return below leaves null
    // data and zero sides. A wrapped buffer is only dropped.
    if (image.ownsData)
        SxPixelMemory::free(image.data);
    image.data = nullptr;
    image.width = 0;
    image.height = 0;
    image.ownsData = true;
    // With no id and the flag below clear, the destructor has no swap file to delete.
    image.id = juce::String();
    image.deleteSwapFileOnDestroy = false;

    const juce::File file = swapFileForName(fileName);
    if (file == juce::File())
        return false;
    juce::FileInputStream in(file);
    if (! in.openedOk())
        return false;

    // readShort gives 0 at the end of the stream, so an empty file fails here.
    const int width = in.readShort();
    if (width <= 0)
        return false;
    const int height = in.readShort();
    if (height <= 0 || ! ImageStreams::withinPixelLimit(width, height))
        return false;

    // The file must hold every pixel before anything is allocated.
    const size_t bytes = (size_t) width * (size_t) height * 4;
    if (in.getNumBytesRemaining() < (juce::int64) bytes)
        return false;

    uint8_t* pixels = ImageStreams::readPixelBlock(in, bytes);
    if (pixels == nullptr)
        return false;
    image.data = pixels;
    image.width = width;
    image.height = height;

    if (deleteAfterReading)
        file.deleteFile();
    return true;
}

void deleteSwapFile(const juce::String& fileName)
{
    const juce::File file = swapFileForName(fileName);
    if (file != juce::File())
        file.deleteFile();
}

