// The physics world: step rate, gravity, body creation (plain, compound, duplicate, walls),
// toggles, restart, callbacks, the debug drawer and teardown.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "engine/physics/physics_bullet.h"
#include "tests/physics/physics_test_util.h"

using namespace Vantor3D;

namespace
{

// Builds a pure translation with no rotation, so the tests can state poses and expected results as
// plain coordinates.
btTransform At(float x, float y, float z)
{
    btTransform t;
    // The default btTransform constructor leaves the basis uninitialised, and setOrigin only
    // writes the translation, so the identity has to be set first.
    t.setIdentity();
    t.setOrigin(btVector3(x, y, z));
    return t;
}

// Compares all nine basis elements and the three origin components one by one with an absolute
// tolerance. A tolerance of 0 demands exact equality, which is used where the values are small
// whole numbers that floats hold exactly. Failures are reported without stopping, with the row and
// column printed.
void ExpectTransformNear(const btTransform& a, const btTransform& b, float tol)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(a.getBasis()[r][c], b.getBasis()[r][c], tol) << r << "," << c;
        }
        EXPECT_NEAR(a.getOrigin()[r], b.getOrigin()[r], tol) << "origin " << r;
    }
}

// Fixture whose recording world is built anew for each test, so body lists, shapes and callback
// counters start empty. Static and global settings, such as the step time and gDeactivationTime,
// are not part of the fixture object.
class PhysicsWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The argument picks the kind of world: true gives the soft-body world that
        // ConstructionAndSoftBodyWorld checks, false is used for these rigid-body tests.
        m_world.InitPhysics(false);
    }

    // A static ground plane z = 0 added the way the dice world adds its ground: straight into
    // the world, no motion state, no mass record.
    btRigidBody* AddGround()
    {
        btCollisionShape* plane = new btStaticPlaneShape(btVector3(0.0f, 0.0f, 1.0f), 0.0f);
        // The shape goes into the world's list by hand because this body does not pass through
        // CreateRigidBody. The body itself stays out of m_vRigidBody, so it is known to the Bullet
        // world alone.
        m_world.m_collisionShapes.push_back(plane);
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, plane);
        btRigidBody* ground = new btRigidBody(info);
        m_world.m_pDynamicsWorld->addRigidBody(ground);
        return ground;
    }

    // Makes a separate box shape for each call, registers it with the world and leaves the rest to
    // CreateRigidBody. The argument half is a half extent, so the default of 0.5 gives a cube with
    // sides of 1. A mass of 0 gives a static body.
    btRigidBody* AddBox(float mass, const btTransform& t, float half = 0.5f)
    {
        btCollisionShape* box = new btBoxShape(btVector3(half, half, half));
        m_world.m_collisionShapes.push_back(box);
        return m_world.CreateRigidBody(mass, t, box);
    }

    phytest::CRecordingWorld m_world;
};

} // namespace

// Checks that 60 steps per second is the floor and that the deactivation time shrinks as 60 /
// rate. A rate of 30 is raised to 60, and 90 gives a step of 1/90 s and 60 / 90 = 0.667 s. NaN
// must also end at 60 rather than spread into the step time.
TEST(PhysicsSettings, StepRateAndDeactivationTime)
{
    struct Case
    {
        float steps;
        float step;
        float deactivation;
    };
    const Case cases[] = {{30.0f, 1.0f / 60.0f, 1.0f}, {60.0f, 1.0f / 60.0f, 1.0f},
                          {90.0f, 1.0f / 90.0f, 0.6666667f}, {120.0f, 1.0f / 120.0f, 0.5f},
                          {NAN, 1.0f / 60.0f, 1.0f}};
    // One world serves all cases, so each setting must fully replace the one before it.
    CPhysicsBullet world;
    for (const Case& c : cases)
    {
        world.SetSimulateStepPerSecond(c.steps);
        EXPECT_FLOAT_EQ(CPhysicsBullet::m_fTimePerStep, c.step) << c.steps;
        EXPECT_NEAR(gDeactivationTime, c.deactivation, 1e-6f) << c.steps;
    }
}

// Checks that m_fGravity holds the length of the gravity vector, not a signed component, and that
// a change reaches both the rigid and the soft-body settings.
TEST(PhysicsSettings, GravityAndStepRatio)
{
    CPhysicsBullet world;
    world.InitPhysics(false);
    EXPECT_FLOAT_EQ(world.m_fGravity, 9.8f);
    world.SetSimulateStepPerSecond(90.0f);
    world.SetGravity(btVector3(0.0f, 0.0f, -49.0f));
    EXPECT_FLOAT_EQ(world.m_fGravity, 49.0f);
    // The ratio grows with gravity and falls with the step rate, measured against 9.8 and 60
    // steps. Here that is 49 / 9.8 = 5, times 60 / 90, which is about 3.33.
    EXPECT_NEAR(world.GetSimulateStepRatio(), 49.0f / 9.8f * 60.0f / 90.0f, 1e-5f);
    EXPECT_EQ(world.m_pDynamicsWorld->getGravity().z(), -49.0f);
    // Soft bodies read gravity from their own world info, not from the dynamics world, so the two
    // must be kept equal.
    EXPECT_EQ(world.m_softBodyWorldInfo.m_gravity.z(), -49.0f);
}

