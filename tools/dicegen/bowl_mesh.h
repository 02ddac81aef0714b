#pragma once
// The turned wooden bowl, Y-up (y is height above the table), as a lathe of a profile.
//
// Sizes in table units. The inner floor lies at the height of the dice world's ground plane,
// wide enough for four dice held up to 3.5 units from the centre to fall in from height 6; the
// inner wall stands upright and its lip leans inwards, so a die that runs up the wall is turned
// back down instead of over the rim.

#include <vector>

#include "tools/dicegen/mesh_data.h"

namespace DiceGen
{

// The collision margin Bullet gives the bowl's mesh shape.
constexpr float kBowlPhysicsMargin = 0.05f;

struct SBowlSize
{
    // Height of the inner floor; the dice world's ground plane is z = 1.1.
    float floorHeight = 1.1f;
    // Radius of the flat floor, where the fillet into the wall starts.
    float floorRadius = 6.5f;
    // Radius of the upright part of the inner wall.
    float wallRadius = 7.7f;
    // Height where the wall starts to lean in.
    float lipStart = 5.8f;
    // Radius and height of the inner edge of the rim.
    float lipRadius = 7.45f;
    float rimHeight = 6.8f;
    // Half the rim's thickness: the rounded rim's radius.
    float rimRound = 0.4f;
};

// One point of the profile: radius and height.
struct SProfilePoint
{
    float r;
    float h;
};

// The whole section from the centre of the outside bottom, out and up the outside, over the rim,
// down the inside to the centre of the inner floor.
std::vector<SProfilePoint> BowlProfile(const SBowlSize& size);
// Only the inside, with fewer points: from the outer edge of the rim over the rim and down the
// inside to the centre of the floor.
std::vector<SProfilePoint> BowlInnerProfileLow(const SBowlSize& size);

// The profile turned about the y axis in segments, with normals and texture coordinates when
// withShading. Seen with r to the right and y up, the triangles face to the right of the
// profile's direction: out of the wood for both profiles above.
SMeshData LatheMesh(const std::vector<SProfilePoint>& profile, int segments, bool withShading);

// Inner wall radius at a height (the largest radius the inside reaches there), for tests.
float BowlInnerRadiusAt(const SBowlSize& size, float h);

} // namespace DiceGen
