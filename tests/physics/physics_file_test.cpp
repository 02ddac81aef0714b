// Physics description files, Bullet's serialised worlds and triangle mesh shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <BulletCollision/Gimpact/btGImpactShape.h>

#include "engine/io/directory.h"
#include "engine/io/package.h"
#include "engine/io/stream.h"
#include "engine/physics/physics_bullet.h"
#include "tests/io/io_test_util.h"

using namespace Vantor3D;

namespace
{

// Tests how a physics world is filled from outside: from text descriptions, from Bullet's own
// binary format and from raw triangle arrays. Most tests feed a string through the fixture's Load
// helper and then inspect the newest body, its compound shape and the mass record behind its user
// pointer. Others go through LoadFile with a package or a file on disk, or create their own world
// for fixture files and meshes. Loading adds to the world rather than replacing its contents, so
// several tests depend on the order and number of earlier loads.
class PhysicsFile : public ::testing::Test
{
protected:
    void SetUp() override { m_world.InitPhysics(false); }

    // Passes on the loader's result: 1 for an accepted file, even one that yields no body, and 0
    // for a refused one. Bodies from earlier calls in the same test stay in m_world.
    int Load(const std::string& text)
    {
        iotest::CTextStream data(text);
        return m_world.LoadFile_PHY(data);
    }

    // Relies on the loader appending, so the back of the list is the body made last. It is null
    // while no body exists.
    btRigidBody* Last() { return m_world.m_vRigidBody.empty() ? nullptr : m_world.m_vRigidBody.back(); }

    // The cast is unchecked. It holds for bodies made by the description loader, which leave a
    // CBulletMass in the user pointer, and must not be used on bodies from elsewhere.
    const CBulletMass* MassOf(const btRigidBody* body)
    {
        return static_cast<const CBulletMass*>(body->getUserPointer());
    }

    // The children of the body's compound (after re-centring, in order).
    const btCompoundShape* CompoundOf(const btRigidBody* body)
    {
        return static_cast<const btCompoundShape*>(body->getCollisionShape());
    }

    CPhysicsBullet m_world;
};

// Passing true asks for the transform at which the body is drawn. It differs from the centre of
// mass once the children have been shifted, and it is the one that matches the position written in
// the file.
btTransform GraphicsOf(const btRigidBody* body)
{
    btTransform t;
    CBulletCommon::GetTransform(t, *body, true);
    return t;
}

} // namespace

TEST_F(PhysicsFile, DieWithDefaults)
{
    ASSERT_EQ(Load("*PHYSICS_FORMAT 1\n"
                   "*ODE_BODY \"dice\" {\n"
                   "  *ODE_GEOM { *BOX 1 1 1 *MASS 1 }\n"
                   "}\n"),
              1);
    btRigidBody* body = Last();
    ASSERT_NE(body, nullptr);
    // The text names neither friction nor restitution, so these three values are the loader's
    // defaults.
    EXPECT_FLOAT_EQ(body->getFriction(), 0.5f);
    EXPECT_FLOAT_EQ(body->getHitFraction(), 1.0f);
    EXPECT_FLOAT_EQ(body->getRestitution(), 0.5f);
    EXPECT_FLOAT_EQ(MassOf(body)->m_fMass, 1.0f);
    EXPECT_FALSE(body->isStaticObject());
    // Even a single geom is wrapped in a compound, which is what makes the cast in CompoundOf
    // valid.
    const btCompoundShape* compound = CompoundOf(body);
    ASSERT_EQ(compound->getNumChildShapes(), 1);
    const btBoxShape* box = static_cast<const btBoxShape*>(compound->getChildShape(0));
    ASSERT_EQ(box->getShapeType(), BOX_SHAPE_PROXYTYPE);
    // Full edge 1: half extents 0.5 (Bullet keeps the margin inside).
    const btVector3 half = box->getHalfExtentsWithMargin();
    EXPECT_NEAR(half.x(), 0.5f, 1e-6f);
    EXPECT_NEAR(half.z(), 0.5f, 1e-6f);
    const btTransform g = GraphicsOf(body);
    EXPECT_NEAR(g.getOrigin().length(), 0.0f, 1e-6f);
}

