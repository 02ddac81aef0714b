#pragma once
// Every binary file the game ships, by its path under the resource root, and how it is made.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/powervr/pod_scene.h"
#include "tools/dicegen/bowl_mesh.h"
#include "tools/dicegen/mesh_data.h"

namespace DiceGen
{

struct SAsset
{
    // Path under the resource root, e.g. "data_dice/model/dice.POD".
    std::string path;
    // Makes the file's bytes; false (with the reason) when the file cannot be made.
    std::function<bool(std::vector<uint8_t>&, std::string&)> make;
};

std::vector<SAsset> AllAssets();

// The scenes behind the three models: one node, one mesh and one material each (the physics
// copy has no material).
SPODScene MakeDieScene();
SPODScene MakeBowlScene();
SPODScene MakeBowlPhysicsScene();

// The bowl as built into the game.
SBowlSize GameBowlSize();

} // namespace DiceGen
