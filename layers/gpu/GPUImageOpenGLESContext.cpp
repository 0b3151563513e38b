/*
 * Owns the single EGL display and OpenGL context and passes them from thread to thread. A Binding
 * takes the recursive lock, raises the thread's nesting depth and calls bindToThisThread, which
 * goes through ensureContext, so the first binding of the process also creates the context. Static
 * queries such as getMaxTextureSize open a Binding of their own. The use count is separate from
 * the nesting depth, and only the depth decides when the context is unbound. Context errors end in
 * reportFailure, which raises a counter instead of throwing.
 */
#include "layers/gpu/GPUImageOpenGLESContext.h"

#include "layers/gpu/GPUGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
// Recursive because isAvailable, getRendererDescription and getMaxTextureSize open their own
// Binding and may run on a thread that already holds one; a plain mutex would deadlock there.
std::recursive_mutex contextLock;
thread_local int bindingDepth = 0;
std::atomic<int> failureCount { 0 };
std::atomic<int> textureSizeLimit { -1 };   // -1: not read from the environment yet
std::mutex creationLock;

// Matches whole words in a space-separated list: a name that is only the start of a longer
// extension name is rejected by the check on the characters around it. A null list counts as
// empty, which is what EGL gives when it has no client extensions.
bool hasExtension(const char* list, const char* name)
{
    if (list == nullptr)
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length)
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == 0))
            return true;
    return false;
}

