// The dice table as the game shows it, from the generated data: sky box, wood plane, the bowl
// with its sky-box reflection, and four dice lying where a seeded throw on the real physics
// data left them, under the game's home camera and light, in a landscape window. The frame is
// kept as a reference image (tests/golden/data/dice_table.png; V3D_UPDATE_GOLDEN=1 rewrites it
// after a deliberate change of the data) and compared with a small tolerance.

#include <cmath>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <gtest/gtest.h>

#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/texture.h"
#include "engine/io/directory.h"
#include "engine/io/package.h"
#include "tests/data/dice_table_world.h"
#include "tests/render/render_fixture.h"
#include "tests/render/scene_builder.h"
#include "tests/support/gl_context.h"

using namespace Vantor3D;

namespace
{

constexpr int kFrameWidth = 480;
constexpr int kFrameHeight = 270;

class TableFrame : public RenderTest
{
protected:
    void TearDown() override
    {
        m_scene.DeInit();
        if (m_frame)
        {
            m_pEngine->SetFBO_OS(0, 0, kWidth, kHeight, 3);
            glDeleteFramebuffers(1, &m_frame);
            glDeleteRenderbuffers(1, &m_color);
            glDeleteRenderbuffers(1, &m_depth);
        }
        RenderTest::TearDown();
    }

    // A portrait framebuffer of its own, handed to the engine as the host's.
    bool MakeFrame()
    {
        glGenFramebuffers(1, &m_frame);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frame);
        glGenRenderbuffers(1, &m_color);
        glBindRenderbuffer(GL_RENDERBUFFER, m_color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kFrameWidth, kFrameHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
        glGenRenderbuffers(1, &m_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kFrameWidth, kFrameHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            return false;
        }
        m_pEngine->SetFBO_OS(m_frame, m_color, kFrameWidth, kFrameHeight, 3);
        return true;
    }

    CScene m_scene;
    GLuint m_frame = 0;
    GLuint m_color = 0;
    GLuint m_depth = 0;
};

// Where throw n leaves the four dice, as the drawn matrices of their models.
bool SettledDice(int n, Matrix4 out[4], std::string& error)
{
    CPackFile* package = CPackFile::OpenPackage("data_dice/pack/model_ui.tar", "data_dice");
    if (!package)
    {
        error = "no main package";
        return false;
    }
    const CPackFile* prev = CPhysicsBullet::m_pPackage;
    CPhysicsBullet::m_pPackage = package;
    bool ok = false;
    {
        datatest::CDiceTable table;
        if (table.Build(error))
        {
            table.ThrowSeeded(n);
            table.StepUntilAsleep(int(10.0f * datatest::kStepsPerSecond));
            ok = table.AllAsleep();
            for (int i = 0; i < 4; ++i)
            {
                CBulletCommon::RefreshGraphicsMatrix(out[i], *table.m_pDice[i], true);
            }
            table.TearDown();
        }
    }
    CPhysicsBullet::m_pPackage = prev;
    delete package;
    if (!ok && error.empty())
    {
        error = "the dice did not come to rest";
    }
    return ok;
}

TEST_F(TableFrame, SettledThrowOnTheTableMatchesItsReference)
{
    struct stat info;
    if (stat((std::string(V3D_RES_DIR) + "/data_dice/pack/model_ui.tar").c_str(), &info) != 0)
    {
        GTEST_SKIP() << "the generated game data is not in the resource root";
    }
    const std::string prevDir = CDirectory::m_strPathCurrent;
    CDirectory::m_strPathCurrent = ".";
    Matrix4 dice[4];
    std::string error;
    ASSERT_TRUE(SettledDice(7, dice, error)) << error;
    ASSERT_TRUE(MakeFrame());

    std::string tableError;
    ASSERT_TRUE(RenderScenes::BuildDiceTable(m_scene, kFrameWidth, kFrameHeight, tableError)) << tableError;
    for (const Matrix4& m : dice)
    {
        CBodyModel* die = m_scene.LoadModel("data_dice/model/dice.POD");
        ASSERT_NE(die, nullptr);
        die->m_matrix = m;
    }
    m_pEngine->RenderScene(m_scene);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    TextureDescription desc;
    ASSERT_TRUE(m_pEngine->DumpScreenshot(desc, 0, 0, 0, 0));
    const SImageRGBA frame = ImageFromGLRows(desc.buffer, desc.width, desc.height);
    desc.DeInitBuffer();
    CDirectory::m_strPathCurrent = prevDir;

    const std::string kept = std::string(V3D_BINARY_DIR) + "/data-previews/dice_table.png";
    (void)system(("mkdir -p '" + std::string(V3D_BINARY_DIR) + "/data-previews'").c_str());
    WritePNG(kept, frame.m_vPixel.data(), frame.m_nWidth, frame.m_nHeight);

    // The ivory dice stand out from the brown wood: plenty of bright, nearly white pixels.
    int ivory = 0;
    for (size_t i = 0; i < frame.m_vPixel.size(); i += 4)
    {
        const uint8_t* p = &frame.m_vPixel[i];
        ivory += p[0] > 180 && p[1] > 170 && p[2] > 140 && p[0] - p[2] < 60;
    }
    EXPECT_GT(ivory, 4 * 150) << "four dice should show";

    const std::string reference = std::string(V3D_SOURCE_DIR) + "/tests/golden/data/dice_table.png";
    const char* update = getenv("V3D_UPDATE_GOLDEN");
    std::vector<uint8_t> golden;
    int gw = 0;
    int gh = 0;
    if (update && std::string(update) == "1")
    {
        (void)system(("mkdir -p '" + std::string(V3D_SOURCE_DIR) + "/tests/golden/data'").c_str());
        ASSERT_TRUE(WritePNG(reference, frame.m_vPixel.data(), frame.m_nWidth, frame.m_nHeight));
        FAIL() << "reference rewritten: " << reference << " (look at it, then commit it)";
    }
    // A missing reference fails: the frame kept above is the one to look at and commit.
    ASSERT_TRUE(ReadPNG(reference, golden, gw, gh)) << "no reference " << reference << "; this frame is at " << kept;
    ASSERT_EQ(gw, frame.m_nWidth);
    ASSERT_EQ(gh, frame.m_nHeight);
    int off = 0;
    for (size_t i = 0; i < golden.size(); i += 4)
    {
        for (int c = 0; c < 3; ++c)
        {
            if (std::abs(int(golden[i + size_t(c)]) - int(frame.m_vPixel[i + size_t(c)])) > 10)
            {
                ++off;
                break;
            }
        }
    }
    // A few pixels may differ between GL builds along edges; the picture may not.
    EXPECT_LT(off, kFrameWidth * kFrameHeight / 200) << "frame kept at " << kept;
}

} // namespace
