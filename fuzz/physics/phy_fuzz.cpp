// The ".phy" reader on arbitrary bytes: every body it makes must be finite, stepping the world
// must not fault, and deleting the bodies must leave the world empty.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/io/stream.h"
#include "engine/physics/physics_bullet.h"

namespace
{

// Building a world costs far more than reading a file: one world serves every input and is
// emptied after each.
Vantor3D::CPhysicsBullet& World()
{
    static Vantor3D::CPhysicsBullet* world = []() {
        Vantor3D::CPhysicsBullet* w = new Vantor3D::CPhysicsBullet();
        w->InitPhysics(false);
        w->SetSimulateStepPerSecond(90.0f);
        w->SetGravity(btVector3(0.0f, 0.0f, -49.0f));
        return w;
    }();
    return *world;
}

void Empty(Vantor3D::CPhysicsBullet& world)
{
    while (!world.m_vRigidBody.empty())
    {
        btRigidBody* body = world.m_vRigidBody.back();
        if (!world.DeleteRigidBody(body))
        {
            std::abort();
        }
    }
    for (btCollisionShape* shape : world.m_collisionShapes)
    {
        delete shape;
    }
    world.m_collisionShapes.clear();
    if (world.m_pDynamicsWorld->getNumCollisionObjects() != 0)
    {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vantor3D::CPhysicsBullet& world = World();
    Vantor3D::CIOmemory stream;
    stream.LoadData(data, static_cast<unsigned>(size));
    world.LoadFile_PHY(stream);
    for (btRigidBody* body : world.m_vRigidBody)
    {
        const btVector3 p = body->getCenterOfMassPosition();
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()) ||
            !std::isfinite(body->getInvMass()))
        {
            std::abort();
        }
    }
    // A few bodies stepped: enough to reach the broadphase and the solver.
    if (world.m_vRigidBody.size() <= 16)
    {
        world.UpdatePhysics(2.0f / 90.0f, 2);
    }
    Empty(world);
    return 0;
}
