/*
 * Runs a dice table as a physics world and a drawn scene in one object, and turns the faces of the
 * settled dice into a scored result. Init builds scene models and Bullet bodies in parallel, and
 * the two arrays share one index per die. A throw goes through PrepareDice, SetDicePos, ThrowDice,
 * then Update until CheckOverDice reports sleep, and last GetDiceResult. While the dice are held
 * the model matrices lead and the bodies follow; once they are thrown, Update copies the other
 * way. Spins, camera glides and knock sounds draw from the same m_random, so the order of draws
 * decides whether a seeded world repeats itself.
 */
#include "app/world_dice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/audio/audio.h"
#include "engine/core/app_engine.h"
#include "engine/core/host_services.h"
#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/model_pod.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/transit_camera.h"
#include "engine/io/directory.h"

using namespace Vantor3D;

// The destructor clears this only when it still points at the world being destroyed, so a pointer
// to another world survives.
CWorldDice* g_pWorldDice = nullptr;

namespace
{

constexpr float kPi = 3.14159265358979f;

const char* const kPathSkybox = "data_dice/cubemap/skybox_256.pvr";
const char* const kPathWood = "data_dice/model/texture/wood1024.pvr";
const char* const kPathDiceModel = "data_dice/model/dice.POD";
const char* const kPathBowlModel = "data_dice/model/bowl.POD";
const char* const kPathBowlPhysics = "data_dice/model/bowl_physics.POD";
const char* const kPathTable = "data_dice/phy/table.phy";
const char* const kPathDice = "data_dice/phy/dice.phy";

// Where PrepareDice parks dice 1 to 4 while they are out of the world.
const float kParked[CWorldDice::MAX_DICE][2] = {{-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};

btTransform Identity()
{
    btTransform t;
    t.setIdentity();
    return t;
}

std::string Decimal(int value)
{
    // Sixteen bytes hold the longest 32-bit value, "-2147483648", with its terminator.
    char number[16];
    snprintf(number, sizeof(number), "%i", value);
    return number;
}

bool Sleeping(const btRigidBody& body)
{
    // A body that merely wants to deactivate still counts as awake: Bullet puts it to sleep only
    // when its whole island is ready.
    const int state = body.getActivationState();
    return state == ISLAND_SLEEPING || state == DISABLE_SIMULATION;
}

} // namespace

long CDiceRandom::Next()
{
    // Both generators return 0 to 2^31 - 1, never a negative number, so callers may use the
    // remainder directly. nrand48 advances m_state in place, which keeps the private sequence
    // going.
    return m_bOwn ? nrand48(m_state) : lrand48();
}

void CDiceRandom::Seed(long seed)
{
    // srand48's layout: the seed's 32 bits above the fixed low word 0x330E.
    m_state[0] = 0x330E;
    // Seed(1) gives the state {0x330E, 1, 0}. Bits of the seed above the lowest 32 are dropped.
    m_state[1] = (unsigned short)(seed & 0xFFFF);
    m_state[2] = (unsigned short)((seed >> 16) & 0xFFFF);
    m_bOwn = true;
}

int RandomAngular(int base, int range)
{
    // A fresh object has m_bOwn false, so it draws from the process's sequence and nothing is lost
    // when it goes out of scope.
    CDiceRandom shared;
    return RandomAngular(base, range, shared);
}

int RandomAngular(int base, int range, CDiceRandom& random)
{
    // With base 12 and range 10 the result is 12 to 21 or -21 to -12, so a thrown die never gets a
    // spin component near zero. A range of zero or less is taken as 1, which avoids a division by
    // zero and leaves just the base. Two numbers are drawn whatever the arguments are.
    const int r = int(random.Next() % (range > 0 ? range : 1)) + base;
    return (random.Next() & 1) ? -r : r;
}

// Works on its arguments alone, without touching counters or sound, so it can be called for any
// set of faces. Four faces are sorted from high to low and classified by how many neighbours are
// equal: 0 all different, 1 one pair, 2 a triple or two pairs, 3 all alike.
SDiceScore CWorldDice::ScoreDice(const int* faces, int count)
{
    SDiceScore result;
    int sum = 0;
    for (int i = 0; i < count; ++i)
    {
        sum += faces[i];
        result.m_numCocked += faces[i] == 0;
    }
    // With fewer than four dice a leaning die adds 0 to the sum but is still counted: 6, 0 and 3
    // give 9 with m_numCocked at 1, and the kind stays KIND_SUM.
    if (count < MAX_DICE)
    {
        result.m_strText = Decimal(sum);
        result.m_nScore = sum;
        return result;
    }
    // A die that shows no face cannot take part in a combination: taken as a face it would
    // turn 6, 6, 3 and a leaning die into "BG3". The throw scores nothing and asks for another.
    if (result.m_numCocked > 0)
    {
        result.m_kind = SDiceScore::KIND_NONE_COCKED;
        result.m_strText = "嘸";
        result.m_idSound = DiceId("none");
        return result;
    }
    int f[MAX_DICE] = {faces[0], faces[1], faces[2], faces[3]};
    std::sort(f, f + MAX_DICE, [](int a, int b) { return a > b; });
    // Two equal neighbours can mean two things: 6, 6, 3, 3 counts 1 + 0 + 1 and 5, 5, 5, 2 counts
    // 1 + 1 + 0. The middle comparison f[1] == f[2] tells them apart below, since it holds only
    // for the triple.
    const int pairs = (f[1] == f[0]) + (f[2] == f[1]) + (f[3] == f[2]);
    // The kinds that don't replace this keep the sum of all four dice, even those whose text is
    // "嘸". Use m_kind, not the score, to tell whether the throw made a combination.
    result.m_nScore = sum;
    if (pairs == 0)
    {
        result.m_kind = SDiceScore::KIND_NONE_DIFFERENT;
        result.m_strText = "嘸";
        result.m_idSound = DiceId("none");
    }
    else if (pairs == 1)
    {
        // The two dice outside the pair.
        const int singles = f[0] == f[1] ? f[2] + f[3] : (f[1] == f[2] ? f[0] + f[3] : f[0] + f[1]);
        // For 6, 4, 4, 2 the pair sits in the middle and the singles are 6 + 2 = 8.
        result.m_nScore = singles;
        // No face is 0 here and the singles differ, so 3 can only be a 1 and a 2.
        if (singles == 3)
        {
            result.m_kind = SDiceScore::KIND_BG3;
            result.m_strText = "BG3";
            result.m_idSound = DiceId("week");
            result.m_nCounter = 5;
        }
        else
        {
            result.m_kind = SDiceScore::KIND_POINTS;
            result.m_strText = Decimal(singles);
        }
    }
    else if (pairs == 2 && f[1] == f[2])
    {
        result.m_kind = SDiceScore::KIND_NONE_TRIPLE;
        result.m_strText = "嘸";
    }
    else if (pairs == 2)
    {
        // After the sort f[1] belongs to the higher pair: 5, 5, 2, 2 scores 10, and only a pair of
        // sixes reaches 12.
        result.m_nScore = 2 * f[1];
        if (result.m_nScore == 12)
        {
            result.m_kind = SDiceScore::KIND_EIGHTEEN;
            result.m_strText = "拾捌";
            result.m_idSound = DiceId("good");
            result.m_nCounter = 4;
        }
        else
        {
            result.m_kind = SDiceScore::KIND_TWO_PAIRS;
            result.m_strText = Decimal(result.m_nScore);
        }
    }
    else
    {
        result.m_kind = SDiceScore::KIND_ALL_SAME;
        result.m_strText = "一色";
        result.m_idSound = DiceId("best");
        result.m_nCounter = 3;
    }
    return result;
}

CWorldDice::CWorldDice() = default;

CWorldDice::~CWorldDice()
{
    ReleaseHeld();
    // Dice taken off the table are out of the scene's list; put them back so that the scene
    // deletes them with the rest.
    for (CBodyModel* model : m_pModelDice)
    {
        AddBodyModel(model);
    }
    if (g_pWorldDice == this)
    {
        g_pWorldDice = nullptr;
    }
}

void CWorldDice::Init()
{
    CScene::Init();
    if (!LoadCubemapSkybox(kPathSkybox))
    {
        HostLog("dice world: no sky box %s", kPathSkybox);
    }

    m_water.m_color = Color4f(0.0f, 0.3f, 0.5f, 1.0f);
    m_water.m_plane = Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    m_water.m_fFogDepth = 100.0f;
    m_water.m_fWaveDistortion = 12.0f;
    m_water.m_fClipOffset = 0.1f;

    ResetCamera();

    // One fixed light: no cascades are rebuilt per frame.
    m_light.m_bShadow = false;
    m_light.m_bShowCascade = false;
    m_light.SetParallelLight(Vector3(0.1f, -0.2f, 0.4f));
    // Reads the camera's planes, so ResetCamera has to run first: its far plane of 70 gives the
    // light a range up to 105.
    m_light.SetNearFar(m_camera.m_fNear, 1.5f * m_camera.m_fFar);
    m_light.SplitCascadedShadowmap(m_camera);

    // The second colour waits for the colour switch: most games never press it.
    m_pTexDiceCurr = GetDiceTexture(0);
    CTexture* wood = CCache::LoadTexture(kPathWood, true, false);
    if (!wood)
    {
        HostLog("dice world: no table texture %s", kPathWood);
    }

    CGeom* plane = CGeom::CreatePlane(72.0f, 72.0f, 12, 12, 0xFF30FFFF, 0.0f, false, 1.0f, 1.0f);
    plane->m_material.SetTexture(wood);
    m_pGeomBox = CGeom::CreateBox(1.0f, 1.0f, 1.0f, 0xFFFFFFFF);
    m_pGeomBox->m_material.SetTexture(m_pTexDiceCurr);
    // Held by the world as well as by any die drawn with it: another scene's purge of
    // unreferenced geometry must not take it.
    m_pGeomBox->AttachCache();
    CCache::m_vCacheGeom.push_back(plane);
    CCache::m_vCacheGeom.push_back(m_pGeomBox);

    m_pPodDice = CCache::LoadModel_pod(kPathDiceModel);
    if (m_pPodDice)
    {
        m_pPodDice->AttachCache();
    }
    else
    {
        HostLog("dice world: no dice model %s, the dice are plain boxes", kPathDiceModel);
    }
    m_pModelBowl = LoadModel(kPathBowlModel);
    if (m_pModelBowl)
    {
        m_pModelBowl->m_fReflect = 0.08f;
        m_pModelBowl->m_flag.SetFlag(RF_REFLECT);
    }
    else
    {
        HostLog("dice world: no bowl model %s", kPathBowlModel);
    }
    m_pPodBowlPhysics = CCache::LoadModel_pod(kPathBowlPhysics);
    if (m_pPodBowlPhysics)
    {
        m_pPodBowlPhysics->AttachCache();
    }
    AddBodyModel(new CBodyModel(plane));
    for (int i = 0; i < MAX_DICE; ++i)
    {
        // Without the model file all dice share the one box geometry, whose edge of 1 matches the
        // fallback collision box made further down.
        CBodyModel* die = m_pPodDice ? new CBodyModel(m_pPodDice) : new CBodyModel(m_pGeomBox);
        die->m_pos[0] = RING_RADIUS * float(i);
        die->m_pos[1] = 0.0f;
        die->m_pos[2] = 5.0f;
        die->RefreshMatrix();
        AddBodyModel(die);
        m_pModelDice[i] = die;
    }

    // Replaces the row built above with the held ring: with four dice and no turn they stand at 0,
    // 90, 180 and 270 degrees, 1.1 from the middle, at height 5.
    SetDicePos(Vector3(0.0f, 0.0f, 5.0f));

    // Creates m_pDynamicsWorld, which the code below dereferences, so it has to come before the
    // bodies are made.
    InitPhysics(false);
    SetSimulateStepPerSecond(90.0f);
    SetGravity(btVector3(0.0f, 0.0f, -49.0f));
    ToggleSimulateTick(false, true);
    // The bowl collides through Bullet's GImpact algorithm. Left to the generic concave path,
    // a die flung against the wall at speed could end up pinned halfway up it, jittering and
    // never asleep: about one throw in twenty of a single die stayed awake after 30 s.
    RegisterGImpactCollision();

    // The table top, z = 1.1: a bare Bullet body of its own, not a registered one.
    btStaticPlaneShape* ground = new btStaticPlaneShape(btVector3(0.0f, 0.0f, 1.0f), 1.1f);
    m_collisionShapes.push_back(ground);
    btRigidBody::btRigidBodyConstructionInfo groundInfo(0.0f, nullptr, ground);
    m_pBodyGround = new btRigidBody(groundInfo);
    m_pDynamicsWorld->addRigidBody(m_pBodyGround);
    CBulletCommon::SetFrictionRestitution(*m_pBodyGround, 0.3f, 0.4f, 0.7f);

    // Half extents of 0.5 make a unit cube. The shape is made even when the dice file loads, and
    // it goes into m_collisionShapes once because each fallback die shares it.
    btBoxShape* fallbackDie = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
    m_collisionShapes.push_back(fallbackDie);

    if (m_pPodBowlPhysics && m_pPodBowlPhysics->m_pod.nNumMesh > 0)
    {
        // The model is cached: a world built before this one made its surfaces already.
        if (m_pPodBowlPhysics->m_vSurface.empty())
        {
            m_pPodBowlPhysics->GeneratreTriSurface();
        }
        const SPODMesh& mesh = m_pPodBowlPhysics->m_pod.pMesh[0];
        const CSurface* surface = m_pPodBowlPhysics->m_vSurface.empty() ? nullptr : m_pPodBowlPhysics->m_vSurface[0];
        // Both the collision shape and the measuring loop below take the position from the first
        // three floats of each vertex; a model exported with another attribute first would give a
        // wrong bowl.
        const float* vertices = reinterpret_cast<const float*>(mesh.pInterleaved.data());
        btGImpactMeshShape* shape =
            surface ? CreateTriMeshShape(int(mesh.nNumFaces), surface->m_pIndex32, int(mesh.nNumVertex), vertices,
                                         int(mesh.sVertex.nStride))
                    : nullptr;
        if (shape)
        {
            // The model is Y-up: its Y axis becomes the world's Z.
            btTransform t;
            // Maps a model point (x, y, z) to (x, -z, y): the point (0, 2, 5) ends at (0, -5, 2),
            // two units high.
            t.setBasis(btMatrix3x3(1, 0, 0, 0, 0, -1, 0, 1, 0));
            t.setOrigin(btVector3(0.0f, 0.0f, 0.0f));
            m_pBodyBowl = CreateRigidBody(0.0f, t, shape);
            CBulletCommon::SetFrictionRestitution(*m_pBodyBowl, 0.3f, 0.4f, 0.7f);
            const size_t stride = mesh.sVertex.nStride / sizeof(float);
            for (uint32_t v = 0; v < mesh.nNumVertex && stride >= 3; ++v)
            {
                const float* p = vertices + v * stride;
                // Measured in model space, where Y is still up: x and z give the distance from the
                // axis and y the height. A vertex at (3, 1, 4) counts as radius 5 and height 1.
                // The largest values win, so the radius is that of the widest point of the mesh.
                m_fBowlRadius = std::max(m_fBowlRadius, std::sqrt(p[0] * p[0] + p[2] * p[2]));
                m_fBowlRim = std::max(m_fBowlRim, p[1]);
            }
        }
    }
    // Without a bowl body the radius and the rim stay 0 and IsDieInBowl answers false for every
    // die.
    if (!m_pBodyBowl)
    {
        HostLog("dice world: no bowl body from %s", kPathBowlPhysics);
    }

    if (LoadFile(CDirectory::GetFullname(kPathTable, true).c_str()) && !m_vRigidBody.empty())
    {
        m_pBodyTable = m_vRigidBody.back();
    }
    else
    {
        m_pBodyTable = nullptr;
        HostLog("dice world: no table body %s", kPathTable);
    }

    bool diceFromFile = true;
    for (int i = 0; i < MAX_DICE; ++i)
    {
        btRigidBody* die = nullptr;
        // The file is loaded once per die, and the last body in the list is the new one only if
        // the list grew. Without the comparison, a load that adds nothing would hand out the
        // previous body as this die.
        const size_t before = m_vRigidBody.size();
        if (LoadFile(CDirectory::GetFullname(kPathDice, true).c_str()) && m_vRigidBody.size() > before)
        {
            die = m_vRigidBody.back();
            // For now the dice bodies coincide at the origin. No step runs from Update while the
            // state is STATE_READY, and PrepareDice or ThrowDice gives them their real places.
            CBulletCommon::SetTransform(*die, Identity(), false);
        }
        else
        {
            diceFromFile = false;
            die = CreateRigidBody(1.0f, Identity(), fallbackDie);
        }
        // A die has to stay below both limits, linear 0.64 and angular 0.8, for gDeactivationTime
        // before Bullet lets it sleep. CheckOverDice waits for that, so these values decide how
        // soon a throw counts as finished.
        die->setSleepingThresholds(0.64f, 0.8f);
        die->setDamping(0.12f, 0.12f);
        CBulletCommon::SetFrictionRestitution(*die, 0.2f, 0.3f, 0.8f);
        m_pBodyDice[i] = die;
    }
    if (!diceFromFile)
    {
        HostLog("dice world: no dice body %s, the dice are unit boxes", kPathDice);
    }
}

// Loads on first use and keeps one cache reference per texture until ReleaseHeld. Index 0 reads
// dice_1.pvr, index 1 reads dice_2.pvr, and any other index returns null. A failed load is
// remembered, so the file is not tried again.
CTexture* CWorldDice::GetDiceTexture(int i)
{
    if (i < 0 || i > 1)
    {
        return nullptr;
    }
    if (!m_pTexDice[i] && !m_bTexDiceMissing[i])
    {
        char name[64];
        snprintf(name, sizeof(name), "data_dice/model/texture/dice_%i.pvr", i + 1);
        m_pTexDice[i] = CCache::LoadTexture(name, true, false);
        if (m_pTexDice[i])
        {
            m_pTexDice[i]->AttachCache();
        }
        else
        {
            // Said once: the switch keeps the colour it has.
            m_bTexDiceMissing[i] = true;
            HostLog("dice world: no dice texture %s", name);
        }
    }
    return m_pTexDice[i];
}

void CWorldDice::InitPhysics(bool softBody)
{
    // Soft bodies and a world that already exists are left to the base class; the small pools
    // below apply only to a first, rigid world.
    if (softBody || m_pDynamicsWorld)
    {
        CPhysicsBullet::InitPhysics(softBody);
        return;
    }
    // Bullet's default pools hold 4096 manifolds and 4096 algorithms, threaded into free lists
    // at once: about 4 MB resident before the first step. Four dice, the bowl, the table and the
    // ground pair up into a few dozen manifolds at most; the algorithms get more room, for the
    // bowl's per-triangle ones. Past a pool Bullet takes the heap, so a busier scene only
    // allocates more, it never fails.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 128;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    // This is a Bullet global, so it changes the sleeping delay of every world in the process. At
    // 1 second it is half of Bullet's default.
    gDeactivationTime = 1.0f;
    m_pCollisionConfiguration = new btDefaultCollisionConfiguration(info);
    m_pDispatcher = new btCollisionDispatcher(m_pCollisionConfiguration);
    m_pBroadphase = new btDbvtBroadphase();
    m_pSolver = new btSequentialImpulseConstraintSolver();
    m_pDynamicsWorld = new btDiscreteDynamicsWorld(m_pDispatcher, m_pBroadphase, m_pSolver, m_pCollisionConfiguration);
}

// Can run twice, as it does when DeInit is followed by the destructor: each pointer is set to null
// once its reference is given back. m_pTexDiceCurr holds no reference of its own and is only
// cleared.
void CWorldDice::ReleaseHeld()
{
    for (CTexture*& texture : m_pTexDice)
    {
        if (texture)
        {
            texture->DetachCache();
            texture = nullptr;
        }
    }
    m_pTexDiceCurr = nullptr;
    // The models and the box are held with a reference of their own; without giving it back
    // the cache would keep them after the world is gone.
    auto release = [](auto*& held) {
        if (held)
        {
            held->DetachCache();
            held = nullptr;
        }
    };
    release(m_pPodDice);
    release(m_pPodBowlPhysics);
    release(m_pGeomBox);
}

void CWorldDice::DeInit()
{
    // Puts all four dice back into the scene before CScene::DeInit takes it down; a die left out
    // would be lost when its pointer is cleared below. This call also switches the screen's
    // buttons, so m_pScreen must be null or still valid here.
    ActiveNumDice(MAX_DICE);
    ReleaseHeld();
    CScene::DeInit();
    for (CBodyModel*& model : m_pModelDice)
    {
        model = nullptr;
    }
    m_pModelBowl = nullptr;
    DeInitPhysics();
    m_pBodyBowl = nullptr;
    m_pBodyGround = nullptr;
    m_pBodyTable = nullptr;
    for (btRigidBody*& body : m_pBodyDice)
    {
        body = nullptr;
    }
    m_fBowlRadius = 0.0f;
    m_fBowlRim = 0.0f;
}

void CWorldDice::Update(double dt)
{
    CScene::Update(dt);
    // Held dice are moved by SetDicePos, so neither physics nor the camera drift may run. At rest
    // the simulation goes on.
    if (m_stateDice == STATE_READY)
    {
        return;
    }
    UpdatePhysics(float(dt), 1);
    UpdateGraphicsFromPhysics();
    const CTransitCamera* glide = m_camera.m_pTransit;
    // A glide still under way is left to finish; when it has run its full duration, or there is
    // none, the next random one starts.
    if (glide && glide->m_timeElapsed < glide->m_fDuration)
    {
        return;
    }
    AutoPanCamera(false);
}

void CWorldDice::DrawDebug() const
{
    if (m_pDynamicsWorld)
    {
        DrawDebugPhysics();
    }
}

void CWorldDice::ActiveNumDice(int n)
{
    // Out-of-range requests are clamped: 0 becomes 1 and 9 becomes 4. The active dice are always
    // the first ones in the arrays, which the loops up to m_numDiceActive rely on.
    m_numDiceActive = std::clamp(n, 1, int(MAX_DICE));
    for (int i = 0; i < MAX_DICE; ++i)
    {
        const bool on = i < m_numDiceActive;
        if (m_pBodyDice[i])
        {
            ToggleInPhysics(*m_pBodyDice[i], on);
        }
        CBodyModel* model = m_pModelDice[i];
        if (on)
        {
            AddBodyModel(model);
        }
        else if (model)
        {
            DelBodyModel(model, false);
        }
    }
    if (m_pScreen)
    {
        m_pScreen->EnableDiceWidget(DiceId("_add"), m_numDiceActive < MAX_DICE);
        m_pScreen->EnableDiceWidget(DiceId("_del"), m_numDiceActive > 1);
    }
}

void CWorldDice::PrepareDice()
{
    // Stops the stepping in Update. The bodies then leave the world until ThrowDice puts the
    // active ones back.
    m_stateDice = STATE_READY;
    RestartPhysics();
    for (int i = 0; i < MAX_DICE; ++i)
    {
        btRigidBody* die = m_pBodyDice[i];
        if (!die)
        {
            continue;
        }
        ToggleInPhysics(*die, false);
        btTransform t = Identity();
        t.setOrigin(btVector3(kParked[i][0], kParked[i][1], 6.0f));
        CBulletCommon::SetTransform(*die, t, false);
    }
    // Gives the active bodies the places of their models again, so the parked places last only for
    // dice beyond m_numDiceActive or without a model.
    UpdatePhysicsFromGraphics();
    if (m_pScreen)
    {
        m_pScreen->ShowDiceWidget(DiceId("t_pt"), false);
        m_pScreen->EnableDiceWidget(DiceId("_add"), false);
        m_pScreen->EnableDiceWidget(DiceId("_del"), false);
        m_pScreen->EnableDiceWidget(DiceId("p_FB"), false);
    }
    AutoPanCamera(true);
}

// Moves only the models; ThrowDice later starts the bodies from these matrices. The limit holds
// for the centre of the ring and leaves the height alone: (3, 4, 5) has a horizontal distance of 5
// and becomes (2.1, 2.8, 5). A die on the ring can therefore be up to 4.6 from the middle.
void CWorldDice::SetDicePos(Vector3 p)
{
    const float r = std::sqrt(p.getX() * p.getX() + p.getY() * p.getY());
    if (r > HELD_RADIUS)
    {
        p.setX(p.getX() * HELD_RADIUS / r);
        p.setY(p.getY() * HELD_RADIUS / r);
    }
    const int n = m_numDiceActive;
    for (int i = 0; i < n && i < MAX_DICE; ++i)
    {
        CBodyModel* model = m_pModelDice[i];
        if (!model)
        {
            continue;
        }
        float ox = 0.0f;
        float oy = 0.0f;
        if (n > 1)
        {
            // Spreads the dice evenly: three stand 120 degrees apart, and both turn values rotate
            // the whole ring. A single die skips this and sits at the centre itself.
            const float angle = m_fTurnTotal + m_fTurnPending + float(i) * 2.0f * kPi / float(n);
            ox = RING_RADIUS * std::cos(angle);
            oy = RING_RADIUS * std::sin(angle);
        }
        // Only the translation is written, so each die keeps its orientation.
        model->m_matrix.setTranslation(Vector3(p.getX() + ox, p.getY() + oy, p.getZ()));
    }
}

void CWorldDice::ThrowDice(Vector3 v)
{
    m_stateDice = STATE_ROLLING;
    if (m_bPrintThrows)
    {
        // Prints the velocity as it was passed in, before the limit is applied.
        printf("%s: ( %f %f %f )\n", "throw Dice", v.getX(), v.getY(), v.getZ());
    }
    const float speed = length(v);
    if (speed > SPEED_LIMIT)
    {
        // Shortens the vector but keeps its direction: a speed of 60 is scaled by 0.6 to 36. A
        // zero vector never gets here, so there is no division by zero.
        v *= SPEED_LIMIT / speed;
    }
    const btVector3 linear(v.getX(), v.getY(), v.getZ());
    for (int i = 0; i < m_numDiceActive; ++i)
    {
        btRigidBody* die = m_pBodyDice[i];
        CBodyModel* model = m_pModelDice[i];
        if (!die || !model)
        {
            continue;
        }
        btTransform t;
        // The body starts where its model was held, with the same orientation. All dice share the
        // linear velocity and differ only in place and spin.
        CBulletCommon::ToTransform(t, model->m_matrix);
        CBulletCommon::SetTransform(*die, t, false);
        ToggleInPhysics(*die, true);
        // Drawn one after the other: x, then y, then z.
        const int wx = RandomAngular(12, 10, m_random);
        const int wy = RandomAngular(12, 10, m_random);
        const int wz = RandomAngular(12, 10, m_random);
        CBulletCommon::SetVelocity(*die, linear, btVector3(float(wx), float(wy), float(wz)));
    }
    // Draws from m_random after all the spins; moving this call above the loop would change the
    // throw a given seed produces.
    AutoPanCamera(false);
}

bool CWorldDice::CheckOverDice()
{
    for (int i = 0; i < m_numDiceActive; ++i)
    {
        // A die without a body counts as asleep, so it cannot hold up the result.
        if (m_pBodyDice[i] && !Sleeping(*m_pBodyDice[i]))
        {
            return false;
        }
    }
    m_stateDice = STATE_REST;
    return true;
}

// Each argument is the cosine of the angle between one die axis and world up, and 0.707 is about
// 45 degrees. The sign picks one of two opposite faces, which add up to 7. (0.1, -0.99, 0) passes
// on Y, is negative and gives 2; (0.6, 0.6, 0.53) passes on none and gives 0.
int CWorldDice::GetDicePoint(float x, float y, float z)
{
    const float up[3] = {x, y, z};
    const int faces[3][2] = {{3, 4}, {5, 2}, {1, 6}};
    for (int k = 0; k < 3; ++k)
    {
        if (std::fabs(up[k]) > 0.707f)
        {
            return up[k] > 0.0f ? faces[k][0] : faces[k][1];
        }
    }
    return 0;
}

int CWorldDice::ReadDie(int i) const
{
    if (i < 0 || i >= MAX_DICE || !m_pBodyDice[i])
    {
        return 0;
    }
    btTransform t;
    CBulletCommon::GetTransform(t, *m_pBodyDice[i], false);
    const btMatrix3x3& r = t.getBasis();
    // Row 2 of the basis holds the world Z components of the die's own X, Y and Z axes, which is
    // what GetDicePoint expects.
    return GetDicePoint(float(r[2][0]), float(r[2][1]), float(r[2][2]));
}

bool CWorldDice::IsDieInBowl(int i) const
{
    if (i < 0 || i >= MAX_DICE || !m_pBodyDice[i])
    {
        return false;
    }
    btTransform t;
    CBulletCommon::GetTransform(t, *m_pBodyDice[i], false);
    const btVector3& p = t.getOrigin();
    return std::sqrt(p.x() * p.x() + p.y() * p.y()) < m_fBowlRadius && p.z() < m_fBowlRim;
}

// Call this once per throw: each call adds to the counters and plays the result sound again. Only
// the bytes of active dice are written in faces; the others keep what the caller had there.
int CWorldDice::GetDiceResult(CFlag& faces, std::string& text)
{
    int read[MAX_DICE] = {};
    for (int i = 0; i < m_numDiceActive; ++i)
    {
        read[i] = ReadDie(i);
        faces.SetByte(i, uint8_t(read[i]));
    }
    const SDiceScore score = ScoreDice(read, m_numDiceActive);
    text = score.m_strText;
    m_numDiceCocked = score.m_numCocked;
    if (m_pStatistics)
    {
        // Counter n lives at index n - 1. Each result adds to counter 2, and a "BG3", whose
        // m_nCounter is 5, also adds to index 4.
        ++m_pStatistics[1];
        if (score.m_nCounter > 0)
        {
            ++m_pStatistics[score.m_nCounter - 1];
        }
    }
    // The cast gives null when there is no app or it is of another type, and the result is then
    // silent.
    if (CAppEngine* app = dynamic_cast<CAppEngine*>(g_pApp))
    {
        app->ClickSound(int(score.m_idSound));
    }
    return score.m_nScore;
}

void CWorldDice::AutoPanCamera(bool home)
{
    for (float& angle : m_camera.m_euler)
    {
        angle = NormalizeAngle(angle);
    }
    m_cameraHome = m_camera;
    float distance = 22.0f;
    float duration = 0.6f;
    if (home)
    {
        // Going home keeps the current heading and only restores the 60 degree tilt at distance
        // 22, in 0.6 seconds.
        m_cameraHome.m_euler[1] = kPi / 3.0f;
    }
    else
    {
        // Picks a drift target at distance 10 to 40, turned 60 to 120 degrees to either side and
        // tilted 45 to 85 degrees, reached in 20 seconds.
        distance = 25.0f + float(m_random.Next() % 31 - 15);
        float step = float(90 + (m_random.Next() % 61 - 30)) * kPi / 180.0f;
        if (!(m_random.Next() & 1))
        {
            step = -step;
        }
        m_cameraHome.m_euler[0] += step;
        m_cameraHome.m_euler[1] = float(65 + (m_random.Next() % 41 - 20)) * kPi / 180.0f;
        duration = 20.0f;
    }
    // The angles have to be final here, because the view is built from them.
    m_cameraHome.SetModelviewByEuler(distance);
    delete m_camera.m_pTransit;
    CTransitCamera* glide = new CTransitCamera();
    glide->ResetCamera(m_camera, m_cameraHome, duration, true);
    // 3t^2 - 2t^3: starts and ends at rest.
    glide->m_fCoefA = 0.0f;
    // Halfway through, 3 * 0.25 - 2 * 0.125 = 0.5, so the glide is symmetric in time.
    glide->m_fCoefB = 3.0f;
    glide->m_fCoefC = -2.0f;
    m_camera.m_pTransit = glide;
}

void CWorldDice::ResetCamera()
{
    m_camera.m_fFovy = 40.0f;
    m_camera.SetNearFar(5.0f, 70.0f);
    m_camera.CalculateSplitDistance(2, 0.1f);
    m_camera.m_posTarget = Point3(0.0f, 0.0f, 3.0f);
    m_camera.m_euler[0] = kPi / 2.0f;
    m_camera.m_euler[1] = kPi / 3.0f;
    m_camera.m_euler[2] = 0.0f;
    // The same distance and tilt that AutoPanCamera(true) returns to; change them together.
    m_camera.SetModelviewByEuler(22.0f);
    m_cameraHome = m_camera;
}

void CWorldDice::UpdateGraphicsFromPhysics()
{
    for (int i = 0; i < m_numDiceActive; ++i)
    {
        if (m_pBodyDice[i] && m_pModelDice[i])
        {
            CBulletCommon::RefreshGraphicsMatrix(m_pModelDice[i]->m_matrix, *m_pBodyDice[i],
                                                 m_pModelDice[i]->m_flag.IsFlag(RF_Y_UP));
        }
    }
}

void CWorldDice::UpdatePhysicsFromGraphics()
{
    for (int i = 0; i < m_numDiceActive; ++i)
    {
        if (m_pBodyDice[i] && m_pModelDice[i])
        {
            CBulletCommon::RefreshPhysicsTransform(*m_pBodyDice[i], m_pModelDice[i]->m_matrix,
                                                   m_pModelDice[i]->m_flag.IsFlag(RF_Y_UP));
        }
    }
}

void CWorldDice::SimulateTick(float timeStep)
{
    if (!m_pDispatcher)
    {
        return;
    }
    const int manifolds = m_pDispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m)
    {
        btPersistentManifold* manifold = m_pDispatcher->getManifoldByIndexInternal(m);
        btCollisionObject* a = const_cast<btCollisionObject*>(manifold->getBody0());
        btCollisionObject* b = const_cast<btCollisionObject*>(manifold->getBody1());
        const int points = manifold->getNumContacts();
        for (int p = 0; p < points; ++p)
        {
            // One collision can have several contact points and each is passed on, so a hit may
            // ask for more than one knock in a step.
            CollisionContact(a, b, manifold->getContactPoint(p));
        }
    }
}