TEST_F(PhysicsFile, ShapesOfEveryKind)
{
    ASSERT_EQ(Load("*PHYSICS_FORMAT 1\n"
                   "*ODE_BODY \"kinds\" {\n"
                   "  *NONPLACEABLE\n"
                   "  *ODE_GEOM { *SPHERE 0.75 }\n"
                   "  *ODE_GEOM { *CAPSULE 0.25 2 *TM_POS 2 0 0 }\n"
                   "  *ODE_GEOM { *CAPPEDCYLINDER 0.3 1 }\n"
                   "  *ODE_GEOM { *CYLINDER 0.5 2 *TM_POS 0 3 0 }\n"
                   "}\n"),
              1);
    // The children keep the order of the geoms in the text, so the indices below follow it:
    // sphere, capsule, capped cylinder, cylinder.
    const btCompoundShape* compound = CompoundOf(Last());
    ASSERT_EQ(compound->getNumChildShapes(), 4);
    const btSphereShape* sphere = static_cast<const btSphereShape*>(compound->getChildShape(0));
    ASSERT_EQ(sphere->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
    EXPECT_FLOAT_EQ(sphere->getRadius(), 0.75f);
    const btCapsuleShapeZ* capsule = static_cast<const btCapsuleShapeZ*>(compound->getChildShape(1));
    ASSERT_EQ(capsule->getShapeType(), CAPSULE_SHAPE_PROXYTYPE);
    EXPECT_EQ(capsule->getUpAxis(), 2);
    EXPECT_FLOAT_EQ(capsule->getRadius(), 0.25f);
    // The file gives the full length 2 and Bullet reports half of it. The cylinder below is halved
    // in the same way.
    EXPECT_FLOAT_EQ(capsule->getHalfHeight(), 1.0f);
    // With no mass in the body there is no shift to a centre of mass, so the child stays at the x
    // = 2 from the file.
    EXPECT_FLOAT_EQ(compound->getChildTransform(1).getOrigin().x(), 2.0f);
    // The keyword *CAPPEDCYLINDER yields the same Bullet shape type as *CAPSULE.
    EXPECT_EQ(compound->getChildShape(2)->getShapeType(), CAPSULE_SHAPE_PROXYTYPE);
    const btCylinderShapeZ* cylinder = static_cast<const btCylinderShapeZ*>(compound->getChildShape(3));
    ASSERT_EQ(cylinder->getShapeType(), CYLINDER_SHAPE_PROXYTYPE);
    EXPECT_EQ(cylinder->getUpAxis(), 2);
    EXPECT_NEAR(cylinder->getRadius(), 0.5f, 1e-6f);
    EXPECT_NEAR(cylinder->getHalfExtentsWithMargin().z(), 1.0f, 1e-6f);
    // No masses at all: static, and marked so.
    EXPECT_TRUE(Last()->isStaticObject());
}

TEST_F(PhysicsFile, MassesOfTheGeoms)
{
    struct Case
    {
        const char* geoms;
        float mass;
        bool isStatic;
    };
    // The body's mass is the sum over its geoms, such as 1 + 3 = 4, but a single geom of mass 0
    // makes the whole body massless and static.
    const Case cases[] = {
        {"*ODE_GEOM { *BOX 1 1 1 *MASS 1 } *ODE_GEOM { *BOX 1 1 1 *MASS 3 *TM_POS 2 0 0 }", 4.0f, false},
        {"*ODE_GEOM { *BOX 1 1 1 *MASS 1 } *ODE_GEOM { *BOX 1 1 1 *MASS 0 *TM_POS 2 0 0 }", 0.0f, true},
        // The second geom has no mass of its own: it takes the first one's.
        {"*ODE_GEOM { *BOX 1 1 1 *MASS 2 } *ODE_GEOM { *SPHERE 1 *TM_POS 2 0 0 }", 4.0f, false},
        // No mass before the first geom: 0, hence static.
        {"*ODE_GEOM { *BOX 1 1 1 } *ODE_GEOM { *BOX 1 1 1 *MASS 5 *TM_POS 2 0 0 }", 0.0f, true},
        // A block without a shape keyword drops its mass too... but the mass it read carries on.
        {"*ODE_GEOM { *MASS 7 } *ODE_GEOM { *BOX 1 1 1 }", 7.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.geoms);
        // Each case adds exactly one body to the same world, so a body's index in m_vRigidBody
        // equals the index of its case.
        ASSERT_EQ(Load(std::string("*PHYSICS_FORMAT 1 *ODE_BODY \"b\" { ") + c.geoms + " }"), 1);
        btRigidBody* body = Last();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(MassOf(body)->m_fMass, c.mass);
        EXPECT_EQ(body->isStaticObject(), c.isStatic);
    }
    // The carried mass is recorded per child.
    const CBulletMass* m = MassOf(m_world.m_vRigidBody[2]);
    // Index 2 is the third case: the box's 2 is carried to the sphere, giving two entries of 2 and
    // the total of 4.
    ASSERT_EQ(m->m_vMassChild.size(), 2u);
    EXPECT_EQ(m->m_vMassChild[1], 2.0f);
    // The shapeless block added no child.
    EXPECT_EQ(MassOf(Last())->m_vMassChild.size(), 1u);
}

TEST_F(PhysicsFile, MassDoesNotCarryIntoTheNextBody)
{
    ASSERT_EQ(Load("*PHYSICS_FORMAT 1\n"
                   "*ODE_BODY \"a\" { *ODE_GEOM { *BOX 1 1 1 *MASS 3 } }\n"
                   "*ODE_BODY \"b\" { *ODE_GEOM { *BOX 1 1 1 } }\n"),
              1);
    ASSERT_EQ(m_world.m_vRigidBody.size(), 2u);
    EXPECT_FLOAT_EQ(MassOf(m_world.m_vRigidBody[0])->m_fMass, 3.0f);
    // The second body's box names no mass. Had the 3 leaked over from the first body, this one
    // would be dynamic.
    EXPECT_TRUE(m_world.m_vRigidBody[1]->isStaticObject());
}

TEST_F(PhysicsFile, CommentsEverywhere)
{
    // Each commented-out keyword would change a checked value if it were read: the ghosts would
    // add bodies, *FRICTION 9 9 and *MASS 100 would show in the numbers, and *SPHERE would replace
    // the box. The unknown token and its number have to be skipped without ending the body.
    ASSERT_EQ(Load("*PHYSICS_FORMAT 1 // the format line\n"
                   "// *ODE_BODY \"ghost\" { *ODE_GEOM { *BOX 1 1 1 *MASS 1 } }\n"
                   "/* *ODE_BODY \"ghost2\" { } */\n"
                   "*ODE_BODY \"real\" {\n"
                   "  // *FRICTION 9 9\n"
                   "  *FRICTION 0.2 0.3 /* *RESTITUTION 9 */\n"
                   "  *ODE_GEOM {\n"
                   "    // *MASS 100\n"
                   "    *BOX 2 2 2 *MASS 1\n"
                   "    /* *SPHERE 9 */\n"
                   "  }\n"
                   "  *UNKNOWN_TOKEN 5\n"
                   "}\n"),
              1);
    ASSERT_EQ(m_world.m_vRigidBody.size(), 1u);
    btRigidBody* body = Last();
    EXPECT_FLOAT_EQ(body->getFriction(), 0.2f);
    EXPECT_FLOAT_EQ(body->getHitFraction(), 0.3f);
    EXPECT_FLOAT_EQ(body->getRestitution(), 0.5f);
    EXPECT_FLOAT_EQ(MassOf(body)->m_fMass, 1.0f);
    EXPECT_EQ(CompoundOf(body)->getChildShape(0)->getShapeType(), BOX_SHAPE_PROXYTYPE);
}

TEST_F(PhysicsFile, BodyTransformAndRotationAxes)
{
    struct Case
    {
        const char* rot;
        btVector3 x;  // where local +X ends up
        btVector3 y;  // where local +Y ends up
    };
    // The three angles are in degrees and turn about Z, Y and X in that order. Each case sets just
    // one of them, so the test fixes the axis and the sign of each angle but not the order in
    // which they combine.
    const Case cases[] = {
        {"90 0 0", btVector3(0, 1, 0), btVector3(-1, 0, 0)},   // about Z
        {"0 90 0", btVector3(0, 0, -1), btVector3(0, 1, 0)},   // about Y
        {"0 0 90", btVector3(1, 0, 0), btVector3(0, 0, 1)},    // about X
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rot);
        ASSERT_EQ(Load(std::string("*PHYSICS_FORMAT 1 *ODE_BODY \"r\" { *TM_POS 1 2 3 *TM_ROTAXIS ") + c.rot +
                       " *ODE_GEOM { *SPHERE 0.5 *MASS 1 } }"),
                  1);
        const btTransform g = GraphicsOf(Last());
        EXPECT_NEAR(g.getOrigin().x(), 1.0f, 1e-5f);
        EXPECT_NEAR(g.getOrigin().z(), 3.0f, 1e-5f);
        // Two rotated axes are enough, because the third follows from them in a pure rotation.
        const btVector3 x = g.getBasis() * btVector3(1, 0, 0);
        const btVector3 y = g.getBasis() * btVector3(0, 1, 0);
        EXPECT_NEAR((x - c.x).length(), 0.0f, 1e-5f);
        EXPECT_NEAR((y - c.y).length(), 0.0f, 1e-5f);
    }
}

