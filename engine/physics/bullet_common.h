#pragma once
// The small pieces every physics body is made of: the mass record hung on each rigid body, the
// motion state that keeps the model's transform apart from the centre-of-mass transform, the
// static helpers that move bodies and copy transforms between Bullet and the engine's matrices,
// and the tie between one body and one engine matrix.

#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/math/spatial.h"

class btSoftBody;

namespace Vantor3D
{

// The user pointer of every rigid body the physics world creates.
class CBulletMass
{
public:
    CBulletMass() = default;
    explicit CBulletMass(float mass) : m_fMass(mass) {}
    virtual ~CBulletMass() = default;

    // 0 for a static body.
    float m_fMass = 0.0f;
    // The shape's local inertia at mass 1 (zero for a static body).
    btVector3 m_inertiaUnit{0.0f, 0.0f, 0.0f};
    // The masses of a compound body's children, in order; empty otherwise.
    std::vector<float> m_vMassChild;
};

// Bullet moves the centre of mass; the model is drawn at the graphics transform
// (centre of mass x offset).
class CBulletMotionState : public btMotionState
{
public:
    CBulletMotionState(const btTransform& start, const btTransform& centerOfMassOffset);

    void getWorldTransform(btTransform& centerOfMassWorldTrans) const override;
    void setWorldTransform(const btTransform& centerOfMassWorldTrans) override;

    btTransform m_graphicsWorldTrans;
    btTransform m_startWorldTrans;
    btTransform m_centerOfMassOffset;
    btTransform m_centerOfMassOffsetInv;
};

class CBulletCommon
{
public:
    static void ClearRigidBodyMotion(btRigidBody& body);
    // graphics: t is the model transform; otherwise t is the centre-of-mass transform.
    static void SetTransform(btRigidBody& body, const btTransform& t, bool graphics);
    static void GetTransform(btTransform& out, const btRigidBody& body, bool graphics);
    // The motion state's offset (offset true) or its inverse; identity without motion state.
    static void GetTransformCenterOfMassOffset(btTransform& out, const btRigidBody& body, bool offset);
    // The graphics transform as an engine matrix; rotateX90 adds a quarter turn about local X
    // for models authored Y-up.
    static void RefreshGraphicsMatrix(Matrix4& m, const btRigidBody& body, bool rotateX90);
    static void RefreshPhysicsTransform(btRigidBody& body, const Matrix4& m, bool rotateX90);
    // Node positions and normals (times normalScale) of a soft body, into caller arrays of
    // at least the node count.
    static void RefreshGraphicsSoftBody(Vert3* positions, Vert3* normals, const btSoftBody& body, float normalScale);
    static void SetVelocity(btRigidBody& body, const btVector3& linear, const btVector3& angular);
    static void SetFrictionRestitution(btRigidBody& body, float friction, float hitFraction, float restitution);
    static void SetMass(btRigidBody& body, float mass);
    // m = Rz(z) * Ry(y) * Rx(x), angles in degrees.
    static void SetEulerDegree(btMatrix3x3& m, const btVector3& degrees);

    // Conversions between Bullet transforms and engine matrices (rigid part only).
    static void ToMatrix4(Matrix4& out, const btTransform& t);
    static void ToTransform(btTransform& out, const Matrix4& m);
};

// One body driving one engine matrix. The body never falls asleep.
class CBodyBT
{
public:
    CBodyBT(Matrix4* matrix, btRigidBody* body, bool rotateX90);

    void UpdateGraphicsFromPhysics();
    void UpdatePhysicsFromGraphics();
    void SetPos(float x, float y, float z);
    void SetVel(float x, float y, float z);

    btRigidBody* m_pBody = nullptr;
    Matrix4* m_pMatrix = nullptr;
    bool m_bRotateX90 = false;
};

} // namespace Vantor3D
