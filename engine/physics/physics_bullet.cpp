/*
 * Owns a Bullet world from InitPhysics to DeInitPhysics and steps it. The creation methods all end
 * in AddBody, which gives the body a mass record and a motion state, adds it to the world and
 * lists it in m_vRigidBody; DeleteRigidBody undoes this and also deletes the body's constraints.
 * ToggleDynamics reads the mass record to make a static body dynamic again. UpdatePhysics steps
 * the world, during which Bullet may call back into the virtual hooks, and then refreshes the
 * graphics bodies. The step length, the contact receiver and the debug drawer are static, so
 * worlds share them.
 */
#include "engine/physics/physics_bullet.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <BulletWorldImporter/btBulletWorldImporter.h>

namespace Vantor3D
{

CPhysicsBullet* CPhysicsBullet::m_pPhysics = nullptr;
float CPhysicsBullet::m_fTimePerStep = 1.0f / 60.0f;
CDebugDrawES* CPhysicsBullet::m_pDebugDraw = nullptr;
const CPackFile* CPhysicsBullet::m_pPackage = nullptr;

CPhysicsBullet::CPhysicsBullet()
{
    SetSimulateStepPerSecond(60.0f);
    // The newest world becomes the receiver of contact reports.
    m_pPhysics = this;
}

CPhysicsBullet::~CPhysicsBullet()
{
    // Inside a destructor a virtual call runs this class's version, so an override in a derived
    // world is not reached; such a world has to do its own teardown earlier.
    DeInitPhysics();
    // The contact callback must not report to a world that is gone.
    if (m_pPhysics == this)
    {
        m_pPhysics = nullptr;
    }
}

void CPhysicsBullet::InitPhysics(bool softBody)
{
    // A second call changes nothing, even with another softBody value; DeInitPhysics has to come
    // first.
    if (m_pDynamicsWorld)
    {
        return;
    }
    // This puts the deactivation time back to one second, so a step rate above 60 has to be set
    // after InitPhysics for its shorter time to hold.
    gDeactivationTime = 1.0f;
    m_pCollisionConfiguration =
        softBody ? new btSoftBodyRigidBodyCollisionConfiguration() : new btDefaultCollisionConfiguration();
    m_pDispatcher = new btCollisionDispatcher(m_pCollisionConfiguration);
    m_pBroadphase = new btDbvtBroadphase();
    m_pSolver = new btSequentialImpulseConstraintSolver();
    if (softBody)
    {
        m_pDynamicsWorld = new btSoftRigidDynamicsWorld(m_pDispatcher, m_pBroadphase, m_pSolver,
                                                        m_pCollisionConfiguration);
        m_softBodyWorldInfo.m_broadphase = m_pBroadphase;
        m_softBodyWorldInfo.m_dispatcher = m_pDispatcher;
        m_softBodyWorldInfo.m_sparsesdf.Initialize(2383, 262144);
    }
    else
    {
        m_pDynamicsWorld = new btDiscreteDynamicsWorld(m_pDispatcher, m_pBroadphase, m_pSolver,
                                                       m_pCollisionConfiguration);
    }
}

// Works on the current dispatcher, so it does nothing before InitPhysics and is needed again after
// each rebuild.
void CPhysicsBullet::RegisterGImpactCollision()
{
    if (m_pDispatcher)
    {
        btGImpactCollisionAlgorithm::registerAlgorithm(m_pDispatcher);
    }
}

void CPhysicsBullet::DeInitPhysics()
{
    // DeleteRigidBody erases the entry from this vector, so the walk goes backwards. It also nulls
    // the pointer it is given, hence the local copy: a reference to the vector's own slot would no
    // longer mean this body after the erase.
    for (size_t i = m_vRigidBody.size(); i > 0; --i)
    {
        btRigidBody* body = m_vRigidBody[i - 1];
        DeleteRigidBody(body);
    }
    m_vRigidBody.clear();
    if (m_pDynamicsWorld)
    {
        // Constraints refer to their bodies, so those still left go before the remaining objects.
        for (int i = m_pDynamicsWorld->getNumConstraints(); i > 0; --i)
        {
            btTypedConstraint* constraint = m_pDynamicsWorld->getConstraint(i - 1);
            m_pDynamicsWorld->removeConstraint(constraint);
            delete constraint;
        }
        btCollisionObjectArray& objects = m_pDynamicsWorld->getCollisionObjectArray();
        // Catches objects that are in the world but not in m_vRigidBody. The mass record and
        // motion state are freed here because Bullet deletes neither with the body.
        for (int i = objects.size(); i > 0; --i)
        {
            btCollisionObject* object = objects[i - 1];
            delete static_cast<CBulletMass*>(object->getUserPointer());
            object->setUserPointer(nullptr);
            if (btRigidBody* body = btRigidBody::upcast(object))
            {
                delete body->getMotionState();
                body->setMotionState(nullptr);
            }
            m_pDynamicsWorld->removeCollisionObject(object);
            delete object;
        }
    }
    // Bodies taken out of the world and never deleted hold no shapes of their own; the shapes
    // and meshes go now.
    for (btStridingMeshInterface* mesh : m_vTriangleMesh)
    {
        delete mesh;
    }
    m_vTriangleMesh.clear();
    for (btCollisionShape* shape : m_collisionShapes)
    {
        delete shape;
    }
    m_collisionShapes.clear();
    for (btBulletWorldImporter* importer : m_vImporter)
    {
        importer->deleteAllData();
        delete importer;
    }
    m_vImporter.clear();
    if (m_pDynamicsWorld)
    {
        // Detached first, so that the world never holds a pointer to a deleted drawer.
        m_pDynamicsWorld->setDebugDrawer(nullptr);
    }
    delete m_pDebugDraw;
    m_pDebugDraw = nullptr;
    // The bodies they drove are gone.
    m_vBodyBT.clear();

    // The reverse of the order in InitPhysics: the world uses the solver, broadphase and
    // dispatcher, and the dispatcher uses the configuration. Nulling each pointer lets InitPhysics
    // build again and makes a repeated teardown harmless.
    delete m_pDynamicsWorld;
    m_pDynamicsWorld = nullptr;
    delete m_pSolver;
    m_pSolver = nullptr;
    delete m_pBroadphase;
    m_pBroadphase = nullptr;
    delete m_pDispatcher;
    m_pDispatcher = nullptr;
    delete m_pCollisionConfiguration;
    m_pCollisionConfiguration = nullptr;
    m_softBodyWorldInfo.m_broadphase = nullptr;
    m_softBodyWorldInfo.m_dispatcher = nullptr;
}

int CPhysicsBullet::UpdatePhysics(float dt, int maxSubSteps)
{
    if (!m_pDynamicsWorld)
    {
        return 0;
    }
    // Bullet carries time short of a whole step over to the next call. At 60 steps a second, a dt
    // of 0.04 runs two steps and keeps about 0.0067 s. Whole steps beyond maxSubSteps are dropped,
    // so the simulation then falls behind real time.
    const int steps = m_pDynamicsWorld->stepSimulation(dt, maxSubSteps, m_fTimePerStep);
    // Runs even when no step was due, because Bullet still interpolates the motion states between
    // steps.
    for (CBodyBT* body : m_vBodyBT)
    {
        body->UpdateGraphicsFromPhysics();
    }
    return steps;
}

void CPhysicsBullet::RestartPhysics()
{
    for (btRigidBody* body : m_vRigidBody)
    {
        // Only this kind of motion state remembers a start transform; a body with another kind, or
        // none, stays where it is.
        CBulletMotionState* state = dynamic_cast<CBulletMotionState*>(body->getMotionState());
        if (!state)
        {
            continue;
        }
        CBulletCommon::ClearRigidBodyMotion(*body);
        CBulletCommon::SetTransform(*body, state->m_startWorldTrans, false);
    }
}

void CPhysicsBullet::SetSimulateStepPerSecond(float steps)
{
    // Written as a negation so that NaN also becomes 60.
    if (!(steps >= 60.0f))
    {
        steps = 60.0f;
    }
    // 120 steps a second give a step of 1/120 s and a deactivation time of 0.5 s. Constructing
    // another world sets both back to the values for 60.
    m_fTimePerStep = 1.0f / steps;
    gDeactivationTime = 60.0f / steps;
}

void CPhysicsBullet::SetGravity(const btVector3& g)
{
    // Only the magnitude is kept, for GetSimulateStepRatio. Without a world the vector reaches
    // just the soft body info, so call this again after InitPhysics.
    m_fGravity = g.length();
    if (m_pDynamicsWorld)
    {
        m_pDynamicsWorld->setGravity(g);
    }
    m_softBodyWorldInfo.m_gravity = g;
}

float CPhysicsBullet::GetSimulateStepRatio() const
{
    // Gravity 9.8 at 60 steps a second gives 1, and at 120 it gives 0.5; gravity 19.6 at 60 gives
    // 2.
    return (m_fGravity / 9.8f) * 60.0f * m_fTimePerStep;
}

void CPhysicsBullet::PreTickCallback(btDynamicsWorld* world, btScalar timeStep)
{
    // The user info is the pointer that ToggleSimulateTick passes when it installs the callback.
    // Bullet calls this once per fixed step, not once per UpdatePhysics.
    if (CPhysicsBullet* physics = static_cast<CPhysicsBullet*>(world->getWorldUserInfo()))
    {
        physics->SimulatePreTick(timeStep);
    }
}

void CPhysicsBullet::TickCallback(btDynamicsWorld* world, btScalar timeStep)
{
    if (CPhysicsBullet* physics = static_cast<CPhysicsBullet*>(world->getWorldUserInfo()))
    {
        physics->SimulateTick(timeStep);
    }
}

void CPhysicsBullet::ToggleSimulateTick(bool preTick, bool on)
{
    if (!m_pDynamicsWorld)
    {
        return;
    }
    btInternalTickCallback callback = nullptr;
    if (on)
    {
        callback = preTick ? &PreTickCallback : &TickCallback;
    }
    // Bullet keeps separate slots for the callbacks before and after a step, so both can be on
    // together; a null callback clears only the chosen slot.
    m_pDynamicsWorld->setInternalTickCallback(callback, this, preTick);
}

// Takes the place of Bullet's default near callback: it does the same collision work for an
// overlapping pair, then reports the contact points. It runs while the dispatcher is walking its
// pairs, so a CollisionContact override must not delete bodies; it should note them and act after
// the step.
void CPhysicsBullet::ContactNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                         const btDispatcherInfo& info)
{
    btCollisionObject* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    btCollisionObject* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!dispatcher.needsCollision(a, b))
    {
        return;
    }
    btCollisionObjectWrapper wrapA(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wrapB(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
    // The dispatcher keeps the algorithm with the pair from one step to the next.
    if (!pair.m_algorithm)
    {
        pair.m_algorithm = dispatcher.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    }
    if (!pair.m_algorithm)
    {
        return;
    }
    btManifoldResult result(&wrapA, &wrapB);
    if (info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE)
    {
        pair.m_algorithm->processCollision(&wrapA, &wrapB, info, &result);
    }
    else
    {
        // In continuous mode the info gathers the earliest impact over the pairs, so it is only
        // ever lowered.
        const btScalar toi = pair.m_algorithm->calculateTimeOfImpact(a, b, info, &result);
        if (info.m_timeOfImpact > toi)
        {
            info.m_timeOfImpact = toi;
        }
    }
    const btPersistentManifold* manifold = result.getPersistentManifold();
    // Bullet's near callback carries no user pointer, so the static m_pPhysics tells it which
    // world to report to.
    if (!manifold || !m_pPhysics)
    {
        return;
    }
    for (int i = 0; i < manifold->getNumContacts(); ++i)
    {
        m_pPhysics->CollisionContact(a, b, manifold->getContactPoint(i));
    }
}

void CPhysicsBullet::ToggleCustomCollision(bool on)
{
    if (!m_pDispatcher)
    {
        return;
    }
    // Off puts Bullet's own function back rather than null, since the dispatcher calls it without
    // a check.
    m_pDispatcher->setNearCallback(on ? &ContactNearCallback : &btCollisionDispatcher::defaultNearCallback);
}

// Needs a world and a mass record, which its callers ensure. The record and the motion state
// belong to the body from here on, while the shape may be shared with others.
btRigidBody* CPhysicsBullet::AddBody(CBulletMass* mass, CBulletMotionState* state, btCollisionShape* shape,
                                     const btVector3& inertia)
{
    btRigidBody::btRigidBodyConstructionInfo info(mass->m_fMass, state, shape, inertia);
    btRigidBody* body = new btRigidBody(info);
    body->setUserPointer(mass);
    m_pDynamicsWorld->addRigidBody(body);
    m_vRigidBody.push_back(body);
    return body;
}

btRigidBody* CPhysicsBullet::CreateRigidBody(float mass, const btTransform& t, btCollisionShape* shape)
{
    if (!m_pDynamicsWorld || !shape)
    {
        return nullptr;
    }
    btTransform identity;
    identity.setIdentity();
    CBulletMotionState* state = new CBulletMotionState(t, identity);
    CBulletMass* record = new CBulletMass(mass);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (mass > 0.0f)
    {
        // Inertia grows in proportion to mass, so it is stored for a mass of 1 and scaled.
        // ToggleDynamics can then restore it without asking the shape again.
        shape->calculateLocalInertia(1.0f, record->m_inertiaUnit);
        inertia = record->m_inertiaUnit * mass;
    }
    return AddBody(record, state, shape, inertia);
}

btRigidBody* CPhysicsBullet::CreateRigidBody(const std::vector<float>& masses, const btTransform& t,
                                             btCompoundShape* compound)
{
    if (!m_pDynamicsWorld || !compound || static_cast<int>(masses.size()) != compound->getNumChildShapes())
    {
        return nullptr;
    }
    CBulletMass* record = new CBulletMass();
    record->m_vMassChild = masses;
    float total = 0.0f;
    // No masses counts as static, and so does a mass that is zero, negative or NaN. This also
    // keeps a zero total away from the divisions below.
    bool anyStatic = masses.empty();
    for (float m : masses)
    {
        total += m;
        anyStatic = anyStatic || !(m > 0.0f);
    }
    btTransform identity;
    identity.setIdentity();
    if (anyStatic)
    {
        record->m_fMass = 0.0f;
        return AddBody(record, new CBulletMotionState(t, identity), compound, btVector3(0.0f, 0.0f, 0.0f));
    }
    record->m_fMass = total;
    btTransform principal;
    btVector3 inertia;
    // Gives the frame of the mass centre and principal axes, seen from the compound. Masses 1 and
    // 3 at x = 0 and x = 4 have their centre at x = 3, so with axes already lined up the children
    // move to -3 and 1.
    compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    // The children moved so that the centre of mass is the origin and the principal axes are
    // the axes of the new compound.
    btCompoundShape* centred = new btCompoundShape();
    const btTransform principalInv = principal.inverse();
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
    {
        centred->addChildShape(principalInv * compound->getChildTransform(i), compound->getChildShape(i));
    }
    // The new compound is the world's to delete. It shares its child shapes with the caller's
    // compound, which stays unchanged and is not listed here.
    m_collisionShapes.push_back(centred);
    record->m_inertiaUnit = inertia / total;
    // The body sits at the mass centre, and principalInv leads back from there to t. With t at x =
    // 10 and the centre at x = 3, the body is at 13 and its graphics at 10.
    return AddBody(record, new CBulletMotionState(t * principal, principalInv), centred, inertia);
}

// The copy shares the shape and takes over the mass and the centre of mass offset. Friction,
// velocity and other settings start at Bullet's defaults.
btRigidBody* CPhysicsBullet::DuplicateRigidBody(const btRigidBody& src, const btTransform& t)
{
    if (!m_pDynamicsWorld || !src.getCollisionShape())
    {
        return nullptr;
    }
    const CBulletMass* srcMass = static_cast<const CBulletMass*>(src.getUserPointer());
    CBulletMass* record = nullptr;
    if (srcMass)
    {
        // Each body deletes its own record, so it is copied, not shared. The record keeps its mass
        // while ToggleDynamics holds the source static, so the copy of such a body starts out
        // dynamic.
        record = new CBulletMass(*srcMass);
    }
    else
    {
        // Without a record the mass comes from Bullet's inverse: 0.5 means a mass of 2, and 0
        // means static.
        record = new CBulletMass(src.getInvMass() > 0.0f ? 1.0f / src.getInvMass() : 0.0f);
        if (record->m_fMass > 0.0f)
        {
            src.getCollisionShape()->calculateLocalInertia(1.0f, record->m_inertiaUnit);
        }
    }
    btTransform offset;
    CBulletCommon::GetTransformCenterOfMassOffset(offset, src, true);
    const btVector3 inertia = record->m_inertiaUnit * record->m_fMass;
    return AddBody(record, new CBulletMotionState(t, offset), const_cast<btCollisionShape*>(src.getCollisionShape()),
                   inertia);
}

btRigidBody* CPhysicsBullet::CreateStaticRigidBodyByLine2D(const float* xy, int count, float z, float height)
{
    // A wall needs at least one segment; a mesh tree of no triangles cannot be built.
    if (!m_pDynamicsWorld || !xy || count < 2)
    {
        return nullptr;
    }
    btTriangleMesh* mesh = new btTriangleMesh();
    // Each segment becomes an upright rectangle of two triangles, so 3 points give 2 segments and
    // 4 triangles. The line is left open; repeat the first point at the end to close it.
    for (int i = 0; i + 1 < count; ++i)
    {
        const btVector3 p0(xy[2 * i], xy[2 * i + 1], z);
        const btVector3 p1(xy[2 * i + 2], xy[2 * i + 3], z);
        const btVector3 up(0.0f, 0.0f, height);
        mesh->addTriangle(p0, p1, p1 + up);
        mesh->addTriangle(p0, p1 + up, p0 + up);
    }
    // The shape reads its triangles from this mesh and does not copy them, so the mesh is kept
    // until teardown.
    m_vTriangleMesh.push_back(mesh);
    btBvhTriangleMeshShape* shape = new btBvhTriangleMeshShape(mesh, true);
    m_collisionShapes.push_back(shape);
    btTransform identity;
    identity.setIdentity();
    return CreateRigidBody(0.0f, identity, shape);
}

// Deletes the body with its record, motion state and constraints, and nulls the caller's pointer.
// The shape stays, as other bodies may use it. False can also mean that the body was deleted but
// was not in m_vRigidBody.
bool CPhysicsBullet::DeleteRigidBody(btRigidBody*& body)
{
    if (!body || !m_pDynamicsWorld)
    {
        return false;
    }
    m_pDynamicsWorld->removeRigidBody(body);
    auto it = std::find(m_vRigidBody.begin(), m_vRigidBody.end(), body);
    const bool listed = (it != m_vRigidBody.end());
    if (listed)
    {
        m_vRigidBody.erase(it);
    }
    while (body->getNumConstraintRefs() > 0)
    {
        btTypedConstraint* constraint = body->getConstraintRef(body->getNumConstraintRefs() - 1);
        // Also drops the constraint from both of its bodies.
        m_pDynamicsWorld->removeConstraint(constraint);
        delete constraint;
    }
    // A constraint added without disabling collisions between its bodies is not in the bodies'
    // lists; it would be left pointing at the deleted body.
    for (int i = m_pDynamicsWorld->getNumConstraints(); i > 0; --i)
    {
        btTypedConstraint* constraint = m_pDynamicsWorld->getConstraint(i - 1);
        if (&constraint->getRigidBodyA() == body || &constraint->getRigidBodyB() == body)
        {
            m_pDynamicsWorld->removeConstraint(constraint);
            delete constraint;
        }
    }
    delete static_cast<CBulletMass*>(body->getUserPointer());
    delete body->getMotionState();
    delete body;
    body = nullptr;
    return listed;
}

void CPhysicsBullet::ToggleInPhysics(btRigidBody& body, bool in)
{
    if (!m_pDynamicsWorld)
    {
        return;
    }
    if (in)
    {
        // A body has a broadphase handle only while it is in a world, which prevents adding or
        // removing it twice. A body taken out stays in m_vRigidBody, so RestartPhysics and
        // teardown still reach it.
        if (!body.getBroadphaseHandle())
        {
            m_pDynamicsWorld->addRigidBody(&body);
        }
    }
    else if (body.getBroadphaseHandle())
    {
        m_pDynamicsWorld->removeRigidBody(&body);
    }
}

void CPhysicsBullet::ToggleDynamics(btRigidBody& body, bool dynamic)
{
    // Bullet sorts a body as static or moving when it is added, setting its collision group and
    // gravity then. The body is therefore taken out for the change and added again, but only if it
    // was in.
    const bool wasIn = m_pDynamicsWorld && body.getBroadphaseHandle();
    if (wasIn)
    {
        m_pDynamicsWorld->removeRigidBody(&body);
    }
    const CBulletMass* record = static_cast<const CBulletMass*>(body.getUserPointer());
    if (dynamic)
    {
        // A body without a positive recorded mass gets 1, since a mass of 0 would leave it static.
        const float mass = (record && record->m_fMass > 0.0f) ? record->m_fMass : 1.0f;
        if (record && !record->m_inertiaUnit.isZero())
        {
            body.setMassProps(mass, record->m_inertiaUnit * mass);
            body.updateInertiaTensor();
        }
        else
        {
            CBulletCommon::SetMass(body, mass);
        }
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        // Forced, because a plain setActivationState is ignored while the state is
        // DISABLE_DEACTIVATION, which the static branch sets.
        body.forceActivationState(ACTIVE_TAG);
    }
    else
    {
        // Only the body's mass changes; the record keeps the old one for the way back.
        CBulletCommon::SetMass(body, 0.0f);
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    }
    if (wasIn)
    {
        m_pDynamicsWorld->addRigidBody(&body);
    }
}

void CPhysicsBullet::ToggleSleep(btRigidBody& body, bool sleep)
{
    if (sleep)
    {
        // Has no effect on a body whose state is DISABLE_DEACTIVATION, such as one made static by
        // ToggleDynamics.
        body.setActivationState(ISLAND_SLEEPING);
    }
    else
    {
        body.activate(true);
    }
}

// Applies one of the toggles above, for example &CPhysicsBullet::ToggleSleep, to each body and
// skips null entries. Those toggles leave m_vRigidBody unchanged, so that list may be passed
// itself.
void CPhysicsBullet::ToggleAll(std::vector<btRigidBody*>& bodies, Toggle toggle, bool on)
{
    if (!toggle)
    {
        return;
    }
    for (btRigidBody* body : bodies)
    {
        if (body)
        {
            (this->*toggle)(*body, on);
        }
    }
}

float CPhysicsBullet::CollisionImpact(const btVector3& a, const btVector3& b, const btVector3& n)
{
    // With n of unit length, a at (3, 0, -5), b at rest and n along z give 5: sliding speed does
    // not count, and the sign is lost, so parting bodies look like meeting ones.
    return std::fabs((a - b).dot(n));
}

void CPhysicsBullet::DrawDebugPhysics() const
{
    // The drawer is static and may exist without being attached to this world, so the world's own
    // pointer is checked too.
    if (m_pDynamicsWorld && m_pDebugDraw && m_pDynamicsWorld->getDebugDrawer())
    {
        m_pDynamicsWorld->debugDrawWorld();
    }
}

} // namespace Vantor3D
