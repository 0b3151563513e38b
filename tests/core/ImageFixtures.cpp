/*
 * Runs ImageMagick programs as child processes and reduces the outcome to a success flag or
 * trimmed text; convert and identify both go through run, which reports success in its ok
 * argument.
 */
#include "ImageFixtures.h"

namespace fixtures
{
namespace
{
juce::String run(const juce::String& program, const juce::StringArray& arguments, bool& ok)
{
    juce::StringArray command { program };
    command.addArray(arguments);
    juce::ChildProcess process;
    ok = false;
    if (!process.start(command, juce::ChildProcess::wantStdOut))
        return {};
    // Output is drained before the wait, since a child blocked on a full pipe would never exit.
    const juce::String output = process.readAllProcessOutput();
    ok = process.waitForProcessToFinish(30000) && process.getExitCode() == 0;
    return output.trim();
}
}

bool convert(const juce::StringArray& arguments)
{
    bool ok = false;
    run("/usr/bin/convert", arguments, ok);
    return ok;
}

juce::String identify(const juce::String& format, const juce::File& file)
{
    bool ok = false;
    const juce::String output = run("/usr/bin/identify", { "-format", format, file.getFullPathName() }, ok);
    return ok ? output : juce::String();
}
}
