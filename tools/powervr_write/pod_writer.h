#pragma once
// Writes POD scene files that the engine's reader (platform/powervr/pod_scene.h) and the
// PowerVR tools read: the same block ids, the same layout, the same checks. A scene the
// reader would refuse is refused here, with the reason, and nothing is written.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/powervr/pod_scene.h"

// Which optional blocks a file carries. Older exporters wrote neither the nodes' animation
// flags nor the scene's frame rate; leaving them out makes such files for tests.
struct SPODWriteLayout
{
    bool bAnimFlags = true;
    bool bFrameRate = true;
};

// The whole file into out (replaced). False, with the reason in *error, for a scene that is
// not sound (counts, indices, data sizes, parent loops).
bool PODWriteToMemory(const SPODScene& scene, std::vector<uint8_t>& out, std::string* error = nullptr,
                      const SPODWriteLayout& layout = {});
// Writes whatever it is given, unchecked: for tests and fuzz seeds of files that lie.
void PODWriteToMemoryUnchecked(const SPODScene& scene, std::vector<uint8_t>& out,
                               const SPODWriteLayout& layout = {});
bool PODWriteToFile(const SPODScene& scene, const char* path, std::string* error = nullptr);

// An interleaved, indexed triangle-list mesh, laid out per vertex as: position (3 floats),
// normal (3 floats, when normals is not empty), texture coordinates (2 floats, when uvs is not
// empty), bone indices (bonesPerVertex unsigned bytes) and bone weights (bonesPerVertex floats)
// when bonesPerVertex is above 0. positions holds 3 floats a vertex; the other arrays match it.
// indices: 3 per triangle. Bone batches are left empty: fill sBoneBatches for skinned meshes.
SPODMesh PODBuildMesh(const std::vector<float>& positions, const std::vector<float>& normals,
                      const std::vector<float>& uvs, const std::vector<uint16_t>& indices,
                      uint32_t bonesPerVertex = 0, const std::vector<uint8_t>& boneIndices = {},
                      const std::vector<float>& boneWeights = {});

// A node with a static position, rotation and scale. index: its mesh for mesh nodes, -1
// otherwise; material and parent -1 for none. The rotation is a quaternion (x, y, z, w) in the
// exporters' convention: the node turns by the conjugate of the usual reading, so a turn by
// angle t about unit axis a is stored as (-a * sin(t / 2), cos(t / 2)).
SPODNode PODBuildNode(const std::string& name, int32_t index, int32_t material, int32_t parent,
                      const float position[3], const float rotation[4], const float scale[3]);
