#pragma once
// A model read from a POD file: the scene data, one material per POD material (with its
// texture from the model's "texture" folder), node world matrices at frame 0, one interleaved
// vertex buffer and one 16-bit index buffer per mesh, triangle lists for physics, and the
// model's animation clips.

#include <GLES2/gl2.h>

#include <vector>

#include "engine/graphics/anim_clip.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/material.h"
#include "engine/math/spatial.h"
#include "platform/powervr/pod_scene.h"

namespace Vantor3D
{

class CSurface;

class CModelPOD : public CCache, public CAnimClipSet
{
public:
    CModelPOD() = default;
    // Buffers deleted, materials destroyed (their textures released), matrices and surfaces
    // freed, the scene destroyed.
    ~CModelPOD() override;

    // Reads the file through CMesh::m_pPackage; null when it cannot be read, the reader
    // refuses it or it has no meshes.
    static CModelPOD* LoadFile(const char* path);
    // From bytes already in memory; name becomes m_strName.
    static CModelPOD* LoadData(const void* bytes, size_t size, const char* name);
    // Textures found.
    int LoadMaterial();
    void InitWorldMatrix();
    bool GenerateAllVBO();
    void GeneratreTriSurface();

    // The material of a node: its POD material, or the default one.
    const CMaterial& GetNodeMaterial(uint32_t node) const;
    int GetNumMaterial() const { return m_numMaterial; }

    static Matrix4 ToMatrix4(const PVRTMat4& m);

    CPVRTModelPOD m_pod;
    float m_fRadius = 0.001f;
    std::vector<GLuint> m_pVBO;
    std::vector<GLuint> m_pIndexVBO;
    // One per POD material (new[]), null when there are none.
    CMaterial* m_pMaterial = nullptr;
    int m_numMaterial = 0;
    std::vector<Matrix4> m_pWorld;
    std::vector<Matrix4> m_pWorldInv;
    std::vector<CSurface*> m_vSurface;

private:
    void DestroyMaterials();
};

} // namespace Vantor3D
