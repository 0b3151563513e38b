#pragma once

#include <juce_core/juce_core.h>

// Which engine runs the GPU filter pipelines (GPUPipelines.h): the OpenGL
// filters, or the CPU engine that computes the same results on the toolkit's
// row engine. The automatic choice takes the CPU engine when OpenGL renders in
// software (Mesa's llvmpipe, softpipe or swrast) or no context can be made,
// and the OpenGL filters on a real graphics processor.
//
// The environment variable VARN_GPU_ENGINE ("gpu", "cpu" or "auto") sets the
// starting choice; tests and benchmarks change it with setChoice.
class GPUFilterEngine
{
public:
    enum class Choice
    {
        automatic,
        gpu,
        cpu
    };

    static void setChoice(Choice choice);
    static Choice getChoice();

    // Whether the pipelines take the CPU engine under the current choice.
    static bool usesCpu();

    // Whether an OpenGL renderer string names a software renderer.
    static bool isSoftwareRenderer(const juce::String& renderer);

    // Sets a choice for the lifetime of the object and restores the previous one.
    class ScopedChoice
    {
    public:
        explicit ScopedChoice(Choice choice);
        ~ScopedChoice();
        ScopedChoice(const ScopedChoice&) = delete;
        ScopedChoice& operator=(const ScopedChoice&) = delete;

    private:
        Choice previous;
    };
};
