// Dice thrown hard into a concave bowl made of triangles must stay in it: the step is short
// enough and the shapes thick enough that nothing tunnels through the wall.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <BulletCollision/Gimpact/btGImpactShape.h>

#include "tests/physics/physics_test_util.h"

using namespace Vantor3D;

namespace
{

struct SBowlCase
{
    bool registerGImpact;
    const char* name;
};

class BowlThrow : public ::testing::TestWithParam<SBowlCase>
{
};

// Inside the bowl with room for the die's half diagonal (the die may touch the wall and sink
// into it by the collision margin, never pass it).
bool InsideBowl(const phytest::SBowlMesh& bowl, const btVector3& p, float slack)
{
    const float r = std::sqrt(p.x() * p.x() + p.y() * p.y());
    if (p.z() > bowl.m_fRimZ + slack)
    {
        return false;
    }
    if (p.z() >= bowl.m_fCentreZ)
    {
        return r <= bowl.m_fRadius + slack;
    }
    const btVector3 fromCentre = p - btVector3(0.0f, 0.0f, bowl.m_fCentreZ);
    return fromCentre.length() <= bowl.m_fRadius + slack;
}

} // namespace

TEST_P(BowlThrow, DieThrownAtFullSpeedStaysInside)
{
    const phytest::SBowlMesh bowl = phytest::MakeBowl(5.0f, 14.0f, 24, 8);
    std::mt19937 rng(20261222);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int escapes = 0;
    int bounces = 0;
    for (int throwIndex = 0; throwIndex < 40; ++throwIndex)
    {
        phytest::CRecordingWorld world;
        world.InitPhysics(false);
        if (GetParam().registerGImpact)
        {
            world.RegisterGImpactCollision();
        }
        world.SetSimulateStepPerSecond(90.0f);
        world.SetGravity(btVector3(0.0f, 0.0f, -49.0f));
        world.ToggleCustomCollision(true);
        btCollisionShape* mesh = world.CreateTriMeshShape(bowl.NumTriangles(), bowl.m_indices.data(),
                                                          bowl.NumVertices(), bowl.m_vertices.data(), 16);
        ASSERT_NE(mesh, nullptr);
        btTransform identity;
        identity.setIdentity();
        btRigidBody* bowlBody = world.CreateRigidBody(0.0f, identity, mesh);
        CBulletCommon::SetFrictionRestitution(*bowlBody, 0.3f, 0.4f, 0.7f);

        btCollisionShape* dieShape = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
        world.m_collisionShapes.push_back(dieShape);
        btTransform start;
        start.setIdentity();
        start.setOrigin(btVector3(unit(rng) * 2.0f, unit(rng) * 2.0f, 6.0f));
        btRigidBody* die = world.CreateRigidBody(1.0f, start, dieShape);
        die->setSleepingThresholds(0.64f, 0.8f);
        die->setDamping(0.12f, 0.12f);
        CBulletCommon::SetFrictionRestitution(*die, 0.2f, 0.3f, 0.8f);
        // Speed 36 (the cap of a throw) in a random direction that is not steeply upwards.
        btVector3 dir(unit(rng), unit(rng), unit(rng) * 0.6f - 0.4f);
        dir.normalize();
        btVector3 spin(unit(rng) * 21.0f, unit(rng) * 21.0f, unit(rng) * 21.0f);
        CBulletCommon::SetVelocity(*die, dir * 36.0f, spin);

        bool inside = true;
        for (int step = 0; step < 90 * 3 && inside; ++step)
        {
            world.UpdatePhysics(1.0f / 90.0f, 1);
            inside = InsideBowl(bowl, die->getCenterOfMassPosition(), 0.9f);
        }
        escapes += inside ? 0 : 1;
        bounces += world.m_numContacts > 0 ? 1 : 0;
        EXPECT_TRUE(inside) << "throw " << throwIndex << " left the bowl at "
                            << die->getCenterOfMassPosition().x() << ", " << die->getCenterOfMassPosition().y()
                            << ", " << die->getCenterOfMassPosition().z();
    }
    EXPECT_EQ(escapes, 0);
    // Every throw hit the wall.
    EXPECT_EQ(bounces, 40);
}

INSTANTIATE_TEST_SUITE_P(Dispatch, BowlThrow,
                         ::testing::Values(SBowlCase{false, "ConcaveDefault"}, SBowlCase{true, "GImpactAlgorithm"}),
                         [](const ::testing::TestParamInfo<SBowlCase>& info) { return std::string(info.param.name); });
