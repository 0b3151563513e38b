#pragma once

#include "core/RowBands.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

// The one process-wide OpenGL context of the GPU filters: a desktop GL
// compatibility context made through EGL, surfaceless where the platform allows
// it, so the filters run without a display. Created on first use, never destroyed.
//
// Any thread may use it. Every GPU entry point holds a Binding for its whole
// duration: the binding takes the process-wide context lock, makes the context
// current on the calling thread, and on leaving the outermost binding of that
// thread makes it non-current again and lets the lock go.
class GPUImageOpenGLESContext
{
public:
    class Binding
    {
    public:
        Binding();
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

        // False when no context could be made (no EGL or no desktop GL).
        bool isValid() const { return valid; }

    private:
        bool valid = false;
        // GPU work runs whole: its filters and the context lock are not
        // exception-safe, so a cancelled render stops at the row engine's
        // next loop outside it.
        RowBands::CancelScope uncancellable { nullptr };
    };

    // Creates the holder when needed, counts one use and makes the context current
    // on the calling thread (creating the context again when it is missing). Only
    // inside a Binding: without one it counts the use, binds nothing and reports a
    // failure.
    static void makeCurrent();
    // Counts one use less; bookkeeping only, nothing is freed or unbound.
    static void release();
    static int32_t getUseCount();

    // max(GL_MAX_TEXTURE_SIZE, 2048), lowered to the texture size limit when one is set.
    static int getMaxTextureSize();

    // Lowers what getMaxTextureSize answers (0 removes the limit), so that small
    // images can be made to run in several tiles. The environment variable
    // VARN_GPU_MAX_TEXTURE_SIZE sets the starting value.
    static void setTextureSizeLimit(int limit);
    static int getTextureSizeLimit();

    static bool isAvailable();
    static juce::String getRendererDescription();

    // GPU failures (context, shader compile or link, incomplete framebuffer, read-back
    // allocation): each one is logged and counted. Pipelines compare the count before
    // and after their work and leave the image unchanged when it moved.
    static void reportFailure(const juce::String& message);
    static int getFailureCount();

    // Whether the calling thread holds a Binding.
    static bool isBoundOnThisThread();

private:
    GPUImageOpenGLESContext() = default;
    static GPUImageOpenGLESContext& getInstance();
    bool ensureContext();
    bool bindToThisThread();
    void unbindFromThisThread();

    void* display = nullptr;
    void* context = nullptr;
    bool displayInitialised = false;
    int glMaxTextureSize = 0;
    std::atomic<int32_t> useCount { 0 };
};
