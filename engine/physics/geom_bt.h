#pragma once
// Drawable stand-ins for physics shapes, for looking at a world while debugging: a generated
// geometry of the same size as a box, sphere, capsule or cylinder, and a body model of it
// placed where the rigid body is drawn.

class btCollisionShape;
class btRigidBody;

namespace Vantor3D
{

class CBodyModel;
class CGeom;

class CGeomBT
{
public:
    // Null for other kinds of shape. With cache the geometry goes into CCache::m_vCacheGeom,
    // which then owns it; otherwise the caller does.
    static CGeom* CreateGeom(const btCollisionShape* shape, int slices, int stacks, bool cache);
    // A body model of the body's shape (12 slices, 6 stacks, cached) at its graphics transform;
    // null when the shape has no stand-in. The caller owns the model.
    static CBodyModel* CreateModel(const btRigidBody* body);
};

} // namespace Vantor3D
