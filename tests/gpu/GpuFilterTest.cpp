#include "GpuTestSupport.h"

#include "layers/gpu/GLProgram.h"

using namespace gputest;

namespace
{
class GpuFilterTest : public GpuTest {};

TEST_F(GpuFilterTest, PassThroughReturnsOddSizedImageByteIdentical)
{
    ImagePtr image = makePatternImage(257, 131);
    auto* filter = new GPUImageFilter();
    filter->initWithFragmentShader(passThroughFragmentShader());
    ASSERT_TRUE(filter->filterProgram->linked);

    ImagePtr result = runChainOnce(*image, filter, filter);
    EXPECT_TRUE(sameBytes(*image, *result));
    // Rows come back in upload order: first row first.
    EXPECT_EQ(0, std::memcmp(image->rowPointer(0), result->rowPointer(0), (size_t) image->bytesPerRow()));

    filter->cleanUp();
    delete filter;
}
}
