/*
 * Gives JUCE the function that creates the SingleApp, then enters JUCE's own main.
 */
#include "app/SingleApp.h"

namespace
{
juce::JUCEApplicationBase* createSingleApp()
{
    return new SingleApp();
}
}

int main(int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createSingleApp;
    return juce::JUCEApplicationBase::main(argc, (const char**) argv);
}
