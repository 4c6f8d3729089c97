// The process's EGL display: let go of once the last context is gone, and
// opened again by the next context.
#include "platform/graphics/GLContext.h"
#include "framework/render/gl/GLTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace SV
{
namespace SV_TEST_LOCAL
{

using Platform::GLContext;
using Test::GLTarget;

// The test program lets go of the display before it exits, as the programs
// that draw through OpenGL do; a test that left a context behind fails here.
class ShutDownAtExit : public ::testing::Environment
{
public:
    void TearDown() override { EXPECT_TRUE(GLContext::ShutDown()) << "a context outlived the tests"; }
};
::testing::Environment* const kShutDownAtExit = ::testing::AddGlobalTestEnvironment(new ShutDownAtExit);

// How many threads of this process run under a name that starts so (Mesa's
// software renderer names its threads "llvmpipe-0", "llvmpipe-1" ...).
size_t ThreadsNamed(const std::string& prefix)
{
    namespace fs = std::filesystem;
    size_t count = 0;
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind(prefix, 0) == 0)
            ++count;
    }
    return count;
}

// A new context, current, that fills a small framebuffer with the colour and
// reads it back.
uint32_t DrawWithNewContext(std::unique_ptr<GLContext>& context, float red, float green, float blue)
{
    GLContext::Failure failure = GLContext::Failure::kNone;
    context = GLContext::Create(failure);
    EXPECT_EQ(failure, GLContext::Failure::kNone);
    if (!context)
        return 0;
    GLTarget target(4, 4);
    glClearColor(red, green, blue, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return target.Pixel(1, 2);
}

class GLContextShutDownTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!GLContext::IsAvailable())
            GTEST_SKIP() << "No EGL display with OpenGL opens here; the OpenGL tests need Mesa's EGL.";
    }
};

TEST_F(GLContextShutDownTest, WaitsForTheLastContextAndTheNextContextOpensTheDisplayAgain)
{
    std::unique_ptr<GLContext> first;
    ASSERT_EQ(DrawWithNewContext(first, 1, 0, 0), 0xFFFF0000u);
    // A live context keeps the display.
    EXPECT_FALSE(GLContext::ShutDown());
    ASSERT_TRUE(first->MakeCurrent());
    {
        GLTarget target(4, 4);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(target.Pixel(3, 3), 0xFF0000FFu);
    }
    first.reset();

    EXPECT_TRUE(GLContext::ShutDown());
    EXPECT_TRUE(GLContext::ShutDown()); // nothing left to let go of
    EXPECT_EQ(GLContext::SaveCurrent(), nullptr);

    std::unique_ptr<GLContext> second;
    EXPECT_EQ(DrawWithNewContext(second, 0, 1, 0), 0xFF00FF00u);
    EXPECT_TRUE(GLContext::IsAvailable());
    EXPECT_FALSE(GLContext::Describe().empty());
    second.reset();
    EXPECT_TRUE(GLContext::ShutDown());
}

TEST_F(GLContextShutDownTest, EndsTheSoftwareRenderersThreads)
{
    std::unique_ptr<GLContext> context;
    ASSERT_EQ(DrawWithNewContext(context, 1, 1, 1), 0xFFFFFFFFu);
    const size_t drawing = ThreadsNamed("llvmpipe-");
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    context.reset();
    if (drawing == 0)
        GTEST_SKIP() << "The OpenGL driver (" << (renderer ? renderer : "?")
                     << ") runs no llvmpipe threads here, the ones this test watches.";
    // They outlive the context, and go with the display.
    EXPECT_EQ(ThreadsNamed("llvmpipe-"), drawing);
    ASSERT_TRUE(GLContext::ShutDown());
    EXPECT_EQ(ThreadsNamed("llvmpipe-"), 0u) << drawing << " while drawing";
}

} // namespace SV_TEST_LOCAL
} // namespace SV