// Separates what the constructor does from what InitPhysics does: the static pointer and the
// soft-body defaults exist at once, while the dynamics world appears only after InitPhysics and is
// gone again after DeInitPhysics.
TEST(PhysicsSettings, ConstructionAndSoftBodyWorld)
{
    CPhysicsBullet world;
    EXPECT_EQ(CPhysicsBullet::m_pPhysics, &world);
    EXPECT_EQ(world.m_pDynamicsWorld, nullptr);
    EXPECT_FLOAT_EQ(world.m_softBodyWorldInfo.air_density, 1.2f);
    EXPECT_FLOAT_EQ(world.m_softBodyWorldInfo.m_maxDisplacement, 1000.0f);
    EXPECT_EQ(world.m_softBodyWorldInfo.m_gravity.y(), -10.0f);
    world.InitPhysics(true);
    ASSERT_NE(world.m_pDynamicsWorld, nullptr);
    EXPECT_NE(dynamic_cast<btSoftRigidDynamicsWorld*>(world.m_pDynamicsWorld), nullptr);
    // Soft bodies register themselves through the broadphase held in this info, so it must be the
    // same object the dynamics world uses.
    EXPECT_EQ(world.m_softBodyWorldInfo.m_broadphase, world.m_pBroadphase);
    EXPECT_FLOAT_EQ(gDeactivationTime, 1.0f);
    world.DeInitPhysics();
    EXPECT_EQ(world.m_pDynamicsWorld, nullptr);
    EXPECT_EQ(world.m_pBroadphase, nullptr);
}

// The static pointer follows the newest world. When that world is destroyed the pointer becomes
// null and does not fall back to the first world, although that one is still alive here.
TEST(PhysicsSettings, LastConstructedWorldReceivesContacts)
{
    auto first = std::make_unique<CPhysicsBullet>();
    // A raw pointer lets the test choose the moment of destruction and look at the static pointer
    // straight after it.
    CPhysicsBullet* second = new CPhysicsBullet();
    EXPECT_EQ(CPhysicsBullet::m_pPhysics, second);
    delete second;
    // No report may reach a destroyed world.
    EXPECT_EQ(CPhysicsBullet::m_pPhysics, nullptr);
}

// Follows one body from AddBox to its CBulletMass record, which hangs on the user pointer and
// keeps the inertia for a mass of 1. The body's real inertia is that value times the mass, here
// 1/6 * 2 = 1/3.
TEST_F(PhysicsWorld, PlainBodyMassAndInertia)
{
    btRigidBody* body = AddBox(2.0f, At(1.0f, 2.0f, 3.0f));
    ASSERT_NE(body, nullptr);
    const CBulletMass* mass = static_cast<const CBulletMass*>(body->getUserPointer());
    ASSERT_NE(mass, nullptr);
    EXPECT_EQ(mass->m_fMass, 2.0f);
    // A unit cube of mass 1: (1 + 1) / 12 about each axis.
    EXPECT_NEAR(mass->m_inertiaUnit.x(), 1.0f / 6.0f, 1e-5f);
    // Bullet stores the inverse of mass and inertia, so the tests take the reciprocal to get the
    // real value back.
    EXPECT_NEAR(1.0f / body->getInvInertiaDiagLocal().x(), 2.0f / 6.0f, 1e-5f);
    // These four values are the defaults of Bullet's construction info, so creation through the
    // world must leave them unchanged.
    EXPECT_FLOAT_EQ(body->getFriction(), 0.5f);
    EXPECT_FLOAT_EQ(body->getRestitution(), 0.0f);
    EXPECT_FLOAT_EQ(body->getLinearSleepingThreshold(), 0.8f);
    EXPECT_FLOAT_EQ(body->getAngularSleepingThreshold(), 1.0f);
    ASSERT_EQ(m_world.m_vRigidBody.size(), 1u);
    EXPECT_EQ(m_world.m_pDynamicsWorld->getNumCollisionObjects(), 1);
    // Static: no inertia.
    btRigidBody* fixed = AddBox(0.0f, At(0, 0, 0));
    const CBulletMass* none = static_cast<const CBulletMass*>(fixed->getUserPointer());
    EXPECT_TRUE(none->m_inertiaUnit.isZero());
    EXPECT_TRUE(fixed->isStaticObject());
}

// Creation gives null when either the dynamics world or the shape is absent, and a refused body
// must not be left in the list.
TEST_F(PhysicsWorld, BodiesNeedAWorldAndAShape)
{
    CPhysicsBullet bare;
    // The box can live on the stack because it is not entered in any world's shape list.
    btBoxShape box(btVector3(1, 1, 1));
    EXPECT_EQ(bare.CreateRigidBody(1.0f, At(0, 0, 0), &box), nullptr);
    EXPECT_EQ(m_world.CreateRigidBody(1.0f, At(0, 0, 0), nullptr), nullptr);
    EXPECT_TRUE(bare.m_vRigidBody.empty());
}

