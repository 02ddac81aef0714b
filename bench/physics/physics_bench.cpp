// Four dice thrown into a triangle-mesh bowl, 2 s at 90 steps per second per iteration, three
// ways on identical bodies:
//   Bare            Bullet alone: stepSimulation, then the four transforms read back;
//   BareWithContact the same plus a plain tick callback that walks every contact point;
//   Wrapper         CPhysicsBullet: its tick hook, the contact walk through CollisionContact,
//                   CBulletMotionState and the graphics matrices refreshed as the dice world does.
// The summary prints Wrapper / BareWithContact (the wrapper's own cost) and Wrapper / Bare on
// CPU time, each the median of five repetitions (with their spread, and the wall-time ratio
// beside it). All three use the wrapper's sleeping time-out (Bullet's global deactivation
// time, which the wrapper sets from its step rate), and each reports how many die-steps were
// awake per throw, so a reader can see the three did the same work.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <BulletCollision/Gimpact/btGImpactShape.h>

#include "engine/physics/physics_bullet.h"
#include "bench/support/ratio_reporter.h"
#include "tests/physics/physics_test_util.h"

using namespace Vantor3D;

namespace
{

const int kDice = 4;
// 180 steps of 1/90 s make the 2 s of one throw.
const int kSteps = 180;
const float kStep = 1.0f / 90.0f;

// One mesh serves all the worlds. Being static, it outlives them, which SBareWorld relies on
// because Bullet's mesh array points into these vectors.
const phytest::SBowlMesh& Bowl()
{
    static const phytest::SBowlMesh bowl = phytest::MakeBowl(5.0f, 14.0f, 32, 12);
    return bowl;
}

// The bits of i pick the corner: dice 0 to 3 start at (-1, 1), (-1, -1), (1, 1) and (1, -1), 6 up.
// The unit cubes are 2 apart between centres, so they do not touch. A fifth die would start inside
// die 0.
btTransform DieStart(int i)
{
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3((i & 2) ? 1.0f : -1.0f, (i & 1) ? -1.0f : 1.0f, 6.0f));
    return t;
}

// Each die flies in a different direction, fixed by its index so that the throws start alike. The
// vector has length sqrt(1.25) before it is normalised, so of the speed 36 about 16.1 points down
// and 32.2 sideways.
btVector3 DieVelocity(int i)
{
    btVector3 v(std::cos(1.3f * i + 0.4f), std::sin(1.3f * i + 0.4f), -0.5f);
    return v.normalized() * 36.0f;
}

btVector3 DieSpin(int i)
{
    return btVector3(12.0f + i, -(14.0f + i), 16.0f - i);
}

// The wrapper sets Bullet's global sleeping time-out from its step rate; the bare worlds take
// the same one, or their dice would fall asleep at a different moment and do less work.
void UseWrapperSleepTimeout()
{
    // About 0.667 s. The variable is global to the process and outlives any one world, so a bare
    // world sets it itself and does not depend on which benchmark ran first.
    gDeactivationTime = 60.0f / 90.0f;
}

// Shared by both kinds of world, so that the dice lose speed, bounce and fall asleep by the same
// settings.
void SetUpDie(btRigidBody& die)
{
    die.setSleepingThresholds(0.64f, 0.8f);
    die.setDamping(0.12f, 0.12f);
    CBulletCommon::SetFrictionRestitution(die, 0.2f, 0.3f, 0.8f);
}

// The knock rule's arithmetic: the speed along the normal of fresh contact points.
inline void Knock(const btCollisionObject* a, const btCollisionObject* b, const btManifoldPoint& point, float& loudest)
{
    // The lifetime counts the steps a contact point has lasted, so points of a die that rests or
    // slides on stop counting after the first few.
    if (point.getLifeTime() > 2)
    {
        return;
    }
    // upcast gives null for an object that is not a rigid body; such a side counts as standing
    // still.
    const btRigidBody* ra = btRigidBody::upcast(a);
    const btRigidBody* rb = btRigidBody::upcast(b);
    // getVelocityInLocalPoint wants the offset from the centre of mass, not a world position. Its
    // result includes the spin, so a turning die can knock with an edge even when its centre
    // hardly moves.
    const btVector3 va = ra ? ra->getVelocityInLocalPoint(point.getPositionWorldOnA() - ra->getCenterOfMassPosition())
                            : btVector3(0, 0, 0);
    const btVector3 vb = rb ? rb->getVelocityInLocalPoint(point.getPositionWorldOnB() - rb->getCenterOfMassPosition())
                            : btVector3(0, 0, 0);
    loudest = std::fmax(loudest, CPhysicsBullet::CollisionImpact(va, vb, point.m_normalWorldOnB));
}

// Adds to the caller's totals without resetting them. A manifold can exist for a pair that is
// merely close, with no contact points, and then the inner loop does nothing.
inline void WalkContacts(btDispatcher* dispatcher, float& loudest, int& points)
{
    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m)
    {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            Knock(manifold->getBody0(), manifold->getBody1(), manifold->getContactPoint(p), loudest);
            // Counted even when Knock ignores the point as too old, so the total is the number of
            // points visited.
            ++points;
        }
    }
}

