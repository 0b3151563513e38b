#pragma once

#include <juce_core/juce_core.h>

// Which engine runs the GPU filter pipelines (GPUPipelines.h): the OpenGL
// filters, or the CPU engine that computes the same results on the toolkit's
// row engine. The automatic choice takes the OpenGL filters on a real graphics
// processor. When OpenGL renders in software (Mesa's llvmpipe, softpipe or
// swrast) it takes the CPU engine for the neighbourhood filters (bilateral,
// blurs, unsharp mask, resize, local contrast, flow field), which it runs in
// a third to a half of the software renderer's time, for the anisotropic
// filter's walks along a tensor field (at most half the renderer's time on
// the same cores) and for the sprite brushes (CPUSpriteCanvas, at most the
// renderer's time, without its texture upload and read-back); it keeps the
// software renderer for the flow smoothing, whose per-pixel walks the
// renderer runs several pixels wide.
// Without any OpenGL context every filter takes the CPU engine.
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

    enum class Workload
    {
        neighbourhood,   // fixed taps around each pixel
        streamline,      // a walk along the flow field from each pixel (flow smoothing)
        tensorWalk,      // the anisotropic filter's walks along a tensor field
        sprites          // textured quads blended into a canvas
    };

    // Whether a pipeline of the workload takes the CPU engine under the current choice.
    static bool usesCpu(Workload workload);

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
