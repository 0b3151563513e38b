#pragma once

#include <juce_opengl/juce_opengl.h>

#include <cstdint>

// The largest texture size of the GPU context (at least 2048), set once by
// the application's start-up.
extern int32_t maxTextureSize;

// The framework OpenGL context that paints the main window once attached
// (default settings: no renderer of its own, component painting on, no
// continuous repainting).
extern juce::OpenGLContext mainWindowGLContext;