// One child of mass 0 makes the whole compound static: the masses 1 and 0 give a total of 0, not
// 1. The per-child masses are still recorded as given, and the original compound stays in use.
TEST_F(PhysicsWorld, CompoundWithAStaticChildIsStatic)
{
    btCompoundShape* compound = new btCompoundShape();
    btCollisionShape* a = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
    btCollisionShape* b = new btSphereShape(0.5f);
    // A btCompoundShape does not delete its children, so the children are listed for the world
    // alongside the compound.
    m_world.m_collisionShapes.insert(m_world.m_collisionShapes.end(), {compound, a, b});
    compound->addChildShape(At(-1, 0, 0), a);
    compound->addChildShape(At(1, 0, 0), b);
    const btTransform t = At(3, 4, 5);
    btRigidBody* body = m_world.CreateRigidBody({1.0f, 0.0f}, t, compound);
    ASSERT_NE(body, nullptr);
    const CBulletMass* mass = static_cast<const CBulletMass*>(body->getUserPointer());
    EXPECT_EQ(mass->m_fMass, 0.0f);
    ASSERT_EQ(mass->m_vMassChild.size(), 2u);
    EXPECT_EQ(mass->m_vMassChild[1], 0.0f);
    EXPECT_TRUE(mass->m_inertiaUnit.isZero());
    EXPECT_TRUE(body->isStaticObject());
    EXPECT_EQ(body->getCollisionShape(), compound);
    btTransform graphics;
    CBulletCommon::GetTransform(graphics, *body, true);
    ExpectTransformNear(graphics, t, 1e-6f);
}

// The children's masses decide the centre of mass: (1 * -2 + 3 * 2) / 4 = 1 on the local x axis.
// The body is simulated around that point with a rebuilt compound, while the graphics transform
// must still be the one the caller passed.
TEST_F(PhysicsWorld, CompoundIsRecentredOnItsCentreOfMass)
{
    btCompoundShape* compound = new btCompoundShape();
    btCollisionShape* a = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
    btCollisionShape* b = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
    m_world.m_collisionShapes.insert(m_world.m_collisionShapes.end(), {compound, a, b});
    compound->addChildShape(At(-2, 0, 0), a);
    compound->addChildShape(At(2, 0, 0), b);
    btTransform t = At(1, 2, 3);
    // The rotation matters: the local shift of (1, 0, 0) must be turned by the body's basis, and a
    // version that merely added it to the origin would pass with an unrotated start.
    t.getBasis().setEulerZYX(0.3f, -0.2f, 0.9f);
    const size_t shapesBefore = m_world.m_collisionShapes.size();
    btRigidBody* body = m_world.CreateRigidBody({1.0f, 3.0f}, t, compound);
    ASSERT_NE(body, nullptr);
    const CBulletMass* mass = static_cast<const CBulletMass*>(body->getUserPointer());
    EXPECT_FLOAT_EQ(mass->m_fMass, 4.0f);
    EXPECT_FLOAT_EQ(1.0f / body->getInvMass(), 4.0f);
    // The new compound is owned by the world.
    EXPECT_EQ(m_world.m_collisionShapes.size(), shapesBefore + 1);
    EXPECT_NE(body->getCollisionShape(), compound);
    // The graphics transform is the one given; the centre of mass is 3/4 of the way to +x.
    btTransform graphics;
    CBulletCommon::GetTransform(graphics, *body, true);
    ExpectTransformNear(graphics, t, 1e-5f);
    const btVector3 com = body->getCenterOfMassPosition();
    const btVector3 expected = t * btVector3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(com.x(), expected.x(), 1e-5f);
    EXPECT_NEAR(com.y(), expected.y(), 1e-5f);
    EXPECT_NEAR(com.z(), expected.z(), 1e-5f);
    // Stepping without gravity leaves it where it is.
    m_world.SetGravity(btVector3(0, 0, 0));
    // Half a second at 1/60 s is 30 steps, well below the limit of 100, so no time is dropped. The
    // tolerance afterwards is wider to allow for rounding over those steps.
    m_world.UpdatePhysics(0.5f, 100);
    CBulletCommon::GetTransform(graphics, *body, true);
    ExpectTransformNear(graphics, t, 1e-4f);
}

// There must be exactly one mass per child. With a single child, both two masses and no masses are
// refused, and no body is listed.
TEST_F(PhysicsWorld, CompoundMassesMustMatchTheChildren)
{
    btCompoundShape* compound = new btCompoundShape();
    btCollisionShape* a = new btSphereShape(1.0f);
    m_world.m_collisionShapes.insert(m_world.m_collisionShapes.end(), {compound, a});
    compound->addChildShape(At(0, 0, 0), a);
    EXPECT_EQ(m_world.CreateRigidBody(std::vector<float>{1.0f, 2.0f}, At(0, 0, 0), compound), nullptr);
    // The vector type is spelled out because a bare pair of empty braces could also initialise the
    // float mass of the other overload.
    EXPECT_EQ(m_world.CreateRigidBody(std::vector<float>{}, At(0, 0, 0), compound), nullptr);
    EXPECT_TRUE(m_world.m_vRigidBody.empty());
}

// The first constructor argument is the centre of mass, and the graphics pose is that transform
// times the offset: (1, 0, 0) with offset (0, 0, 2) gives (1, 0, 2). Reading the world transform
// takes the offset off again, and writing (5, 5, 5) applies it to give (5, 5, 7).
TEST_F(PhysicsWorld, MotionStateSeparatesGraphicsFromCentreOfMass)
{
    const btTransform start = At(1, 0, 0);
    const btTransform offset = At(0, 0, 2);
    CBulletMotionState state(start, offset);
    ExpectTransformNear(state.m_graphicsWorldTrans, At(1, 0, 2), 0.0f);
    btTransform com;
    state.getWorldTransform(com);
    ExpectTransformNear(com, start, 0.0f);
    state.setWorldTransform(At(5, 5, 5));
    ExpectTransformNear(state.m_graphicsWorldTrans, At(5, 5, 7), 0.0f);
    ExpectTransformNear(state.m_centerOfMassOffsetInv, At(0, 0, -2), 0.0f);
}

