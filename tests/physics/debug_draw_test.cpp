// The physics overlay: Bullet's debug lines reach the render engine's line drawing, and the
// drawer goes with the world.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/app_engine.h"
#include "engine/graphics/render_engine.h"
#include "engine/graphics/render_engine_es2.h"
#include "engine/physics/physics_bullet.h"

using namespace Vantor3D;

namespace
{

// Checks that physics debug lines reach the render engine's DrawLine, that a contact point becomes
// a line with converted colours, and that shutting the world down removes the shared drawer. A
// recorder derived from the ES2 engine keeps the lines in a vector, and the fixture installs it as
// the application's render engine before the world is initialised. The tests then draw through the
// world or through its static drawer and inspect what was recorded. The engine pointer, the GL
// flags and the drawer's two outputs are static, so they outlive a test and have to be put back
// after it.
struct SLine
{
    Vector3 from;
    Vector3 to;
    Color4f c0;
    Color4f c1;
};

// The real engine with its line drawing recorded; no GL context is needed for that.
class CLineRecorder : public CRenderEngineES2
{
public:
    void DrawLine(const Vector3& from, const Vector3& to, const Color4f& c0, const Color4f& c1) override
    {
        m_vLine.push_back({from, to, c0, c1});
    }
    std::vector<SLine> m_vLine;
};

class PhysicsDebugDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pSaved = CAppEngine::m_pRenderEngine;
        CAppEngine::m_pRenderEngine = &m_recorder;
        m_savedFlags = CRenderEngineGL::m_flagGL;
        // Starting from no flags lets a test conclude that a bit found later was set during that
        // test.
        CRenderEngineGL::m_flagGL = 0;
        CDebugDrawES::UseRenderEngine();
        m_world.InitPhysics(false);
    }
    void TearDown() override
    {
        // The world is shut down while the recorder is still installed. The static pointers are
        // reset afterwards, because the recorder dies with the fixture and a later test must not
        // draw into it.
        m_world.DeInitPhysics();
        CDebugDrawES::m_pLineOutput = nullptr;
        CDebugDrawES::m_pOverlayOutput = nullptr;
        CAppEngine::m_pRenderEngine = m_pSaved;
        CRenderEngineGL::m_flagGL = m_savedFlags;
    }

    // Declared before m_world, so it is destroyed after it.
    CLineRecorder m_recorder;
    IRenderEngine* m_pSaved = nullptr;
    uint32_t m_savedFlags = 0;
    CPhysicsBullet m_world;
};

} // namespace

TEST_F(PhysicsDebugDraw, WorldLinesGoToTheRenderEngine)
{
    m_world.DrawDebugPhysics();  // no drawer yet: nothing
    EXPECT_TRUE(m_recorder.m_vLine.empty());
    btCollisionShape* box = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
    m_world.m_collisionShapes.push_back(box);
    btTransform t;
    t.setIdentity();
    m_world.CreateRigidBody(1.0f, t, box);
    m_world.SetSharedDebugDraw(0.5f, 0);
    ASSERT_NE(CPhysicsBullet::m_pDebugDraw, nullptr);
    // Passing 0 as the mode selects a default, while a nonzero mode is used as given, as the 3 at
    // the end of this test shows.
    EXPECT_EQ(CPhysicsBullet::m_pDebugDraw->getDebugMode(), 6153);
    EXPECT_TRUE(CRenderEngineGL::HasFlag(GLF_DEBUG_LINES));
    m_world.DrawDebugPhysics();
    // The box's twelve edges at least, all on its surface.
    ASSERT_GE(m_recorder.m_vLine.size(), 12u);
    for (const SLine& line : m_recorder.m_vLine)
    {
        // The box reaches 0.5 from the origin; the other 0.1 is tolerance.
        EXPECT_LE(std::fabs(line.from.getX()), 0.6f);
        EXPECT_EQ(line.c0.a, 1.0f);
    }
    m_world.SetSharedDebugDraw(1.0f, 3);
    EXPECT_EQ(CPhysicsBullet::m_pDebugDraw->getDebugMode(), 3);
}

TEST_F(PhysicsDebugDraw, ContactPointIsALineAlongTheNormal)
{
    m_world.SetSharedDebugDraw(0.5f, 0);
    CPhysicsBullet::m_pDebugDraw->drawContactPoint(btVector3(1, 2, 3), btVector3(0, 0, 1), 0.0f, 1,
                                                   btVector3(1.0f, 0.5f, 0.0f));
    ASSERT_EQ(m_recorder.m_vLine.size(), 1u);
    const SLine& line = m_recorder.m_vLine[0];
    EXPECT_FLOAT_EQ(line.from.getY(), 2.0f);
    // The contact is at z = 3 with normal (0, 0, 1) and distance 0, so the end at 3 + 0.5 = 3.5
    // comes from the 0.5 given to SetSharedDebugDraw.
    EXPECT_FLOAT_EQ(line.to.getZ(), 3.5f);
    // Colours arrive as bytes would: 0.5 becomes 128/255, alpha 1.
    EXPECT_FLOAT_EQ(line.c0.r, 1.0f);
    EXPECT_FLOAT_EQ(line.c0.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(line.c1.a, 1.0f);
}

TEST_F(PhysicsDebugDraw, NoRenderEngineDrawsNothing)
{
    m_world.SetSharedDebugDraw(1.0f, 0);
    // The drawer already exists here, so it has to cope with the engine pointer becoming null
    // between two draws.
    CAppEngine::m_pRenderEngine = nullptr;
    CPhysicsBullet::m_pDebugDraw->drawLine(btVector3(0, 0, 0), btVector3(1, 1, 1), btVector3(1, 1, 1));
    EXPECT_TRUE(m_recorder.m_vLine.empty());
    CAppEngine::m_pRenderEngine = &m_recorder;
}

TEST_F(PhysicsDebugDraw, TeardownDeletesTheSharedDrawer)
{
    m_world.SetSharedDebugDraw(2.0f, 0);
    EXPECT_EQ(m_world.m_pDynamicsWorld->getDebugDrawer(), CPhysicsBullet::m_pDebugDraw);
    // TearDown calls DeInitPhysics again after this, so a second call on the same world must be
    // harmless.
    m_world.DeInitPhysics();
    EXPECT_EQ(CPhysicsBullet::m_pDebugDraw, nullptr);
    // Drawing without a world or drawer is harmless.
    m_world.DrawDebugPhysics();
    EXPECT_TRUE(m_recorder.m_vLine.empty());
}

TEST(PhysicsDebugDrawOutputs, WithoutOutputsTheDrawerIsSilent)
{
    // This test runs without the fixture, so it clears the static outputs itself and has to
    // restore the GL flags at the end.
    CDebugDrawES::m_pLineOutput = nullptr;
    CDebugDrawES::m_pOverlayOutput = nullptr;
    const uint32_t saved = CRenderEngineGL::m_flagGL;
    CRenderEngineGL::m_flagGL = 0;
    CPhysicsBullet world;
    world.InitPhysics(false);
    world.SetSharedDebugDraw(1.0f, 0);
    EXPECT_FALSE(CRenderEngineGL::HasFlag(GLF_DEBUG_LINES));
    CPhysicsBullet::m_pDebugDraw->drawLine(btVector3(0, 0, 0), btVector3(1, 1, 1), btVector3(1, 1, 1));
    world.DeInitPhysics();
    CRenderEngineGL::m_flagGL = saved;
}