TEST_F(PhysicsFile, GeomTransformsAndTheCentreOfMass)
{
    ASSERT_EQ(Load("*PHYSICS_FORMAT 1 *ODE_BODY \"pair\" { *TM_POS 0 0 10\n"
                   "*ODE_GEOM { *BOX 1 1 1 *MASS 1 *TM_POS -2 0 0 }\n"
                   "*ODE_GEOM { *BOX 1 1 1 *MASS 3 *TM_POS 2 0 0 *TM_ROTAXIS 45 0 0 } }"),
              1);
    btRigidBody* body = Last();
    EXPECT_FLOAT_EQ(MassOf(body)->m_fMass, 4.0f);
    // The centre of mass is the weighted mean (1 * -2 + 3 * 2) / 4 = 1. Turning the second box by
    // 45 degrees about its own centre does not move it.
    EXPECT_NEAR(body->getCenterOfMassPosition().x(), 1.0f, 1e-5f);
    EXPECT_NEAR(body->getCenterOfMassPosition().z(), 10.0f, 1e-5f);
    // The body was shifted by 1 along X to its centre of mass, yet it must still be drawn at the
    // position from *TM_POS, so the graphics transform has to undo the shift.
    const btTransform g = GraphicsOf(body);
    EXPECT_NEAR(g.getOrigin().x(), 0.0f, 1e-5f);
    EXPECT_NEAR(g.getOrigin().z(), 10.0f, 1e-5f);
}

