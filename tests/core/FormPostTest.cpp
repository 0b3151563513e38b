/*
 * Checks the HTTP requests that SxURL produces: escaping, headers, query, multipart body, refusals
 * and the size limit on answers. Most tests send a URL to a loopback server, wait until it has
 * counted the request, and compare the raw text it recorded; others only call buildRequest and
 * need no network. OutreachSettings registers itself as the application's services for its
 * lifetime, so it has to exist before a request whose headers or address depend on settings.
 */
#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "core/SxAppServices.h"
#include "core/SxURL.h"
#include "core/SxWebEndpoint.h"

#include <gtest/gtest.h>

using testsupport::LoopbackHttpServer;

namespace
{
// Settings held in memory, with the outreach host set to the loopback server.
class OutreachSettings : public SxAppServices
{
public:
    explicit OutreachSettings(const juce::String& outreachHost)
        : folder(testsupport::makeScratchFolder("form-post")), settings(folder.getChildFile("s.plist"), options())
    {
        // The host is stored before the object is registered, so whoever looks the services up
        // finds it set.
        settings.setValue("outreachServerHost", outreachHost);
        SxAppServices::setInstance(this);
    }
    ~OutreachSettings() override
    {
        // Unregistering comes first, while the settings member still exists; members are destroyed
        // after this body.
        SxAppServices::setInstance(nullptr);
        folder.deleteRecursively();
    }
    juce::PropertiesFile& getSettings() override { return settings; }

    static juce::PropertiesFile::Options options()
    {
        juce::PropertiesFile::Options o;
        // Changes stay in memory and no property file is written.
        o.doNotSave = true;
        return o;
    }

    // Has to be declared before settings, whose initialiser asks it for the file path; members are
    // initialised in declaration order.
    juce::File folder;
    juce::PropertiesFile settings;
};

// Opens the stream and reads the whole answer. A missing stream becomes a marker text, so a failed
// connection shows up as a readable mismatch with "ok" instead of a null dereference.
juce::String send(const SxURL& url, bool usePost, const juce::String& headers = {})
{
    auto stream = url.createInputStream(usePost, nullptr, nullptr, headers, 5000, nullptr);
    return stream != nullptr ? stream->readEntireStreamAsString() : juce::String("<no stream>");
}
}

