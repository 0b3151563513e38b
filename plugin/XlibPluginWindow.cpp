/*
 * Shows a small fixed-size progress window and modal alert boxes straight through Xlib, on a
 * display connection of its own. Moving, retitling and showing the window are flushed at once,
 * while the picture comes from draw, which waitForEvent calls for Expose events and, while the bar
 * animates, for timed frames. The stripes therefore move just as long as the caller keeps coming
 * back to waitForEvent. Alerts run a blocking event loop in runAlert and share the fonts, graphics
 * context and close atom with the main window. Positions are stored in X's top-down coordinates
 * and converted to and from bottom-up ones at the interface.
 */
#include "plugin/XlibPluginWindow.h"

#include "plugin/PluginClock.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <poll.h>
#include <unistd.h>

namespace
{
// Seconds between two frames of the bar, 40 ms. At the 40 pixels per second used in draw, the
// stripes advance 1.6 pixels a frame.
constexpr double kFramePeriod = 1.0 / 25.0;

// Tries the names in order of preference and returns the first font the server has. The result may
// be null, so the callers measure and draw with fallbacks; otherwise the caller frees it with
// XFreeFont.
XFontStruct* loadFirstFont(Display* display, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (XFontStruct* font = XLoadQueryFont(display, name))
            return font;
    return nullptr;
}

// Core fonts draw Latin-1: anything outside ASCII shows as '?'.
std::string printable(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A UTF-8 character gives one '?' however many bytes it takes: its lead byte is replaced
        // and its continuation bytes (10xxxxxx) are dropped, so the two bytes C3 A9 become a
        // single '?'. Control characters, newlines included, turn into spaces.
        const unsigned char c = (unsigned char) text[i];
        if (c < 0x80)
            result += c >= 0x20 ? (char) c : ' ';
        else if ((c & 0xC0) != 0x80)
            result += '?';
    }
    return result;
}

// A button's rectangle in the alert's coordinates. The right and bottom edges are exclusive: with
// x 320 and width 80, pixels 320 to 399 hit and 400 misses.
struct ButtonBox
{
    int x, y, width, height;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};
}

std::unique_ptr<XlibPluginWindow> XlibPluginWindow::create(const PluginWindowLayout& layout)
{
    // A null name makes Xlib take the display from the DISPLAY environment variable.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<XlibPluginWindow>(new XlibPluginWindow(display, layout));
}

// Takes over the open connection, which the destructor closes. The window is created but not
// mapped; makeKeyAndOrderFront shows it.
XlibPluginWindow::XlibPluginWindow(Display* openDisplay, const PluginWindowLayout& windowLayout)
    : display(openDisplay), layout(windowLayout)
{
    const int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, (unsigned) layout.width,
                                 (unsigned) layout.height, 0, BlackPixel(display, screen), colour(236, 236, 236));
    XSelectInput(display, window, ExposureMask | StructureNotifyMask);
    // With this protocol set, the frame's close button arrives as a ClientMessage that
    // waitForEvent reports. Without it the window manager may simply cut the connection.
    deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteAtom, 1);

    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    // Equal minimum and maximum sizes ask the window manager to keep the window from being
    // resized.
    hints->min_width = hints->max_width = layout.width;
    hints->min_height = hints->max_height = layout.height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);

    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Format 32 data is handed to Xlib as an array of longs, even where a long has 64 bits. Atom
    // is an unsigned long, so its address can be passed directly.
    XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace, (const unsigned char*) &dialog, 1);

    gc = XCreateGC(display, window, 0, nullptr);
    font = loadFirstFont(display, { "-*-helvetica-medium-r-normal-*-12-*-*-*-*-*-iso8859-1",
                                    "-*-*-medium-r-normal-*-13-*-*-*-*-*-iso8859-1", "6x13", "fixed" });
    boldFont = loadFirstFont(display, { "-*-helvetica-bold-r-normal-*-12-*-*-*-*-*-iso8859-1",
                                        "-*-*-bold-r-normal-*-13-*-*-*-*-*-iso8859-1", "6x13bold", "6x13", "fixed" });
    setTitle(layout.title);
    // The phase of the stripes in draw is counted from this moment.
    animationStart = PluginClock::steady().now();
}

