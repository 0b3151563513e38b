#pragma once

#include <juce_core/juce_core.h>

// The one way this application starts other programs: opening a web address or
// a file, showing a folder in the file manager, printing, and any helper
// program. Each start passes an argument list straight to the new process
// (looked up on PATH); nothing goes through a shell, so no argument can turn
// into a second command. Callable from any thread.
class SxLauncher
{
public:
    // Starts arguments[0] with the remaining arguments. False when the list is
    // empty or the program could not be started. The child is reaped in the
    // background; its exit status is not reported.
    static bool startProgram(const juce::StringArray& arguments);

    // Opens an http, https or file address with the desktop's handler
    // (xdg-open). Addresses of any other scheme are refused (false).
    static bool openUrl(const juce::String& address);

    // Opens a folder in the file manager (xdg-open); a file shows the folder
    // that holds it. False when neither exists.
    static bool revealInFileManager(const juce::File& fileOrFolder);

    // Sends a file to the default printer (lp). False when the file is missing.
    static bool printFile(const juce::File& file);

    // Whether the address has one of the schemes openUrl accepts.
    static bool isOpenableAddress(const juce::String& address);

    // Waits until every program started so far has ended.
    static void waitForStartedPrograms();
};
