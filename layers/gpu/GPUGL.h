#pragma once

// Desktop OpenGL entry points (compatibility profile) for the GPU filter code.
// The functions come from the system's libGL, which dispatches to the context
// that GPUImageOpenGLESContext makes current through EGL.
#ifndef GL_GLEXT_PROTOTYPES
 #define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
