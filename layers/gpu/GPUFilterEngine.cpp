/*
 * Decides for a workload whether the CPU engine or OpenGL runs it. A forced choice wins; otherwise
 * the kind of renderer, found once per process, settles it. The choice is process-wide state
 * shared by all threads.
 */
#include "layers/gpu/GPUFilterEngine.h"

#include "layers/gpu/GPUImageOpenGLESContext.h"

#include <atomic>
#include <cstdlib>

namespace
{
constexpr int kUnread = -1;
std::atomic<int> currentChoice { kUnread };

GPUFilterEngine::Choice choiceFromEnvironment()
{
    const juce::String text = juce::String(std::getenv("VARN_GPU_ENGINE")).trim().toLowerCase();
    if (text == "gpu")
        return GPUFilterEngine::Choice::gpu;
    if (text == "cpu")
        return GPUFilterEngine::Choice::cpu;
    return GPUFilterEngine::Choice::automatic;
}

enum class Renderer
{
    none,
    software,
    hardware
};

// Asks the renderer once: the context lives for the whole process.
Renderer renderer()
{
    // A local static is initialised once even when several threads arrive together, so later calls
    // reuse the answer.
    static const Renderer kind = [] {
        if (! GPUImageOpenGLESContext::isAvailable())
            return Renderer::none;
        return GPUFilterEngine::isSoftwareRenderer(GPUImageOpenGLESContext::getRendererDescription())
                   ? Renderer::software
                   : Renderer::hardware;
    }();
    return kind;
}
}

void GPUFilterEngine::setChoice(Choice choice)
{
    currentChoice = (int) choice;
}

GPUFilterEngine::Choice GPUFilterEngine::getChoice()
{
    int value = currentChoice.load();
    if (value == kUnread)
    {
        int expected = kUnread;
        value = (int) choiceFromEnvironment();
        // If another thread stored a choice after the load above, the exchange fails and puts that
        // value into expected. Returning it keeps a concurrent setChoice from being overwritten by
        // the environment's value.
        if (! currentChoice.compare_exchange_strong(expected, value))
            value = expected;
    }
    return (Choice) value;
}

bool GPUFilterEngine::usesCpu(Workload workload)
{
    switch (getChoice())
    {
        case Choice::gpu: return false;
        case Choice::cpu: return true;
        case Choice::automatic: break;
    }
    switch (renderer())
    {
        case Renderer::none: return true;
        case Renderer::software: return workload != Workload::streamline;   // tensorWalk included
        case Renderer::hardware: break;
    }
    return false;
}

bool GPUFilterEngine::isSoftwareRenderer(const juce::String& renderer)
{
    // Text after the first "|" is ignored, so a match there does not count.
    const juce::String name = renderer.upToFirstOccurrenceOf("|", false, false).toLowerCase();
    // Mesa's swrast names itself "Software Rasterizer".
    for (const char* software : { "llvmpipe", "softpipe", "swrast", "software rasterizer" })
        if (name.contains(software))
            return true;
    return false;
}

// getChoice resolves an unread environment first, so the saved value is a real choice and not
// kUnread. Overlapping scopes must end in reverse order.
GPUFilterEngine::ScopedChoice::ScopedChoice(Choice choice) : previous(getChoice())
{
    setChoice(choice);
}

GPUFilterEngine::ScopedChoice::~ScopedChoice()
{
    setChoice(previous);
}
