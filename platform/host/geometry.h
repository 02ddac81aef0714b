#pragma once
// The small value types the host's scene graph and views pass around.

namespace Host
{

struct Vec2
{
    float x = 0.0f;
    float y = 0.0f;
};

struct Size
{
    float width = 0.0f;
    float height = 0.0f;
};

// A column-major 4x4 transform, identity when made.
struct Mat4
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

} // namespace Host