// Tries Mesa's surfaceless platform first, then the default display. Each step that fails falls
// through to the next one.
EGLDisplay openDisplay()
{
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC) eglGetProcAddress("eglGetPlatformDisplayEXT");
        if (getPlatformDisplay != nullptr)
        {
            EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY)
            {
                if (eglInitialize(d, nullptr, nullptr))
                    return d;
            }
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr))
    {
        // bindToThisThread passes EGL_NO_SURFACE, so a default display without this extension
        // would be of no use.
        if (hasExtension(eglQueryString(d, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
            return d;
        eglTerminate(d);
    }
    return EGL_NO_DISPLAY;
}

int readLimitFromEnvironment()
{
    // Text without a leading number reads as 0 and negatives are raised to 0, so "abc" and "-5"
    // both mean no limit, while "4096" gives 4096.
    if (const char* text = std::getenv("VARN_GPU_MAX_TEXTURE_SIZE"))
        return juce::jmax(0, juce::String(text).getIntValue());
    return 0;
}
}

GPUImageOpenGLESContext& GPUImageOpenGLESContext::getInstance()
{
    static GPUImageOpenGLESContext* instance = new GPUImageOpenGLESContext();   // lives for the whole process
    return *instance;
}

// Can be called again after a failure: an opened display is kept, and context is set only once
// creation has succeeded. Every failed attempt adds to the failure count.
bool GPUImageOpenGLESContext::ensureContext()
{
    std::lock_guard<std::mutex> guard(creationLock);
    if (context != nullptr)
        return true;

    if (! displayInitialised)
    {
        display = openDisplay();
        displayInitialised = display != EGL_NO_DISPLAY;
        if (! displayInitialised)
        {
            reportFailure("no EGL display with surfaceless contexts");
            return false;
        }
    }
    // The API choice belongs to the calling thread and decides what eglCreateContext makes; EGL
    // starts out with OpenGL ES.
    if (! eglBindAPI(EGL_OPENGL_API))
    {
        reportFailure("EGL cannot bind desktop OpenGL");
        return false;
    }

    // Double-buffered pixel format with 24-bit depth and 8-bit stencil where the
    // display offers one; rendering goes into framebuffer objects either way.
    const EGLint wanted[] = { EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                              EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_SURFACE_TYPE, 0, EGL_NONE };
    // A surface type of 0 demands no kind of surface. Left out, EGL would ask for window support,
    // which a surfaceless display need not offer.
    const EGLint anyConfig[] = { EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE };
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match at all, so the count is checked as well as the
    // result.
    if (! eglChooseConfig(display, wanted, &config, 1, &count) || count < 1)
        if (! eglChooseConfig(display, anyConfig, &config, 1, &count) || count < 1)
            config = nullptr;   // EGL_KHR_no_config_context

    const EGLint attributes[] = { EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE };
    EGLContext made = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    // Without attributes the driver picks its default kind of context.
    if (made == EGL_NO_CONTEXT)
        made = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (made == EGL_NO_CONTEXT)
    {
        reportFailure("cannot create an OpenGL context (EGL error " + juce::String::toHexString((int) eglGetError()) + ")");
        return false;
    }
    context = made;
    return true;
}

bool GPUImageOpenGLESContext::bindToThisThread()
{
    if (! ensureContext())
        return false;
    // Nested bindings and repeated makeCurrent calls end here without switching contexts.
    if (eglGetCurrentContext() == (EGLContext) context)
        return true;
    if (! eglMakeCurrent((EGLDisplay) display, EGL_NO_SURFACE, EGL_NO_SURFACE, (EGLContext) context))
    {
        reportFailure("cannot make the OpenGL context current (EGL error " + juce::String::toHexString((int) eglGetError()) + ")");
        return false;
    }
    return true;
}

void GPUImageOpenGLESContext::unbindFromThisThread()
{
    // Only this context is unbound; another one that is current on the thread stays as it is.
    if (context != nullptr && eglGetCurrentContext() == (EGLContext) context)
        eglMakeCurrent((EGLDisplay) display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

GPUImageOpenGLESContext::Binding::Binding()
{
    // The lock comes before the bind because a context can be current on one thread at a time. It
    // stays held when the bind fails, so the destructor undoes the same steps whether or not the
    // binding is valid.
    contextLock.lock();
    ++bindingDepth;
    valid = getInstance().bindToThisThread();
}

GPUImageOpenGLESContext::Binding::~Binding()
{
    // Unbinding must come before the unlock, or the next thread could take the lock while the
    // context is still current here, and its eglMakeCurrent would fail.
    if (--bindingDepth == 0)
        getInstance().unbindFromThisThread();
    contextLock.unlock();
}

bool GPUImageOpenGLESContext::isBoundOnThisThread()
{
    return bindingDepth > 0;
}

void GPUImageOpenGLESContext::makeCurrent()
{
    auto& holder = getInstance();
    ++holder.useCount;
    // GL work belongs inside a Binding. Without one the context is never made
    // current here: it would stay current on this thread without the lock, and
    // no other thread could bind it again.
    jassert(bindingDepth > 0);
    if (bindingDepth > 0)
        holder.bindToThisThread();
    else
        reportFailure("OpenGL work outside a context binding");
}

void GPUImageOpenGLESContext::release()
{
    --getInstance().useCount;
}

int32_t GPUImageOpenGLESContext::getUseCount()
{
    return getInstance().useCount.load();
}

bool GPUImageOpenGLESContext::isAvailable()
{
    // The first call creates the context as a side effect, and a failed one raises the failure
    // count.
    Binding binding;
    return binding.isValid();
}

juce::String GPUImageOpenGLESContext::getRendererDescription()
{
    Binding binding;
    if (! binding.isValid())
        return {};
    auto text = [] (GLenum name) { auto* s = glGetString(name); return juce::String(s != nullptr ? (const char*) s : ""); };
    return text(GL_RENDERER) + " | " + text(GL_VERSION);
}

int GPUImageOpenGLESContext::getMaxTextureSize()
{
    Binding binding;
    auto& holder = getInstance();
    makeCurrent();
    // Asked once and cached. Without a valid context the value stays 0, so a later call asks
    // again.
    if (holder.glMaxTextureSize == 0 && binding.isValid())
    {
        GLint value = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        holder.glMaxTextureSize = (int) value;
    }
    release();

    // The limit is applied after the floor and can go below it: a GL value of 16384 with a limit
    // of 512 gives 512, and no context with no limit gives 2048.
    int size = juce::jmax(holder.glMaxTextureSize, 2048);
    const int limit = getTextureSizeLimit();
    if (limit > 0)
        size = juce::jmin(size, limit);
    return size;
}

void GPUImageOpenGLESContext::setTextureSizeLimit(int limit)
{
    // Negatives become 0 because -1 is kept for "not read yet". A call before the first read means
    // the environment variable is not consulted.
    textureSizeLimit = juce::jmax(0, limit);
}

int GPUImageOpenGLESContext::getTextureSizeLimit()
{
    int limit = textureSizeLimit.load();
    if (limit < 0)
    {
        int expected = -1;
        limit = readLimitFromEnvironment();
        // If setTextureSizeLimit ran since the load above, the exchange fails and puts that newer
        // value into expected, so an explicit limit wins over the environment.
        if (! textureSizeLimit.compare_exchange_strong(expected, limit))
            limit = expected;
    }
    return limit;
}

void GPUImageOpenGLESContext::reportFailure(const juce::String& message)
{
    ++failureCount;
    juce::Logger::writeToLog("GPU filters: " + message);
}

int GPUImageOpenGLESContext::getFailureCount()
{
    return failureCount.load();
}