TEST_F(PhysicsFile, LastShapeKeywordDecides)
{
    // The sphere decides; its radius is the first slot the box also wrote.
    ASSERT_EQ(Load("*PHYSICS_FORMAT 1 *ODE_BODY \"m\" { *ODE_GEOM { *BOX 3 4 5 *SPHERE 0.25 *MASS 1 } "
                   "*ODE_GEOM { *BOX 3 4 5 *CYLINDER 1 } }"),
              1);
    const btCompoundShape* compound = CompoundOf(Last());
    ASSERT_EQ(compound->getNumChildShapes(), 2);
    EXPECT_EQ(compound->getChildShape(0)->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
    // *BOX 3 4 5 fills three number slots and *SPHERE 0.25 then overwrites the first, so the
    // radius is 0.25 and not 3.
    EXPECT_FLOAT_EQ(static_cast<const btSphereShape*>(compound->getChildShape(0))->getRadius(), 0.25f);
    // The cylinder read one number where it wants two: its height is still the box's 4.
    const btCylinderShapeZ* cylinder = static_cast<const btCylinderShapeZ*>(compound->getChildShape(1));
    ASSERT_EQ(cylinder->getShapeType(), CYLINDER_SHAPE_PROXYTYPE);
    // *CYLINDER 1 replaces only the first slot, so the height comes from the second one, and half
    // of 4 is 2.
    EXPECT_NEAR(cylinder->getHalfExtentsWithMargin().z(), 2.0f, 1e-5f);
}

TEST_F(PhysicsFile, WrongHeaderLoadsNothing)
{
    const char* bodies = " *ODE_BODY \"x\" { *ODE_GEOM { *BOX 1 1 1 *MASS 1 } }";
    // The format keyword has to be the very first token, in exact capitals. A longer word, lower
    // case, a byte order mark, a leading comment, a missing header and blank input are all
    // refused.
    const std::string cases[] = {
        std::string("*PHYSICS_FORMAT_X 1") + bodies,
        std::string("*physics_format 1") + bodies,
        std::string("\xEF\xBB\xBF*PHYSICS_FORMAT 1") + bodies,
        std::string("// comment first\n*PHYSICS_FORMAT 1") + bodies,
        std::string(bodies),
        std::string(""),
        std::string("   \n\t "),
    };
    for (const std::string& text : cases)
    {
        EXPECT_EQ(Load(text), 0) << text;
    }
    // Checked after the whole loop, so a body or shape left behind by one of the refused texts
    // would show here.
    EXPECT_TRUE(m_world.m_vRigidBody.empty());
    EXPECT_TRUE(m_world.m_collisionShapes.empty());
}

TEST_F(PhysicsFile, EndOfDataClosesOpenBlocks)
{
    // The text stops inside the geom block, right after the digit of its mass. The number must
    // still be read, and the geom and the body must both be finished as if their braces had been
    // there.
    EXPECT_EQ(Load("*PHYSICS_FORMAT 1 *ODE_BODY \"open\" { *RESTITUTION 0.9 *ODE_GEOM { *BOX 2 2 2 *MASS 2"), 1);
    ASSERT_EQ(m_world.m_vRigidBody.size(), 1u);
    EXPECT_FLOAT_EQ(Last()->getRestitution(), 0.9f);
    EXPECT_FLOAT_EQ(MassOf(Last())->m_fMass, 2.0f);
    // A header and nothing else is a good file with no bodies.
    EXPECT_EQ(Load("*PHYSICS_FORMAT 3"), 1);
    // Still the one body from the first load, since the second text adds none and loading does not
    // clear the world.
    EXPECT_EQ(m_world.m_vRigidBody.size(), 1u);
}

TEST_F(PhysicsFile, BodyWithoutShapesMakesNothing)
{
    // The result is 1 because the header is good. Success therefore does not promise a new body,
    // and a caller that needs one has to look at the list.
    EXPECT_EQ(Load("*PHYSICS_FORMAT 1 *ODE_BODY \"empty\" { *TM_POS 1 1 1 *ODE_GEOM { *MASS 3 } }"), 1);
    EXPECT_TRUE(m_world.m_vRigidBody.empty());
    EXPECT_TRUE(m_world.m_collisionShapes.empty());
}

TEST_F(PhysicsFile, BrokenNumbersDoNotPoisonTheWorld)
{
    // 1e39 is past the float range and reads as infinity.
    EXPECT_EQ(Load("*PHYSICS_FORMAT 1 *ODE_BODY \"bad\" { *TM_POS 1e39 1 1 *ODE_GEOM { *BOX 1e39 1 1 *MASS 1 } "
                   "*ODE_GEOM { *SPHERE -2 *MASS 1e39 } *ODE_GEOM { *BOX 1e30 1 1 } }"),
              1);
    // Both boxes are dropped for their size: 1e39 becomes infinity, while 1e30 is still a finite
    // float but is refused as well. The body is kept because the sphere remains.
    ASSERT_EQ(m_world.m_vRigidBody.size(), 1u);
    btRigidBody* body = Last();
    // Only the sphere survives, with its size taken as a length and its mass as 0.
    ASSERT_EQ(CompoundOf(body)->getNumChildShapes(), 1);
    // The radius is written as -2 and its absolute value is used.
    EXPECT_FLOAT_EQ(static_cast<const btSphereShape*>(CompoundOf(body)->getChildShape(0))->getRadius(), 2.0f);
    // The sphere's mass of 1e39 is not finite and counts as 0, which makes the body static.
    EXPECT_TRUE(body->isStaticObject());
    // The broken position was not taken.
    EXPECT_EQ(body->getCenterOfMassPosition().x(), 0.0f);
    // Nothing is asserted after this update. It is here so that the simulation runs once with what
    // was left of the broken input.
    m_world.UpdatePhysics(0.1f, 10);
}

TEST_F(PhysicsFile, ReadShapeAlone)
{
    // The reader starts at the opening brace and must stop right after the matching closing one,
    // so that a caller can go on with the next keyword.
    iotest::CTextStream data("{ *CYLINDER 0.5 2 *TM_POS 1 2 3 } rest");
    // The mass is both input and output. A block without *MASS leaves it alone, which is how one
    // geom's mass can carry over to the next.
    float mass = 42.0f;
    btTransform local;
    // The caller owns the returned shape. The method is static and needs no world, so nothing else
    // would free it.
    std::unique_ptr<btCollisionShape> shape(CPhysicsBullet::ReadShape_PHY(data, mass, local));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(mass, 42.0f);  // no *MASS: untouched
    EXPECT_EQ(local.getOrigin().y(), 2.0f);
    EXPECT_EQ(data.Rest(), " rest");
    iotest::CTextStream none("{ *TM_POS 1 2 3 }");
    EXPECT_EQ(CPhysicsBullet::ReadShape_PHY(none, mass, local), nullptr);
    // The transform is written even when no shape comes back, so a null result does not mean that
    // the output argument is unchanged.
    EXPECT_EQ(local.getOrigin().z(), 3.0f);
}

TEST_F(PhysicsFile, LoadFileByExtensionFromAPackage)
{
    iotest::CScratchDir dir;
    const std::string saved = CDirectory::m_strPathCurrent;
    // The current path is static and shared with other tests. It is set to a known value here and
    // restored at the end.
    CDirectory::m_strPathCurrent = ".";
    const std::string src = dir / "pack";
    ASSERT_EQ(system(("mkdir -p '" + src + "/phy'").c_str()), 0);
    ASSERT_TRUE(iotest::WriteFile(src + "/phy/dice.phy",
                                  "*PHYSICS_FORMAT 1\n*ODE_BODY \"dice\" { *FRICTION 0.25 1 *ODE_GEOM { *BOX 1 1 1 *MASS 1 } }\n"));
    // This file holds a valid header on purpose: when it is refused below, the cause can only be
    // its extension and not its content.
    ASSERT_TRUE(iotest::WriteFile(src + "/phy/other.txt", "*PHYSICS_FORMAT 1"));
    const std::string tar = dir / "model_ui.tar";
    // The archive is made from within the source directory, so its entries are named phy/dice.phy
    // and phy/other.txt without the scratch path.
    ASSERT_TRUE(iotest::Run(src, "tar -cf '" + tar + "' phy/dice.phy phy/other.txt"));
    std::unique_ptr<CPackFile> package(CPackFile::OpenPackage(tar.c_str(), "data_dice"));
    ASSERT_NE(package, nullptr);
    // The package pointer is static and does not own the package, which belongs to the unique_ptr
    // above. It has to be cleared before that goes out of scope.
    CPhysicsBullet::m_pPackage = package.get();
    const std::string name = CDirectory::GetFullname("data_dice/phy/dice.phy", true);
    EXPECT_EQ(m_world.LoadFile(name.c_str()), 1);
    ASSERT_EQ(m_world.m_vRigidBody.size(), 1u);
    EXPECT_FLOAT_EQ(Last()->getFriction(), 0.25f);
    // The extension is taken case-blind; other ones and missing files give 0.
    EXPECT_EQ(m_world.LoadFile(CDirectory::GetFullname("data_dice/phy/DICE.PHY", true).c_str()), 0);
    EXPECT_EQ(m_world.LoadFile(CDirectory::GetFullname("data_dice/phy/other.txt", true).c_str()), 0);
    EXPECT_EQ(m_world.LoadFile("data_dice/phy/missing.phy"), 0);
    EXPECT_EQ(m_world.LoadFile("no_extension"), 0);
    // A null name has to be refused like an unknown one, without being read.
    EXPECT_EQ(m_world.LoadFile(nullptr), 0);
    CPhysicsBullet::m_pPackage = nullptr;
    // A file on disk with an upper-case extension.
    ASSERT_TRUE(iotest::WriteFile(dir / "TABLE.PHY", "*PHYSICS_FORMAT 1 *ODE_BODY \"t\" { *ODE_GEOM { *BOX 9 9 1 } }"));
    EXPECT_EQ(m_world.LoadFile((dir / "TABLE.PHY").c_str()), 1);
    // One body came from the package and one from the disk; the refused names in between added
    // nothing.
    EXPECT_EQ(m_world.m_vRigidBody.size(), 2u);
    CDirectory::m_strPathCurrent = saved;
}

TEST(PhysicsBulletFile, WorldWrittenByBulletsSerializerLoads)
{
    // Bullet writes a small world: a static plane, a box and a sphere.
    std::vector<unsigned char> bytes;
    {
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld source(&dispatcher, &broadphase, &solver, &config);
        btStaticPlaneShape plane(btVector3(0, 0, 1), 0.0f);
        btBoxShape box(btVector3(0.5f, 1.0f, 1.5f));
        btSphereShape sphere(0.75f);
        btTransform t;
        t.setIdentity();
        // The ground has no motion state, so it starts at the identity transform. The local t has
        // no part in it.
        btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &plane));
        t.setOrigin(btVector3(1, 2, 3));
        btVector3 inertia;
        // Bullet does not derive the inertia when a body is constructed, so it is computed first
        // and handed in. The sphere below gets a fixed (1, 1, 1) instead.
        box.calculateLocalInertia(2.0f, inertia);
        btDefaultMotionState boxState(t);
        btRigidBody boxBody(btRigidBody::btRigidBodyConstructionInfo(2.0f, &boxState, &box, inertia));
        t.setOrigin(btVector3(-1, 0, 4));
        btDefaultMotionState sphereState(t);
        btRigidBody sphereBody(btRigidBody::btRigidBodyConstructionInfo(1.0f, &sphereState, &sphere, btVector3(1, 1, 1)));
        source.addRigidBody(&ground);
        source.addRigidBody(&boxBody);
        source.addRigidBody(&sphereBody);
        btDefaultSerializer serializer;
        source.serialize(&serializer);
        // The buffer belongs to the serializer and vanishes with it at the end of this block, so
        // the bytes are copied out.
        bytes.assign(serializer.getBufferPointer(), serializer.getBufferPointer() + serializer.getCurrentBufferSize());
        // The bodies are locals declared after the world and so are destroyed before it. Taking
        // them out first keeps the world from holding pointers to dead bodies.
        source.removeRigidBody(&sphereBody);
        source.removeRigidBody(&boxBody);
        source.removeRigidBody(&ground);
    }
    // Guards against a serializer that wrote next to nothing, which would make the load below fail
    // for the wrong reason.
    ASSERT_GT(bytes.size(), 100u);
    // Through the file system and LoadFile, as the app would.
    iotest::CScratchDir dir;
    const std::string path = dir / "world.bullet";
    ASSERT_TRUE(iotest::WriteFile(path, std::string(bytes.begin(), bytes.end())));
    CPhysicsBullet world;
    world.InitPhysics(false);
    EXPECT_EQ(world.LoadFile(path.c_str()), 1);
    // The plane, the box and the sphere all arrive. They are counted in the Bullet world because
    // the loader does not list them in m_vRigidBody.
    ASSERT_EQ(world.m_pDynamicsWorld->getNumCollisionObjects(), 3);
    // Not registered in the world's own lists; its shapes are owned by the world though.
    EXPECT_TRUE(world.m_vRigidBody.empty());
    EXPECT_EQ(world.m_collisionShapes.size(), 3u);
    // The checks inside the loop run only for a box, so without this flag the test would pass even
    // if the box had been lost.
    bool boxFound = false;
    for (int i = 0; i < world.m_pDynamicsWorld->getNumCollisionObjects(); ++i)
    {
        btCollisionObject* object = world.m_pDynamicsWorld->getCollisionObjectArray()[i];
        if (object->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE)
        {
            boxFound = true;
            EXPECT_NEAR(object->getWorldTransform().getOrigin().z(), 3.0f, 1e-6f);
            const btRigidBody* body = btRigidBody::upcast(object);
            ASSERT_NE(body, nullptr);
            // Bullet stores the inverse mass: 2 is kept as 0.5, and 1 / 0.5 gives 2 back.
            EXPECT_NEAR(1.0f / body->getInvMass(), 2.0f, 1e-5f);
        }
    }
    EXPECT_TRUE(boxFound);
    world.SetGravity(btVector3(0, 0, -10));
    world.UpdatePhysics(0.5f, 100);
    // Garbage is refused.
    CIOmemory junk;
    // The length 24 covers the characters of the text without its terminating zero.
    junk.LoadData(reinterpret_cast<const unsigned char*>("this is not a world file"), 24);
    EXPECT_EQ(world.LoadFile_BULLET(junk), 0);
    // A stream that was never given data must be refused too, not just one with wrong bytes.
    CIOmemory empty;
    EXPECT_EQ(world.LoadFile_BULLET(empty), 0);
    // Shutting the world down also clears the shapes that came from the file, although their
    // bodies were never in its own list.
    world.DeInitPhysics();
    EXPECT_TRUE(world.m_collisionShapes.empty());
}

