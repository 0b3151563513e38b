/*
 * Checks single filters and the classes built on them: shader text and program building, program
 * sharing through the cache, target wiring, output sizes and ownership. The rendering tests send a
 * pattern image through a filter and compare bytes, while the others read GL objects or the
 * filters' own fields. Where a test deletes a filter itself, it calls cleanUp() first. Filters
 * handed to removeTarget() or to a group are deleted there instead, which CountingFilter makes
 * visible through a static counter.
 */
#include "GpuTestSupport.h"

#include "layers/gpu/GLProgram.h"

using namespace gputest;

namespace
{
class GpuFilterTest : public GpuTest {};

TEST_F(GpuFilterTest, PassThroughReturnsOddSizedImageByteIdentical)
{
    // Both sides are odd and 257 is one above a power of two, so rounding the size or sampling off
    // the texel centres would show up as changed bytes.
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

#include "layers/gpu/GPUImageFilterGroup.h"
#include "layers/gpu/GPUImageTwoInputFilter.h"
#include "layers/gpu/GPUImageFractionalBoxBlurFilter.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/ProgramCache.h"

namespace
{
juce::String invertingFragmentShader()
{
    // The swizzle text has to come first, because GLSL needs a function declared before main()
    // calls it. Only rgb is inverted; alpha passes through, which the cache test uses to tell the
    // two apart.
    return juce::String(GPUShaders::kSwizzleShaderText)
         + " varying highp vec2 textureCoordinate; uniform highp sampler2D inputImageTexture;"
           " void main() { highp vec4 c = swizzleIn(texture2D(inputImageTexture, textureCoordinate));"
           " gl_FragColor = swizzleOut(vec4(vec3(1.0) - c.rgb, c.a)); }";
}

// The count is static because it must outlive the objects it counts. It also carries over between
// tests, so each test that reads it sets it to 0 first.
struct CountingFilter : GPUImageFilter
{
    static int destroyed;
    ~CountingFilter() override { ++destroyed; }
};
int CountingFilter::destroyed = 0;

TEST_F(GpuFilterTest, PrecisionWordsAreStrippedSoEsTextsBuildOnDesktopGl)
{
    // A whole precision statement goes together with its semicolon, but the space after it stays,
    // hence the two leading spaces. A bare qualifier goes together with its following space, so
    // "uniform highp float a" becomes "uniform float a".
    const juce::String text = "precision highp float; precision highp int; uniform highp float a; varying mediump vec2 b; lowp vec4 c;";
    EXPECT_EQ(juce::String("  uniform float a; varying vec2 b; vec4 c;"), GLProgram::stripPrecisionWords(text));

    // The extra uniforms follow the complete pass-through text, so nothing reads them. The program
    // must still build with them declared.
    const juce::String fragment = "precision highp float;" + passThroughFragmentShader()
                                + " uniform highp float level; uniform lowp vec2 unusedPair;";
    GLProgram program(GPUShaders::kDefaultVertexShader, fragment);
    program.addAttribute("position");
    program.addAttribute("inputTextureCoordinate");
    // A repeated name is ignored. The list stays at "position", "inputTextureCoordinate", so the
    // latter keeps index 1.
    program.addAttribute("position");
    EXPECT_EQ(2, program.attributes.size());
    EXPECT_TRUE(program.compiled);
    EXPECT_TRUE(program.link());
    // Linking gives up the vertex shader object and resets its handle to 0.
    EXPECT_EQ(0u, program.vertexShader);
    EXPECT_EQ(1, program.attributeIndex("inputTextureCoordinate"));
}

TEST_F(GpuFilterTest, ShaderFailuresAreReported)
{
    // The counter belongs to the context, not to the filter, so only its growth during this test
    // says anything.
    const int before = GPUImageOpenGLESContext::getFailureCount();
    auto* filter = new GPUImageFilter();
    filter->initWithFragmentShader("void main() { gl_FragColor = undefinedThing; }");
    EXPECT_FALSE(filter->filterProgram->linked);
    EXPECT_GE(GPUImageOpenGLESContext::getFailureCount(), before + 2);   // compile, then link
    filter->cleanUp();
    delete filter;
}

TEST_F(GpuFilterTest, CachedProgramsAreSharedAndOutliveTheirReplacement)
{
    const juce::String key = "CacheTestFilter";
    // The cache settings and the name must be in place before initWithFragmentShader(), which is
    // where the program is looked up or built. The name serves as the cache key, so filters made
    // here compete for one entry and differ only in their text.
    auto makeFilter = [&] (const juce::String& fragment) {
        auto* filter = new GPUImageFilter();
        filter->useProgramCache = true;
        filter->verifyCachedSource = true;
        filter->name = key;
        filter->initWithFragmentShader(fragment);
        return filter;
    };
    ImagePtr image = makePatternImage(40, 30);

    auto* first = makeFilter(passThroughFragmentShader());
    auto* second = makeFilter(passThroughFragmentShader());
    EXPECT_EQ(first->filterProgram, second->filterProgram);
    // Dropping one of two users must leave the shared program alive, which the following render
    // with the first filter proves.
    second->cleanUp();
    delete second;
    EXPECT_TRUE(sameBytes(*image, *runChainOnce(*image, first, first)));

    // Another text replaces the cached program while `first` still renders with it.
    const GLuint oldProgram = first->filterProgram->program;
    auto* inverting = makeFilter(invertingFragmentShader());
    EXPECT_NE(first->filterProgram, inverting->filterProgram);
    EXPECT_EQ(inverting->filterProgram, ProgramCache::getInstance().programFor(key));
    // The cache entry has moved on to the new program, but the old GL program stays because a
    // filter still holds it.
    EXPECT_TRUE(glIsProgram(oldProgram));
    EXPECT_TRUE(sameBytes(*image, *runChainOnce(*image, first, first)));
    ImagePtr inverted = runChainOnce(*image, inverting, inverting);
    // Byte 1 is a colour channel and byte 0 is alpha: a colour of 40 comes back as 215, and alpha
    // comes back unchanged.
    EXPECT_EQ(255 - image->data[1], inverted->data[1]);
    EXPECT_EQ(image->data[0], inverted->data[0]);

    first->cleanUp();
    delete first;
    // The replaced program is no longer in the cache, so its last user takes it along. The GL name
    // was copied earlier because the filter's pointer is gone by now.
    EXPECT_FALSE(glIsProgram(oldProgram));

    // With no user left, a replacement deletes the cached program at once.
    const GLuint invertingProgram = inverting->filterProgram->program;
    inverting->cleanUp();
    delete inverting;
    // A program that is still the cached one survives without users, ready for the next filter of
    // that name.
    EXPECT_TRUE(glIsProgram(invertingProgram));
    auto* again = makeFilter(passThroughFragmentShader());
    EXPECT_FALSE(glIsProgram(invertingProgram));
    again->cleanUp();
    delete again;
}

TEST_F(GpuFilterTest, NamedUniformsKeepTheLatestValueAtTheEnd)
{
    GPUImageFilter filter;
    filter.setUniformFloat("a", 1.0f);
    filter.setUniformFloat("b", 2.0f);
    filter.setUniformFloat("a", 3.0f);
    // Setting "a" again removes its old entry and appends a new one. The lists go from a, b to b,
    // a with values 2 and 3, so index 1 holds 3.
    EXPECT_EQ((juce::StringArray { "b", "a" }), filter.uniforms.floatNames);
    EXPECT_EQ(3.0f, filter.uniforms.floatValues[1]);
}

TEST_F(GpuFilterTest, TargetsAttachOnceAndRemovalDeletesOnlyTheRemovedTarget)
{
    CountingFilter::destroyed = 0;
    GPUImageFilter source;
    source.init();
    auto* a = new CountingFilter();
    auto* b = new CountingFilter();
    source.addTarget(a);
    // Attaching the same target twice must not list it twice, or it would be served twice and left
    // dangling after its removal.
    source.addTarget(a);
    source.addTarget(b);
    EXPECT_EQ(2, source.targets.size());
    // removeTarget() also deletes the target, so the pointer must not be used after this.
    source.removeTarget(a);
    EXPECT_EQ(1, CountingFilter::destroyed);
    EXPECT_EQ(1, source.targets.size());
    // removeAllTargets() only detaches. The remaining filter still belongs to the test, which has
    // to free it.
    source.removeAllTargets();
    EXPECT_EQ(1, CountingFilter::destroyed);
    b->cleanUp();
    delete b;
    source.cleanUp();
}

TEST_F(GpuFilterTest, FramebufferFollowsTheInputSize)
{
    auto* filter = new GPUImageFilter();
    filter->initWithFragmentShader(passThroughFragmentShader());
    filter->setInputSize(GPUSize(64, 32), 0);
    const uint32_t framebuffer = filter->filterFramebuffer;
    ASSERT_NE(0u, framebuffer);
    // Setting an unchanged size keeps the existing framebuffer instead of building a new one.
    filter->setInputSize(GPUSize(64, 32), 0);
    EXPECT_EQ(framebuffer, filter->filterFramebuffer);

    // The new framebuffer is not compared with the old handle, since GL may hand out a freed name
    // again. The size of the output texture is measured instead.
    filter->setInputSize(GPUSize(20, 10), 0);
    ASSERT_NE(0u, filter->filterFramebuffer);
    glBindTexture(GL_TEXTURE_2D, filter->outputTexture);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(20, width);
    EXPECT_EQ(10, height);
    filter->cleanUp();
    delete filter;
}

TEST_F(GpuFilterTest, TwoPassSamplingOffsetsFollowTheFrame)
{
    auto* filter = new GPUImageFractionalBoxBlurFilter();
    filter->initBlur(false);
    filter->setInputSize(GPUSize(200, 100), 0);

    // Each expected value differs from what the variable held before, starting at -1, so a query
    // that writes nothing cannot pass.
    GLfloat value = -1.0f;
    glGetUniformfv(filter->filterProgram->program, filter->verticalPassTexelWidthOffsetUniform, &value);
    EXPECT_FLOAT_EQ(0.0f, value);
    // One texel of a 200 x 100 frame is 1/100 = 0.01 high and 1/200 = 0.005 wide. Each pass steps
    // along one axis only, so its other offset is 0.
    glGetUniformfv(filter->filterProgram->program, filter->verticalPassTexelHeightOffsetUniform, &value);
    EXPECT_FLOAT_EQ(0.01f, value);
    glGetUniformfv(filter->secondFilterProgram->program, filter->horizontalPassTexelWidthOffsetUniform, &value);
    EXPECT_FLOAT_EQ(0.005f, value);
    glGetUniformfv(filter->secondFilterProgram->program, filter->horizontalPassTexelHeightOffsetUniform, &value);
    EXPECT_FLOAT_EQ(0.0f, value);

    // Targets get the second pass's texture.
    GPUImageFilter target;
    filter->addTarget(&target);
    EXPECT_EQ(filter->secondOutputTexture, target.filterSourceTexture);
    // The target lives on the stack, so it has to be detached this way; removeTarget() would
    // delete it.
    filter->removeAllTargets();
    filter->cleanUp();
    delete filter;
}

TEST_F(GpuFilterTest, TwoInputFilterTakesItsSourcesInOrder)
{
    GPUImageFilter first, second, third;
    first.init();
    second.init();
    third.init();
    GPUImageTwoInputFilter blend;
    first.addTarget(&blend);
    second.addTarget(&blend);
    EXPECT_EQ(0, first.targetTextureIndices[0]);
    EXPECT_EQ(1, second.targetTextureIndices[0]);
    EXPECT_EQ(first.outputTexture, blend.filterSourceTexture);
    EXPECT_EQ(second.outputTexture, blend.filterSourceTexture2);

    blend.setInputSize(GPUSize(8, 8), 0);
    // A zero size on input 0 frees the first slot, so the next source gets index 0 again although
    // two were attached before.
    blend.setInputSize(GPUSize::zero(), 0);
    third.addTarget(&blend);
    EXPECT_EQ(0, third.targetTextureIndices[0]);
    for (auto* source : { &first, &second, &third })
        source->cleanUp();
}

TEST_F(GpuFilterTest, GroupDeletesEveryMemberOnce)
{
    CountingFilter::destroyed = 0;
    auto* group = new GPUImageFilterGroup();
    auto* only = new CountingFilter();
    only->initWithFragmentShader(passThroughFragmentShader());
    // The same filter is listed twice, is an initial filter and the terminal one, and feeds
    // another member. However many ways lead to a member, it must be deleted just once.
    group->addFilter(only);
    group->addFilter(only);
    group->initialFilters.add(only);
    group->terminalFilter = only;
    auto* other = new CountingFilter();
    group->addFilter(other);
    only->addTarget(other);

    group->cleanUp();
    EXPECT_EQ(2, CountingFilter::destroyed);
    // The references are cleared along with the members, so deleting the group afterwards cannot
    // reach filters that are gone.
    EXPECT_EQ(nullptr, group->terminalFilter);
    EXPECT_TRUE(group->filters.isEmpty());
    delete group;
}
}
