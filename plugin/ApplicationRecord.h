#pragma once

#include <string>

// Where an installed application can be found by its bundle identifier: the
// application records the path of its executable at start-up in
// <user data folder>/VarnoltCommon/Applications/<identifier>, and a plug-in
// that does not find the application at its installed place looks there.

// The record file of an identifier; empty for an empty identifier or one with
// characters other than letters, digits, ".", "-" and "_".
std::string applicationRecordPath(const std::string& bundleIdentifier);

// Stores the executable's absolute path under the identifier (written to a
// temporary file and renamed). False when it cannot be written.
bool recordApplicationPath(const std::string& bundleIdentifier, const std::string& executablePath);

// The recorded absolute path, or empty when nothing usable is recorded.
std::string findRecordedApplication(const std::string& bundleIdentifier);
