#pragma once
// The dice table's physics as the dice world sets it up (90 steps a second, gravity 49 down,
// the ground plane z = 1.1, the bowl's triangles from bowl_physics.POD turned from Y-up to
// Z-up, table.phy, four dice from dice.phy with the world's friction, damping and sleep
// limits), and seeded throws from the held position. Shared by the data tests and benchmarks;
// files are read through the package and reader the caller has set up.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>

#include "engine/io/directory.h"
#include "engine/physics/physics_bullet.h"
#include "platform/powervr/pod_scene.h"
#include "tests/data/data_test_util.h"

namespace datatest
{

using Vantor3D::CBulletCommon;
using Vantor3D::CDirectory;
using Vantor3D::CPhysicsBullet;

constexpr float kStepsPerSecond = 90.0f;
constexpr float kSpeedCap = 36.0f;
constexpr float kHeldHeight = 6.0f;

// Random angular speed as the dice world draws it: base..base+range-1 with a random sign.
inline float RandomAngular(int base, int range)
{
    const int r = int(lrand48() % range) + base;
    return (lrand48() & 1) ? float(-r) : float(r);
}

inline float Uniform()
{
    return float(lrand48() % 100000) / 100000.0f;
}

class CDiceTable
{
public:
    // plainBoxes: the dice are the world's fallback, a plain unit box each, instead of dice.phy.
    bool Build(std::string& error, bool plainBoxes = false)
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
            btRigidBody* die = nullptr;
            if (plainBoxes)
            {
                btBoxShape* box = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
                m_world.m_collisionShapes.push_back(box);
                btTransform identity;
                identity.setIdentity();
                die = m_world.CreateRigidBody(1, identity, box);
            }
            else if (m_world.LoadFile(CDirectory::GetFullname("data_dice/phy/dice.phy", true).c_str()))
            {
                die = m_world.m_vRigidBody.back();
            }
            else
            {
                error = "dice.phy does not load";
                return false;
            }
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

    // Throw n of a seeded series: srand48(1000 + n); the held centre anywhere within 3.5 of
    // the middle; a third of the throws at the speed cap, the rest anywhere below it; every
    // direction.
    void ThrowSeeded(int n)
    {
        srand48(1000 + n);
        const float r = 3.5f * std::sqrt(Uniform());
        const float a = Uniform() * 6.2831853f;
        const btVector3 centre(r * std::cos(a), r * std::sin(a), kHeldHeight);
        const float speed = n % 3 == 0 ? kSpeedCap : kSpeedCap * Uniform();
        const float dir = Uniform() * 6.2831853f;
        const btVector3 v(speed * std::cos(dir), speed * std::sin(dir), 0);
        Throw(centre, Uniform() * 6.2831853f, v);
    }

    // Steps (one per frame, as the dice world does) until every die sleeps or maxSteps; the
    // steps taken.
    int StepUntilAsleep(int maxSteps)
    {
        int step = 0;
        while (step < maxSteps && !AllAsleep())
        {
            m_world.UpdatePhysics(1.0f / kStepsPerSecond, 1);
            ++step;
        }
        return step;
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

} // namespace datatest