XlibPluginWindow::~XlibPluginWindow()
{
    // Fonts, graphics context and window are released through the connection, so closing it has to
    // come last.
    if (font != nullptr)
        XFreeFont(display, font);
    if (boldFont != nullptr)
        XFreeFont(display, boldFont);
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// Turns 8-bit channels into a pixel value of the default colour map. If no cell can be allocated,
// the mean channel decides between white and black: (74, 144, 226) has mean 148, above 127, and
// becomes white.
unsigned long XlibPluginWindow::colour(int red, int green, int blue)
{
    XColor c {};
    // Multiplying by 257 stretches 0..255 exactly over X's 16-bit range: 255 * 257 = 65535.
    c.red = (unsigned short) (red * 257);
    c.green = (unsigned short) (green * 257);
    c.blue = (unsigned short) (blue * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &c) == 0)
        return (red + green + blue) / 3 > 127 ? WhitePixel(display, DefaultScreen(display))
                                              : BlackPixel(display, DefaultScreen(display));
    return c.pixel;
}

// Built from the stored position, without asking the server. The y axis is flipped: on a screen
// 1080 high, a window 200 high whose top is at 100 has its bottom edge at 1080 - 100 - 200 = 780.
PluginWindowFrame XlibPluginWindow::frame() const
{
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    return { (double) x, (double) (screenHeight - y - layout.height), (double) layout.width, (double) layout.height };
}

PluginWindowFrame XlibPluginWindow::hostMainWindowFrame()
{
    // The largest top-level window that belongs to this process.
    const Window root = DefaultRootWindow(display);
    // True means the atom is not created when it does not exist yet. None then shows that no
    // client has used these properties, so there is nothing to search.
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", True);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (clientList == None || pidAtom == None)
        return {};
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 4096 windows are read.
    if (XGetWindowProperty(display, root, clientList, 0, 4096, False, XA_WINDOW, &actualType, &format, &count, &after,
                           &data)
            != Success
        || data == nullptr)
        return {};
    PluginWindowFrame best;
    // Xlib returns format 32 properties as longs, which is the size of Window, so the data can be
    // read as an array of windows.
    const Window* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count; ++i)
    {
        unsigned char* pidData = nullptr;
        unsigned long pidCount = 0;
        if (XGetWindowProperty(display, windows[i], pidAtom, 0, 1, False, XA_CARDINAL, &actualType, &format, &pidCount,
                               &after, &pidData)
                == Success
            && pidData != nullptr && pidCount == 1 && (pid_t) * reinterpret_cast<const unsigned long*>(pidData) == getpid())
        {
            XWindowAttributes attributes {};
            Window child;
            int rootX = 0, rootY = 0;
            // This plugin window has the same process id and must be skipped. The coordinates are
            // translated to the root because a window manager may have put the window inside a
            // frame, which makes its own x and y relative to that frame. The strict comparison
            // keeps the first of several equally large windows.
            if (windows[i] != window && XGetWindowAttributes(display, windows[i], &attributes)
                && XTranslateCoordinates(display, windows[i], root, 0, 0, &rootX, &rootY, &child)
                && (double) attributes.width * attributes.height > best.width * best.height)
            {
                const int screenHeight = DisplayHeight(display, DefaultScreen(display));
                best = { (double) rootX, (double) (screenHeight - rootY - attributes.height), (double) attributes.width,
                         (double) attributes.height };
            }
        }
        // The property data is Xlib's allocation and is freed for each window, whether or not its
        // process matched.
        if (pidData != nullptr)
            XFree(pidData);
    }
    XFree(data);
    return best;
}

void XlibPluginWindow::setFrameOrigin(double originX, double originY)
{
    // The origin is the bottom-left corner with y growing upwards; the window
    // stays whole on the screen.
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // The inner max keeps the upper limit from falling below 0 when the window is larger than the
    // screen, since std::clamp needs ordered limits. Such a window is placed at 0.
    x = std::clamp((int) std::lround(originX), 0, std::max(0, screenWidth - layout.width));
    // The inverse of the conversion in frame: screen height 1080, origin 780 and window height 200
    // give a top edge of 100.
    y = std::clamp(screenHeight - (int) std::lround(originY) - layout.height, 0,
                   std::max(0, screenHeight - layout.height));
    XSizeHints* hints = XAllocSizeHints();
    // USPosition marks the position as chosen by the user, so window managers tend to respect it
    // when the window is mapped. The size limits are repeated because the call replaces the hints
    // set in the constructor.
    hints->flags = PMinSize | PMaxSize | USPosition;
    hints->x = x;
    hints->y = y;
    hints->min_width = hints->max_width = layout.width;
    hints->min_height = hints->max_height = layout.height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    XMoveWindow(display, window, x, y);
    if (mapped)
        draw(PluginClock::steady().now());
    XFlush(display);
}