// Lets bodies fall, restarts, and checks pose, both velocities and the graphics transform. Half a
// second at gravity 10 drops a body by roughly 1.25, so anything that started at 10 is below 9
// before the restart.
TEST_F(PhysicsWorld, RestartPutsBodiesBackAtRest)
{
    m_world.SetGravity(btVector3(0, 0, -10));
    btRigidBody* a = AddBox(1.0f, At(0, 0, 10));
    btRigidBody* b = AddBox(1.0f, At(3, 0, 10));
    // Without motion state: left alone.
    btCollisionShape* sphere = new btSphereShape(0.5f);
    m_world.m_collisionShapes.push_back(sphere);
    btRigidBody* loose = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, sphere, btVector3(1, 1, 1)));
    loose->setWorldTransform(At(-3, 0, 10));
    m_world.m_pDynamicsWorld->addRigidBody(loose);
    // Listed by hand so that RestartPhysics meets a body that has no motion state, and therefore
    // no stored start pose to return to.
    m_world.m_vRigidBody.push_back(loose);
    // Gives the body a sideways speed and a spin, so the restart has both kinds of velocity to
    // clear.
    CBulletCommon::SetVelocity(*b, btVector3(4, 0, 0), btVector3(0, 0, 5));
    m_world.UpdatePhysics(0.5f, 100);
    EXPECT_LT(a->getCenterOfMassPosition().z(), 9.0f);
    const float looseZ = loose->getWorldTransform().getOrigin().z();
    EXPECT_LT(looseZ, 9.0f);
    m_world.RestartPhysics();
    ExpectTransformNear(a->getCenterOfMassTransform(), At(0, 0, 10), 1e-6f);
    ExpectTransformNear(b->getCenterOfMassTransform(), At(3, 0, 10), 1e-6f);
    EXPECT_TRUE(b->getLinearVelocity().isZero());
    EXPECT_TRUE(b->getAngularVelocity().isZero());
    btTransform graphics;
    CBulletCommon::GetTransform(graphics, *b, true);
    ExpectTransformNear(graphics, At(3, 0, 10), 1e-6f);
    // Compared exactly, since the restart must not touch this body at all.
    EXPECT_EQ(loose->getWorldTransform().getOrigin().z(), looseZ);
}

// Toggling is idempotent in both directions. CreateRigidBody has already added the body, so two
// further calls with true must leave the count at 1, and a second removal must leave it at 0.
TEST_F(PhysicsWorld, ToggleInPhysicsAddsOnce)
{
    btRigidBody* body = AddBox(1.0f, At(0, 0, 0));
    m_world.ToggleInPhysics(*body, true);
    m_world.ToggleInPhysics(*body, true);
    EXPECT_EQ(m_world.m_pDynamicsWorld->getNumCollisionObjects(), 1);
    m_world.ToggleInPhysics(*body, false);
    m_world.ToggleInPhysics(*body, false);
    EXPECT_EQ(m_world.m_pDynamicsWorld->getNumCollisionObjects(), 0);
    m_world.ToggleInPhysics(*body, true);
    EXPECT_EQ(m_world.m_pDynamicsWorld->getNumCollisionObjects(), 1);
    // ToggleAll with a member toggle.
    std::vector<btRigidBody*> all = {body, AddBox(1.0f, At(2, 0, 0))};
    // ToggleAll takes a pointer to a member function and applies it with the same flag to every
    // body in the vector.
    m_world.ToggleAll(all, &CPhysicsBullet::ToggleInPhysics, false);
    EXPECT_EQ(m_world.m_pDynamicsWorld->getNumCollisionObjects(), 0);
    m_world.ToggleAll(all, &CPhysicsBullet::ToggleInPhysics, true);
    EXPECT_EQ(m_world.m_pDynamicsWorld->getNumCollisionObjects(), 2);
}

// Switching dynamics off makes the body static and keeps it in the world. Switching back on must
// restore mass 2 and inertia 1/3, which cannot be read from the body itself because its inverse
// mass is 0 by then.
TEST_F(PhysicsWorld, ToggleDynamicsAndSleep)
{
    btRigidBody* body = AddBox(2.0f, At(0, 0, 5));
    m_world.ToggleDynamics(*body, false);
    EXPECT_TRUE(body->isStaticObject());
    EXPECT_EQ(body->getInvMass(), 0.0f);
    EXPECT_EQ(body->getActivationState(), DISABLE_DEACTIVATION);
    EXPECT_EQ(m_world.m_pDynamicsWorld->getNumCollisionObjects(), 1);
    m_world.ToggleDynamics(*body, true);
    EXPECT_FALSE(body->isStaticObject());
    EXPECT_FLOAT_EQ(1.0f / body->getInvMass(), 2.0f);
    EXPECT_NEAR(1.0f / body->getInvInertiaDiagLocal().x(), 2.0f / 6.0f, 1e-5f);
    EXPECT_EQ(body->getActivationState(), ACTIVE_TAG);
    m_world.ToggleSleep(*body, true);
    EXPECT_EQ(body->getActivationState(), ISLAND_SLEEPING);
    m_world.ToggleSleep(*body, false);
    EXPECT_EQ(body->getActivationState(), ACTIVE_TAG);
}