// ---- Bullet alone ---------------------------------------------------------------------

struct SBareWorld
{
    // The order of the members matters: the world is built from pointers to the four above it, and
    // C++ constructs members in this order and destroys them in reverse, so those four outlive the
    // world.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btGImpactMeshShape> bowlShape;
    std::unique_ptr<btRigidBody> bowl;
    btBoxShape dieShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::unique_ptr<btDefaultMotionState> states[kDice];
    std::unique_ptr<btRigidBody> dice[kDice];
    Matrix4 matrices[kDice];
    float loudest = 0.0f;
    int points = 0;
    // Die-steps awake, summed over all throws; one throw adds at most 4 * 180 = 720.
    long long awake = 0;

    explicit SBareWorld(bool contacts)
    {
        UseWrapperSleepTimeout();
        world.setGravity(btVector3(0, 0, -49));
        const phytest::SBowlMesh& b = Bowl();
        // The strides are in bytes: 12 for three int indices per triangle, 16 from one vertex to
        // the next. Bullet keeps the pointers and copies nothing.
        meshData = std::make_unique<btTriangleIndexVertexArray>(b.NumTriangles(), const_cast<int*>(b.m_indices.data()), 12,
                                                                b.NumVertices(), const_cast<float*>(b.m_vertices.data()), 16);
        bowlShape = std::make_unique<btGImpactMeshShape>(meshData.get());
        bowlShape->setMargin(0.05f);
        // A GImpact shape works out its bounds only when told to, so this has to follow the margin
        // and come before the body is used.
        bowlShape->updateBound();
        // Mass 0 makes the bowl a static body, which needs no motion state.
        bowl = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, bowlShape.get()));
        CBulletCommon::SetFrictionRestitution(*bowl, 0.3f, 0.4f, 0.7f);
        world.addRigidBody(bowl.get());
        btVector3 inertia;
        // For a unit cube of mass 1 this gives 1/6 about each axis. All four dice share the shape
        // and this inertia.
        dieShape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kDice; ++i)
        {
            states[i] = std::make_unique<btDefaultMotionState>(DieStart(i));
            dice[i] = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(1.0f, states[i].get(), &dieShape, inertia));
            SetUpDie(*dice[i]);
            world.addRigidBody(dice[i].get());
        }
        if (contacts)
        {
            // The last argument asks for the call after each internal step, when the contacts of
            // that step exist. The world stores this object's address, which Tick gets back as the
            // user info.
            world.setInternalTickCallback(&Tick, this, false);
        }
    }

    ~SBareWorld()
    {
        // The bodies are declared after the world and so are destroyed before it; they have to
        // leave it here, or it would be left with dangling pointers.
        for (int i = 0; i < kDice; ++i)
        {
            world.removeRigidBody(dice[i].get());
        }
        world.removeRigidBody(bowl.get());
    }

    static void Tick(btDynamicsWorld* w, btScalar)
    {
        SBareWorld* self = static_cast<SBareWorld*>(w->getWorldUserInfo());
        WalkContacts(w->getDispatcher(), self->loudest, self->points);
    }

    // Puts the dice back to the same start and runs the full 2 s, so one world serves every
    // iteration.
    void Throw()
    {
        for (int i = 0; i < kDice; ++i)
        {
            btRigidBody& die = *dice[i];
            CBulletCommon::ClearRigidBodyMotion(die);
            die.setCenterOfMassTransform(DieStart(i));
            // The poses are read back from the motion states, so these have to be reset along with
            // the bodies.
            states[i]->setWorldTransform(DieStart(i));
            die.setLinearVelocity(DieVelocity(i));
            die.setAngularVelocity(DieSpin(i));
            // Dice may have fallen asleep at the end of the last throw; Bullet does not move a
            // sleeping body, so they are woken by force.
            die.activate(true);
        }
        for (int s = 0; s < kSteps; ++s)
        {
            // The time passed equals the fixed step, so each call makes exactly one internal step
            // with nothing left to interpolate.
            world.stepSimulation(kStep, 1, kStep);
            for (int i = 0; i < kDice; ++i)
            {
                btTransform t;
                states[i]->getWorldTransform(t);
                CBulletCommon::ToMatrix4(matrices[i], t);
                awake += dice[i]->isActive() ? 1 : 0;
            }
        }
    }
};

// ---- Through the engine ------------------------------------------------------------------

class CDiceBowlWorld : public CPhysicsBullet
{
public:
    CDiceBowlWorld()
    {
        InitPhysics(false);
        // Has to match kStep, and the time-out in UseWrapperSleepTimeout is worked out from the
        // same 90.
        SetSimulateStepPerSecond(90.0f);
        SetGravity(btVector3(0, 0, -49));
        ToggleSimulateTick(false, true);
        const phytest::SBowlMesh& b = Bowl();
        btGImpactMeshShape* shape =
            CreateTriMeshShape(b.NumTriangles(), b.m_indices.data(), b.NumVertices(), b.m_vertices.data(), 16);
        btTransform identity;
        identity.setIdentity();
        btRigidBody* bowl = CreateRigidBody(0.0f, identity, shape);
        // Gravity, friction, margins of the box and masses repeat the values in SBareWorld; a
        // change on one side alone would make the worlds differ in work.
        CBulletCommon::SetFrictionRestitution(*bowl, 0.3f, 0.4f, 0.7f);
        btCollisionShape* box = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
        // One box serves the four dice. It goes into the base class's list of shapes, and this
        // class does not delete it.
        m_collisionShapes.push_back(box);
        for (int i = 0; i < kDice; ++i)
        {
            m_pDice[i] = CreateRigidBody(1.0f, DieStart(i), box);
            SetUpDie(*m_pDice[i]);
        }
    }

