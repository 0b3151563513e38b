/*
 * Declares a window that is its own progress bar: the bar's interface is a private base, handed
 * out through progressBar. Starting the animation just sets a flag; the frames are drawn inside
 * waitForEvent, so a caller has to keep calling it for the bar to move.
 */
#pragma once

#include "plugin/PluginWindow.h"
#include "plugin/PluginWindowLayout.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

// The wait window on an X display, in plain Xlib: the layout's message above
// an animated indeterminate bar, only a close button in the frame, and modal
// alert boxes of its own.
class XlibPluginWindow : public PluginWindow, private PluginProgressBar
{
public:
    // Null when no display can be opened.
    static std::unique_ptr<XlibPluginWindow> create(const PluginWindowLayout& layout);
    ~XlibPluginWindow() override;

    PluginWindowFrame frame() const override;
    PluginWindowFrame hostMainWindowFrame() override;
    void setFrameOrigin(double x, double y) override;
    void setTitle(const std::string& title) override;
    // Points into this object, so it must not be deleted or used after the window is gone.
    PluginProgressBar* progressBar() override { return this; }
    void hideMinimiseAndZoomButtons() override;
    void makeKeyAndOrderFront() override;
    void orderOut() override;
    Event waitForEvent(TimedQueue& queue, double deadline) override;
    void showAlert(const std::string& message, const std::string& informative) override;
    bool askQuestion(const std::string& message, const std::string& informative, const std::string& defaultButton,
                     const std::string& otherButton) override;

private:
    // Takes ownership of the display connection.
    XlibPluginWindow(Display* display, const PluginWindowLayout& layout);

    void setUsesThreadedAnimation(bool threaded) override { threadedAnimation = threaded; }
    void startAnimation() override { animating = true; }

    // The time, in seconds, sets the position of the stripes relative to animationStart.
    void draw(double time);
    int runAlert(const std::string& message, const std::string& informative, const std::vector<std::string>& buttons);
    std::vector<std::string> wrapText(const std::string& text, XFontStruct* font, int width) const;
    int textWidth(XFontStruct* font, const std::string& text) const;
    void drawText(Drawable target, GC gc, XFontStruct* font, int x, int y, const std::string& text);
    unsigned long colour(int red, int green, int blue);

    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XFontStruct* font = nullptr;
    XFontStruct* boldFont = nullptr;
    // Shared by the main window and the alerts to recognise a close request.
    Atom deleteAtom = 0;
    PluginWindowLayout layout;
    // The top-left corner in X coordinates, y growing downwards; frame converts it.
    int x = 0;
    int y = 0;
    // Set when mapping is requested, without waiting for the server.
    bool mapped = false;
    bool animating = false;
    bool threadedAnimation = false;
    double animationStart = 0;
};
