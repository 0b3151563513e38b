#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// An error of the plug-in installer in the platform's error form: a domain, a
// code, a description, the path it concerns and the error it came from.
// POSIX errors carry errno in the POSIX domain; the installer's own errors
// have code 1 in the bundle prefix's ".PluginInstaller" (one plug-in) or
// ".PluginCollection" (a folder or the collection) domain.
struct InstallerError
{
    juce::String domain;
    int code = 0;
    juce::String description;
    juce::String filePath;
    std::shared_ptr<InstallerError> underlying;

    static constexpr const char* posixDomain = "NSPOSIXErrorDomain";
    static constexpr const char* cocoaDomain = "NSCocoaErrorDomain";
    // The cancelled code of the Cocoa domain (the user refused folder access).
    static constexpr int userCancelledCode = 3072;

    static juce::String installerDomain();
    static juce::String collectionDomain();

    // errno as a POSIX error with the platform's wording, about the path.
    static InstallerError posix(int number, const juce::String& path);
    // A code-1 error of the collection domain.
    static InstallerError collection(const juce::String& description);

    // This error, or one reached through the underlying errors, is a refused
    // permission: Cocoa 513 or 257, POSIX 13 (EACCES) or 1 (EPERM).
    bool isPermissionError() const;
    // POSIX 2 (ENOENT), Cocoa 4 or 260: no such file.
    bool isNoSuchFile() const;
    bool isUserCancelled() const { return domain == cocoaDomain && code == userCancelledCode; }
};
