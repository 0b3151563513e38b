#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// A web request of the application: an http or https address with form
// parameters, raw post data or file uploads, a time-out and a response size
// limit. Every request the application and its outreach features make is
// built here and sent through the framework's web stream (juce::URL), so the
// servers always see the same header text and body:
//   - the caller's headers, ended by a line break;
//   - for a POST without uploads the urlencoded parameters followed by the post
//     data, "Content-Type: application/x-www-form-urlencoded" unless the caller
//     named a Content-Type, and "Content-length";
//   - for a POST with uploads a multipart body with a random lowercase-hex
//     64-bit boundary;
//   - for a POST to the configured outreach host (setting "outreachServerHost")
//     its Host line, and on every POST "Connection: keep-alive";
//   - for a GET the parameters in the query ("?", or "&" after an existing one).
// Copies are cheap and every operation may run on any thread.
class SxURL
{
public:
    struct Upload
    {
        juce::String parameterName;
        juce::String fileName;
        juce::String mimeType;
        juce::File file;        // read when data is null
        std::shared_ptr<const juce::MemoryBlock> data;
    };

    // The header text, body and address a request sends; valid is false for a
    // request that must not be sent (see buildRequest).
    struct Request
    {
        bool valid = false;
        juce::String address;
        juce::String headers;
        juce::MemoryBlock body;
    };

    explicit SxURL(const juce::String& address);

    SxURL withParameter(const juce::String& name, const juce::String& value) const;
    SxURL withPOSTData(const juce::String& postData) const;
    SxURL withFileToUpload(const juce::String& parameterName, const juce::File& file,
                           const juce::String& mimeType) const;
    SxURL withDataToUpload(const juce::String& parameterName, const juce::String& fileName,
                           const juce::MemoryBlock& data, const juce::String& mimeType) const;
    // The time-out of readEntireTextStream (ms) and the largest response body it
    // accepts (bytes).
    SxURL withLimits(int timeOutMs, int maxResponseBytes) const;

    const juce::String& getAddress() const { return address; }
    const juce::StringArray& getParameterNames() const { return parameterNames; }
    const juce::StringArray& getParameterValues() const { return parameterValues; }
    int getTimeOutMs() const { return timeOutMs; }
    int getMaxResponseBytes() const { return maxResponseBytes; }

    // The request as it will be sent. Invalid when the address is not http or
    // https, when a multipart name or file name holds a carriage return, a line
    // feed or a double quote, or when an upload's file cannot be read.
    Request buildRequest(bool usePost, const juce::String& extraHeaders) const;

    // Opens the response body; null when the request is invalid or the
    // connection failed. A time-out of 0 uses the framework's default.
    std::unique_ptr<juce::InputStream> createInputStream(bool usePost,
                                                         juce::URL::OpenStreamProgressCallback* progressCallback,
                                                         void* progressCallbackContext,
                                                         const juce::String& extraHeaders, int timeOutMs,
                                                         juce::StringPairArray* responseHeaders) const;

    // The whole response body as text, with this URL's time-out; empty on
    // failure or when the body is longer than this URL's size limit.
    juce::String readEntireTextStream(bool usePost) const;

    // Form encoding of a name or value: its UTF-8 bytes, letters, digits and
    // "_-.*!'()" as they are, every other byte as "%" and two lowercase hex digits.
    static juce::String escape(const juce::String& text);

    // The configured outreach server host (setting "outreachServerHost").
    static juce::String getOutreachHost();

    static constexpr int defaultTimeOutMs = 10000;
    static constexpr int defaultMaxResponseBytes = 1 << 20;

private:
    juce::String encodedParameters() const;

    juce::String address;
    juce::StringArray parameterNames, parameterValues;
    juce::String postData;
    juce::Array<Upload> uploads;
    int timeOutMs = defaultTimeOutMs;
    int maxResponseBytes = defaultMaxResponseBytes;
};
