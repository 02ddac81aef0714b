// The desktop host's own pieces: files, the frame driver, the host's GL program and bindings,
// the message box without a window, the layout text buffer.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/host/resource_host.h"
#include "engine/core/charset.h"
#include "engine/core/device.h"
#include "platform/host/device.h"
#include "platform/host/director.h"
#include "platform/host/file_utils.h"
#include "platform/host/gl_view.h"
#include "platform/host/node.h"
#include "platform/host/shader_cache.h"
#include "tests/support/gl_context.h"

namespace
{

// Tests the host layer piece by piece against real files, environment variables, a GL context and
// the captured stderr. File tests work below one scratch folder in the build tree. The Director,
// the shader cache and the device sizes are shared by the whole process, so tests that change them
// end, reset or restore them for the ones that follow. The GL tests make their own context and are
// skipped where none can be had.
const std::string SCRATCH = std::string(V3D_BINARY_DIR) + "/tests/host/scratch";

// Remembers one environment variable and puts it back when the scope ends, also when a failed
// ASSERT leaves the test early. The test may change the variable freely in between.
class CEnvironment
{
public:
    explicit CEnvironment(const char* name) : m_strName(name)
    {
        const char* v = std::getenv(name);
        // Unset and set to empty are different states, and m_strValue is empty in both, so this
        // flag decides between setenv and unsetenv.
        m_bHad = v != nullptr;
        m_strValue = v ? v : "";
    }
    ~CEnvironment()
    {
        if (m_bHad)
        {
            setenv(m_strName.c_str(), m_strValue.c_str(), 1);
        }
        else
        {
            unsetenv(m_strName.c_str());
        }
    }

private:
    std::string m_strName;
    std::string m_strValue;
    bool m_bHad;
};

TEST(FileUtilsTest, ReadsWholeFilesBelowTheRootAndNothingElse)
{
    Host::FileUtils::CreateDirectories(SCRATCH + "/root/sub");
    {
        std::ofstream f(SCRATCH + "/root/sub/a.txt", std::ios::binary);
        // The length is given because the text holds a zero byte: 5 + 1 + 4 = 10 bytes. Without it
        // the string would stop after "bytes".
        f << std::string("bytes\0here", 10);
    }
    {
        // Opening the stream for output is enough to make the file, with no bytes in it.
        std::ofstream f(SCRATCH + "/root/empty.txt");
    }
    Host::FileUtils utils;
    utils.SetResourceRoot(SCRATCH + "/root");
    std::vector<unsigned char> data;
    ASSERT_TRUE(utils.GetDataFromFile("sub/a.txt", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string("bytes\0here", 10));
    // An empty file is a success with no data, so callers must tell failure by the return value
    // and not by the size.
    EXPECT_TRUE(utils.GetDataFromFile("empty.txt", data));
    EXPECT_TRUE(data.empty());
    // Absolute names are taken as they are.
    EXPECT_TRUE(utils.GetDataFromFile(SCRATCH + "/root/sub/a.txt", data));
    EXPECT_FALSE(utils.GetDataFromFile("sub", data));
    EXPECT_FALSE(utils.GetDataFromFile("missing.txt", data));
    EXPECT_FALSE(utils.GetDataFromFile("", data));
    // The read by absolute name left ten bytes here, so empty data shows that a failed read does
    // not leave old contents behind.
    EXPECT_TRUE(data.empty());
    utils.SetResourceRoot(SCRATCH + "/root/");
    // The root now ends in a slash, and the joined path must not have two.
    EXPECT_EQ(utils.FullPath("x"), SCRATCH + "/root/x");
}

TEST(FileUtilsTest, WritablePathFollowsXdgThenHome)
{
    // Both guards are made before the first setenv, so they hold the values the process started
    // with.
    CEnvironment xdg("XDG_DATA_HOME");
    CEnvironment home("HOME");
    setenv("XDG_DATA_HOME", (SCRATCH + "/xdg/").c_str(), 1);
    // Each query uses a new FileUtils, so a path kept inside an object could not answer for an
    // earlier environment. The slash at the end of the variable is not doubled.
    EXPECT_EQ(Host::FileUtils().GetWritablePath(), SCRATCH + "/xdg/dicebowl/");
    // Asking for the path also makes the folder; nothing in this test creates it.
    EXPECT_TRUE(Host::FileUtils::IsDirectory(SCRATCH + "/xdg/dicebowl"));

    // A relative XDG_DATA_HOME is to be ignored.
    setenv("XDG_DATA_HOME", "relative/path", 1);
    setenv("HOME", (SCRATCH + "/home").c_str(), 1);
    EXPECT_EQ(Host::FileUtils().GetWritablePath(), SCRATCH + "/home/.local/share/dicebowl/");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Host::FileUtils().GetWritablePath(), SCRATCH + "/home/.local/share/dicebowl/");

    // A folder that cannot be made: no path rather than a wrong one.
    setenv("XDG_DATA_HOME", "/proc/no-such-place", 1);
    // Folders cannot be made under /proc, not even by root, so the failure does not depend on who
    // runs the test.
    EXPECT_EQ(Host::FileUtils().GetWritablePath(), "");
}

// Counts how often the scene's drawing reaches a child, which shows whether a frame was really
// drawn.
class CCountingNode : public Host::Node
{
public:
    void Visit(Host::Renderer* r, const Host::Mat4& m, unsigned f) override
    {
        ++m_numVisit;
        Host::Node::Visit(r, m, f);
    }
    int m_numVisit = 0;
};

TEST(DirectorTest, FramesMeasureTheirDurationAndStopWhileStopped)
{
    Host::Director* director = Host::Director::GetInstance();
    Host::Scene* scene = Host::Scene::Create();
    CCountingNode* node = new CCountingNode();
    scene->AddChild(node);
    director->RunWithScene(scene);
    director->SetAnimationInterval(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(director->GetAnimationInterval(), 1.0 / 60.0);
    director->SetAnimationInterval(0.0);
    // An interval of zero is ignored and the old one stays.
    EXPECT_DOUBLE_EQ(director->GetAnimationInterval(), 1.0 / 60.0);

    director->StartAnimation();
    // DrawScene is given the time in seconds and returns whether it drew, so the test needs no
    // real clock and no waiting.
    EXPECT_TRUE(director->DrawScene(10.0));
    // The first frame counts one interval.
    EXPECT_NEAR(director->GetDeltaTime(), 1.0f / 60.0f, 1e-6);
    EXPECT_TRUE(director->DrawScene(10.05));
    // 10.05 - 10.0 = 0.05: the duration is the measured gap between two calls, not the set
    // interval.
    EXPECT_NEAR(director->GetDeltaTime(), 0.05f, 1e-6);
    // A clock that steps back does not make a negative duration.
    EXPECT_TRUE(director->DrawScene(9.0));
    EXPECT_GE(director->GetDeltaTime(), 0.0f);

    director->StopAnimation();
    EXPECT_FALSE(director->DrawScene(20.0));
    // The frames at 10.0, 10.05 and 9.0 were drawn; the stopped one at 20.0 added no visit.
    EXPECT_EQ(node->m_numVisit, 3);
    director->StartAnimation();
    EXPECT_TRUE(director->DrawScene(30.0));
    // Not the 20 seconds spent stopped.
    EXPECT_NEAR(director->GetDeltaTime(), 1.0f / 60.0f, 1e-6);

    scene->SetVisible(false);
    director->DrawScene(30.1);
    // The fourth visit was the frame at 30.0. At 30.1 the scene is hidden, and its children are
    // passed over with it.
    EXPECT_EQ(node->m_numVisit, 4);
    director->End();
    EXPECT_EQ(director->GetRunningScene(), nullptr);
    EXPECT_FALSE(director->DrawScene(40.0));
}

TEST(DirectorTest, SizesComeFromTheView)
{
    Host::Director* director = Host::Director::GetInstance();
    // With no view set, the size is zero and the scale is 1, so code that multiplies by the scale
    // still works.
    EXPECT_FLOAT_EQ(director->GetWinSize().width, 0.0f);
    EXPECT_FLOAT_EQ(director->GetContentScaleFactor(), 1.0f);
    director->SetOpenGLView(new Host::GLView(Host::Size{320.0f, 480.0f}, 2.0f, 2.0f));
    EXPECT_FLOAT_EQ(director->GetWinSize().width, 320.0f);
    EXPECT_FLOAT_EQ(director->GetWinSize().height, 480.0f);
    EXPECT_FLOAT_EQ(director->GetContentScaleFactor(), 2.0f);
    // The view's size is in points and the framebuffer's in pixels: 320 x 2 = 640.
    EXPECT_EQ(director->GetOpenGLView()->GetFramebufferWidth(), 640);

    // The host services take the device size and retina factor from there.
    ResourceHost host;
    // Making the ResourceHost is what fills these statics. They take the size in points, with the
    // retina factor kept apart.
    EXPECT_EQ(Vantor3D::CDevice::m_nDevWidth, 320);
    EXPECT_EQ(Vantor3D::CDevice::m_nDevHeight, 480);
    EXPECT_FLOAT_EQ(Vantor3D::CDevice::m_fScaleForRetina, 2.0f);
    director->End();
    // End does not stand in for this: the factor is a static of the engine, and the 2 would stay
    // for later tests.
    Vantor3D::CDevice::m_fScaleForRetina = 1.0f;
}

TEST(HostGLTest, ThePositionTextureColourProgramBuildsAndIsUsed)
{
    CTestGLContext gl(16, 16);
    if (!gl.ok())
    {
        GTEST_SKIP() << gl.error();
    }
    Host::ShaderCache* cache = Host::ShaderCache::GetInstance();
    // GL names belong to the context they were made in, so programs left from another context must
    // go before this one is used.
    cache->Reset();
    Host::GLProgram* program = cache->GetGLProgram(Host::ShaderCache::SHADER_POSITION_TEXTURE_COLOR);
    ASSERT_NE(program, nullptr);
    // The second request returns the same object and does not build the program again.
    EXPECT_EQ(cache->GetGLProgram(Host::ShaderCache::SHADER_POSITION_TEXTURE_COLOR), program);
    EXPECT_EQ(cache->GetGLProgram("NoSuchProgram"), nullptr);
    // Unbinding first means that the program found below can only have been bound by Use.
    glUseProgram(0);
    program->Use();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ((GLuint)current, program->GetProgram());
    GLint linked = 0;
    glGetProgramiv(program->GetProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    glUseProgram(0);
    // Done while the context still lives; gl is destroyed only when the test returns.
    cache->Reset();
}

TEST(HostGLTest, BindingsAreThoseBoundNow)
{
    CTestGLContext gl(16, 16);
    if (!gl.ok())
    {
        GTEST_SKIP() << gl.error();
    }
    // GL never gives -1 as a name, so the zeros checked below must have been written by the call.
    int fb = -1;
    int rb = -1;
    Host::GetGLBindings(fb, rb);
    EXPECT_EQ(fb, 0);
    EXPECT_EQ(rb, 0);
    GLuint frame = 0;
    GLuint render = 0;
    glGenFramebuffers(1, &frame);
    glGenRenderbuffers(1, &render);
    // Generating only reserves the names; binding is what makes the objects and what the query
    // must see.
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glBindRenderbuffer(GL_RENDERBUFFER, render);
    Host::GetGLBindings(fb, rb);
    EXPECT_EQ(fb, (int)frame);
    EXPECT_EQ(rb, (int)render);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteFramebuffers(1, &frame);
    glDeleteRenderbuffers(1, &render);
}

TEST(GLViewTest, ADrawableLargerThanTheGLLimitsIsRefusedWithThem)
{
    struct
    {
        // The drawable's size, then the GL's limits: the largest viewport for each side and the
        // largest renderbuffer for both.
        int w, h, viewportW, viewportH, renderbuffer;
        const char* refusal;  // nullptr: the size fits
    } cases[] = {
        {540, 960, 16384, 16384, 16384, nullptr},
        {16384, 16384, 16384, 16384, 16384, nullptr},
        {16385, 100, 16384, 16384, 16384, "at most 16384x16384"},
        {100, 4097, 8192, 8192, 4096, "at most 4096x4096"},
        {5000, 100, 4096, 8192, 16384, "at most 4096x8192"},
        {4096, 8192, 4096, 8192, 16384, nullptr},
        // A GL that answers nothing is not second-guessed.
        {9000, 9000, 0, 0, 0, nullptr},
        {9000, 9000, 0, 0, 8192, "at most 8192x8192"},
    };
    // Each side is held to the smaller of its viewport limit and the renderbuffer limit: for 100 x
    // 4097, min(8192, 4096) gives 4096. A limit of 0 counts as not known, so with viewport limits
    // of 0 the renderbuffer's 8192 alone decides.
    for (const auto& c : cases)
    {
        const std::string why = Host::GLView::CheckDrawableSize(c.w, c.h, c.viewportW, c.viewportH, c.renderbuffer);
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        if (!c.refusal)
        {
            EXPECT_EQ(why, "") << what;
            continue;
        }
        // A refusal has to name the limit, the size asked for and the option that changes it; the
        // three checks cover one each.
        EXPECT_NE(why.find(c.refusal), std::string::npos) << what << ": " << why;
        EXPECT_NE(why.find(what), std::string::npos) << why;
        EXPECT_NE(why.find("--size"), std::string::npos) << why;
    }
}

TEST(HostDeviceTest, WithoutAWindowTheMessageGoesToStderr)
{
    // Drops a view that an earlier test may have left, as the message takes this road only when
    // there is no window.
    Host::Director::GetInstance()->End();
    testing::internal::CaptureStderr();
    ResourceHost host;
    host.MessageBox("Title", "The message", "OK", nullptr);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Title"), std::string::npos);
    EXPECT_NE(out.find("The message"), std::string::npos);
    EXPECT_EQ(Host::Device::GetDPI(), 96);
}

TEST(CharsetTest, TextIsKeptAsStoredWithItsMark)
{
    // The text begins with one three-byte UTF-8 character. The space after it also ends the hex
    // escape, which would otherwise go on through any hex digits that follow.
    Charset text("\xe9\xaa\xb0 dice");
    EXPECT_EQ(text.GetEncoding(), Charset::ENCODING_NONE);
    EXPECT_STREQ(text.GetUTF8(), "\xe9\xaa\xb0 dice");
    // The getters set the mark and convert nothing: asked for UTF-8 and then Big5, the same bytes
    // come back and only the encoding changes.
    EXPECT_EQ(text.GetEncoding(), Charset::ENCODING_UTF8);
    EXPECT_STREQ(text.GetBig5(), "\xe9\xaa\xb0 dice");
    EXPECT_EQ(text.GetEncoding(), Charset::ENCODING_BIG5);
    EXPECT_STREQ(text.GetWCS(), "\xe9\xaa\xb0 dice");

    const std::string longText(2000, 'a');
    Charset cut(longText.c_str());
    // The buffer holds TEXT_SIZE chars with the closing zero among them, so a longer text is cut
    // to one less and stays terminated.
    EXPECT_EQ(std::string(cut.GetWCS()).size(), (size_t)Charset::TEXT_SIZE - 1);
    Charset none(nullptr);
    // A null text is taken as an empty one.
    EXPECT_STREQ(none.GetWCS(), "");
}

} // namespace