TEST(PhysicsTriMesh, GImpactShapeOverTheCallersArrays)
{
    CPhysicsBullet world;
    world.InitPhysics(false);
    // Two triangles of a unit square, vertices (x, y, z, pad) 16 bytes apart.
    const float vertices[] = {0, 0, 0, 9, 1, 0, 0, 9, 1, 1, 0, 9, 0, 1, 0, 9};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    // The two triangles share the edge from vertex 0 to vertex 2. The stride of 16 bytes steps
    // over the fourth float of each vertex.
    btGImpactMeshShape* shape = world.CreateTriMeshShape(2, indices, 4, vertices, 16);
    ASSERT_NE(shape, nullptr);
    EXPECT_FLOAT_EQ(shape->getMargin(), 0.05f);
    btVector3 lo;
    btVector3 hi;
    btTransform id;
    id.setIdentity();
    shape->getAabb(id, lo, hi);
    // The box is the unit square grown by the margin, so 1 + 0.05 above and 0 - 0.05 below. If the
    // padding value 9 were read as a coordinate, the limits would be far off.
    EXPECT_NEAR(hi.x(), 1.05f, 1e-4f);
    EXPECT_NEAR(lo.y(), -0.05f, 1e-4f);
    EXPECT_EQ(world.m_collisionShapes.back(), shape);
    EXPECT_EQ(world.m_vTriangleMesh.size(), 1u);
    // Bad input is refused before Bullet sees it.
    const int outOfRange[] = {0, 1, 4};
    // Four vertices allow the indices 0 to 3, so 4 is the first one out of range.
    EXPECT_EQ(world.CreateTriMeshShape(1, outOfRange, 4, vertices, 16), nullptr);
    EXPECT_EQ(world.CreateTriMeshShape(0, indices, 4, vertices, 16), nullptr);
    EXPECT_EQ(world.CreateTriMeshShape(2, nullptr, 4, vertices, 16), nullptr);
    // A stride of 8 bytes cannot hold the three floats of a vertex, which need 12.
    EXPECT_EQ(world.CreateTriMeshShape(2, indices, 4, vertices, 8), nullptr);
}