void XlibPluginWindow::setTitle(const std::string& title)
{
    layout.title = title;
    // The old-style name gets the ASCII form, while _NET_WM_NAME below carries the unchanged UTF-8
    // bytes for window managers that read it.
    XStoreName(display, window, printable(title).c_str());
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, name, utf8, 8, PropModeReplace, (const unsigned char*) title.data(),
                    (int) title.size());
    XFlush(display);
}

void XlibPluginWindow::hideMinimiseAndZoomButtons()
{
    // Motif hints: move and close only, a title bar with its menu.
    struct
    {
        // Each field has to be a long because the property is sent as five format 32 items. The
        // request is not flushed here and goes out with a later flush.
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    } hints { 1 | 2, 4 | 32, 2 | 8 | 16, 0, 0 };
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, window, motif, motif, 32, PropModeReplace, (const unsigned char*) &hints, 5);
}

void XlibPluginWindow::makeKeyAndOrderFront()
{
    // Nothing is painted here: the server answers the mapping with an Expose event, and
    // waitForEvent then draws the first picture.
    XMapRaised(display, window);
    mapped = true;
    XFlush(display);
}

void XlibPluginWindow::orderOut()
{
    XUnmapWindow(display, window);
    // Clearing the flag stops the timed frames in waitForEvent and the redraw in setFrameOrigin.
    mapped = false;
    XFlush(display);
}

int XlibPluginWindow::textWidth(XFontStruct* withFont, const std::string& text) const
{
    // Measures the same converted text that drawText draws. Without a font, a character counts as
    // 6 pixels.
    const std::string shown = printable(text);
    return withFont != nullptr ? XTextWidth(withFont, shown.data(), (int) shown.size()) : 6 * (int) shown.size();
}

void XlibPluginWindow::drawText(Drawable target, GC context, XFontStruct* withFont, int left, int baseline,
                                const std::string& text)
{
    // The graphics context is shared by both fonts, so the font is set before drawing. With a null
    // font the context keeps the one it has.
    if (withFont != nullptr)
        XSetFont(display, context, withFont->fid);
    const std::string shown = printable(text);
    XDrawString(display, target, context, left, baseline, shown.data(), (int) shown.size());
}

// Breaks greedily at spaces: a word joins the line while the result still fits. A single word
// wider than the limit stays whole on its own line, and an empty text gives no lines.
std::vector<std::string> XlibPluginWindow::wrapText(const std::string& text, XFontStruct* withFont, int width) const
{
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && textWidth(withFont, candidate) > width)
        {
            lines.push_back(line);
            line = word;
        }
        else
        {
            line = candidate;
        }
        // A newline ends the line even when it is empty, so "a\n\nb" gives "a", "" and "b". A
        // final newline adds no extra line.
        if (end < text.size() && text[end] == '\n')
        {
            lines.push_back(line);
            line.clear();
        }
        start = end + 1;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