TEST(FormPost, EscapingKeepsTheUnreservedMarksAndWritesLowercaseHex)
{
    // Escaping works on UTF-8 bytes, not characters: the last row is one letter stored as the two
    // bytes c3 a9, and each gets its own percent code.
    struct Case
    {
        const char* text;
        const char* escaped;
    } cases[] = {
        { "x y", "x%20y" },
        { "1&2", "1%262" },
        { "AZaz09_-.*!'()", "AZaz09_-.*!'()" },
        { "~/=+?#", "%7e%2f%3d%2b%3f%23" },
        { "\xc3\xa9", "%c3%a9" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SxURL::escape(juce::String::fromUTF8(c.text)), juce::String(c.escaped)) << c.text;
}

TEST(FormPost, UrlencodedPostCarriesOneContentTypeItsLengthAndTheOutreachLines)
{
    LoopbackHttpServer server;
    // The outreach host equals the loopback server's host, so the extra Host and Connection lines
    // are expected here.
    OutreachSettings settings("127.0.0.1");
    const auto url = SxURL(server.address("/form")).withParameter("a", "x y").withParameter("b", "1&2");

    EXPECT_EQ(send(url, true), "ok");
    ASSERT_TRUE(server.waitForRequests(1));
    const auto request = server.getRequests()[0];
    EXPECT_TRUE(request.startsWith("POST /form HTTP/1.1\r\n")) << request;
    EXPECT_EQ(LoopbackHttpServer::bodyOf(request), "a=x%20y&b=1%262");
    // The length counts the escaped body: seven characters for a=x%20y, one for the ampersand and
    // seven for b=1%262 make 15.
    EXPECT_EQ(LoopbackHttpServer::headerLines(request, "Content-Length"), juce::StringArray("Content-length: 15"));
    EXPECT_EQ(LoopbackHttpServer::headerLines(request, "Content-Type"),
              juce::StringArray("Content-Type: application/x-www-form-urlencoded"));
    // The trailing space and the absent port tell this line from the framework's own, which ends
    // in the port number.
    EXPECT_EQ(LoopbackHttpServer::headerLines(request, "Host"), juce::StringArray("Host: 127.0.0.1 "));
    EXPECT_EQ(LoopbackHttpServer::headerLines(request, "Connection"), juce::StringArray("Connection: keep-alive"));

    // The caller's own Content-Type is kept and not repeated.
    EXPECT_EQ(send(url, true, "Content-Type: text/plain"), "ok");
    // The server counts requests over its whole life, so the second one is awaited as 2 and read
    // at index 1.
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(LoopbackHttpServer::headerLines(server.getRequests()[1], "Content-Type"),
              juce::StringArray("Content-Type: text/plain"));
}

TEST(FormPost, HostLineOnlyForTheConfiguredOutreachHost)
{
    LoopbackHttpServer server;
    // The configured host differs from the one addressed, so the request must carry no outreach
    // Host line.
    OutreachSettings settings("outreach.varnolt.example");
    EXPECT_EQ(send(SxURL(server.address("/p")).withParameter("k", "v"), true), "ok");
    ASSERT_TRUE(server.waitForRequests(1));
    // The framework's own Host line names the server actually addressed.
    EXPECT_EQ(LoopbackHttpServer::headerLines(server.getRequests()[0], "Host"),
              juce::StringArray("Host: 127.0.0.1:" + juce::String(server.getPort())));

    // The host comparison ignores case, and the header uses the configured spelling, not the one
    // in the address. Building the request is enough to see this, without a connection.
    const auto request = SxURL("https://OUTREACH.varnolt.example/x").buildRequest(true, {});
    EXPECT_TRUE(request.headers.contains("\r\nHost: outreach.varnolt.example \r\nConnection: keep-alive\r\n"));
}

TEST(FormPost, GetSendsTheParametersInTheQueryWithoutOutreachLines)
{
    LoopbackHttpServer server;
    OutreachSettings settings("127.0.0.1");
    EXPECT_EQ(send(SxURL(server.address("/news")).withParameter("q", "a b"), false), "ok");
    // This address already has a query, so the parameter is joined with an ampersand instead of a
    // question mark; the slash in its value becomes %2f.
    EXPECT_EQ(send(SxURL(server.address("/news?id=7")).withParameter("q", "a/b"), false), "ok");
    ASSERT_TRUE(server.waitForRequests(2));
    const auto requests = server.getRequests();
    EXPECT_TRUE(requests[0].startsWith("GET /news?q=a%20b HTTP/1.1\r\n")) << requests[0];
    EXPECT_TRUE(requests[1].startsWith("GET /news?id=7&q=a%2fb HTTP/1.1\r\n")) << requests[1];
    for (const auto& request : requests)
    {
        EXPECT_TRUE(LoopbackHttpServer::headerLines(request, "Connection").isEmpty());
        // Exactly one Host line remains, and the check below makes sure it is not the outreach
        // one.
        EXPECT_EQ(LoopbackHttpServer::headerLines(request, "Host").size(), 1);
        EXPECT_FALSE(LoopbackHttpServer::headerBlockOf(request).contains("Host: 127.0.0.1 "));
    }
}

TEST(FormPost, MultipartBodyFramesParametersAndUploadsWithOneBoundary)
{
    LoopbackHttpServer server;
    OutreachSettings settings("127.0.0.1");
    // The length is given because the data is binary: one high byte, three letters, CR and LF make
    // 6, leaving out the literal's terminating zero.
    juce::MemoryBlock picture("\x89PNG\r\n", 6);
    const auto url = SxURL(server.address("/up"))
                         .withParameter("email", "a@b.c")
                         .withDataToUpload("file", "shot.png", picture, "image/png");
    EXPECT_EQ(send(url, true), "ok");
    ASSERT_TRUE(server.waitForRequests(1));
    const auto request = server.getRequests()[0];

    const auto contentType = LoopbackHttpServer::headerLines(request, "Content-Type");
    ASSERT_EQ(contentType.size(), 1);
    // The boundary is read back from the header, since the expected body can only be written once
    // it is known.
    const auto boundary = contentType[0].fromFirstOccurrenceOf("boundary=", false, false);
    ASSERT_TRUE(boundary.isNotEmpty());
    EXPECT_TRUE(boundary.containsOnly("0123456789abcdef")) << boundary;
    EXPECT_NE(boundary[0], '0');

    // Each part opens with two dashes and the boundary, and an empty line separates its headers
    // from its content. Two more dashes after the last boundary end the body. The picture ends in
    // CR LF itself, so a second CR LF has to follow before the closing boundary.
    const juce::String expected = "--" + boundary
                                  + "\r\nContent-Disposition: form-data; name=\"email\"\r\n\r\na@b.c\r\n--" + boundary
                                  + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"shot.png\"\r\n"
                                    "Content-Type: image/png\r\nContent-Transfer-Encoding: binary\r\n\r\n\x89PNG\r\n"
                                    "\r\n--"
                                  + boundary + "--\r\n";
    EXPECT_EQ(LoopbackHttpServer::bodyOf(request), expected);
    EXPECT_EQ(LoopbackHttpServer::headerLines(request, "Connection"), juce::StringArray("Connection: keep-alive"));
}

TEST(FormPost, RequestsThatCouldBreakTheirFramingAreRefused)
{
    juce::MemoryBlock data("x", 1);
    const SxURL base("https://www.varnolt.example/up");
    // Line breaks would start a new header line and a quote would end the quoted name early. Each
    // text is tried as parameter name, upload name and file name, because all three are written
    // inside quotes in a part's headers.
    for (const char* bad : { "a\r\nX-Injected: 1", "a\nb", "a\"; filename=\"x" })
    {
        EXPECT_FALSE(base.withParameter(bad, "v").withDataToUpload("f", "n", data, {}).buildRequest(true, {}).valid);
        EXPECT_FALSE(base.withDataToUpload(bad, "n", data, {}).buildRequest(true, {}).valid);
        EXPECT_FALSE(base.withDataToUpload("f", bad, data, {}).buildRequest(true, {}).valid);
        // The refusal also reaches callers who only open a stream: they get null.
        EXPECT_EQ(base.withDataToUpload(bad, "n", data, {}).createInputStream(true, nullptr, nullptr, {}, 100, nullptr),
                  nullptr);
    }
    // Plain form posts escape such names instead.
    EXPECT_TRUE(base.withParameter("a\r\nb", "v").buildRequest(true, {}).valid);
    // Only web addresses are requested; a missing upload file sends nothing.
    EXPECT_FALSE(SxURL("file:///etc/passwd").buildRequest(false, {}).valid);
    EXPECT_FALSE(base.withFileToUpload("f", juce::File("/nonexistent/x.png"), {}).buildRequest(true, {}).valid);
}

TEST(FormPost, ReadEntireTextStreamKeepsToTheSizeLimit)
{
    // The answer is ten bytes long, so a limit of 10 lets it through whole, while 9 gives an empty
    // text, not the first nine bytes.
    LoopbackHttpServer server("0123456789");
    OutreachSettings settings("127.0.0.1");
    EXPECT_EQ(SxURL(server.address("/a")).withLimits(5000, 10).readEntireTextStream(false), "0123456789");
    EXPECT_EQ(SxURL(server.address("/b")).withLimits(5000, 9).readEntireTextStream(false), "");

    // A value stored under the endpoint's key replaces its built-in address, and removing the
    // value brings the built-in one back. The address is looked up at each call, as the same
    // endpoint object gives both results.
    settings.settings.setValue("newsAddress", server.address("/n"));
    const SxWebEndpoint endpoint { "newsAddress", "https://unused.varnolt.example/", 5000, 64 };
    EXPECT_EQ(endpoint.createURL().getAddress(), server.address("/n"));
    EXPECT_EQ(endpoint.createURL().readEntireTextStream(false), "0123456789");
    settings.settings.removeValue("newsAddress");
    EXPECT_EQ(endpoint.getAddress(), "https://unused.varnolt.example/");

    // A server that is not there gives no stream and an empty text.
    int closedPort = 0;
    {
        // This server exists only to obtain a port number; once the block ends nothing listens
        // there.
        LoopbackHttpServer gone;
        closedPort = gone.getPort();
    }
    EXPECT_EQ(SxURL("http://127.0.0.1:" + juce::String(closedPort) + "/").withLimits(2000, 10).readEntireTextStream(true),
              "");
}
