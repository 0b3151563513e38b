#pragma once

#include <memory>

class GenericAppComponent;
class RenderThread;

// Which preview render runs and what happens to a new request: the one
// preview render thread (owned), the rendering and block flags, and the
// preview requests that a full-size render holds back until it ends. A
// request while a preview renders supersedes that render. Message thread only.
class PreviewRenderScheduler
{
public:
    PreviewRenderScheduler();
    ~PreviewRenderScheduler();

    enum class Admission
    {
        start,      // no render runs: start one
        superseded, // the running render stops and renders this request next
        held,       // a full-size render runs: the request runs after it
        dropped     // previews are blocked, or the running render has just ended
    };

    // What becomes of a preview request over the clipped rectangle.
    Admission admit(const float* rect, bool showOverlay);
    // Starts the render thread of an admitted request.
    void start(GenericAppComponent& owner, const float* rect);
    // The running preview render, or null.
    RenderThread* running() const { return thread.get(); }
    // Joins the running render thread (which stays the running render until
    // discarded, so requests meanwhile are dropped); null when none runs.
    RenderThread* join();
    void discardFinished();
    // Whether a request was dropped because the running render had just
    // ended (its completion then renders the change); clears the mark.
    bool takeRequestAfterLastRender();

    void beginFullSizeRender();
    // Ends the full-size render; true, with the union of their rectangles,
    // when preview requests were held back meanwhile.
    bool endFullSizeRender(float* rect, bool& showOverlay);
    bool isFullSizeRenderRunning() const { return fullSizeRenderRunning; }

    // From the start of a preview render until its completion, and for the
    // whole of a full-size render.
    bool rendering = false;
    // Once set, no preview render starts (silent playback of a host action).
    bool previewBlocked = false;
    // When the last request arrived (the completion logs the time since).
    double requestTimeMs = 0.0;
    // Renders that newer requests stopped, and the longest time from such a
    // request to the stop, in milliseconds (logged at each completion).
    int supersededRenders = 0;
    double longestStopMs = 0.0;

private:
    std::unique_ptr<RenderThread> thread;
    bool requestAfterLastRender = false;
    bool fullSizeRenderRunning = false;
    bool requestHeld = false;
    bool heldRequestShowsOverlay = false;
    float heldRect[4];
};