// DeleteRigidBody takes the pointer by reference and sets it to null after deleting. Its result
// tells whether the body was in m_vRigidBody, not whether something was deleted.
TEST_F(PhysicsWorld, DeleteRigidBody)
{
    btRigidBody* none = nullptr;
    EXPECT_FALSE(m_world.DeleteRigidBody(none));
    btRigidBody* a = AddBox(1.0f, At(0, 0, 0));
    btRigidBody* b = AddBox(1.0f, At(2, 0, 0));
    btPoint2PointConstraint* joint = new btPoint2PointConstraint(*a, *b, btVector3(1, 0, 0), btVector3(-1, 0, 0));
    m_world.m_pDynamicsWorld->addConstraint(joint);
    btPoint2PointConstraint* linked = new btPoint2PointConstraint(*a, *b, btVector3(0, 1, 0), btVector3(-2, 1, 0));
    // The second argument turns off collisions between the linked bodies, which makes Bullet note
    // the constraint on both of them. Deleting one body must therefore also clear the note on the
    // other, or that one would keep a pointer to a joint that no longer applies.
    m_world.m_pDynamicsWorld->addConstraint(linked, true);
    EXPECT_TRUE(m_world.DeleteRigidBody(a));
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(m_world.m_pDynamicsWorld->getNumConstraints(), 0);
    EXPECT_EQ(b->getNumConstraintRefs(), 0);
    EXPECT_EQ(m_world.m_vRigidBody.size(), 1u);
    // A body the world does not list is still deleted; the result says it was not listed.
    btCollisionShape* shape = new btSphereShape(1.0f);
    m_world.m_collisionShapes.push_back(shape);
    btRigidBody* stray = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, shape));
    m_world.m_pDynamicsWorld->addRigidBody(stray);
    EXPECT_FALSE(m_world.DeleteRigidBody(stray));
    EXPECT_EQ(stray, nullptr);
    // Without a world nothing happens.
    CPhysicsBullet bare;
    // With no dynamics world the call returns false and leaves the caller's pointer as it was, so
    // the fixture's body survives.
    EXPECT_FALSE(bare.DeleteRigidBody(b));
    EXPECT_NE(b, nullptr);
}

