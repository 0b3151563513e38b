#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace testsupport
{
// An HTTP server on 127.0.0.1 (a free port) that records the exact bytes of
// every request it receives and answers each with 200 and a fixed body, or,
// once routes are set, with the route of the request's path (404 for other
// paths). One connection at a time; each request is read up to the end of its
// body (Content-Length) and the connection is then closed.
class LoopbackHttpServer
{
public:
    explicit LoopbackHttpServer(juce::String responseBody = "ok");
    ~LoopbackHttpServer();

    int getPort() const { return port; }
    // "http://127.0.0.1:<port>" followed by the path.
    juce::String address(const juce::String& path) const;

    // Answers GETs of path (without the query) with the status and body; a
    // trickled body is sent in 64-byte pieces with a pause between them.
    void setRoute(const juce::String& path, int status, const juce::MemoryBlock& body, bool trickle = false);
    void setRoute(const juce::String& path, const juce::String& body) { setRoute(path, 200, juce::MemoryBlock(body.toRawUTF8(), body.getNumBytesAsUTF8())); }

    // The request path (without the query) of a raw request.
    static juce::String pathOf(const juce::String& request);
    // The paths of the requests received so far, oldest first.
    juce::StringArray getRequestedPaths() const;

    // The raw bytes of the requests received so far, oldest first.
    juce::StringArray getRequests() const;
    // Waits until at least count requests have arrived; false after the time-out.
    bool waitForRequests(int count, int timeOutMs = 10000) const;

    // The header block (up to the blank line) and the body of a raw request.
    static juce::String headerBlockOf(const juce::String& request);
    static juce::String bodyOf(const juce::String& request);
    // The header lines (without the request line) whose name is name, case ignored.
    static juce::StringArray headerLines(const juce::String& request, const juce::String& name);

private:
    void serve();

    struct Route
    {
        int status = 200;
        juce::MemoryBlock body;
        bool trickle = false;
    };

    juce::StreamingSocket listener;
    int port = 0;
    juce::String response;
    std::atomic<bool> stopping { false };
    mutable std::mutex lock;
    juce::StringArray requests;
    std::map<juce::String, Route> routes;
    std::thread thread;
};
}
