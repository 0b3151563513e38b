#pragma once

#include "ui/ThreadedActivityWindow.h"

class SxImageRgbaBytes;
class SxProShareSendToAppController;

// Writes the picture to send into "<Pictures>/Varnolt/" on its own thread,
// under the base name, or the base name followed by "(n)" when that exists.
class SaveFileActivityWindow : public ThreadedActivityWindow
{
public:
    SaveFileActivityWindow(SxProShareSendToAppController* controller, const SxImageRgbaBytes* picture,
                           const juce::String& baseName, const juce::String& applicationPath);
    ~SaveFileActivityWindow() override;

    void run() override;

    // The first free "<base>.png", "<base>(1).png", ... in the folder.
    static juce::File freeFileFor(const juce::File& folder, const juce::String& baseName);
    // Writes the picture as PNG (RGB when it is opaque) through a file stream
    // with a 16,384-byte buffer. False when the file could not be written.
    static bool writePicture(const SxImageRgbaBytes& picture, const juce::File& file);

    SxProShareSendToAppController* controller;
    const SxImageRgbaBytes* picture;
    juce::String baseName;
    juce::String applicationPath;
    // Set by run: the file written, and whether it was written completely.
    juce::File savedFile;
    bool saved = false;
};
