#pragma once
// Fixed GL stencil-state sequences: the planar shadow (mark the flattened casters, darken where
// marked), shadow volumes, and depth splits by stencil value. No instances; each sequence sets
// only the state it lists. The render engine's planar shadow uses the three shadow-plane ones.

namespace Vantor3D
{

class CStencilbuffer
{
public:
    CStencilbuffer() = delete;

    static void PreShadowPlane();
    static void ReadyShadowPlane();
    static void PostShadowPlane();
    static void PreShadowVolume();
    static void PreFrontFace();
    static void PreBackFace();
    static void ReadyShadowVolume();
    static void PostShadowVolume();
    static void PreSplitDepth();
    static void ReadySplitDepth(int index);
    static void PostSplitDepth();

    // Two-sided stencil operations (front and back faces in one pass) are used.
    static bool m_bSupport_2_side;
};

} // namespace Vantor3D
