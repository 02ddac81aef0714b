/*
 * Turns POD data into a drawable model: LoadData parses it into m_pod, measures a radius, stores
 * the world matrices of frame 0 and uploads the vertex and index buffers. The later steps read the
 * same m_pod but are separate calls: LoadMaterial builds materials and their textures, and
 * GeneratreTriSurface copies triangle indices into surfaces. Until LoadMaterial has run,
 * GetNodeMaterial answers with the shared default material. The model owns its GL buffers,
 * materials and surfaces and frees them in its destructor, which therefore needs the GL context
 * current.
 */
#include "engine/graphics/model_pod.h"

#include <cmath>
#include <cstring>
#include <sys/stat.h>

#include "engine/graphics/mesh.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/texture.h"
#include "engine/io/stream.h"

namespace Vantor3D
{

CModelPOD::~CModelPOD()
{
    for (GLuint& id : m_pVBO)
    {
        if (id != 0)
        {
            glDeleteBuffers(1, &id);
        }
    }
    for (GLuint& id : m_pIndexVBO)
    {
        if (id != 0)
        {
            glDeleteBuffers(1, &id);
        }
    }
    DestroyMaterials();
    for (CSurface* surface : m_vSurface)
    {
        delete surface;
    }
    m_vSurface.clear();
    m_pod.Destroy();
}

void CModelPOD::DestroyMaterials()
{
    // Each material's destructor detaches its texture from the cache. Zeroing the count makes
    // GetNodeMaterial fall back to the default instead of indexing the freed array.
    delete[] m_pMaterial;
    m_pMaterial = nullptr;
    m_numMaterial = 0;
}

Matrix4 CModelPOD::ToMatrix4(const PVRTMat4& m)
{
    Matrix4 out;
    SetMatrix4(out, m.f);
    return out;
}

CModelPOD* CModelPOD::LoadFile(const char* path)
{
    if (!path)
    {
        return nullptr;
    }
    CIOmemory file;
    if (file.LoadFile(path, CMesh::m_pPackage) == 0)
    {
        return nullptr;
    }
    return LoadData(file.GetData(), size_t(file.GetLength()), path);
}

CModelPOD* CModelPOD::LoadData(const void* bytes, size_t size, const char* name)
{
    CModelPOD* model = new CModelPOD();
    // Data that fails to parse or holds no mesh yields null, and the partly built model is deleted
    // here.
    if (model->m_pod.ReadFromMemory(bytes, size) != PVR_SUCCESS || model->m_pod.nNumMesh == 0)
    {
        delete model;
        return nullptr;
    }
    model->m_fFPS = 30.0f;
    // The radius is the largest distance of a vertex from its mesh's own origin, without node
    // transforms: a vertex at (3, 4, 0) gives 5. The small start value keeps it above zero when no
    // mesh qualifies.
    float radius = 0.001f;
    for (const SPODMesh& mesh : model->m_pod.pMesh)
    {
        // The position must come first in the vertex and be three floats for this to hold;
        // the reader has checked that every vertex lies inside the data.
        if (!mesh.IsInterleaved() || mesh.sVertex.n < 3 || mesh.sVertex.eType != EPODDataFloat)
        {
            continue;
        }
        for (uint32_t v = 0; v < mesh.nNumVertex; ++v)
        {
            float p[3];
            memcpy(p, mesh.pInterleaved.data() + size_t(v) * mesh.sVertex.nStride + mesh.sVertex.nOffset, 12);
            const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (len > radius)
            {
                radius = len;
            }
        }
    }
    model->m_fRadius = radius;
    model->m_strName = name ? name : "";
    model->InitWorldMatrix();
    model->GenerateAllVBO();
    return model;
}

void CModelPOD::InitWorldMatrix()
{
    const uint32_t count = m_pod.nNumNode;
    m_pWorld.assign(count, Matrix4::identity());
    m_pWorldInv.assign(count, Matrix4::identity());
    // The frame is set before the loop so that all stored matrices describe the pose at frame 0.
    m_pod.SetFrame(0.0f);
    for (uint32_t i = 0; i < count; ++i)
    {
        m_pWorld[i] = ToMatrix4(m_pod.GetWorldMatrix(i));
        m_pWorldInv[i] = inverse(m_pWorld[i]);
    }
}

bool CModelPOD::GenerateAllVBO()
{
    // Buffers are made once: a filled m_pVBO turns a second call away, which would otherwise lose
    // the existing buffer ids. Only the first mesh decides whether to go on; a later mesh that is
    // not interleaved keeps id 0.
    if (m_pod.pMesh.empty() || !m_pod.pMesh[0].IsInterleaved() || !m_pVBO.empty())
    {
        return false;
    }
    const size_t count = m_pod.pMesh.size();
    m_pVBO.assign(count, 0);
    m_pIndexVBO.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
    {
        const SPODMesh& mesh = m_pod.pMesh[i];
        if (mesh.IsInterleaved())
        {
            const size_t bytes = size_t(mesh.sVertex.nStride) * mesh.nNumVertex;
            // The upload is capped at the bytes present, as the last vertex may lack its trailing
            // padding. With stride 32 and 10 vertices the product is 320, but data of 316 bytes
            // uploads 316.
            GenerateVBO(m_pVBO[i], mesh.pInterleaved.data(), bytes <= mesh.pInterleaved.size() ? bytes : mesh.pInterleaved.size(),
                        GL_ARRAY_BUFFER);
        }
        // The buffers hold 16-bit indices; files with 32-bit indices are not drawable here.
        if (mesh.nNumFaces > 0 && mesh.sFaces.eType == EPODDataUnsignedShort && !mesh.sFaces.pData.empty())
        {
            GenerateVBO(m_pIndexVBO[i], mesh.sFaces.pData.data(), size_t(PVRTModelPODCountIndices(mesh)) * 2,
                        GL_ELEMENT_ARRAY_BUFFER);
        }
    }
    // While a buffer stays bound, GL reads vertex and index pointers as offsets into it, so both
    // targets are cleared for later code that draws from client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

int CModelPOD::LoadMaterial()
{
    if (m_pod.nNumMaterial == 0)
    {
        return 0;
    }
    // Materials from an earlier call go first, which releases their textures before the array is
    // replaced.
    DestroyMaterials();
    m_numMaterial = int(m_pod.nNumMaterial);
    m_pMaterial = new CMaterial[size_t(m_numMaterial)];

    std::string folder = m_strName;
    // The model name may be a folder or a file. A folder is used whole, while "models/a.pod" is
    // cut to "models", giving "models/texture/".
    if (!S_ISDIR(CIOfile::GetFileStatMode(folder.c_str(), false)))
    {
        const size_t cut = folder.find_last_of("/\\");
        if (cut != std::string::npos)
        {
            folder.erase(cut);
        }
    }
    folder += "/texture/";

    int found = 0;
    for (int i = 0; i < m_numMaterial; ++i)
    {
        const SPODMaterial& pm = m_pod.pMaterial[size_t(i)];
        CMaterial& material = m_pMaterial[i];
        if (pm.nIdxTexDiffuse >= 0 && uint32_t(pm.nIdxTexDiffuse) < m_pod.nNumTexture)
        {
            const std::string& file = m_pod.pTexture[size_t(pm.nIdxTexDiffuse)].pszName;
            const std::string pvr = folder + CIOfile::ReplaceExtension(file.c_str(), ".pvr");
            // The .pvr variant is tried first, and the name stored in the POD only when that load
            // returns null.
            CTexture* texture = CCache::LoadTexture(pvr.c_str(), true, false);
            if (!texture)
            {
                texture = CCache::LoadTexture((folder + file).c_str(), true, false);
            }
            if (texture)
            {
                // The new material holds no texture yet, so the pointer is set directly; the
                // attach pairs with the detach in the material's destructor.
                material.m_pTexture = texture;
                texture->AttachCache();
                ++found;
                // An opacity from 0.98 up to 1 leaves the diffuse alpha at 1 and marks the texture
                // translucent instead. At 0.99 the material still gets RF_BLEND, through the
                // texture; at 0.5 it gets it through its alpha. The mark sits on the texture, so
                // it affects every material holding that texture.
                if (pm.fMatOpacity >= 0.98f && pm.fMatOpacity < 1.0f)
                {
                    texture->m_bTranslucent = true;
                }
            }
        }
        material.m_colorDiffuse = Color4f(pm.pfMatAmbient[0] + pm.pfMatDiffuse[0], pm.pfMatAmbient[1] + pm.pfMatDiffuse[1],
                                          pm.pfMatAmbient[2] + pm.pfMatDiffuse[2],
                                          pm.fMatOpacity < 0.98f ? pm.fMatOpacity : 1.0f);
        // Ambient and diffuse are summed and can pass 1: 0.4 + 0.8 gives 1.2, which is clamped to
        // 1.
        material.m_colorDiffuse.ClampColor(0.0f, 1.0f);
        material.m_colorSpecular = Color4f(pm.pfMatSpecular[0], pm.pfMatSpecular[1], pm.pfMatSpecular[2], 1.0f);
        material.m_fShininess = pm.fMatShininess * 100.0f;
    }
    return found;
}

void CModelPOD::GeneratreTriSurface()
{
    for (const SPODMesh& mesh : m_pod.pMesh)
    {
        // Skipped meshes leave no placeholder, so a surface's position is not its mesh number: if
        // mesh 1 of 3 is skipped, mesh 2 lands one place earlier.
        if (mesh.ePrimitiveType != ePODTriangles || mesh.nNumFaces == 0 || mesh.sFaces.pData.empty())
        {
            continue;
        }
        const int count = int(mesh.nNumFaces * 3);
        CSurface* surface = new CSurface(count, GL_TRIANGLES);
        const bool wide = mesh.sFaces.eType == EPODDataUnsignedInt;
        if (wide)
        {
            // 32-bit indices go straight to the physics copy; the 16-bit list cannot hold them.
            surface->m_pIndex32 = new int32_t[size_t(count)];
            memcpy(surface->m_pIndex32, mesh.sFaces.pData.data(), size_t(count) * 4);
        }
        else
        {
            memcpy(surface->m_pIndex, mesh.sFaces.pData.data(), size_t(count) * 2);
            surface->ConvertTypeToInteger();
        }
        m_vSurface.push_back(surface);
    }
}

const CMaterial& CModelPOD::GetNodeMaterial(uint32_t node) const
{
    if (node < m_pod.pNode.size())
    {
        const int32_t index = m_pod.pNode[node].nIdxMaterial;
        if (index >= 0 && index < m_numMaterial)
        {
            // The reference points into the material array and is valid only until LoadMaterial or
            // DestroyMaterials frees it.
            return m_pMaterial[index];
        }
    }
    return CMaterial::m_mtrDefault;
}

} // namespace Vantor3D