    // The same walk as WalkContacts, but each point goes through the virtual CollisionContact, so
    // the cost of that call is part of the measurement.
    void SimulateTick(float) override
    {
        btDispatcher* dispatcher = m_pDynamicsWorld->getDispatcher();
        const int manifolds = dispatcher->getNumManifolds();
        for (int m = 0; m < manifolds; ++m)
        {
            btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                CollisionContact(const_cast<btCollisionObject*>(manifold->getBody0()),
                                 const_cast<btCollisionObject*>(manifold->getBody1()), manifold->getContactPoint(p));
            }
        }
    }

    // Same arithmetic and same counting as the bare walk, which makes the two points/throw figures
    // comparable.
    void CollisionContact(btCollisionObject* a, btCollisionObject* b, const btManifoldPoint& point) override
    {
        Knock(a, b, point, m_fLoudest);
        ++m_numPoints;
    }

    // The counterpart of SBareWorld::Throw with the same start values and step count, done through
    // the wrapper's own calls.
    void Throw()
    {
        for (int i = 0; i < kDice; ++i)
        {
            btRigidBody& die = *m_pDice[i];
            CBulletCommon::ClearRigidBodyMotion(die);
            CBulletCommon::SetTransform(die, DieStart(i), false);
            CBulletCommon::SetVelocity(die, DieVelocity(i), DieSpin(i));
        }
        for (int s = 0; s < kSteps; ++s)
        {
            UpdatePhysics(kStep, 1);
            for (int i = 0; i < kDice; ++i)
            {
                CBulletCommon::RefreshGraphicsMatrix(m_matrices[i], *m_pDice[i], false);
                // Read after the step, as in the bare world, so the two awake counts mean the
                // same.
                m_numAwake += m_pDice[i]->isActive() ? 1 : 0;
            }
        }
    }

    btRigidBody* m_pDice[kDice] = {};
    Matrix4 m_matrices[kDice];
    float m_fLoudest = 0.0f;
    int m_numPoints = 0;
    long long m_numAwake = 0;
};

void BM_Bare(benchmark::State& state)
{
    // The world is built before the loop, so its set-up is not timed.
    SBareWorld w(false);
    for (auto _ : state)
    {
        w.Throw();
        benchmark::DoNotOptimize(w.matrices[0]);
    }
    // The count runs over all iterations, so it is divided by their number after the loop.
    state.counters["awake/throw"] = static_cast<double>(w.awake) / static_cast<double>(state.iterations());
}

void BM_BareWithContact(benchmark::State& state)
{
    SBareWorld w(true);
    for (auto _ : state)
    {
        w.Throw();
        benchmark::DoNotOptimize(w.matrices[0]);
    }
    state.counters["points/throw"] = static_cast<double>(w.points) / static_cast<double>(state.iterations());
    state.counters["awake/throw"] = static_cast<double>(w.awake) / static_cast<double>(state.iterations());
}

void BM_Wrapper(benchmark::State& state)
{
    CDiceBowlWorld w;
    for (auto _ : state)
    {
        w.Throw();
        benchmark::DoNotOptimize(w.m_matrices[0]);
    }
    state.counters["points/throw"] = static_cast<double>(w.m_numPoints) / static_cast<double>(state.iterations());
    state.counters["awake/throw"] = static_cast<double>(w.m_numAwake) / static_cast<double>(state.iterations());
}

// At least half a second per run, so that many throws are averaged.
BENCHMARK(BM_Bare)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_BareWithContact)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Wrapper)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    // The 5 asks for the repetitions whose median the reporter gives.
    InitBenchmarks(&argc, argv, 5);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.Cpu("BM_Bare");
    const double contact = reporter.Cpu("BM_BareWithContact");
    const double wrapper = reporter.Cpu("BM_Wrapper");
    // All three times must be positive, or there is nothing to set side by side, for instance
    // after a filter left one out.
    if (bare > 0.0 && contact > 0.0 && wrapper > 0.0)
    {
        std::printf("\nfour dice, 180 steps per throw: ours %.3f ms, bare with the contact walk %.3f ms, bare step %.3f ms "
                    "(median CPU)\n",
                    wrapper * 1e3, contact * 1e3, bare * 1e3);
        reporter.PrintRatio("wrapper / bare with the contact walk", "BM_Wrapper", "BM_BareWithContact");
        reporter.PrintRatio("wrapper / bare step alone", "BM_Wrapper", "BM_Bare");
    }
    benchmark::Shutdown();
    return 0;
}
