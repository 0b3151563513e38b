// Common main of the test binaries: JUCE is initialised for GUI use with an
// application factory installed, so JUCE's X error handler is in place.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
class TestApplication : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override { return "Varn Pack Tests"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String&) override {}
    void shutdown() override {}
    void anotherInstanceStarted(const juce::String&) override {}
    void systemRequestedQuit() override {}
    void suspended() override {}
    void resumed() override {}
    void unhandledException(const std::exception*, const juce::String&, int) override {}
};

juce::JUCEApplicationBase* createTestApplication()
{
    return new TestApplication();
}
}

int main(int argc, char** argv)
{
    // CTest points the tests at the generated archive; a binary run by hand finds it too.
    setenv("VARN_RESOURCE_ARCHIVE", VARN_DEFAULT_RESOURCE_ARCHIVE, 0);
    juce::JUCEApplicationBase::createInstance = &createTestApplication;
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
