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

    // Starts arguments[0] like startProgram and waits for it to end: its exit
    // status, or -1 when it could not be started or did not end normally.
    static int runProgram(const juce::StringArray& arguments);

    // Sends a file to the default printer: lp with the options (such as
    // "-o", "fit-to-page") before the file, waiting for lp to take the job.
    // False when the file is missing or lp failed (no printer, no lp).
    static bool printFile(const juce::File& file, const juce::StringArray& options = {});

    // Whether the address has one of the schemes openUrl accepts.
    static bool isOpenableAddress(const juce::String& address);

    // Waits until every program started so far has ended.
    static void waitForStartedPrograms();
};