void XlibPluginWindow::draw(double time)
{
    const int width = layout.width;
    const int height = layout.height;
    // The picture is composed off screen and copied in one step, so that the cleared background
    // does not flicker between frames.
    const Pixmap buffer = XCreatePixmap(display, window, (unsigned) width, (unsigned) height,
                                        (unsigned) DefaultDepth(display, DefaultScreen(display)));
    XSetForeground(display, gc, colour(236, 236, 236));
    XFillRectangle(display, buffer, gc, 0, 0, (unsigned) width, (unsigned) height);

    XSetForeground(display, gc, colour(40, 40, 40));
    const int lineHeight = font != nullptr ? font->ascent + font->descent + 2 : 15;
    int baseline = 28;
    for (const auto& line : wrapText(layout.message, boldFont, width - 40))
    {
        drawText(buffer, gc, boldFont, 20, baseline, line);
        baseline += lineHeight;
    }

    // Trough, then stripes sliding to the right while animating.
    const int barX = 20, barHeight = 14, barWidth = width - 40;
    // The bar follows the text but stays at least 20 pixels above the bottom edge. In a window 120
    // high, barY is at most 120 - 14 - 20 = 86, so a long message can run into the bar.
    const int barY = std::min(height - barHeight - 20, baseline + 6);
    XSetForeground(display, gc, colour(200, 200, 200));
    XFillRectangle(display, buffer, gc, barX, barY, (unsigned) barWidth, (unsigned) barHeight);
    XRectangle clip { (short) (barX + 1), (short) (barY + 1), (unsigned short) (barWidth - 2),
                      (unsigned short) (barHeight - 2) };
    // The slanted stripes reach past both ends of the trough, and the clip cuts them off. The clip
    // belongs to the shared context and must be removed again before the outline and the copy.
    XSetClipRectangles(display, gc, 0, 0, &clip, 1, Unsorted);
    XSetForeground(display, gc, colour(74, 144, 226));
    XFillRectangle(display, buffer, gc, barX + 1, barY + 1, (unsigned) (barWidth - 2), (unsigned) (barHeight - 2));
    XSetForeground(display, gc, colour(130, 182, 240));
    const int period = 24;
    // The pattern repeats after 24 pixels, which is 0.6 seconds. One second after the start the
    // shift is 40 mod 24 = 16. Without animation the stripes stand still at 0.
    const int shift = animating ? (int) std::fmod((time - animationStart) * 40.0, (double) period) : 0;
    // Starting one period and one slant left of the bar, at 20 - 14 - 24 = -18, leaves no gap at
    // the left end for shifts from 0 to 23.
    for (int stripe = barX - barHeight - period + shift; stripe < barX + barWidth; stripe += period)
    {
        XPoint points[4] = { { (short) stripe, (short) (barY + barHeight) },
                             { (short) (stripe + barHeight), (short) barY },
                             { (short) (stripe + barHeight + period / 2), (short) barY },
                             { (short) (stripe + period / 2), (short) (barY + barHeight) } };
        XFillPolygon(display, buffer, gc, points, 4, Convex, CoordModeOrigin);
    }
    XSetClipMask(display, gc, None);
    XSetForeground(display, gc, colour(150, 150, 150));
    // XDrawRectangle covers one pixel more than the given size, hence the minus 1.
    XDrawRectangle(display, buffer, gc, barX, barY, (unsigned) (barWidth - 1), (unsigned) (barHeight - 1));

    XCopyArea(display, buffer, window, gc, 0, 0, (unsigned) width, (unsigned) height, 0, 0);
    XFreePixmap(display, buffer);
    XFlush(display);
}

// Returns closeRequested for the close button, or none once the deadline has passed or the queue
// was woken. Pending X events are handled even if the deadline is already over on entry.
PluginWindow::Event XlibPluginWindow::waitForEvent(TimedQueue& queue, double deadline)
{
    PluginClock& clock = queue.clock();
    for (;;)
    {
        // Xlib may have read events into its own queue already, and poll would not see those on
        // the socket, so the queue is emptied before waiting.
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            // A count of 0 marks the last Expose of a series, so a series causes one redraw.
            if (event.type == Expose && event.xexpose.count == 0 && event.xexpose.window == window)
                draw(clock.now());
            else if (event.type == ClientMessage && event.xclient.window == window
                     && (Atom) event.xclient.data.l[0] == deleteAtom)
                return Event::closeRequested;
        }
        const double now = clock.now();
        if (now >= deadline)
            return Event::none;
        // Without animation the wait is cut to an hour, which keeps the milliseconds within an int
        // for a distant deadline; the loop then waits again.
        const double wait = std::min(deadline - now, animating && mapped ? kFramePeriod : 3600.0);
        pollfd fds[2] = { { ConnectionNumber(display), POLLIN, 0 }, { queue.wakeDescriptor(), POLLIN, 0 } };
        // Rounding up turns a remainder of 0.4 ms into 1 ms; a timeout of 0 would make the loop
        // spin until the deadline.
        const int ready = ::poll(fds, 2, (int) std::ceil(wait * 1000.0));
        if (ready > 0 && fds[1].revents != 0)
        {
            // The wake signal is cleared before returning, or the next poll would return at once.
            // The caller then looks at the queue.
            queue.clearWake();
            return Event::none;
        }
        if (ready == 0 && animating && mapped)
            draw(clock.now());
    }
}

