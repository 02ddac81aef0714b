// The camera's culling of scene bodies by their bounding spheres.

#include <gtest/gtest.h>

#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/geom.h"

using namespace Vantor3D;

TEST(CameraVolume, BodiesInsideTheViewInOrder)
{
    CCamera cam;
    cam.m_posEye = Point3(0, 0, 0);
    cam.m_posTarget = Point3(10, 0, 0);
    cam.SetNearFar(1.0f, 100.0f);
    cam.SetModelviewByLookat();
    auto place = [](CBodyModel* body, float x, float y, float z) { body->m_matrix.setTranslation(Vector3(x, y, z)); };
    // The geometry cache owns the geometry; the bodies only hold references.
    auto cached = [](CGeom* geom) {
        CCache::m_vCacheGeom.push_back(geom);
        return geom;
    };
    {
        CBodyModel ahead(cached(CGeom::CreateBox(1, 1, 1, 0xFFFFFFFF)));
        CBodyModel behind(cached(CGeom::CreateBox(1, 1, 1, 0xFFFFFFFF)));
        CBodyModel edge(cached(CGeom::CreateSphere(3.0f, 3.0f, 8, 4, 0xFFFFFFFF)));
        CBodyModel point(static_cast<CGeom*>(nullptr));
        CBodyModel pointOut(static_cast<CGeom*>(nullptr));
        place(&ahead, 20, 0, 0);
        place(&behind, -20, 0, 0);
        // Just outside the left edge of the view, but its radius reaches in.
        place(&edge, 20, 20 * 0.4142f * 800.0f / 600.0f + 2.0f, 0);
        place(&point, 50, 1, 1);
        place(&pointOut, 50, 0, 300);
        std::vector<CBodyModel*> in = {&behind, &ahead, nullptr, &edge, &point, &pointOut};
        std::vector<CBodyModel*> out = {&behind};
        cam.InsideVolume(in, out);
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(out[0], &ahead);
        EXPECT_EQ(out[1], &edge);
        EXPECT_EQ(out[2], &point);
    }
    CCache::DeleteAllCache(false);
}
