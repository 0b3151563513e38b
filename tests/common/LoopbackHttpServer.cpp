/*
 * Serves canned HTTP answers to tests from a thread of its own. The constructor opens the port and
 * starts the thread, which takes connections one after another, records each request and answers
 * it until the destructor stops it. The test's thread and the server's share the recorded requests
 * and the routes, both guarded by one mutex. The static helpers take raw requests apart, for the
 * server itself and for tests.
 */
#include "common/LoopbackHttpServer.h"

#include "common/Waits.h"

#include <cstring>

namespace testsupport
{
LoopbackHttpServer::LoopbackHttpServer(juce::String responseBody) : response(std::move(responseBody))
{
    // Port 0 lets the system choose a free one, which is read back next. The thread starts last,
    // when the socket is already listening.
    listener.createListener(0, "127.0.0.1");
    port = listener.getBoundPort();
    thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Set before the close, so that the thread, released from its wait, sees the flag and leaves.
    // The join then waits for a connection still being served.
    stopping = true;
    listener.close();
    thread.join();
}

juce::String LoopbackHttpServer::address(const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String(port) + path;
}

juce::StringArray LoopbackHttpServer::getRequests() const
{
    // The copy is made under the lock, because the server thread may be adding a request.
    const std::lock_guard<std::mutex> guard(lock);
    return requests;
}

bool LoopbackHttpServer::waitForRequests(int count, int timeOutMs) const
{
    // A request is recorded before its answer is written, so the client may still be receiving
    // when this returns true.
    return testsupport::waitUntil([&] { return getRequests().size() >= count; }, timeOutMs);
}

void LoopbackHttpServer::setRoute(const juce::String& path, int status, const juce::MemoryBlock& body, bool trickle)
{
    // The path is matched exactly after pathOf has cut the query, so it must be given without one.
    // Setting a path again replaces its route.
    const std::lock_guard<std::mutex> guard(lock);
    routes[path] = Route { status, body, trickle };
}

juce::String LoopbackHttpServer::pathOf(const juce::String& request)
{
    // "GET /news?id=3 HTTP/1.1" becomes "/news?id=3 HTTP/1.1", then "/news?id=3", then "/news".
    return request.upToFirstOccurrenceOf("\r\n", false, false)
        .fromFirstOccurrenceOf(" ", false, false)
        .upToFirstOccurrenceOf(" ", false, false)
        .upToFirstOccurrenceOf("?", false, false);
}

juce::StringArray LoopbackHttpServer::getRequestedPaths() const
{
    juce::StringArray paths;
    for (const auto& request : getRequests())
        paths.add(pathOf(request));
    return paths;
}

juce::String LoopbackHttpServer::headerBlockOf(const juce::String& request)
{
    // Without a blank line this is the whole text, and bodyOf gives an empty string.
    return request.upToFirstOccurrenceOf("\r\n\r\n", false, false);
}

juce::String LoopbackHttpServer::bodyOf(const juce::String& request)
{
    return request.fromFirstOccurrenceOf("\r\n\r\n", false, false);
}

juce::StringArray LoopbackHttpServer::headerLines(const juce::String& request, const juce::String& name)
{
    juce::StringArray lines, found;
    // Splits at each \r and each \n, which leaves empty entries between lines; these are removed.
    // The loop then starts at 1 to pass over the request line.
    lines.addTokens(headerBlockOf(request), "\r\n", {});
    lines.removeEmptyStrings();
    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].upToFirstOccurrenceOf(":", false, false).trim().equalsIgnoreCase(name))
            found.add(lines[i]);
    return found;
}

void LoopbackHttpServer::serve()
{
    while (! stopping)
    {
        std::unique_ptr<juce::StreamingSocket> client(listener.waitForNextConnection());
        if (stopping)
            break;
        if (client == nullptr)
            continue;

        juce::MemoryBlock received;
        // Stays -1 until the whole header block has arrived.
        juce::int64 expectedTotal = -1;
        bool continued = false;
        char buffer[4096];
        // A client silent for five seconds ends the reading, and what has arrived is still
        // recorded and answered.
        while (client->waitUntilReady(true, 5000) == 1)
        {
            // With false, read returns what is there instead of waiting for a full buffer.
            const int read = client->read(buffer, (int) sizeof(buffer), false);
            if (read <= 0)
                break;
            received.append(buffer, (size_t) read);
            const juce::String text = received.toString();
            const int headerEnd = text.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                continue;
            if (expectedTotal < 0)
            {
                // Without a Content-Length the request ends with its headers, as for a plain GET.
                juce::int64 length = 0;
                for (const auto& line : headerLines(text, "Content-Length"))
                    length = line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
                // The 4 is the blank line's \r\n\r\n: headers ending at 60 with a length of 5 make
                // 69 bytes.
                expectedTotal = headerEnd + 4 + length;
                // Such a client may hold its body back until it is told to continue.
                if (! continued && ! headerLines(text, "Expect").isEmpty())
                {
                    const char* goOn = "HTTP/1.1 100 Continue\r\n\r\n";
                    client->write(goOn, (int) std::strlen(goOn));
                    continued = true;
                }
            }
            if ((juce::int64) received.getSize() >= expectedTotal)
                break;
        }
        Route route { 200, juce::MemoryBlock(response.toRawUTF8(), response.getNumBytesAsUTF8()), false };
        {
            // The route is copied under the lock and sent after its release, so a slow trickle
            // does not hold up the test's calls.
            const std::lock_guard<std::mutex> guard(lock);
            requests.add(received.toString());
            if (! routes.empty())
            {
                const auto found = routes.find(pathOf(received.toString()));
                route = found != routes.end() ? found->second : Route { 404, {}, false };
            }
        }
        const juce::String head = "HTTP/1.1 " + juce::String(route.status) + (route.status == 200 ? " OK" : " Status")
                                  + "\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                                  + juce::String((juce::int64) route.body.getSize()) + "\r\nConnection: close\r\n\r\n";
        client->write(head.toRawUTF8(), (int) head.getNumBytesAsUTF8());
        const auto* bytes = static_cast<const char*>(route.body.getData());
        // A trickled body of 150 bytes goes out as 64, 64 and 22. For an empty body the piece may
        // be 0, but the loop then never runs.
        const size_t piece = route.trickle ? 64 : route.body.getSize();
        for (size_t at = 0; at < route.body.getSize(); at += piece)
        {
            if (client->write(bytes + at, (int) juce::jmin(piece, route.body.getSize() - at)) < 0)
                break;
            if (route.trickle)
                juce::Thread::sleep(2);
        }
        client->close();
    }
}
}