uint32_t CWorldDice::ChooseSound(char a, char b, int count)
{
    // Exactly one number is drawn, whether or not a sound is free or the volume is up, so the
    // sound settings do not shift a seeded sequence. With count 3 and start 2 the order tried is
    // 2, 0, 1. The count must be 1 to 10, since the id has room for a single digit.
    const int start = int(m_random.Next() % count);
    for (int k = 0; k < count; ++k)
    {
        const int j = (start + k) % count;
        const char id[5] = {a, b, '0', char('0' + j), 0};
        const uint32_t sound = DiceId(id);
        if (!CMaudio::IsSoundPlaying(int(sound), 0))
        {
            return sound;
        }
    }
    return 0;
}

void CWorldDice::PlayKnock(uint32_t id, float volume)
{
    // An id of 0 means every sound of the ring is busy. In that case, or when muted, the record of
    // the last knock stays as it was.
    if (id == 0 || CMaudio::m_fVolumeSound <= 0.0f)
    {
        return;
    }
    EffectSound(int(id), false, 0);
    CMaudio::SetVolumeSound(volume, int(id), 0);
    m_idLastKnock = id;
    m_fLastKnockVolume = volume;
}

void CWorldDice::CollisionContact(btCollisionObject* a, btCollisionObject* b, const btManifoldPoint& point)
{
    // Only fresh contacts knock; a die resting on the bowl keeps its points for many steps.
    if (point.getLifeTime() > 2)
    {
        return;
    }
    const bool aStill = a == m_pBodyBowl || a == m_pBodyGround;
    const bool bStill = b == m_pBodyBowl || b == m_pBodyGround;
    if (aStill || bStill)
    {
        const btCollisionObject* hitting = aStill ? b : a;
        const btRigidBody* body = btRigidBody::upcast(hitting);
        const float speed = body ? float(body->getLinearVelocity().length()) : 0.0f;
        // Uses the die's whole speed, not just the part towards the surface. At 3 or below the
        // contact is silent.
        if (speed <= 3.0f)
        {
            return;
        }
        const bool hard = speed > 10.0f;
        // Up to a speed of 9 the volume is held at 0.3, at 10 it is 0.33, and above 10 it jumps to
        // full with the other set of sounds.
        const float volume = hard ? 1.0f : std::max(speed / 30.0f, 0.3f);
        int die = -1;
        for (int i = 0; i < MAX_DICE; ++i)
        {
            if (hitting == m_pBodyDice[i])
            {
                die = i;
            }
        }
        if (die < 0)
        {
            return;
        }
        // The second letter is the die's own, so die index 1 hitting hard picks from "kb00" to
        // "kb02" and dice do not compete for the same sounds.
        PlayKnock(ChooseSound(hard ? 'k' : 'd', char('a' + die), 3), volume);
        return;
    }
    const btRigidBody* ra = btRigidBody::upcast(a);
    const btRigidBody* rb = btRigidBody::upcast(b);
    // An object that is not a rigid body counts as standing still.
    const btVector3 va = ra ? ra->getLinearVelocity() : btVector3(0, 0, 0);
    const btVector3 vb = rb ? rb->getLinearVelocity() : btVector3(0, 0, 0);
    const float impact = CollisionImpact(va, vb, point.m_normalWorldOnB);
    if (impact <= 5.0f)
    {
        return;
    }
    // Impacts of 5 or less have returned already, so the volume starts just above 0.2; 10 gives
    // 0.4, and 25 or more gives full volume.
    PlayKnock(ChooseSound('p', 'k', 4), std::min(impact / 25.0f, 1.0f));
}
