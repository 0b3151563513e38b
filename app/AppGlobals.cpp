/*
 * Defines the two globals shared by the code that paints with OpenGL.
 */
#include "app/AppGlobals.h"

int32_t maxTextureSize = 0;

juce::OpenGLContext mainWindowGLContext;
