/*
 * Installs factory presets on a worker thread that starts in the constructor and walks the styles
 * in order. Reports go to the message thread, while done and finished tell other threads how far
 * the work is.
 */
#include "app/FactoryPresetInstaller.h"

#include "layers/Layer.h"

std::function<void()> FactoryPresetInstaller::beforeEachStyle;

FactoryPresetInstaller::FactoryPresetInstaller(std::vector<Layer*> stylesToWrite, std::function<void(Layer*)> report)
    : juce::Thread("FactoryPresetInstaller"), styles(std::move(stylesToWrite)), installed(std::move(report)),
      services(SxAppServices::get()), pending(std::make_unique<SxPendingWrites::Scope>())
{
    startThread();
}

FactoryPresetInstaller::~FactoryPresetInstaller()
{
    // Reports still queued hold their own copy of this flag and skip the callback once it is
    // cleared.
    alive->store(false);
    signalThreadShouldExit();
    finished.wait();
    stopThread(-1);
}

void FactoryPresetInstaller::waitUntilDone()
{
    finished.wait();
}

void FactoryPresetInstaller::run()
{
    const SxAppServices::ThreadScope ownServices(services);
    bool stopped = false;
    for (auto* style : styles)
    {
        if ((stopped = threadShouldExit()))
            break;
        if (beforeEachStyle)
            beforeEachStyle();
        style->installFactoryPresets();
        if (installed)
            juce::MessageManager::callAsync([flag = alive, report = installed, style] {
                if (flag->load())
                    report(style);
            });
    }
    // An early stop leaves done false, yet finished is still signalled so that waiting threads
    // wake.
    done.store(! stopped);
    pending.reset();
    finished.signal();
}
