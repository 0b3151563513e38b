/*
 * Saves a picture as a PNG file on a background thread. run makes the folder, picks a free name
 * and passes the file to writePicture, which encodes opaque pictures as RGB and others with alpha.
 * The outcome is left in savedFile and saved. The picture is held by pointer, so it must outlive
 * the run.
 */
#include "outreach/SaveFileActivityWindow.h"

#include "core/ImageBridges.h"
#include "core/PNGImageFormat.h"
#include "core/SxImageRgbaBytes.h"

namespace
{
// Alpha is byte 0 of each four-byte pixel; the first one below 255 settles the answer.
bool isOpaque(const SxImageRgbaBytes& picture)
{
    for (int y = 0; y < picture.height; ++y)
    {
        const uint8_t* row = picture.rowPointer(y);
        for (int x = 0; x < picture.width; ++x)
            if (row[4 * x] != 255)
                return false;
    }
    return true;
}

// An opaque picture as an RGB framework image (no alpha to premultiply or store).
juce::Image opaqueFrameworkImage(const SxImageRgbaBytes& picture)
{
    // The new image is not cleared, since the loops below write every pixel.
    juce::Image image(juce::Image::RGB, picture.width, picture.height, false);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < picture.height; ++y)
    {
        const uint8_t* source = picture.rowPointer(y);
        auto* target = reinterpret_cast<juce::PixelRGB*>(pixels.getLinePointer(y));
        for (int x = 0; x < picture.width; ++x)
            target[x].setARGB(255, source[4 * x + 1], source[4 * x + 2], source[4 * x + 3]);
    }
    return image;
}
}

SaveFileActivityWindow::SaveFileActivityWindow(SxProShareSendToAppController* owner, const SxImageRgbaBytes* image,
                                               const juce::String& base, const juce::String& application)
    : ThreadedActivityWindow("Saving...", 10000), controller(owner), picture(image), baseName(base),
      applicationPath(application)
{
}

SaveFileActivityWindow::~SaveFileActivityWindow()
{
    // Waits without a time limit, so that run has ended before the members it uses are destroyed.
    stopThread(-1);
}

juce::File SaveFileActivityWindow::freeFileFor(const juce::File& folder, const juce::String& base)
{
    juce::File file = folder.getChildFile(base + ".png");
    // With "Art.png" and "Art(1).png" in the folder this ends at "Art(2).png".
    for (int n = 1; file.exists(); ++n)
        file = folder.getChildFile(base + "(" + juce::String(n) + ")" + ".png");
    return file;
}

bool SaveFileActivityWindow::writePicture(const SxImageRgbaBytes& image, const juce::File& file)
{
    if (image.width <= 0 || image.height <= 0 || image.data == nullptr)
        return false;
    juce::Image frame;
    if (isOpaque(image))
        frame = opaqueFrameworkImage(image);
    else
        wrapAsJuceImage(const_cast<SxImageRgbaBytes&>(image), frame);

    bool written = false;
    {
        // The stream lives in this block so that it is closed before a failed file is deleted.
        juce::FileOutputStream out(file, 16384);
        if (! out.openedOk())
            return false;
        PNGImageFormat png;
        png.setCompression(1, true);
        written = png.writeImageToStream(frame, out);
        // Writes out the buffered bytes first, so that the status also covers an error in the last
        // of them.
        out.flush();
        written = written && out.getStatus().wasOk();
    }
    if (! written)
        file.deleteFile();
    return written;
}

void SaveFileActivityWindow::run()
{
    const juce::File folder = juce::File::getSpecialLocation(juce::File::userPicturesDirectory).getChildFile("Varnolt");
    if (! folder.createDirectory() || picture == nullptr)
        return;
    // Set before writing, so only saved tells whether the file is complete.
    savedFile = freeFileFor(folder, baseName);
    saved = writePicture(*picture, savedFile);
}
