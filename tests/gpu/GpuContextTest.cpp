#include "GpuTestSupport.h"

#include "layers/gpu/GPUPipelines.h"

#include <atomic>
#include <thread>

using namespace gputest;

namespace
{
// No fixture here: the test thread must not hold the context while workers use it.
TEST(GpuContext, PipelinesRunFromSeveralThreads)
{
    ImagePtr expected = makePatternImage(160, 100);
    ASSERT_TRUE(runGaussianBlur(*expected, false, 5.0f));
    EXPECT_FALSE(GPUImageOpenGLESContext::isBoundOnThisThread());

    std::atomic<int> matches { 0 };
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] {
            for (int round = 0; round < 3; ++round)
            {
                ImagePtr image = makePatternImage(160, 100);
                if (runGaussianBlur(*image, false, 5.0f) && sameBytes(*expected, *image))
                    ++matches;
            }
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(12, matches.load());
}

TEST(GpuContext, BindingsNestAndReleaseOnTheOutermost)
{
    {
        GPUImageOpenGLESContext::Binding outer;
        ASSERT_TRUE(outer.isValid());
        {
            GPUImageOpenGLESContext::Binding inner;
            EXPECT_TRUE(inner.isValid());
        }
        EXPECT_TRUE(GPUImageOpenGLESContext::isBoundOnThisThread());
        const int uses = GPUImageOpenGLESContext::getUseCount();
        GPUImageOpenGLESContext::makeCurrent();
        EXPECT_EQ(uses + 1, GPUImageOpenGLESContext::getUseCount());
        GPUImageOpenGLESContext::release();
        EXPECT_EQ(uses, GPUImageOpenGLESContext::getUseCount());
    }
    EXPECT_FALSE(GPUImageOpenGLESContext::isBoundOnThisThread());

    // Another thread can take the context as soon as this one has let it go.
    bool valid = false;
    std::thread([&] { GPUImageOpenGLESContext::Binding binding; valid = binding.isValid(); }).join();
    EXPECT_TRUE(valid);
}
}

namespace
{
// A stray makeCurrent on a thread without a binding must not leave the context
// current there without the lock: other threads could never bind it again.
TEST(GpuContext, MakeCurrentOutsideABindingLeavesTheContextFree)
{
    {
        GPUImageOpenGLESContext::Binding first;
        ASSERT_TRUE(first.isValid());
    }
    std::thread([] {
        GPUImageOpenGLESContext::makeCurrent();
        GPUImageOpenGLESContext::release();
        EXPECT_FALSE(GPUImageOpenGLESContext::isBoundOnThisThread());
    }).join();

    GPUImageOpenGLESContext::Binding binding;
    EXPECT_TRUE(binding.isValid());
    ImagePtr image = makePatternImage(64, 40);
    EXPECT_TRUE(runGaussianBlur(*image, false, 3.0f));
}
}
