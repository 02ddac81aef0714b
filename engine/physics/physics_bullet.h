#pragma once
// One Bullet dynamics world. It owns every shape, triangle mesh, rigid body, motion state and
// mass record it creates, steps at a fixed rate, forwards Bullet's tick and contact callbacks
// to virtual hooks, and tears everything down in a fixed order. Game worlds derive from it.
//
// Every collision object in the world is taken to belong to the world at teardown: its user
// pointer must be a CBulletMass or null.

#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftBody.h>

#include "engine/physics/bullet_common.h"
#include "engine/physics/debug_draw.h"

class btGImpactMeshShape;
class btBulletWorldImporter;

namespace Vantor3D
{

class CIObasic;
class CIOmemory;
class CPackFile;

class CPhysicsBullet
{
public:
    using Toggle = void (CPhysicsBullet::*)(btRigidBody& body, bool on);

    CPhysicsBullet();
    CPhysicsBullet(const CPhysicsBullet&) = delete;
    CPhysicsBullet& operator=(const CPhysicsBullet&) = delete;
    virtual ~CPhysicsBullet();

    // Builds the world; softBody picks the soft-rigid world (soft bodies are never made).
    virtual void InitPhysics(bool softBody);
    // Needed before GImpact shapes collide through their own algorithm.
    virtual void RegisterGImpactCollision();
    virtual void DeInitPhysics();
    // Steps at the fixed rate (at most maxSubSteps steps), then refreshes every CBodyBT;
    // the number of steps taken.
    virtual int UpdatePhysics(float dt, int maxSubSteps);
    // Every registered body back at its start transform, at rest.
    virtual void RestartPhysics();
    // Each contact point of a pair, during the step, when the contact callback is on.
    virtual void CollisionContact(btCollisionObject* a, btCollisionObject* b, const btManifoldPoint& point) {}
    virtual void SimulatePreTick(float timeStep) {}
    virtual void SimulateTick(float timeStep) {}

    // Below 60 is raised to 60; also sets Bullet's deactivation time to 60 / steps seconds.
    void SetSimulateStepPerSecond(float steps);
    void SetGravity(const btVector3& g);
    // (gravity / 9.8) x 60 x the step: how much faster than earth at 60 Hz the world runs.
    float GetSimulateStepRatio() const;
    void ToggleSimulateTick(bool preTick, bool on);
    void ToggleCustomCollision(bool on);

    // Null without a world or a shape. The caller appends the shape to m_collisionShapes.
    btRigidBody* CreateRigidBody(float mass, const btTransform& t, btCollisionShape* shape);
    // A compound with one mass per child: static when any mass is 0 or below, else re-centred
    // on its centre of mass and principal axes with the graphics transform kept at t. Null
    // without a world, or when the masses do not match the children.
    btRigidBody* CreateRigidBody(const std::vector<float>& masses, const btTransform& t, btCompoundShape* compound);
    btRigidBody* DuplicateRigidBody(const btRigidBody& src, const btTransform& t);
    // A static wall along a polyline of count (x, y) points from z to z + height.
    btRigidBody* CreateStaticRigidBodyByLine2D(const float* xy, int count, float z, float height);
    bool DeleteRigidBody(btRigidBody*& body);
    void ToggleInPhysics(btRigidBody& body, bool in);
    void ToggleDynamics(btRigidBody& body, bool dynamic);
    void ToggleSleep(btRigidBody& body, bool sleep);
    void ToggleAll(std::vector<btRigidBody*>& bodies, Toggle toggle, bool on);
    // The speed of a relative to b along the contact normal n.
    static float CollisionImpact(const btVector3& a, const btVector3& b, const btVector3& n);
    // Creates the shared drawer once, attaches it and switches the renderer's physics overlay
    // on; mode 0 draws wireframes, contact points and constraints.
    void SetSharedDebugDraw(float lineScale, int mode);
    void DrawDebugPhysics() const;

    // Physics description files (".phy") and Bullet's own serialised worlds (".bullet"), from
    // m_pPackage or the file system; nonzero on success.
    int LoadFile(const char* name);
    int LoadFile_PHY(CIOmemory& data);
    // One shape block (the stream just after "*ODE_GEOM"). mass is written only when the
    // block holds one; local always. Null when the block makes no shape.
    static btCollisionShape* ReadShape_PHY(CIObasic& data, float& mass, btTransform& local);
    int LoadFile_BULLET(CIOmemory& data);
    // A GImpact shape over the caller's arrays (not copied: they must outlive the shape).
    // Null for missing arrays, no triangles or an index outside the vertices.
    btGImpactMeshShape* CreateTriMeshShape(int numTriangles, const int* indices, int numVertices,
                                           const float* vertices, int vertexStride);
    // A Bullet triangle mesh copied from 16-bit indexed triangles; owned by the world.
    btTriangleMesh* CreateTriMesh(int numTriangles, const unsigned short* indices, int numVertices,
                                  const float* vertices, int vertexStride);

    btDefaultCollisionConfiguration* m_pCollisionConfiguration = nullptr;
    btCollisionDispatcher* m_pDispatcher = nullptr;
    btBroadphaseInterface* m_pBroadphase = nullptr;
    btConstraintSolver* m_pSolver = nullptr;
    btDiscreteDynamicsWorld* m_pDynamicsWorld = nullptr;
    btSoftBodyWorldInfo m_softBodyWorldInfo;
    std::vector<btCollisionShape*> m_collisionShapes;
    std::vector<btStridingMeshInterface*> m_vTriangleMesh;
    std::vector<btRigidBody*> m_vRigidBody;
    std::vector<CBodyBT*> m_vBodyBT;
    float m_fGravity = 9.8f;

    static CPhysicsBullet* m_pPhysics;
    static float m_fTimePerStep;
    static CDebugDrawES* m_pDebugDraw;
    static const CPackFile* m_pPackage;

private:
    static void PreTickCallback(btDynamicsWorld* world, btScalar timeStep);
    static void TickCallback(btDynamicsWorld* world, btScalar timeStep);
    static void ContactNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                    const btDispatcherInfo& info);
    btRigidBody* AddBody(CBulletMass* mass, CBulletMotionState* state, btCollisionShape* shape,
                         const btVector3& inertia);

    // Importers of ".bullet" files stay until teardown: the shapes they made point into
    // their mesh data.
    std::vector<btBulletWorldImporter*> m_vImporter;
};

} // namespace Vantor3D