TEST(PhysicsTriMesh, TriangleMeshFromShortIndices)
{
    CPhysicsBullet world;
    world.InitPhysics(false);
    // Each vertex is x, y, z and two filler floats of 7, so a wrong stride would bring a 7 into
    // the checked coordinates.
    const float vertices[] = {0, 0, 0, 7, 7, 2, 0, 0, 7, 7, 0, 3, 0, 7, 7};  // stride 20 bytes
    const unsigned short indices[] = {0, 1, 2};
    btTriangleMesh* mesh = world.CreateTriMesh(1, indices, 3, vertices, 20);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNumTriangles(), 1);
    const unsigned char* vbase = nullptr;
    int numVerts = 0;
    PHY_ScalarType type;
    int stride = 0;
    const unsigned char* ibase = nullptr;
    int istride = 0;
    int numFaces = 0;
    PHY_ScalarType itype;
    // Reads back what Bullet stored rather than the input arrays, because the mesh keeps its own
    // copy in another layout.
    mesh->getLockedReadOnlyVertexIndexBase(&vbase, numVerts, type, stride, &ibase, istride, numFaces, itype);
    const float* v = reinterpret_cast<const float*>(vbase);
    const int* idx = reinterpret_cast<const int*>(ibase);
    // The 16-bit indices have been widened to int, which is why ibase is read as int above.
    EXPECT_EQ(itype, PHY_INTEGER);
    EXPECT_EQ(stride, 16);  // four-component vertices
    // 16 bytes are four floats, so coordinate k of a vertex is at index * 4 + k. Here that is x of
    // the second vertex, then y of the third.
    EXPECT_FLOAT_EQ(v[idx[1] * 4 + 0], 2.0f);
    EXPECT_FLOAT_EQ(v[idx[2] * 4 + 1], 3.0f);
    mesh->unLockReadOnlyVertexBase(0);
    // Three vertices allow the indices 0 to 2, so 3 is just past the end.
    const unsigned short bad[] = {0, 1, 3};
    EXPECT_EQ(world.CreateTriMesh(1, bad, 3, vertices, 20), nullptr);
}

