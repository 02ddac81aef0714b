#include "tools/dicegen/bowl_mesh.h"

#include <algorithm>
#include <cmath>

namespace DiceGen
{

namespace
{

constexpr float kPi = 3.14159265358979f;

void Arc(std::vector<SProfilePoint>& out, float cr, float ch, float radius, float a0, float a1, int steps,
         bool skipFirst)
{
    for (int i = skipFirst ? 1 : 0; i <= steps; ++i)
    {
        const float a = a0 + (a1 - a0) * float(i) / float(steps);
        out.push_back({cr + radius * std::cos(a), ch + radius * std::sin(a)});
    }
}

void Line(std::vector<SProfilePoint>& out, SProfilePoint to, int steps)
{
    const SProfilePoint from = out.back();
    for (int i = 1; i <= steps; ++i)
    {
        const float t = float(i) / float(steps);
        out.push_back({from.r + (to.r - from.r) * t, from.h + (to.h - from.h) * t});
    }
}

void Bezier(std::vector<SProfilePoint>& out, SProfilePoint p1, SProfilePoint p2, SProfilePoint p3, int steps)
{
    const SProfilePoint p0 = out.back();
    for (int i = 1; i <= steps; ++i)
    {
        const float t = float(i) / float(steps);
        const float u = 1.0f - t;
        const float a = u * u * u;
        const float b = 3.0f * u * u * t;
        const float c = 3.0f * u * t * t;
        const float d = t * t * t;
        out.push_back({a * p0.r + b * p1.r + c * p2.r + d * p3.r, a * p0.h + b * p1.h + c * p2.h + d * p3.h});
    }
}

// The inside from the rim's inner edge down to the centre of the floor.
void InnerWall(std::vector<SProfilePoint>& out, const SBowlSize& s, int detail)
{
    Line(out, {s.wallRadius, s.lipStart}, detail);
    const float fillet = s.wallRadius - s.floorRadius;
    Line(out, {s.wallRadius, s.floorHeight + fillet}, 2 * detail);
    Arc(out, s.floorRadius, s.floorHeight + fillet, fillet, 0.0f, -kPi / 2.0f, 3 * detail, true);
    Line(out, {0.0f, s.floorHeight}, 3 * detail);
}

// Section normals: the right-hand perpendicular of the direction of travel, averaged over the
// two segments that meet at a point.
std::vector<SProfilePoint> ProfileNormals(const std::vector<SProfilePoint>& profile)
{
    const int n = int(profile.size());
    std::vector<SProfilePoint> normal(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        float nr = 0.0f;
        float nh = 0.0f;
        for (int k = i - 1; k <= i; ++k)
        {
            if (k < 0 || k + 1 >= n)
            {
                continue;
            }
            float dr = profile[size_t(k + 1)].r - profile[size_t(k)].r;
            float dh = profile[size_t(k + 1)].h - profile[size_t(k)].h;
            const float len = std::sqrt(dr * dr + dh * dh);
            if (len <= 0.0f)
            {
                continue;
            }
            nr += dh / len;
            nh += -dr / len;
        }
        const float len = std::sqrt(nr * nr + nh * nh);
        normal[size_t(i)] = len > 0.0f ? SProfilePoint{nr / len, nh / len} : SProfilePoint{0.0f, 1.0f};
    }
    return normal;
}

} // namespace

std::vector<SProfilePoint> BowlProfile(const SBowlSize& s)
{
    std::vector<SProfilePoint> p;
    const float outerRim = s.lipRadius + 2.0f * s.rimRound;
    const float footRadius = s.floorRadius - 0.9f;
    p.push_back({0.0f, 0.0f});
    Line(p, {footRadius, 0.0f}, 4);
    // A small rounded foot, then the belly swelling out and back in to the rim, everywhere at
    // least 0.6 outside the inner wall and its fillet.
    Arc(p, footRadius, 0.3f, 0.3f, -kPi / 2.0f, 0.0f, 4, true);
    Bezier(p, {footRadius + 2.7f, 0.2f}, {outerRim + 0.85f, 2.6f}, {outerRim, s.rimHeight}, 16);
    Arc(p, s.lipRadius + s.rimRound, s.rimHeight, s.rimRound, 0.0f, kPi, 8, true);
    InnerWall(p, s, 4);
    return p;
}

std::vector<SProfilePoint> BowlInnerProfileLow(const SBowlSize& s)
{
    std::vector<SProfilePoint> p;
    const float outerRim = s.lipRadius + 2.0f * s.rimRound;
    p.push_back({outerRim, s.rimHeight});
    Arc(p, s.lipRadius + s.rimRound, s.rimHeight, s.rimRound, 0.0f, kPi, 2, true);
    InnerWall(p, s, 1);
    // Bullet pads a mesh shape by its collision margin, so the copy lies that much inside the
    // wood and the padded surface is the drawn one.
    const std::vector<SProfilePoint> normal = ProfileNormals(p);
    for (size_t i = 0; i < p.size(); ++i)
    {
        p[i].r = std::max(0.0f, p[i].r - kBowlPhysicsMargin * normal[i].r);
        p[i].h -= kBowlPhysicsMargin * normal[i].h;
    }
    // The world's ground plane is the floor the dice rest on; a mesh floor at the same height
    // gives a resting die two supports that never quite agree and keep it jittering awake, so
    // inside the fillet the copy's floor lies a little lower.
    for (SProfilePoint& q : p)
    {
        if (q.r < s.floorRadius - 0.01f)
        {
            q.h = s.floorHeight - 0.1f;
        }
    }
    return p;
}

float BowlInnerRadiusAt(const SBowlSize& s, float h)
{
    if (h >= s.lipStart)
    {
        const float t = (h - s.lipStart) / (s.rimHeight - s.lipStart);
        return s.wallRadius + (s.lipRadius - s.wallRadius) * t;
    }
    const float fillet = s.wallRadius - s.floorRadius;
    if (h >= s.floorHeight + fillet)
    {
        return s.wallRadius;
    }
    const float dy = s.floorHeight + fillet - h;
    return s.floorRadius + std::sqrt(std::max(0.0f, fillet * fillet - dy * dy));
}

SMeshData LatheMesh(const std::vector<SProfilePoint>& profile, int segments, bool withShading)
{
    SMeshData mesh;
    const int n = int(profile.size());
    // Arc length along the profile, for the texture's v.
    std::vector<float> length(size_t(n), 0.0f);
    for (int i = 1; i < n; ++i)
    {
        const float dr = profile[size_t(i)].r - profile[size_t(i - 1)].r;
        const float dh = profile[size_t(i)].h - profile[size_t(i - 1)].h;
        length[size_t(i)] = length[size_t(i - 1)] + std::sqrt(dr * dr + dh * dh);
    }
    const std::vector<SProfilePoint> normal = ProfileNormals(profile);
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j <= segments; ++j)
        {
            const float a = 2.0f * kPi * float(j % segments) / float(segments);
            const float c = std::cos(a);
            const float s = std::sin(a);
            const SProfilePoint& p = profile[size_t(i)];
            mesh.positions.insert(mesh.positions.end(), {p.r * c, p.h, -p.r * s});
            if (withShading)
            {
                const SProfilePoint& q = normal[size_t(i)];
                mesh.normals.insert(mesh.normals.end(), {q.r * c, q.h, -q.r * s});
                // The wood goes three times round, its grain along the turning.
                mesh.uvs.push_back(3.0f * float(j) / float(segments));
                // v counted back from the profile's end (the middle of the inner floor), so the
                // inside keeps its grain whatever the shape of the outside.
                mesh.uvs.push_back((length[size_t(n - 1)] - length[size_t(i)]) / 9.0f);
            }
        }
    }
    const int ring = segments + 1;
    for (int i = 0; i + 1 < n; ++i)
    {
        for (int j = 0; j < segments; ++j)
        {
            const uint16_t a = uint16_t(i * ring + j);
            const uint16_t b = uint16_t(i * ring + j + 1);
            const uint16_t c = uint16_t((i + 1) * ring + j);
            const uint16_t d = uint16_t((i + 1) * ring + j + 1);
            // At the axis a ring shrinks to a point: one triangle, not a degenerate pair.
            if (profile[size_t(i)].r > 0.0f)
            {
                mesh.indices.insert(mesh.indices.end(), {a, b, c});
            }
            if (profile[size_t(i + 1)].r > 0.0f)
            {
                mesh.indices.insert(mesh.indices.end(), {b, d, c});
            }
        }
    }
    return mesh;
}

} // namespace DiceGen
