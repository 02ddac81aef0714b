// The real bowl and dice in the physics world, set up as the dice world sets itself up (90
// steps a second, gravity 49 down, the ground plane z = 1.1, the bowl's triangles turned from
// Y-up to Z-up, dice from dice.phy with the world's friction, damping and sleep limits).
// Seeded throws from the held position at speeds up to the cap must all end with every die
// resting inside the bowl and asleep within a few seconds; the faces that came up are printed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <BulletCollision/Gimpact/btGImpactShape.h>

#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "engine/io/package.h"
#include "engine/physics/physics_bullet.h"
#include "platform/powervr/pod_scene.h"
#include "tests/data/data_test_util.h"
#include "tests/support/test_resource.h"
#include "tools/dicegen/assets.h"

using Vantor3D::CBulletCommon;
using Vantor3D::CDirectory;
using Vantor3D::CPackFile;
using Vantor3D::CPhysicsBullet;

namespace
{

constexpr float kStepsPerSecond = 90.0f;
constexpr float kSpeedCap = 36.0f;
constexpr float kHeldHeight = 6.0f;

// Random angular speed as the dice world draws it: base..base+range-1 with a random sign.
float RandomAngular(int base, int range)
{
    const int r = int(lrand48() % range) + base;
    return (lrand48() & 1) ? float(-r) : float(r);
}

float Uniform()
{
    return float(lrand48() % 100000) / 100000.0f;
}

class CDiceTable
{
public:
    bool Build(std::string& error)
    {
        m_world.InitPhysics(false);
        m_world.SetSimulateStepPerSecond(kStepsPerSecond);
        m_world.SetGravity(btVector3(0, 0, -49));

        btStaticPlaneShape* plane = new btStaticPlaneShape(btVector3(0, 0, 1), 1.1f);
        m_world.m_collisionShapes.push_back(plane);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, plane);
        m_pGround = new btRigidBody(info);
        m_world.m_pDynamicsWorld->addRigidBody(m_pGround);
        CBulletCommon::SetFrictionRestitution(*m_pGround, 0.3f, 0.4f, 0.7f);

        std::vector<uint8_t> bytes;
        if (!datatest::ReadRes("data_dice/model/bowl_physics.POD", bytes) ||
            m_pod.ReadFromMemory(bytes.data(), bytes.size()) != PVR_SUCCESS || m_pod.nNumMesh < 1)
        {
            error = "bowl_physics.POD does not load";
            return false;
        }
        const SPODMesh& mesh = m_pod.pMesh[0];
        if (!mesh.IsInterleaved() || mesh.sVertex.nOffset != 0 || mesh.ePrimitiveType != ePODTriangles)
        {
            error = "the bowl's physics mesh is not an interleaved triangle list with positions first";
            return false;
        }
        const uint16_t* faces = reinterpret_cast<const uint16_t*>(mesh.sFaces.pData.data());
        m_vIndex.assign(faces, faces + mesh.nNumFaces * 3);
        btGImpactMeshShape* shape = m_world.CreateTriMeshShape(
            int(mesh.nNumFaces), m_vIndex.data(), int(mesh.nNumVertex),
            reinterpret_cast<const float*>(mesh.pInterleaved.data()), int(mesh.sVertex.nStride));
        btTransform t;
        t.setBasis(btMatrix3x3(1, 0, 0, 0, 0, -1, 0, 1, 0));
        t.setOrigin(btVector3(0, 0, 0));
        m_pBowl = m_world.CreateRigidBody(0, t, shape);
        CBulletCommon::SetFrictionRestitution(*m_pBowl, 0.3f, 0.4f, 0.7f);

        if (!m_world.LoadFile(CDirectory::GetFullname("data_dice/phy/table.phy", true).c_str()))
        {
            error = "table.phy does not load";
            return false;
        }

        for (int i = 0; i < 4; ++i)
        {
            if (!m_world.LoadFile(CDirectory::GetFullname("data_dice/phy/dice.phy", true).c_str()))
            {
                error = "dice.phy does not load";
                return false;
            }
            btRigidBody* die = m_world.m_vRigidBody.back();
            btTransform identity;
            identity.setIdentity();
            CBulletCommon::SetTransform(*die, identity, false);
            die->setSleepingThresholds(0.64f, 0.8f);
            die->setDamping(0.12f, 0.12f);
            CBulletCommon::SetFrictionRestitution(*die, 0.2f, 0.3f, 0.8f);
            m_pDice[i] = die;
            m_world.ToggleInPhysics(*die, false);
        }
        return true;
    }

    // Held around a centre within 3.5 of the middle, at height 6, in a ring of radius 1.1
    // turned by turn; each die keeps some orientation from the throw before.
    void Throw(const btVector3& centre, float turn, const btVector3& velocity)
    {
        for (int i = 0; i < 4; ++i)
        {
            btRigidBody& die = *m_pDice[i];
            const float a = turn + float(i) * 2.0f * 3.14159265f / 4.0f;
            btQuaternion q(btVector3(Uniform() - 0.5f, Uniform() - 0.5f, Uniform() - 0.5f + 1e-3f).normalized(),
                           Uniform() * 6.2831853f);
            btTransform t(q, centre + btVector3(1.1f * std::cos(a), 1.1f * std::sin(a), 0));
            CBulletCommon::ClearRigidBodyMotion(die);
            CBulletCommon::SetTransform(die, t, false);
            m_world.ToggleInPhysics(die, true);
            const float wx = RandomAngular(12, 10);
            const float wy = RandomAngular(12, 10);
            const float wz = RandomAngular(12, 10);
            CBulletCommon::SetVelocity(die, velocity, btVector3(wx, wy, wz));
            die.activate(true);
        }
    }