// A duplicate shares the source's collision shape but gets a mass record of its own. Equal masses
// at z = 0 and z = 2 put the centre of mass at z = 1, and the copy must inherit that offset.
TEST_F(PhysicsWorld, DuplicateKeepsShapeMassAndOffset)
{
    btCompoundShape* compound = new btCompoundShape();
    btCollisionShape* a = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
    // The same box is used for both children but listed once, because the list stands for distinct
    // shapes to release.
    m_world.m_collisionShapes.insert(m_world.m_collisionShapes.end(), {compound, a});
    compound->addChildShape(At(0, 0, 0), a);
    compound->addChildShape(At(0, 0, 2), a);
    btRigidBody* src = m_world.CreateRigidBody({1.0f, 1.0f}, At(0, 0, 0), compound);
    ASSERT_NE(src, nullptr);
    btRigidBody* copy = m_world.DuplicateRigidBody(*src, At(5, 0, 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getCollisionShape(), src->getCollisionShape());
    EXPECT_NE(copy->getUserPointer(), src->getUserPointer());
    EXPECT_FLOAT_EQ(static_cast<CBulletMass*>(copy->getUserPointer())->m_fMass, 2.0f);
    EXPECT_FLOAT_EQ(1.0f / copy->getInvMass(), 2.0f);
    // The start transform is the centre of mass; the graphics transform sits one unit below.
    EXPECT_NEAR(copy->getCenterOfMassPosition().z(), 1.0f, 1e-5f);
    btTransform graphics;
    CBulletCommon::GetTransform(graphics, *copy, true);
    EXPECT_NEAR(graphics.getOrigin().z(), 0.0f, 1e-5f);
    EXPECT_EQ(m_world.m_vRigidBody.size(), 2u);
}

// The count passed is in points, not floats: two points make one segment, and a segment becomes an
// upright quad of two triangles. Fewer than two points or a null array gives no wall.
TEST_F(PhysicsWorld, WallAlongAPolylineStopsABox)
{
    const float xy[] = {5.0f, -10.0f, 5.0f, 10.0f};
    btRigidBody* wall = m_world.CreateStaticRigidBodyByLine2D(xy, 2, -1.0f, 4.0f);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(m_world.m_vTriangleMesh.size(), 1u);
    EXPECT_EQ(static_cast<btTriangleMesh*>(m_world.m_vTriangleMesh[0])->getNumTriangles(), 2);
    EXPECT_TRUE(wall->isStaticObject());
    EXPECT_EQ(m_world.CreateStaticRigidBodyByLine2D(xy, 1, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(m_world.CreateStaticRigidBodyByLine2D(nullptr, 2, 0.0f, 1.0f), nullptr);
    m_world.SetGravity(btVector3(0, 0, 0));
    btRigidBody* box = AddBox(1.0f, At(0, 0, 1));
    // At speed 10 the box moves about 0.17 per step, less than its half extent of 0.5, so it
    // cannot jump through the thin wall between two steps. Unhindered it would reach x = 20 after
    // the 120 steps.
    CBulletCommon::SetVelocity(*box, btVector3(10, 0, 0), btVector3(0, 0, 0));
    for (int i = 0; i < 120; ++i)
    {
        m_world.UpdatePhysics(1.0f / 60.0f, 1);
    }
    EXPECT_LT(box->getCenterOfMassPosition().x(), 5.0f);
}

// Runs a box that touches the ground from the start, counts the callbacks while they are on, then
// checks that they stop once switched off.
TEST_F(PhysicsWorld, TickCallbacksAndContactReports)
{
    AddGround();
    btRigidBody* box = AddBox(1.0f, At(0, 0, 0.5f));
    m_world.SetGravity(btVector3(0, 0, -10));
    // The first argument chooses the callback, false for the one after a step and true for the one
    // before it. The second switches it on or off.
    m_world.ToggleSimulateTick(false, true);
    m_world.ToggleSimulateTick(true, true);
    m_world.ToggleCustomCollision(true);
    // At 60 steps per second 0.105 s holds 6.3 steps, so six are run and the remainder is carried
    // over. The uneven time avoids a rounding error at an exact step boundary.
    const int steps = m_world.UpdatePhysics(0.105f, 10);
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(m_world.m_numTicks, 6);
    EXPECT_EQ(m_world.m_numPreTicks, 6);
    EXPECT_FLOAT_EQ(m_world.m_fLastStep, 1.0f / 60.0f);
    EXPECT_GT(m_world.m_numContacts, 0);
    bool boxSeen = false;
    for (const auto& pair : m_world.m_vPairs)
    {
        // The order of the two objects in a contact is not relied on, so the box may be on either
        // side of the pair.
        boxSeen = boxSeen || pair.first == box || pair.second == box;
    }
    EXPECT_TRUE(boxSeen);
    // Off again.
    m_world.ToggleCustomCollision(false);
    m_world.ToggleSimulateTick(false, false);
    // The box is still on the ground, so these counts would go on rising in the next update if a
    // callback were still connected.
    const int contacts = m_world.m_numContacts;
    const int ticks = m_world.m_numTicks;
    m_world.UpdatePhysics(0.1f, 10);
    EXPECT_EQ(m_world.m_numContacts, contacts);
    EXPECT_EQ(m_world.m_numTicks, ticks);
}

// Takes the relative velocity of the two bodies along the normal: -5 against +1 is a difference of
// 6. Motion purely across the normal counts as no impact.
TEST_F(PhysicsWorld, CollisionImpactIsTheSpeedAlongTheNormal)
{
    EXPECT_FLOAT_EQ(CPhysicsBullet::CollisionImpact(btVector3(0, 0, -5), btVector3(0, 0, 1), btVector3(0, 0, 1)), 6.0f);
    EXPECT_FLOAT_EQ(CPhysicsBullet::CollisionImpact(btVector3(3, 0, 0), btVector3(0, 0, 0), btVector3(0, 0, 1)), 0.0f);
}

// Steps the world one fixed step at a time so that the start of the calm period and the moment of
// sleep are known to the step. The loop gives up after 20 simulated seconds.
TEST_F(PhysicsWorld, DroppedBoxRestsAndSleepsAfterTheDeactivationTime)
{
    m_world.SetSimulateStepPerSecond(90.0f);
    m_world.SetGravity(btVector3(0.0f, 0.0f, -49.0f));
    AddGround();
    btRigidBody* box = AddBox(1.0f, At(0, 0, 5));
    box->setSleepingThresholds(0.64f, 0.8f);
    box->setDamping(0.12f, 0.12f);
    CBulletCommon::SetFrictionRestitution(*box, 0.2f, 0.3f, 0.8f);
    int calmSince = -1;
    int sleptAt = -1;
    for (int step = 0; step < 90 * 20 && sleptAt < 0; ++step)
    {
        ASSERT_EQ(m_world.UpdatePhysics(1.0f / 90.0f, 1), 1);
        // Uses the same limits that were set as sleeping thresholds above, so the test's idea of
        // calm matches the condition that runs Bullet's sleep timer.
        const bool calm = box->getLinearVelocity().length() < 0.64f && box->getAngularVelocity().length() < 0.8f;
        if (!calm)
        {
            // A bounce restarts the count, so calmSince marks the beginning of the latest unbroken
            // calm stretch. A brief slow moment at the top of a bounce does not count towards the
            // final wait.
            calmSince = -1;
        }
        else if (calmSince < 0)
        {
            calmSince = step;
        }
        if (box->getActivationState() == ISLAND_SLEEPING)
        {
            sleptAt = step;
        }
    }
    ASSERT_GE(sleptAt, 0) << "the box never fell asleep";
    ASSERT_GE(calmSince, 0);
    // Asleep only after being calm for the deactivation time (60 of 90 steps).
    EXPECT_GE((sleptAt - calmSince + 1) / 90.0f, 2.0f / 3.0f - 1.0f / 90.0f);
    EXPECT_NEAR(box->getCenterOfMassPosition().z(), 0.5f, 0.05f);
    // Asleep, it stays put.
    const btVector3 rest = box->getCenterOfMassPosition();
    m_world.UpdatePhysics(1.0f, 90);
    EXPECT_EQ(box->getCenterOfMassPosition(), rest);
}

// Ties a matrix to a body and checks both directions: UpdatePhysics writes the body's pose into
// the matrix, and the tie's own calls push a pose or speed into the body.
TEST_F(PhysicsWorld, BodyTieRefreshesItsMatrix)
{
    m_world.SetGravity(btVector3(0, 0, -10));
    btRigidBody* box = AddBox(1.0f, At(0, 0, 10));
    Matrix4 model = Matrix4::identity();
    CBodyBT tie(&model, box, false);
    // Bullet lets a body sleep only while its speed is strictly below the threshold, so thresholds
    // of 0 keep a tied body awake.
    EXPECT_EQ(box->getLinearSleepingThreshold(), 0.0f);
    EXPECT_EQ(box->getAngularSleepingThreshold(), 0.0f);
    // The tie is refreshed by UpdatePhysics through this list, so it has to be entered before
    // stepping.
    m_world.m_vBodyBT.push_back(&tie);
    m_world.UpdatePhysics(0.5f, 100);
    EXPECT_NEAR(model.getTranslation().getZ(), box->getCenterOfMassPosition().z(), 1e-5f);
    EXPECT_LT(model.getTranslation().getZ(), 9.0f);
    // And back: the matrix moves the body.
    model.setTranslation(Vector3(4, 5, 6));
    // Moving the body from the matrix is a teleport: the speed gained in the fall is cleared too.
    tie.UpdatePhysicsFromGraphics();
    EXPECT_NEAR(box->getCenterOfMassPosition().x(), 4.0f, 1e-6f);
    EXPECT_TRUE(box->getLinearVelocity().isZero());
    tie.SetPos(-1, -2, -3);
    EXPECT_NEAR(box->getCenterOfMassPosition().y(), -2.0f, 1e-6f);
    m_world.ToggleInPhysics(*box, false);
    tie.SetVel(1, 2, 2);
    // A body has a broadphase handle only while it is in a world, so this shows that SetVel put
    // the removed body back before giving it its speed.
    EXPECT_NE(box->getBroadphaseHandle(), nullptr);
    EXPECT_FLOAT_EQ(box->getLinearVelocity().z(), 2.0f);
}

// Covers the ways a body can be known at teardown: the ground is only in the Bullet world, the
// first box is in both the world and m_vRigidBody, and the box taken out is only in m_vRigidBody.
TEST_F(PhysicsWorld, TeardownLeavesNothingBehind)
{
    AddGround();
    AddBox(1.0f, At(0, 0, 3));
    btRigidBody* outside = AddBox(1.0f, At(0, 0, 6));
    m_world.ToggleInPhysics(*outside, false);
    const float xy[] = {0, 0, 1, 0, 1, 1};
    m_world.CreateStaticRigidBodyByLine2D(xy, 3, 0.0f, 1.0f);
    m_world.UpdatePhysics(0.2f, 20);
    m_world.DeInitPhysics();
    EXPECT_TRUE(m_world.m_vRigidBody.empty());
    EXPECT_TRUE(m_world.m_collisionShapes.empty());
    EXPECT_TRUE(m_world.m_vTriangleMesh.empty());
    EXPECT_EQ(m_world.m_pDynamicsWorld, nullptr);
    EXPECT_EQ(m_world.m_pSolver, nullptr);
    EXPECT_EQ(m_world.m_pBroadphase, nullptr);
    EXPECT_EQ(m_world.m_pDispatcher, nullptr);
    EXPECT_EQ(m_world.m_pCollisionConfiguration, nullptr);
    // A second teardown, a step and a restart without a world are harmless.
    m_world.DeInitPhysics();
    // The return value is the number of steps run, so without a world it is 0.
    EXPECT_EQ(m_world.UpdatePhysics(1.0f, 1), 0);
    m_world.RestartPhysics();
    // And the world can be built again.
    m_world.InitPhysics(false);
    EXPECT_NE(AddBox(1.0f, At(0, 0, 0)), nullptr);
}

// The angles are in degrees and the combined matrix is Rz * Ry * Rx, so a vector is turned about X
// first and about Z last.
TEST(BulletCommon, EulerDegreesAreZYX)
{
    btMatrix3x3 m;
    CBulletCommon::SetEulerDegree(m, btVector3(90.0f, 0.0f, 0.0f));
    // About X: +Y goes to +Z.
    btVector3 v = m * btVector3(0, 1, 0);
    EXPECT_NEAR(v.z(), 1.0f, 1e-6f);
    CBulletCommon::SetEulerDegree(m, btVector3(10.0f, 20.0f, 30.0f));
    btMatrix3x3 rx;
    btMatrix3x3 ry;
    btMatrix3x3 rz;
    // With a single non-zero angle the order of rotation has no effect, so each factor is
    // independent of the convention being tested.
    rx.setEulerZYX(10.0f * 0.017453292f, 0, 0);
    ry.setEulerZYX(0, 20.0f * 0.017453292f, 0);
    rz.setEulerZYX(0, 0, 30.0f * 0.017453292f);
    const btMatrix3x3 expected = rz * ry * rx;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(m[r][c], expected[r][c], 1e-6f);
        }
    }
}

// Compares the matrix with the Bullet transform by sending the same point through both, which
// would expose swapped rows and columns or a lost translation. It then makes a round trip through
// the Y-up form.
TEST(BulletCommon, MatrixConversionsAndTheQuarterTurn)
{
    CPhysicsBullet world;
    world.InitPhysics(false);
    btCollisionShape* box = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
    world.m_collisionShapes.push_back(box);
    btTransform t;
    t.setIdentity();
    t.getBasis().setEulerZYX(0.1f, 0.2f, 0.3f);
    t.setOrigin(btVector3(1, 2, 3));
    btRigidBody* body = world.CreateRigidBody(1.0f, t, box);
    Matrix4 m;
    CBulletCommon::RefreshGraphicsMatrix(m, *body, false);
    const btVector3 p = t * btVector3(0.3f, -0.7f, 0.2f);
    const Vector4 q = m * Point3(0.3f, -0.7f, 0.2f);
    EXPECT_NEAR(q.getX(), p.x(), 1e-5f);
    EXPECT_NEAR(q.getY(), p.y(), 1e-5f);
    EXPECT_NEAR(q.getZ(), p.z(), 1e-5f);
    // The bottom row must be 0, 0, 0, 1 for an affine matrix; the transform itself has no such
    // row, so the conversion has to supply it.
    EXPECT_EQ(m.getRow(3).getW(), 1.0f);
    EXPECT_EQ(m.getRow(3).getX(), 0.0f);
    // A Y-up model: its matrix carries the extra quarter turn, and going back removes it.
    Matrix4 yUp;
    CBulletCommon::RefreshGraphicsMatrix(yUp, *body, true);
    Matrix4 expected = m;
    RotMatrix_X_90deg(expected, true);
    EXPECT_NEAR(yUp.getElem(1, 2), expected.getElem(1, 2), 1e-6f);
    CBulletCommon::RefreshPhysicsTransform(*body, yUp, true);
    btTransform back;
    CBulletCommon::GetTransform(back, *body, true);
    ExpectTransformNear(back, t, 1e-5f);
    // Offsets without a motion state are identity.
    btRigidBody bare(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, box));
    btTransform offset;
    CBulletCommon::GetTransformCenterOfMassOffset(offset, bare, true);
    ExpectTransformNear(offset, At(0, 0, 0), 0.0f);
    // Without a motion state there is no offset to apply, so the pose set here must be read back
    // unchanged.
    CBulletCommon::SetTransform(bare, At(7, 0, 0), true);
    CBulletCommon::GetTransform(back, bare, true);
    EXPECT_EQ(back.getOrigin().x(), 7.0f);
}

