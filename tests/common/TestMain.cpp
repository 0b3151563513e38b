// Common main of the test binaries: JUCE is initialised for GUI use with an
// application factory installed, so JUCE's X error handler is in place.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <cstdlib>

#include <execinfo.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VARN_TEST_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VARN_TEST_SANITIZER 1
#endif
#endif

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

#if !defined(VARN_TEST_SANITIZER)
// A crash prints the stack (binary and offset per frame, for addr2line) before
// the process ends as it would have; the sanitizer builds keep their own reports.
void printStackAndDie(int signal)
{
    static const char header[] = "\n*** fatal signal; stack:\n";
    (void) !write(STDERR_FILENO, header, sizeof header - 1);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

void printStacksOnCrash()
{
#if !defined(VARN_TEST_SANITIZER)
    void* warmUp[1];
    backtrace(warmUp, 1); // loads the unwinder now, not inside the handler
    for (int signal : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT })
        std::signal(signal, printStackAndDie);
#endif
}
}

int main(int argc, char** argv)
{
    // CTest points the tests at the generated archive; a binary run by hand finds it too.
    setenv("VARN_RESOURCE_ARCHIVE", VARN_DEFAULT_RESOURCE_ARCHIVE, 0);
    printStacksOnCrash();
    juce::JUCEApplicationBase::createInstance = &createTestApplication;
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