TEST(PhysicsFixtures, FuzzFindingsAndSeedsLoadSafely)
{
    const std::string base = std::string(V3D_SOURCE_DIR) + "/tests/fixtures/physics/";
    const char* files[] = {"crash-huge-mass.phy", "seeds/dice.phy", "seeds/table.phy"};
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        const std::string bytes = iotest::ReadWhole(base + file);
        // A missing or empty fixture fails here with a clear cause instead of appearing as a
        // loader error.
        ASSERT_FALSE(bytes.empty());
        CPhysicsBullet world;
        world.InitPhysics(false);
        world.SetGravity(btVector3(0, 0, -49));
        iotest::CTextStream data(bytes);
        EXPECT_EQ(world.LoadFile_PHY(data), 1);
        // The values are checked before the first step as well as after it, so a bad number from
        // the loader can be told from one that the simulation produced.
        for (btRigidBody* body : world.m_vRigidBody)
        {
            const btVector3 p = body->getCenterOfMassPosition();
            EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()));
            // A static body has an inverse mass of 0, which is finite, so the check suits static
            // and moving bodies alike.
            EXPECT_TRUE(std::isfinite(body->getInvMass()));
            EXPECT_TRUE(std::isfinite(body->getInvInertiaDiagLocal().x()));
        }
        world.UpdatePhysics(0.1f, 10);
        for (btRigidBody* body : world.m_vRigidBody)
        {
            EXPECT_TRUE(std::isfinite(body->getCenterOfMassPosition().z()));
        }
    }
}