    bool AllAsleep() const
    {
        for (btRigidBody* die : m_pDice)
        {
            const int state = die->getActivationState();
            if (state != ISLAND_SLEEPING && state != DISABLE_SIMULATION)
            {
                return false;
            }
        }
        return true;
    }

    // The face up, by the game's reading of the body's axes.
    static int Face(const btRigidBody& die)
    {
        btTransform t;
        CBulletCommon::GetTransform(t, die, false);
        const btMatrix3x3& m = t.getBasis();
        const float up[3] = {float(m[2][0]), float(m[2][1]), float(m[2][2])};
        const int faces[3][2] = {{3, 4}, {5, 2}, {1, 6}};
        for (int k = 0; k < 3; ++k)
        {
            if (std::fabs(up[k]) > 0.707f)
            {
                return up[k] > 0 ? faces[k][0] : faces[k][1];
            }
        }
        return 0;
    }

    void TearDown()
    {
        for (btRigidBody* die : m_pDice)
        {
            m_world.ToggleInPhysics(*die, true);
        }
        m_world.DeInitPhysics();
    }

    CPhysicsBullet m_world;
    btRigidBody* m_pGround = nullptr;
    btRigidBody* m_pBowl = nullptr;
    btRigidBody* m_pDice[4] = {};
    CPVRTModelPOD m_pod;
    std::vector<int> m_vIndex;
};

TEST(BowlPhysics, SeededThrowsSettleInsideTheBowl)
{
    CScopedTestResource res;
    res->m_strHomePath = ".";
    Vantor3D::HostReadFileFn prevReader = Vantor3D::SetHostFileRoot(V3D_RES_DIR);
    const std::string prevDir = CDirectory::m_strPathCurrent;
    CDirectory::m_strPathCurrent = ".";
    CPackFile* package = CPackFile::OpenPackage("data_dice/pack/model_ui.tar", "data_dice");
    ASSERT_NE(package, nullptr);
    const CPackFile* prevPackage = CPhysicsBullet::m_pPackage;
    CPhysicsBullet::m_pPackage = package;

    CDiceTable table;
    std::string error;
    ASSERT_TRUE(table.Build(error)) << error;

    const DiceGen::SBowlSize bowl = DiceGen::GameBowlSize();
    // DICE_THROWS=500 for a longer run by hand.
    const int throws = getenv("DICE_THROWS") ? std::max(1, atoi(getenv("DICE_THROWS"))) : 120;
    const int maxSteps = int(10.0f * kStepsPerSecond);
    int faces[7] = {};
    float slowest = 0.0f;
    float total = 0.0f;
    for (int n = 0; n < throws; ++n)
    {
        srand48(1000 + n);
        const float r = 3.5f * std::sqrt(Uniform());
        const float a = Uniform() * 6.2831853f;
        const btVector3 centre(r * std::cos(a), r * std::sin(a), kHeldHeight);
        // A third of the throws at the cap itself, the rest anywhere below it, every direction.
        const float speed = n % 3 == 0 ? kSpeedCap : kSpeedCap * Uniform();
        const float dir = Uniform() * 6.2831853f;
        const btVector3 v(speed * std::cos(dir), speed * std::sin(dir), 0);
        table.Throw(centre, Uniform() * 6.2831853f, v);

        int step = 0;
        while (step < maxSteps && !table.AllAsleep())
        {
            table.m_world.UpdatePhysics(1.0f / kStepsPerSecond, 1);
            ++step;
        }
        const float seconds = float(step) / kStepsPerSecond;
        EXPECT_TRUE(table.AllAsleep()) << "throw " << n << " still rolling after " << seconds << " s";
        EXPECT_LT(seconds, 6.0f) << "throw " << n;
        slowest = std::max(slowest, seconds);
        total += seconds;
        for (btRigidBody* die : table.m_pDice)
        {
            btTransform t;
            CBulletCommon::GetTransform(t, *die, false);
            const btVector3 p = t.getOrigin();
            const float radial = std::sqrt(p.x() * p.x() + p.y() * p.y());
            EXPECT_LT(radial, bowl.wallRadius) << "throw " << n << ": a die left the bowl";
            EXPECT_GT(p.z(), bowl.floorHeight) << "throw " << n;
            EXPECT_LT(p.z(), bowl.rimHeight) << "throw " << n << ": a die rests on the rim";
            ++faces[CDiceTable::Face(*die)];
        }
    }
    printf("faces after %d throws of four dice: ", throws);
    for (int f = 0; f <= 6; ++f)
    {
        printf("%d:%d ", f, faces[f]);
    }
    printf("\nseconds to sleep: mean %.2f, slowest %.2f\n", total / throws, slowest);
    // Every face comes up, none far more or less than its share.
    const int share = throws * 4 / 6;
    EXPECT_EQ(faces[0], 0) << "a die came to rest leaning";
    for (int f = 1; f <= 6; ++f)
    {
        EXPECT_GT(faces[f], share / 2) << "face " << f;
        EXPECT_LT(faces[f], share * 3 / 2) << "face " << f;
    }

    table.TearDown();
    CPhysicsBullet::m_pPackage = prevPackage;
    delete package;
    CDirectory::m_strPathCurrent = prevDir;
    Vantor3D::SetHostFileReader(prevReader);
}

} // namespace