// Works on a body outside any world, starting with the inertia of a solid sphere of radius 1 and
// mass 1, which is 2/5.
TEST(BulletCommon, ClearMotionAndSetMass)
{
    btSphereShape sphere(1.0f);
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &sphere, btVector3(0.4f, 0.4f, 0.4f)));
    CBulletCommon::SetVelocity(body, btVector3(1, 2, 3), btVector3(4, 5, 6));
    // Adds a pending force, since clearing the velocities alone would let the body move off again
    // in the next step.
    body.applyCentralForce(btVector3(1, 1, 1));
    CBulletCommon::ClearRigidBodyMotion(body);
    EXPECT_TRUE(body.getLinearVelocity().isZero());
    EXPECT_TRUE(body.getAngularVelocity().isZero());
    EXPECT_TRUE(body.getTotalForce().isZero());
    // Bullet extrapolates the pose given to motion states with the interpolation velocity, so a
    // leftover value could still shift what is drawn.
    EXPECT_TRUE(body.getInterpolationLinearVelocity().isZero());
    CBulletCommon::SetMass(body, 5.0f);
    EXPECT_FLOAT_EQ(1.0f / body.getInvMass(), 5.0f);
    // SetMass must scale the inertia along with the mass: 0.4 * 5 = 2. A negative mass, tried
    // next, is treated like 0 and gives an immovable body.
    EXPECT_NEAR(1.0f / body.getInvInertiaDiagLocal().x(), 0.4f * 5.0f, 1e-5f);
    CBulletCommon::SetMass(body, -1.0f);
    EXPECT_EQ(body.getInvMass(), 0.0f);
    // The order of the arguments is friction, hit fraction, restitution; three different values
    // reveal a swap.
    CBulletCommon::SetFrictionRestitution(body, 0.3f, 0.4f, 0.7f);
    EXPECT_FLOAT_EQ(body.getFriction(), 0.3f);
    EXPECT_FLOAT_EQ(body.getHitFraction(), 0.4f);
    EXPECT_FLOAT_EQ(body.getRestitution(), 0.7f);
}