TEST(PhysicsFixtures, SeedTableIsReadAsWritten)
{
    const std::string bytes = iotest::ReadWhole(std::string(V3D_SOURCE_DIR) + "/tests/fixtures/physics/seeds/table.phy");
    ASSERT_FALSE(bytes.empty());
    CPhysicsBullet world;
    world.InitPhysics(false);
    iotest::CTextStream data(bytes);
    ASSERT_EQ(world.LoadFile_PHY(data), 1);
    ASSERT_EQ(world.m_vRigidBody.size(), 2u);
    // The table: four geoms, one of mass 0, so static; rotated 90 degrees about Z.
    const btRigidBody* table = world.m_vRigidBody[0];
    EXPECT_TRUE(table->isStaticObject());
    EXPECT_EQ(static_cast<const btCompoundShape*>(table->getCollisionShape())->getNumChildShapes(), 4);
    btTransform g;
    CBulletCommon::GetTransform(g, *table, true);
    // A quarter turn about Z takes the X axis to the Y axis, so the difference has to vanish.
    EXPECT_NEAR((g.getBasis() * btVector3(1, 0, 0) - btVector3(0, 1, 0)).length(), 0.0f, 1e-5f);
    EXPECT_NEAR(g.getOrigin().z(), -0.5f, 1e-6f);
    // The pair: masses 1 and 3.
    EXPECT_FLOAT_EQ(static_cast<const CBulletMass*>(world.m_vRigidBody[1]->getUserPointer())->m_fMass, 4.0f);
}

TEST(PhysicsFixtures, TheGamesOwnDescriptionFiles)
{
    const std::string base = std::string(V3D_SOURCE_DIR) + "/data/phy/";
    {
        const std::string bytes = iotest::ReadWhole(base + "dice.phy");
        ASSERT_FALSE(bytes.empty());
        CPhysicsBullet world;
        world.InitPhysics(false);
        iotest::CTextStream data(bytes);
        ASSERT_EQ(world.LoadFile_PHY(data), 1);
        ASSERT_EQ(world.m_vRigidBody.size(), 1u);
        const btRigidBody* die = world.m_vRigidBody[0];
        // Three slabs of 0.3 and eight balls of 0.0125, the last seven carrying the first's mass.
        const CBulletMass* mass = static_cast<const CBulletMass*>(die->getUserPointer());
        // The sum is 3 * 0.3 + 8 * 0.0125 = 0.9 + 0.1 = 1. It comes out only if the first ball's
        // mass carries over to the other seven.
        EXPECT_NEAR(mass->m_fMass, 1.0f, 1e-5f);
        // One entry per geom: 3 slabs and 8 balls make 11.
        EXPECT_EQ(mass->m_vMassChild.size(), 11u);
        EXPECT_FALSE(die->isStaticObject());
        // Symmetric: the centre of mass is the origin and the graphics transform the identity.
        EXPECT_NEAR(die->getCenterOfMassPosition().length(), 0.0f, 1e-5f);
        btTransform g;
        CBulletCommon::GetTransform(g, *die, true);
        // If X and Z both stay where they are, so does Y, and the rotation is the identity.
        EXPECT_NEAR((g.getBasis() * btVector3(1, 0, 0) - btVector3(1, 0, 0)).length(), 0.0f, 1e-5f);
        EXPECT_NEAR((g.getBasis() * btVector3(0, 0, 1) - btVector3(0, 0, 1)).length(), 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(die->getRestitution(), 0.8f);
    }
    {
        const std::string bytes = iotest::ReadWhole(base + "table.phy");
        ASSERT_FALSE(bytes.empty());
        CPhysicsBullet world;
        world.InitPhysics(false);
        iotest::CTextStream data(bytes);
        ASSERT_EQ(world.LoadFile_PHY(data), 1);
        ASSERT_EQ(world.m_vRigidBody.size(), 1u);
        EXPECT_TRUE(world.m_vRigidBody[0]->isStaticObject());
        // Only a lower bound is set, so geoms can be added to the table's file without breaking
        // the test.
        EXPECT_GT(static_cast<const btCompoundShape*>(world.m_vRigidBody[0]->getCollisionShape())->getNumChildShapes(), 30);
    }
}
