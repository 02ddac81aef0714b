#pragma once
// Shared pieces of the physics tests: a world that records its callbacks, and a hand-made
// bowl of triangles (a half sphere closed at the bottom with a straight wall above it).

#include <cmath>
#include <vector>

#include "engine/physics/physics_bullet.h"

namespace phytest
{

class CRecordingWorld : public Vantor3D::CPhysicsBullet
{
public:
    void CollisionContact(btCollisionObject* a, btCollisionObject* b, const btManifoldPoint& point) override
    {
        ++m_numContacts;
        m_fMaxImpulse = std::fmax(m_fMaxImpulse, point.getAppliedImpulse());
        m_vPairs.emplace_back(a, b);
    }
    void SimulatePreTick(float timeStep) override { ++m_numPreTicks; }
    void SimulateTick(float timeStep) override
    {
        ++m_numTicks;
        m_fLastStep = timeStep;
    }

    int m_numContacts = 0;
    int m_numTicks = 0;
    int m_numPreTicks = 0;
    float m_fLastStep = 0.0f;
    float m_fMaxImpulse = 0.0f;
    std::vector<std::pair<btCollisionObject*, btCollisionObject*>> m_vPairs;
};

// Vertices (x, y, z, u) with a stride of 16 bytes, so the position-first stride is exercised;
// triangles face inwards.
struct SBowlMesh
{
    std::vector<float> m_vertices;
    std::vector<int> m_indices;
    float m_fRadius = 0.0f;
    float m_fCentreZ = 0.0f;
    float m_fRimZ = 0.0f;

    int NumVertices() const { return static_cast<int>(m_vertices.size() / 4); }
    int NumTriangles() const { return static_cast<int>(m_indices.size() / 3); }
};

// A half sphere of the radius whose lowest point is z = 0, rings from the pole to the equator,
// then a straight wall up to rimZ.
inline SBowlMesh MakeBowl(float radius, float rimZ, int segments, int rings)
{
    SBowlMesh bowl;
    bowl.m_fRadius = radius;
    bowl.m_fCentreZ = radius;
    bowl.m_fRimZ = rimZ;
    const float pi = 3.14159265f;
    auto add = [&bowl](float x, float y, float z) {
        bowl.m_vertices.insert(bowl.m_vertices.end(), {x, y, z, 0.0f});
    };
    add(0.0f, 0.0f, 0.0f);  // the pole
    // ring r = 1 .. rings: the half sphere; ring rings + 1: the rim.
    for (int r = 1; r <= rings + 1; ++r)
    {
        const float polar = (r <= rings) ? (pi / 2.0f) * r / rings : pi / 2.0f;
        const float ringRadius = radius * std::sin(polar);
        const float z = (r <= rings) ? radius - radius * std::cos(polar) : rimZ;
        for (int s = 0; s < segments; ++s)
        {
            const float a = 2.0f * pi * s / segments;
            add(ringRadius * std::cos(a), ringRadius * std::sin(a), z);
        }
    }
    auto ringIndex = [segments](int r, int s) { return 1 + (r - 1) * segments + (s % segments); };
    for (int s = 0; s < segments; ++s)
    {
        bowl.m_indices.insert(bowl.m_indices.end(), {0, ringIndex(1, s + 1), ringIndex(1, s)});
    }
    for (int r = 1; r <= rings; ++r)
    {
        for (int s = 0; s < segments; ++s)
        {
            const int a = ringIndex(r, s);
            const int b = ringIndex(r, s + 1);
            const int c = ringIndex(r + 1, s);
            const int d = ringIndex(r + 1, s + 1);
            bowl.m_indices.insert(bowl.m_indices.end(), {a, b, d, a, d, c});
        }
    }
    return bowl;
}

} // namespace phytest
