#include "common/LoopbackHttpServer.h"

#include <cstring>

namespace testsupport
{
LoopbackHttpServer::LoopbackHttpServer(juce::String responseBody) : response(std::move(responseBody))
{
    listener.createListener(0, "127.0.0.1");
    port = listener.getBoundPort();
    thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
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
    const std::lock_guard<std::mutex> guard(lock);
    return requests;
}

bool LoopbackHttpServer::waitForRequests(int count, int timeOutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeOutMs;
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (getRequests().size() >= count)
            return true;
        juce::Thread::sleep(5);
    }
    return getRequests().size() >= count;
}

juce::String LoopbackHttpServer::headerBlockOf(const juce::String& request)
{
    return request.upToFirstOccurrenceOf("\r\n\r\n", false, false);
}

juce::String LoopbackHttpServer::bodyOf(const juce::String& request)
{
    return request.fromFirstOccurrenceOf("\r\n\r\n", false, false);
}

juce::StringArray LoopbackHttpServer::headerLines(const juce::String& request, const juce::String& name)
{
    juce::StringArray lines, found;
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
        juce::int64 expectedTotal = -1;
        bool continued = false;
        char buffer[4096];
        while (client->waitUntilReady(true, 5000) == 1)
        {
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
                juce::int64 length = 0;
                for (const auto& line : headerLines(text, "Content-Length"))
                    length = line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
                expectedTotal = headerEnd + 4 + length;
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
        {
            const std::lock_guard<std::mutex> guard(lock);
            requests.add(received.toString());
        }
        const juce::String answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                                    + juce::String(response.getNumBytesAsUTF8()) + "\r\nConnection: close\r\n\r\n"
                                    + response;
        client->write(answer.toRawUTF8(), (int) answer.getNumBytesAsUTF8());
        client->close();
    }
}
}
