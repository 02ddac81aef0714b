/*
 * Builds simple meshes that match physics shapes and wraps them in body models for display.
 * CreateModel passes the body's collision shape to CreateGeom, then sets the new model's matrix
 * from the body once; later movement does not reach it from here. Each call generates fresh
 * geometry: the cache list takes it over but is not searched for a match.
 */
#include "engine/physics/geom_bt.h"

#include <btBulletDynamicsCommon.h>

#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/geom.h"
#include "engine/physics/bullet_common.h"

namespace Vantor3D
{

CGeom* CGeomBT::CreateGeom(const btCollisionShape* shape, int slices, int stacks, bool cache)
{
    if (!shape)
    {
        return nullptr;
    }
    const uint32_t white = 0xFFFFFFFFu;
    CGeom* geom = nullptr;
    switch (shape->getShapeType())
    {
    case BOX_SHAPE_PROXYTYPE:
    {
        // Bullet gives half sizes, here with the collision margin included: half (1, 2, 3) makes a
        // 2 x 4 x 6 box.
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        geom = CGeom::CreateBox(2.0f * half.x(), 2.0f * half.y(), 2.0f * half.z(), white);
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE:
    {
        const float r = static_cast<const btSphereShape*>(shape)->getRadius();
        geom = CGeom::CreateSphere(r, r, slices, stacks, white);
        break;
    }
    case CAPSULE_SHAPE_PROXYTYPE:
    {
        // An ellipsoid with the capsule's extents along its axis (Z for the engine's capsules).
        const btCapsuleShape* capsule = static_cast<const btCapsuleShape*>(shape);
        const float r = capsule->getRadius();
        // getHalfHeight leaves out the round caps, so the radius is added: radius 0.5 and half
        // height 1 reach 1.5 from the centre.
        geom = CGeom::CreateSphere(r, r + capsule->getHalfHeight(), slices, stacks, white);
        break;
    }
    case CYLINDER_SHAPE_PROXYTYPE:
    {
        const btCylinderShape* cylinder = static_cast<const btCylinderShape*>(shape);
        const btVector3 half = cylinder->getHalfExtentsWithMargin();
        const int axis = cylinder->getUpAxis();
        geom = CGeom::CreateCylinder(cylinder->getRadius(), cylinder->getRadius(), 2.0f * half[axis], slices, stacks,
                                     white);
        break;
    }
    default:
        break;
    }
    if (geom && cache)
    {
        CCache::m_vCacheGeom.push_back(geom);
    }
    return geom;
}

CBodyModel* CGeomBT::CreateModel(const btRigidBody* body)
{
    if (!body)
    {
        return nullptr;
    }
    CGeom* geom = CreateGeom(body->getCollisionShape(), 12, 6, true);
    if (!geom)
    {
        return nullptr;
    }
    CBodyModel* model = new CBodyModel(geom);
    CBulletCommon::RefreshGraphicsMatrix(model->m_matrix, *body, false);
    return model;
}

} // namespace Vantor3D