// Copies node positions unchanged and node normals scaled by the last argument, so a normal of
// length 1 comes out as 0.5.
TEST(BulletCommon, SoftBodyNodesIntoVertexArrays)
{
    CPhysicsBullet world;
    world.InitPhysics(true);
    // A resolution of 3 adds three inner nodes to the two ends, giving five nodes at x = 0, 1, 2,
    // 3 and 4. The final 0 pins neither end.
    btSoftBody* rope = btSoftBodyHelpers::CreateRope(world.m_softBodyWorldInfo, btVector3(0, 0, 0),
                                                      btVector3(4, 0, 0), 3, 0);
    // The arrays below hold exactly five entries, so the test must stop here if the node count
    // differs, before anything is written past their end.
    ASSERT_EQ(rope->m_nodes.size(), 5);
    for (int i = 0; i < rope->m_nodes.size(); ++i)
    {
        // A rope has no faces to derive normals from, so known ones are filled in by hand.
        rope->m_nodes[i].m_n = btVector3(0, 0, 1);
    }
    Vert3 positions[5];
    Vert3 normals[5];
    CBulletCommon::RefreshGraphicsSoftBody(positions, normals, *rope, 0.5f);
    EXPECT_FLOAT_EQ(positions[0].x, 0.0f);
    EXPECT_FLOAT_EQ(positions[2].x, 2.0f);
    EXPECT_FLOAT_EQ(positions[4].x, 4.0f);
    EXPECT_FLOAT_EQ(normals[3].z, 0.5f);
    // The rope was not added to the dynamics world, so the test still owns it and has to delete
    // it.
    delete rope;
}
