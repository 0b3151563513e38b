#pragma once

// The exchange folder and the four exchange files shared by a filter plug-in
// and the application (no framework code: the plug-ins link this too).

#include <cstdint>
#include <cstdio>
#include <string>

// Stored relative names of the exchange files.
extern const char* const FxImageFile;      // "/.VarnImg.dat": request, then result
extern const char* const FxFlagFile;       // "/.VarnFlag.dat": the request is complete
extern const char* const FxFlagFileIn;     // "/.VarnData.dat": the result is complete
extern const char* const FxActionDataFile; // "/.VarnActionData.dat": recorded settings text

// The integer that both flag files hold.
constexpr int32_t kExchangeFlagValue = 32;

// Name of the shared exchange folder under the user data folder.
extern const char* const kExchangeFolderName; // "VarnoltCommon"

// The user's home folder: $HOME, else the password database's entry.
std::string userHomeFolder();

// The user data folder and the Documents folder as the framework finds them:
// an XDG_CONFIG_HOME or XDG_DOCUMENTS_DIR line of ~/.config/user-dirs.dirs
// naming an existing folder, else ~/.config or ~/Documents. No trailing slash.
std::string userApplicationDataFolder();
std::string userDocumentsFolder();

// The exchange folder of a host: its Documents folder (no trailing slash) for
// a sandboxed host with the signature 'AffP' and APP_SANDBOX_CONTAINER_ID set,
// else the user data folder followed by "/VarnoltCommon/".
std::string exchangeFolderForHost(uint32_t hostSig);

// Turns a stored relative name into a full path under folder, in place:
// backslashes become slashes, a leading ".." drops the folder's last
// component, a leading "." is skipped, and one "/" joins folder and name.
void FrRelativeToAbsolutePath(std::string& path, const std::string& folder);

// Writes the 32-bit count, then the count bytes (nothing more for 0). False
// for a negative count or when the file takes fewer bytes.
bool WriteData(FILE* file, const void* bytes, int32_t count);

// Creates path holding the integer 32 (replacing a file there). False when it
// cannot be created or written.
bool writeExchangeFlagFile(const std::string& path);

// Small file-system helpers.
bool exchangePathExists(const std::string& path);
bool exchangeFileReadable(const std::string& path);
// Removes a file; a missing file is no error.
void removeExchangeFile(const std::string& path);
// Creates a folder and any missing parents; true when it exists afterwards.
bool createExchangeFolder(const std::string& folder);