// Shows a modal box and returns the index of the chosen button. The list needs at least one entry:
// the first is the default, and the last is what Escape and the close button choose.
int XlibPluginWindow::runAlert(const std::string& message, const std::string& informative,
                               const std::vector<std::string>& buttons)
{
    const int screen = DefaultScreen(display);
    const int width = 420;
    const int textWidthLimit = width - 40;
    const auto messageLines = wrapText(message, boldFont, textWidthLimit);
    const auto informativeLines = wrapText(informative, font, textWidthLimit);
    const int lineHeight = (font != nullptr ? font->ascent + font->descent : 13) + 4;
    const int buttonHeight = 26;
    // One message line and two informative lines at the fallback line height of 17 give 24 + 51 +
    // 16 + 26 + 18 = 135.
    const int height = 24 + (int) (messageLines.size() + informativeLines.size()) * lineHeight + 16 + buttonHeight + 18;

    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    const Window alert = XCreateSimpleWindow(display, RootWindow(display, screen), (screenWidth - width) / 2,
                                             (screenHeight - height) / 3, (unsigned) width, (unsigned) height, 0,
                                             BlackPixel(display, screen), colour(246, 246, 246));
    XSelectInput(display, alert, ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask);
    XSetWMProtocols(display, alert, &deleteAtom, 1);
    XSetTransientForHint(display, alert, window);
    XStoreName(display, alert, printable(message).c_str());
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, alert, type, XA_ATOM, 32, PropModeReplace, (const unsigned char*) &dialog, 1);
    XMapRaised(display, alert);

    // The default button sits at the right, the other one left of it.
    std::vector<ButtonBox> boxes;
    int right = width - 20;
    for (const auto& label : buttons)
    {
        // Starting from right = 400, an 80-pixel button takes x 320 to 399, and the next one ends
        // 12 pixels further left, at 308.
        const int buttonWidth = std::max(80, textWidth(font, label) + 30);
        boxes.push_back({ right - buttonWidth, height - buttonHeight - 16, buttonWidth, buttonHeight });
        right -= buttonWidth + 12;
    }

    const auto paint = [&] {
        XSetForeground(display, gc, colour(246, 246, 246));
        XFillRectangle(display, alert, gc, 0, 0, (unsigned) width, (unsigned) height);
        XSetForeground(display, gc, colour(30, 30, 30));
        int baseline = 28;
        for (const auto& line : messageLines)
            drawText(alert, gc, boldFont, 20, baseline, line), baseline += lineHeight;
        baseline += 4;
        for (const auto& line : informativeLines)
            drawText(alert, gc, font, 20, baseline, line), baseline += lineHeight;
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const auto& box = boxes[i];
            XSetForeground(display, gc, i == 0 ? colour(74, 144, 226) : colour(255, 255, 255));
            XFillRectangle(display, alert, gc, box.x, box.y, (unsigned) box.width, (unsigned) box.height);
            XSetForeground(display, gc, colour(150, 150, 150));
            XDrawRectangle(display, alert, gc, box.x, box.y, (unsigned) box.width - 1, (unsigned) box.height - 1);
            XSetForeground(display, gc, i == 0 ? colour(255, 255, 255) : colour(30, 30, 30));
            const int labelWidth = textWidth(font, buttons[i]);
            drawText(alert, gc, font, box.x + (box.width - labelWidth) / 2, box.y + box.height / 2 + 4, buttons[i]);
        }
        XFlush(display);
    };

    int chosen = -1;
    int pressed = -1;
    while (chosen < 0)
    {
        XEvent event;
        // This blocks without a timeout, so the bar gets no timed frames while the alert is open.
        // Expose events of the main window are still served; its other events are dropped.
        XNextEvent(display, &event);
        if (event.xany.window == window && event.type == Expose && event.xexpose.count == 0)
            draw(PluginClock::steady().now());
        if (event.xany.window != alert)
            continue;
        if (event.type == Expose && event.xexpose.count == 0)
            paint();
        else if (event.type == ButtonPress)
        {
            // A press outside the buttons clears the choice. A click counts when press and release
            // fall on the same button, so dragging off a button cancels it.
            pressed = -1;
            for (size_t i = 0; i < boxes.size(); ++i)
                if (boxes[i].contains(event.xbutton.x, event.xbutton.y))
                    pressed = (int) i;
        }
        else if (event.type == ButtonRelease && pressed >= 0 && boxes[(size_t) pressed].contains(event.xbutton.x, event.xbutton.y))
            chosen = pressed;
        else if (event.type == KeyPress)
        {
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter)
                chosen = 0;
            else if (key == XK_Escape)
                chosen = (int) buttons.size() - 1;
        }
        else if (event.type == ClientMessage && (Atom) event.xclient.data.l[0] == deleteAtom)
            chosen = (int) buttons.size() - 1;
    }
    XDestroyWindow(display, alert);
    XFlush(display);
    return chosen;
}

void XlibPluginWindow::showAlert(const std::string& message, const std::string& informative)
{
    runAlert(message, informative, { "OK" });
}

bool XlibPluginWindow::askQuestion(const std::string& message, const std::string& informative,
                                   const std::string& defaultButton, const std::string& otherButton)
{
    // Escape and the close button choose the last entry, index 1, and so count as the other
    // button.
    return runAlert(message, informative, { defaultButton, otherButton }) == 0;
}
