#pragma once
// The dice table's physics as the game has it: the dice world itself (90 steps a second,
// gravity 49 down, the ground plane z = 1.1, the bowl, table.phy, four dice from dice.phy with
// the world's friction, damping and sleep limits), and seeded throws from the held position
// through the world's own PrepareDice, SetDicePos and ThrowDice. Shared by the data tests and
// benchmarks; files are read through the package and reader the caller has set up.

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/world_dice.h"
#include "engine/io/directory.h"
#include "engine/physics/physics_bullet.h"

namespace datatest
{

using Vantor3D::CBulletCommon;
using Vantor3D::CDirectory;
using Vantor3D::CPhysicsBullet;

constexpr float kStepsPerSecond = 90.0f;
constexpr float kSpeedCap = 36.0f;
constexpr float kHeldHeight = 6.0f;

inline float Uniform()
{
    return float(lrand48() % 100000) / 100000.0f;
}

class CDiceTable
{
public:
    // plainBoxes: the dice get the world's fallback shape, a plain unit box each, instead of
    // the rounded die of dice.phy.
    bool Build(std::string& error, bool plainBoxes = false)
    {
        m_world.Init();
        m_world.m_bPrintThrows = false;
        if (!m_world.m_pBodyBowl || !m_world.m_pBodyTable || !m_world.m_pBodyDice[0])
        {
            error = "the dice world misses its bowl, table or dice (is the game data in the resource root?)";
            return false;
        }
        for (int i = 0; i < 4; ++i)
        {
            m_pDice[i] = m_world.m_pBodyDice[i];
            if (plainBoxes)
            {
                btCollisionShape* box = nullptr;
                for (btCollisionShape* shape : m_world.m_collisionShapes)
                {
                    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
                    {
                        box = shape;
                    }
                }
                if (!box)
                {
                    error = "no fallback box in the world";
                    return false;
                }
                m_world.ToggleInPhysics(*m_pDice[i], false);
                m_pDice[i]->setCollisionShape(box);
                CBulletCommon::SetMass(*m_pDice[i], 1.0f);
            }
        }
        m_pGround = m_world.m_pBodyGround;
        m_pBowl = m_world.m_pBodyBowl;
        return true;
    }

    // Held around a centre (the world keeps it within 3.5 of the middle) at height 6, the
    // ring turned by turn, thrown with velocity and the spins the world draws.
    void Throw(const btVector3& centre, float turn, const btVector3& velocity)
    {
        m_world.m_fTurnTotal = turn;
        m_world.m_fTurnPending = 0.0f;
        m_world.PrepareDice();
        m_world.SetDicePos(Vantor3D::Vector3(centre.x(), centre.y(), centre.z()));
        m_world.ThrowDice(Vantor3D::Vector3(velocity.x(), velocity.y(), velocity.z()));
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

    // Frames of one step each, as the world runs them, until every die sleeps or maxSteps;
    // the steps taken.
    int StepUntilAsleep(int maxSteps)
    {
        int step = 0;
        while (step < maxSteps && !AllAsleep())
        {
            m_world.Update(1.0 / kStepsPerSecond);
            ++step;
        }
        return step;
    }

    bool AllAsleep() { return m_world.CheckOverDice(); }

    // The face up, by the world's reading.
    static int Face(const btRigidBody& die)
    {
        btTransform t;
        CBulletCommon::GetTransform(t, die, false);
        const btMatrix3x3& m = t.getBasis();
        return CWorldDice::GetDicePoint(float(m[2][0]), float(m[2][1]), float(m[2][2]));
    }

    void TearDown() { m_world.DeInit(); }

    CWorldDice m_world;
    btRigidBody* m_pGround = nullptr;
    btRigidBody* m_pBowl = nullptr;
    btRigidBody* m_pDice[4] = {};
};

} // namespace datatest
