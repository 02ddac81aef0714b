#pragma once
// Small scenes for the render tests, made in code: textures from pixel patterns, a cube-map
// sky box with a colour per face, bodies of generated geometry and POD models written by our
// writer.

#include <string>

#include "engine/graphics/body.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/texture.h"

namespace RenderScenes
{

// A size x size RGBA checker of cells pixels, colours a and b (packed, red lowest).
Vantor3D::CTexture* MakeChecker(int size, int cells, uint32_t a, uint32_t b);
// A cube map whose faces are vertical gradients of six distinct colours.
Vantor3D::CTexture* MakeSkyCube(int size);
// A 2D texture of one colour (not a cube map).
Vantor3D::CTexture* MakeFlat(int size, uint32_t color);

// The scene's camera looks from eye at target, 45 degrees, viewport width x height.
void PlaceCamera(Vantor3D::CScene& scene, const Vantor3D::Point3& eye, const Vantor3D::Point3& target, int width,
                 int height);
// A geometry body at pos; the geometry's buffers are generated and the body owns a reference.
Vantor3D::CBodyModel* AddGeomBody(Vantor3D::CScene& scene, Vantor3D::CGeom* geom, const Vantor3D::Vector3& pos);

// The effects tests' stage, in a scene it initialises: a light grey 12 x 12 floor at the origin
// and a blue 2-unit box 2.5 above it, under a parallel light with the shadow off, seen from
// (0, -9, 7).
struct SFloorAndBox
{
    Vantor3D::CBodyModel* floor = nullptr;
    Vantor3D::CBodyModel* box = nullptr;
};
SFloorAndBox BuildFloorAndBox(Vantor3D::CScene& scene, int width, int height);

// The game's table as the dice world shows it, from the generated data in the resource root:
// the sky box, the wood plane and the reflective bowl under the game's camera and light, with
// no dice. False, with why, when a piece does not load.
bool BuildDiceTable(Vantor3D::CScene& scene, int width, int height, std::string& error);

// A skinned tube along +Y from 0 to 4 (rings of 8 vertices), the lower half on bone node 1,
// the upper half on bone node 2 and the middle ring shared; one bone batch. Written to path.
bool WriteSkinnedTube(const std::string& path);

} // namespace RenderScenes
