/*
 * Builds error values from a system error number or a plain text and classifies them by domain and
 * code. Codes mean something only within their domain, so the tests compare both.
 */
#include "outreach/InstallerError.h"

#include <cstring>

#ifndef VARN_BUNDLE_PREFIX
// Used only when the build sets no prefix; both domains below start with it.
#define VARN_BUNDLE_PREFIX "com.varnolt"
#endif

juce::String InstallerError::installerDomain()
{
    return juce::String(VARN_BUNDLE_PREFIX) + ".PluginInstaller";
}

juce::String InstallerError::collectionDomain()
{
    return juce::String(VARN_BUNDLE_PREFIX) + ".PluginCollection";
}

InstallerError InstallerError::posix(int number, const juce::String& path)
{
    InstallerError error;
    error.domain = posixDomain;
    error.code = number;
    // strerror may reuse its buffer, so the text is copied into a string at once.
    error.description = juce::String::fromUTF8(std::strerror(number));
    error.filePath = path;
    return error;
}

InstallerError InstallerError::collection(const juce::String& text)
{
    InstallerError error;
    error.domain = collectionDomain();
    error.code = 1;
    error.description = text;
    return error;
}

bool InstallerError::isPermissionError() const
{
    // Follows the underlying errors too, so a permission error wrapped in another one is still
    // recognised.
    for (const InstallerError* e = this; e != nullptr; e = e->underlying.get())
    {
        if (e->domain == cocoaDomain && (e->code == 513 || e->code == 257))
            return true;
        if (e->domain == posixDomain && (e->code == 13 || e->code == 1))
            return true;
    }
    return false;
}

bool InstallerError::isNoSuchFile() const
{
    // Looks at this error alone and not at the underlying ones.
    return (domain == cocoaDomain && (code == 4 || code == 260)) || (domain == posixDomain && code == 2);
}
