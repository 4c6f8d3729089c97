// Shared set-up of the OpenGL tests: a context on the process's EGL display
// and a framebuffer with an RGBA8 colour texture to draw into.
//
// Tests derive their fixture from GLTest; without an EGL display every such
// test is skipped with a message that says so.
#pragma once

#include "platform/graphics/GLContext.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace SV::Test
{

// A width x height framebuffer of the current context, bound while it
// lives, with an orthographic projection of y growing downwards.
class GLTarget
{
public:
    GLTarget(int32_t w, int32_t h) : width(w), height(h)
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, w, h, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~GLTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
    GLTarget(const GLTarget&) = delete;
    GLTarget& operator=(const GLTarget&) = delete;

    // The pixel at (x, y), y counted from the top, as 0xAARRGGBB.
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        uint32_t value = 0;
        glFinish();
        glReadPixels(x, height - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &value);
        return value;
    }
    // Every pixel, top row first, 0xAARRGGBB.
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> rows(static_cast<size_t>(width) * height);
        glFinish();
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        std::vector<uint32_t> flipped(rows.size());
        for (int32_t y = 0; y < height; ++y)
            std::copy_n(rows.begin() + static_cast<ptrdiff_t>(height - 1 - y) * width, width,
                        flipped.begin() + static_cast<ptrdiff_t>(y) * width);
        return flipped;
    }

    int32_t width;
    int32_t height;
    GLuint texture = 0;
    GLuint framebuffer = 0;
};

// The largest difference of two 0xAARRGGBB words in any channel.
inline int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(
            worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

// A fixture with a current context for the test.
class GLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Platform::GLContext::IsAvailable())
            GTEST_SKIP() << "No EGL display with OpenGL opens here; the OpenGL tests need Mesa's EGL.";
        Platform::GLContext::Failure failure = Platform::GLContext::Failure::kNone;
        context = Platform::GLContext::Create(failure);
        ASSERT_NE(context, nullptr) << "the context could not be made: " << static_cast<int>(failure);
    }
    void TearDown() override { context.reset(); }

    std::unique_ptr<Platform::GLContext> context;
};

} // namespace SV::Test
