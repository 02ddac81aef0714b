#pragma once
// A triangle-list mesh in the arrays the POD writer takes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DiceGen
{

struct SMeshData
{
    // 3 floats a vertex.
    std::vector<float> positions;
    // 3 floats a vertex, or empty.
    std::vector<float> normals;
    // 2 floats a vertex, or empty.
    std::vector<float> uvs;
    // 3 a triangle.
    std::vector<uint16_t> indices;

    size_t VertexCount() const { return positions.size() / 3; }
};

} // namespace DiceGen
