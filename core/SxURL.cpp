/*
 * Builds http and https requests and reads their responses. The with... methods each return a
 * changed copy, so a request is assembled by chaining and the original stays as it was.
 * buildRequest turns the collected values into address, headers and body without touching the
 * network. createInputStream hands that result to juce::URL, and readEntireTextStream drains the
 * stream up to the size limit. A refused request travels along this path as valid == false, then a
 * null stream, then empty text.
 */
#include "core/SxURL.h"

#include "core/SxAppServices.h"

#include <cstring>

namespace
{
// juce::URL can open local file addresses as well; this test limits requests to the web.
bool isWebAddress(const juce::String& address)
{
    return address.startsWithIgnoreCase("http://") || address.startsWithIgnoreCase("https://");
}

// A multipart name or file name that would break out of its quoted header field.
bool breaksHeaderField(const juce::String& text)
{
    return text.containsAnyOf("\r\n\"");
}

void appendText(juce::MemoryOutputStream& out, const juce::String& text)
{
    // The length is in bytes, not characters, and no terminating zero is written, so consecutive
    // pieces join without a gap.
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// The host named by an http or https address, without user, port or path.
juce::String hostOf(const juce::String& address)
{
    // Path, query and fragment are cut before the user part, so an "@" in the path is not mistaken
    // for its end. After the scheme, "user@host:8080/a@b" shrinks to "user@host:8080", then
    // "host:8080", then "host".
    auto rest = address.fromFirstOccurrenceOf("://", false, false);
    rest = rest.upToFirstOccurrenceOf("/", false, false).upToFirstOccurrenceOf("?", false, false)
               .upToFirstOccurrenceOf("#", false, false);
    rest = rest.fromLastOccurrenceOf("@", false, false);
    // A bracketed IPv6 host contains colons itself, so it ends at the bracket, which is kept:
    // "[::1]:8080" gives "[::1]".
    if (rest.startsWithChar('['))
        return rest.upToFirstOccurrenceOf("]", true, false);
    return rest.upToFirstOccurrenceOf(":", false, false);
}

// Drops the Content-length line: the framework's web stream writes the same
// line itself for every body it sends.
juce::String withoutContentLength(const juce::String& headers)
{
    // Blank lines are dropped as well, since an empty line ends an HTTP header block. The
    // remaining lines are joined again with CR LF.
    juce::StringArray lines;
    lines.addLines(headers);
    lines.removeEmptyStrings();
    juce::String kept;
    for (const auto& line : lines)
        if (! line.startsWithIgnoreCase("Content-length:"))
            kept << line << "\r\n";
    return kept;
}
}

SxURL::SxURL(const juce::String& urlAddress) : address(urlAddress) {}

// Adding a name twice sends it twice, in the order added. Names and values grow together here,
// which keeps the two arrays parallel.
SxURL SxURL::withParameter(const juce::String& name, const juce::String& value) const
{
    auto copy = *this;
    copy.parameterNames.add(name);
    copy.parameterValues.add(value);
    return copy;
}

SxURL SxURL::withPOSTData(const juce::String& data) const
{
    auto copy = *this;
    // Replaces earlier post data; it does not append to it.
    copy.postData = data;
    return copy;
}

SxURL SxURL::withFileToUpload(const juce::String& parameterName, const juce::File& file,
                              const juce::String& mimeType) const
{
    auto copy = *this;
    // Only the path is stored. The file is read in buildRequest, so it must still exist then, and
    // its contents at that moment are sent.
    copy.uploads.add({ parameterName, file.getFileName(), mimeType, file, nullptr });
    return copy;
}

SxURL SxURL::withDataToUpload(const juce::String& parameterName, const juce::String& fileName,
                              const juce::MemoryBlock& data, const juce::String& mimeType) const
{
    auto copy = *this;
    // The bytes are copied once, and later copies of the request share that block. The non-null
    // pointer is also what marks an upload as in-memory, even when it has no bytes.
    copy.uploads.add({ parameterName, fileName, mimeType, {}, std::make_shared<const juce::MemoryBlock>(data) });
    return copy;
}

SxURL SxURL::withLimits(int newTimeOutMs, int newMaxResponseBytes) const
{
    auto copy = *this;
    copy.timeOutMs = newTimeOutMs;
    copy.maxResponseBytes = newMaxResponseBytes;
    return copy;
}

juce::String SxURL::escape(const juce::String& text)
{
    static const char* const kept = "_-.*!'()";
    static const char* const hex = "0123456789abcdef";
    juce::String result;
    const char* bytes = text.toRawUTF8();
    for (size_t i = 0, n = text.getNumBytesAsUTF8(); i < n; ++i)
    {
        // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 127. Every byte of a
        // multi-byte character is escaped separately: "é" becomes "%c3%a9", and a space becomes
        // "%20", not "+".
        const auto c = (unsigned char) bytes[i];
        // strchr would also match a zero byte, but the byte count leaves out the terminator.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr(kept, c) != nullptr)
        {
            result << (char) c;
        }
        else
        {
            result << '%' << hex[c >> 4] << hex[c & 15];
        }
    }
    return result;
}

juce::String SxURL::encodedParameters() const
{
    juce::StringArray pairs;
    for (int i = 0; i < parameterNames.size(); ++i)
        pairs.add(escape(parameterNames[i]) + "=" + escape(parameterValues[i]));
    return pairs.joinIntoString("&");
}

juce::String SxURL::getOutreachHost()
{
    return SxAppServices::get().getSettings().getValue("outreachServerHost", "www.varnolt.example");
}

SxURL::Request SxURL::buildRequest(bool usePost, const juce::String& extraHeaders) const
{
    // A new Request is invalid, and valid is set only at the very end, so every early return is a
    // refusal.
    Request request;
    if (! isWebAddress(address))
        return request;

    juce::String headers = extraHeaders;
    // More header lines are appended directly, so without this break the caller's last line would
    // run into the next one.
    if (! headers.endsWithChar('\n'))
        headers << "\r\n";

    if (usePost)
    {
        // The stream writes straight into request.body, which may be larger than the data until
        // the flush below trims it. That is why Content-length is taken from the stream and not
        // from the block.
        juce::MemoryOutputStream body(request.body, false);
        if (uploads.isEmpty())
        {
            // Nothing is placed between the parameters and the post data, so data that continues
            // the form has to begin with its own "&".
            appendText(body, encodedParameters());
            appendText(body, postData);
            if (! headers.containsIgnoreCase("Content-Type"))
                headers << "Content-Type: application/x-www-form-urlencoded\r\n";
            headers << "Content-length: " << (juce::int64) body.getDataSize() << "\r\n";
        }
        else
        {
            // Only the multipart form needs this check, because names are written there as they
            // are, while the urlencoded form escapes them.
            for (const auto& name : parameterNames)
                if (breaksHeaderField(name))
                    return {};
            for (const auto& upload : uploads)
                if (breaksHeaderField(upload.parameterName) || breaksHeaderField(upload.fileName))
                    return {};

            // Not from the process-wide generator, which renders draw from.
            const juce::String boundary = juce::String::toHexString(juce::Random().nextInt64());
            headers << "Content-Type: multipart/form-data; boundary=" << boundary << "\r\n";

            // Each delimiter is written without its line break: the next part begins with one, and
            // the final "--" turns the last delimiter into the closing one. With boundary b and
            // one part the body reads "--b", the part, "--b--".
            appendText(body, "--" + boundary);
            for (int i = 0; i < parameterNames.size(); ++i)
                appendText(body, "\r\nContent-Disposition: form-data; name=\"" + parameterNames[i] + "\"\r\n\r\n"
                                     + parameterValues[i] + "\r\n--" + boundary);
            for (const auto& upload : uploads)
            {
                juce::String part = "\r\nContent-Disposition: form-data; name=\"" + upload.parameterName
                                    + "\"; filename=\"" + upload.fileName + "\"\r\n";
                if (upload.mimeType.isNotEmpty())
                    part << "Content-Type: " << upload.mimeType << "\r\n";
                part << "Content-Transfer-Encoding: binary\r\n\r\n";
                appendText(body, part);
                if (upload.data != nullptr)
                {
                    body << *upload.data;
                }
                else
                {
                    juce::MemoryBlock contents;
                    // An unreadable file refuses the whole request instead of sending a body that
                    // lacks a part.
                    if (! upload.file.loadFileAsData(contents))
                        return {};
                    body << contents;
                }
                appendText(body, "\r\n--" + boundary);
            }
            appendText(body, "--\r\n");
        }
        body.flush();

        // The Host line names the outreach server only in requests to it.
        const juce::String outreachHost = getOutreachHost();
        // The comparison ignores letter case and any port in the address.
        if (outreachHost.isNotEmpty() && hostOf(address).equalsIgnoreCase(outreachHost))
            headers << "Host: " << outreachHost << " \r\n";
        headers << "Connection: keep-alive\r\n";
        request.address = address;
    }
    else
    {
        request.address = address;
        // An address that already has a query is extended: "?a=1" continues with "&b=2". Post data
        // and uploads play no part in a GET.
        if (! parameterNames.isEmpty())
            request.address << (address.containsChar('?') ? "&" : "?") << encodedParameters();
    }

    if (! headers.endsWithChar('\n'))
        headers << "\r\n";
    request.headers = headers;
    request.valid = true;
    return request;
}

std::unique_ptr<juce::InputStream> SxURL::createInputStream(bool usePost,
                                                            juce::URL::OpenStreamProgressCallback* progressCallback,
                                                            void* progressCallbackContext,
                                                            const juce::String& extraHeaders, int streamTimeOutMs,
                                                            juce::StringPairArray* responseHeaders) const
{
    const Request request = buildRequest(usePost, extraHeaders);
    if (! request.valid)
        return nullptr;

    // Parsing would split the query into parameters and escape them again.
    auto url = juce::URL::createWithoutParsing(request.address);
    if (usePost)
        url = url.withPOSTData(request.body);

    // Adapts the plain callback and its context pointer to the framework's function object. It
    // stays empty when no callback is given.
    std::function<bool(int, int)> progress;
    if (progressCallback != nullptr)
        progress = [progressCallback, progressCallbackContext](int sent, int total) {
            return progressCallback(progressCallbackContext, sent, total);
        };
    // The URL carries no parameters of its own here, so this choice only selects between POST and
    // GET.
    const auto options = juce::URL::InputStreamOptions(usePost ? juce::URL::ParameterHandling::inPostData
                                                               : juce::URL::ParameterHandling::inAddress)
                             .withExtraHeaders(usePost ? withoutContentLength(request.headers) : request.headers)
                             .withConnectionTimeoutMs(streamTimeOutMs)
                             .withResponseHeaders(responseHeaders)
                             .withProgressCallback(std::move(progress));
    return url.createInputStream(options);
}

juce::String SxURL::readEntireTextStream(bool usePost) const
{
    auto stream = createInputStream(usePost, nullptr, nullptr, {}, timeOutMs, nullptr);
    if (stream == nullptr)
        return {};

    juce::MemoryBlock body;
    char buffer[8192];
    for (;;)
    {
        const int read = stream->read(buffer, (int) sizeof(buffer));
        if (read <= 0)
            break;
        // Tested before appending, so the buffer never exceeds the limit. A body of exactly the
        // limit is accepted, and a longer one gives empty text, not a shortened one. A negative
        // limit counts as 0; cast directly, it would become a huge size.
        if (body.getSize() + (size_t) read > (size_t) juce::jmax(0, maxResponseBytes))
            return {};
        body.append(buffer, (size_t) read);
    }
    // Converted only once complete, so a UTF-8 character split between two reads stays whole.
    return body.toString();
}
