// Two contexts alive at once, as the browser's scene and UI canvases are: a texture used in both
// has its own GL object in each, a change reaches both, and one that goes while the other
// context is current is deleted in its own once that is current again.

#include "engine/platform/OffscreenContext.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
namespace {

GLuint BoundTexture() {
    GLint id = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
    return static_cast<GLuint>(id);
}

// The texture's pixel as the current context holds it.
Rgba32 Uploaded(GLuint texture) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const Rgba32 pixel = ReadPixels(fbo, 1, 1).at(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return pixel;
}

TEST(GlContexts, ATextureHasAnObjectInEachLiveContextAndIsDeletedInItsOwn) {
    std::string error;
    auto first = OffscreenContext::Create(OffscreenApi::Desktop33, &error);
    ASSERT_TRUE(first) << error;
    auto second = OffscreenContext::Create(OffscreenApi::Desktop33, &error);
    ASSERT_TRUE(second) << error;
    const std::uint32_t secondGeneration = gl::Generation();

    auto texture = Texture::Solid(Rgba32{200, 10, 10, 255});
    texture->SetFilter(TextureFilter::Nearest);
    texture->Bind(0);
    const GLuint inSecond = BoundTexture();
    first->MakeCurrent();
    EXPECT_TRUE(gl::IsAlive(secondGeneration));
    EXPECT_FALSE(gl::IsLive(secondGeneration));
    texture->Bind(0);
    const GLuint inFirst = BoundTexture();
    ASSERT_NE(inFirst, 0u);
    EXPECT_EQ(Uploaded(inFirst), (Rgba32{200, 10, 10, 255}));

    // A change is uploaded again in each context, not only where it was made.
    texture->SetPixel(0, 0, Rgba32{10, 200, 10, 255});
    texture->Bind(0);
    EXPECT_EQ(BoundTexture(), inFirst) << "the same object, uploaded again";
    EXPECT_EQ(Uploaded(inFirst), (Rgba32{10, 200, 10, 255}));
    second->MakeCurrent();
    texture->Bind(0);
    EXPECT_EQ(BoundTexture(), inSecond) << "switching back makes nothing anew";
    EXPECT_EQ(Uploaded(inSecond), (Rgba32{10, 200, 10, 255}));

    // Gone while the second is current: the first's object waits for its context.
    texture.reset();
    EXPECT_FALSE(glIsTexture(inSecond));
    first->MakeCurrent();
    EXPECT_FALSE(glIsTexture(inFirst));

    // A context that is gone leaves nothing pending, and its generation is dead.
    second.reset();
    EXPECT_FALSE(gl::IsAlive(secondGeneration));
}

}  // namespace
}  // namespace engine
