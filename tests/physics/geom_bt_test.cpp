// Drawable stand-ins of physics shapes: sizes match the shapes, unknown kinds give none, and
// the model sits where the body is drawn.

#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/geom.h"
#include "engine/physics/geom_bt.h"
#include "engine/physics/physics_bullet.h"

using namespace Vantor3D;

namespace
{

// The largest |x|, |y| and |z| over the geometry's vertices.
btVector3 Extent(const CGeom& geom)
{
    btVector3 e(0, 0, 0);
    for (int i = 0; i < geom.m_nVert; ++i)
    {
        for (int k = 0; k < 3; ++k)
        {
            // Vertices are packed as three floats each, so coordinate k of vertex i is at 3 * i +
            // k. Taking absolute values makes the zero start a valid lower bound.
            e[k] = std::max(e[k], std::fabs(geom.m_pVert[3 * i + k]));
        }
    }
    return e;
}

} // namespace

TEST(GeomBT, StandInsHaveTheShapesSize)
{
    struct Case
    {
        std::unique_ptr<btCollisionShape> shape;
        btVector3 extent;
    };
    Case cases[4];
    cases[0] = {std::make_unique<btBoxShape>(btVector3(0.5f, 1.0f, 1.5f)), btVector3(0.5f, 1.0f, 1.5f)};
    cases[1] = {std::make_unique<btSphereShape>(0.75f), btVector3(0.75f, 0.75f, 0.75f)};
    // A Bullet capsule's height excludes its round caps, so the reach along Z is 2 / 2 + 0.25 =
    // 1.25.
    cases[2] = {std::make_unique<btCapsuleShapeZ>(0.25f, 2.0f), btVector3(0.25f, 0.25f, 1.25f)};
    // The cylinder takes half extents, unlike the capsule, so its 1.0 is already the reach along
    // Z.
    cases[3] = {std::make_unique<btCylinderShapeZ>(btVector3(0.5f, 0.5f, 1.0f)), btVector3(0.5f, 0.5f, 1.0f)};
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.shape->getName());
        std::unique_ptr<CGeom> geom(CGeomBT::CreateGeom(c.shape.get(), 12, 6, false));
        ASSERT_NE(geom, nullptr);
        ASSERT_NE(geom->m_pVert, nullptr);
        const btVector3 e = Extent(*geom);
        EXPECT_NEAR(e.x(), c.extent.x(), 1e-4f);
        EXPECT_NEAR(e.y(), c.extent.y(), 1e-4f);
        EXPECT_NEAR(e.z(), c.extent.z(), 1e-4f);
    }
    // A plane has no finite size to compare, and it must give null just as a null shape does.
    btStaticPlaneShape plane(btVector3(0, 0, 1), 0);
    EXPECT_EQ(CGeomBT::CreateGeom(&plane, 12, 6, true), nullptr);
    EXPECT_EQ(CGeomBT::CreateGeom(nullptr, 12, 6, true), nullptr);
}

TEST(GeomBT, ModelAtTheBodysGraphicsTransformAndCached)
{
    CPhysicsBullet world;
    world.InitPhysics(false);
    btCollisionShape* box = new btBoxShape(btVector3(1, 1, 1));
    world.m_collisionShapes.push_back(box);
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(3, 4, 5));
    btRigidBody* body = world.CreateRigidBody(1.0f, t, box);
    // The cache is static and may already hold geometry from earlier tests, so only the growth by
    // one is checked.
    const size_t cached = CCache::m_vCacheGeom.size();
    std::unique_ptr<CBodyModel> model(CGeomBT::CreateModel(body));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(CCache::m_vCacheGeom.size(), cached + 1);
    EXPECT_EQ(model->m_matrix.getTranslation().getY(), 4.0f);
    ASSERT_NE(model->m_pGeom, nullptr);
    // The model is destroyed before the cache is emptied, so it cannot outlive geometry that its
    // m_pGeom may still point to.
    model.reset();
    CCache::DeleteAllCache(false);
    EXPECT_EQ(CGeomBT::CreateModel(nullptr), nullptr);
}
