#pragma once

#include <string>

// The layout of the wait window, read from the interface file
// "PluginsMainUIController" in the plug-in's Contents/Resources folder: lines
// of "key = value" for title, message, width and height.
struct PluginWindowLayout
{
    std::string title = "Varn Pack";
    std::string message = "Waiting for Varn Pack...";
    int width = 380;
    int height = 120;

    // Reads the file; false (and the layout unchanged) when it cannot be read
    // or holds no valid entry.
    bool load(const std::string& path);

    // The interface file beside the loaded plug-in library, or empty when the
    // library's place is unknown.
    static std::string interfaceFilePath();
};
