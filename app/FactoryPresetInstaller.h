#pragma once

#include "core/SxAppServices.h"
#include "core/SxPendingWrites.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class Layer;

// Writes the factory presets of a list of styles on a thread of its own, so
// the window paints while thousands of small files go to disk. After each
// style's files are written, installed(style) runs on the message thread.
// The process waits for the writes before it ends (SxPendingWrites). Going
// away stops the work after the style being written and joins the thread.
class FactoryPresetInstaller : private juce::Thread
{
public:
    // The styles stay alive while this does; installed may be empty. The
    // writing thread answers with the services registered now (its
    // component's), which stay alive while this does too.
    FactoryPresetInstaller(std::vector<Layer*> styles, std::function<void(Layer*)> installed);
    ~FactoryPresetInstaller() override;

    // Whether every style has been written.
    bool isDone() const { return done.load(); }
    // Blocks until every style has been written.
    void waitUntilDone();

    // Runs on the writing thread before each style (tests hold it there).
    static std::function<void()> beforeEachStyle;

private:
    void run() override;

    std::vector<Layer*> styles;
    std::function<void(Layer*)> installed;
    SxAppServices& services;
    std::unique_ptr<SxPendingWrites::Scope> pending;
    std::atomic<bool> done { false };
    juce::WaitableEvent finished { true };
    // Cleared by the destructor; posted reports check it.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};
