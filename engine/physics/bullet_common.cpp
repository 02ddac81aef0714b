/*
 * Moves poses and velocities between Bullet bodies and the engine's matrices. A pose leaves
 * physics through the motion state, which turns the centre of mass into the model transform, then
 * becomes a matrix with an optional quarter turn about X; the way back undoes these steps in
 * reverse. CBodyBT ties one body to one matrix and runs either direction on request, holding plain
 * pointers that it does not delete.
 */
#include "engine/physics/bullet_common.h"

#include <cmath>
#include <cstdio>

#include <BulletSoftBody/btSoftBody.h>

#include "engine/physics/physics_bullet.h"

namespace Vantor3D
{

CBulletMotionState::CBulletMotionState(const btTransform& start, const btTransform& centerOfMassOffset)
    : m_graphicsWorldTrans(start * centerOfMassOffset),
      m_startWorldTrans(start),
      m_centerOfMassOffset(centerOfMassOffset),
      m_centerOfMassOffsetInv(centerOfMassOffset.inverse())
{
}

// The inverse of setWorldTransform. With an unrotated body and an offset of (0, -1, 0), a centre
// of mass at height 5 is stored as graphics height 4, and this gives 5 again.
void CBulletMotionState::getWorldTransform(btTransform& centerOfMassWorldTrans) const
{
    centerOfMassWorldTrans = m_graphicsWorldTrans * m_centerOfMassOffsetInv;
}

void CBulletMotionState::setWorldTransform(const btTransform& centerOfMassWorldTrans)
{
    m_graphicsWorldTrans = centerOfMassWorldTrans * m_centerOfMassOffset;
}

void CBulletCommon::ClearRigidBodyMotion(btRigidBody& body)
{
    const btVector3 zero(0.0f, 0.0f, 0.0f);
    body.setLinearVelocity(zero);
    body.setAngularVelocity(zero);
    // Bullet extrapolates poses between fixed steps with the interpolation velocities, so leaving
    // them set would let a stopped body still appear to drift.
    body.setInterpolationLinearVelocity(zero);
    body.setInterpolationAngularVelocity(zero);
    body.clearForces();
}

// Updates the motion state and the body together; if only the body moved, GetTransform would go on
// returning the old pose from the motion state.
void CBulletCommon::SetTransform(btRigidBody& body, const btTransform& t, bool graphics)
{
    btTransform centerOfMass = t;
    if (CBulletMotionState* ms = dynamic_cast<CBulletMotionState*>(body.getMotionState()))
    {
        if (graphics)
        {
            ms->m_graphicsWorldTrans = t;
            // The model transform is stored first, because this call derives the centre of mass
            // from it.
            ms->getWorldTransform(centerOfMass);
        }
        else
        {
            ms->setWorldTransform(t);
        }
    }
    else if (btMotionState* other = body.getMotionState())
    {
        // Other motion states have no known offset, so t is taken as the centre of mass whatever
        // graphics says.
        other->setWorldTransform(t);
    }
    body.setCenterOfMassTransform(centerOfMass);
    // A sleeping body would otherwise stay out of the simulation at its new place.
    body.activate();
}

// Prefers the motion state, whose pose Bullet may have interpolated between steps, over the body's
// own transform, which serves only as the fallback.
void CBulletCommon::GetTransform(btTransform& out, const btRigidBody& body, bool graphics)
{
    if (const CBulletMotionState* ms = dynamic_cast<const CBulletMotionState*>(body.getMotionState()))
    {
        if (graphics)
        {
            out = ms->m_graphicsWorldTrans;
        }
        else
        {
            ms->getWorldTransform(out);
        }
        return;
    }
    out = body.getWorldTransform();
}

void CBulletCommon::GetTransformCenterOfMassOffset(btTransform& out, const btRigidBody& body, bool offset)
{
    if (const CBulletMotionState* ms = dynamic_cast<const CBulletMotionState*>(body.getMotionState()))
    {
        out = offset ? ms->m_centerOfMassOffset : ms->m_centerOfMassOffsetInv;
        return;
    }
    out.setIdentity();
}

void CBulletCommon::ToMatrix4(Matrix4& out, const btTransform& t)
{
    const btMatrix3x3& basis = t.getBasis();
    for (int col = 0; col < 3; ++col)
    {
        const btVector3 c = basis.getColumn(col);
        out.setCol(col, Vector4(c.x(), c.y(), c.z(), 0.0f));
    }
    const btVector3& o = t.getOrigin();
    out.setCol3(Vector4(o.x(), o.y(), o.z(), 1.0f));
}

void CBulletCommon::ToTransform(btTransform& out, const Matrix4& m)
{
    const Vector4 c0 = m.getCol0();
    const Vector4 c1 = m.getCol1();
    const Vector4 c2 = m.getCol2();
    const Vector4 c3 = m.getCol3();
    // The btMatrix3x3 constructor takes rows while the engine matrix hands out columns, so the x
    // parts of all three columns come first. The bottom row of m is ignored.
    out.setBasis(btMatrix3x3(c0.getX(), c1.getX(), c2.getX(), c0.getY(), c1.getY(), c2.getY(), c0.getZ(),
                             c1.getZ(), c2.getZ()));
    out.setOrigin(btVector3(c3.getX(), c3.getY(), c3.getZ()));
}

void CBulletCommon::RefreshGraphicsMatrix(Matrix4& m, const btRigidBody& body, bool rotateX90)
{
    btTransform t;
    GetTransform(t, body, true);
    ToMatrix4(m, t);
    if (rotateX90)
    {
        RotMatrix_X_90deg(m, true);
    }
}

void CBulletCommon::RefreshPhysicsTransform(btRigidBody& body, const Matrix4& m, bool rotateX90)
{
    // The turn is undone on a copy, so the caller's matrix keeps its drawing orientation. This -90
    // degrees cancels the +90 of RefreshGraphicsMatrix.
    Matrix4 copy = m;
    if (rotateX90)
    {
        RotMatrix_X_90deg(copy, false);
    }
    btTransform t;
    ToTransform(t, copy);
    SetTransform(body, t, true);
}

void CBulletCommon::RefreshGraphicsSoftBody(Vert3* positions, Vert3* normals, const btSoftBody& body,
                                            float normalScale)
{
    // Either array may be null and is then skipped; entries follow the order of the body's nodes.
    for (int i = 0; i < body.m_nodes.size(); ++i)
    {
        const btSoftBody::Node& node = body.m_nodes[i];
        if (positions)
        {
            positions[i].x = node.m_x.x();
            positions[i].y = node.m_x.y();
            positions[i].z = node.m_x.z();
        }
        if (normals)
        {
            normals[i].x = node.m_n.x() * normalScale;
            normals[i].y = node.m_n.y() * normalScale;
            normals[i].z = node.m_n.z() * normalScale;
        }
    }
}

void CBulletCommon::SetVelocity(btRigidBody& body, const btVector3& linear, const btVector3& angular)
{
    body.setLinearVelocity(linear);
    body.setAngularVelocity(angular);
    body.activate(true);
}

void CBulletCommon::SetFrictionRestitution(btRigidBody& body, float friction, float hitFraction, float restitution)
{
    body.setFriction(friction);
    body.setHitFraction(hitFraction);
    body.setRestitution(restitution);
}

// A mass of zero or less becomes 0 with zero inertia, which Bullet treats as a static body.
void CBulletCommon::SetMass(btRigidBody& body, float mass)
{
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (mass > 0.0f && body.getCollisionShape())
    {
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    body.setMassProps(mass > 0.0f ? mass : 0.0f, inertia);
    // The world-space inertia is cached in the body and has to be rebuilt from the new local
    // values.
    body.updateInertiaTensor();
}

// X is applied first, then Y, then Z, about fixed axes. Degrees (0, 0, 90) give the rows (0, -1,
// 0), (1, 0, 0), (0, 0, 1), which turn X into Y.
void CBulletCommon::SetEulerDegree(btMatrix3x3& m, const btVector3& degrees)
{
    const float k = 0.017453292f;
    const float x = degrees.x() * k;
    const float y = degrees.y() * k;
    const float z = degrees.z() * k;
    const float cx = std::cos(x);
    const float sx = std::sin(x);
    const float cy = std::cos(y);
    const float sy = std::sin(y);
    const float cz = std::cos(z);
    const float sz = std::sin(z);
    // Rows of Rz * Ry * Rx.
    m.setValue(cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx,
               sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx,
               -sy, cy * sx, cy * cx);
}

CBodyBT::CBodyBT(Matrix4* matrix, btRigidBody* body, bool rotateX90)
    : m_pBody(body), m_pMatrix(matrix), m_bRotateX90(rotateX90)
{
    if (m_pBody)
    {
        // Bullet lets a body doze off when its speeds fall below these thresholds; no speed is
        // below zero, so even a resting body stays awake.
        m_pBody->setSleepingThresholds(0.0f, 0.0f);
    }
}

void CBodyBT::UpdateGraphicsFromPhysics()
{
    if (m_pBody && m_pMatrix)
    {
        CBulletCommon::RefreshGraphicsMatrix(*m_pMatrix, *m_pBody, m_bRotateX90);
    }
}

void CBodyBT::UpdatePhysicsFromGraphics()
{
    if (m_pBody && m_pMatrix)
    {
        // Cleared before the move so that the body starts from rest at the new pose instead of
        // carrying its old speed along.
        CBulletCommon::ClearRigidBodyMotion(*m_pBody);
        CBulletCommon::RefreshPhysicsTransform(*m_pBody, *m_pMatrix, m_bRotateX90);
    }
}

void CBodyBT::SetPos(float x, float y, float z)
{
    if (!m_pBody)
    {
        return;
    }
    // The current rotation is kept and only the origin replaced. The position is that of the
    // centre of mass, which differs from the model's origin when the motion state has an offset.
    btTransform t = m_pBody->getCenterOfMassTransform();
    t.setOrigin(btVector3(x, y, z));
    CBulletCommon::SetTransform(*m_pBody, t, false);
}

void CBodyBT::SetVel(float x, float y, float z)
{
    if (!m_pBody)
    {
        return;
    }
    std::printf("vel(%5.1f):(%5.1f, %5.1f, %5.1f)\n", std::sqrt(x * x + y * y + z * z), x, y, z);
    if (CPhysicsBullet::m_pPhysics)
    {
        CPhysicsBullet::m_pPhysics->ToggleInPhysics(*m_pBody, true);
    }
    // Replaces the linear velocity only; this method sets no spin.
    m_pBody->setLinearVelocity(btVector3(x, y, z));
}

} // namespace Vantor3D
