#pragma once
// A POD scene read into memory: nodes, meshes with their vertex data, textures, materials and
// node animation, with world matrices at any frame. Everything the file says is checked
// against what the file holds before it is kept: counts, lengths, offsets, indices and the
// parent chain. A file that lies loads nothing (ReadFromMemory fails and says why).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/powervr/pod_format.h"

enum EPVRTError
{
    PVR_SUCCESS = 0,
    PVR_FAIL = 1,
    PVR_OVERFLOW = 2,
};

// A 4x4 matrix, column-major (f[0..3] the first column), column vectors.
struct PVRTMat4
{
    float f[16];

    static PVRTMat4 Identity();
    // a * b: b applied first.
    static PVRTMat4 Multiply(const PVRTMat4& a, const PVRTMat4& b);
};

// One vertex attribute: element type, components per vertex, stride, and either an offset into
// the mesh's interleaved data (nOffset) or its own tightly packed bytes (pData).
struct CPODData
{
    EPVRTDataType eType = EPODDataNone;
    uint32_t n = 0;
    uint32_t nStride = 0;
    uint32_t nOffset = 0;
    std::vector<uint8_t> pData;
};

struct CPVRTBoneBatches
{
    // nBatchBoneMax node indices per batch (unused slots 0).
    std::vector<int32_t> pnBatches;
    // Bones used by each batch.
    std::vector<int32_t> pnBatchBoneCnt;
    // First face of each batch.
    std::vector<int32_t> pnBatchOffset;
    int32_t nBatchBoneMax = 0;
    int32_t nBatchCnt = 0;
};

struct SPODMesh
{
    uint32_t nNumVertex = 0;
    uint32_t nNumFaces = 0;
    uint32_t nNumUVW = 0;
    CPODData sFaces;
    std::vector<uint32_t> pnStripLength;
    uint32_t nNumStrips = 0;
    CPODData sVertex;
    CPODData sNormals;
    CPODData sTangents;
    CPODData sBinormals;
    std::vector<CPODData> psUVW;
    CPODData sVtxColours;
    CPODData sBoneIdx;
    CPODData sBoneWeight;
    std::vector<uint8_t> pInterleaved;
    CPVRTBoneBatches sBoneBatches;
    EPODPrimitiveType ePrimitiveType = ePODTriangles;

    bool IsInterleaved() const { return !pInterleaved.empty(); }
};

struct SPODNode
{
    int32_t nIdx = -1;
    std::string pszName;
    int32_t nIdxMaterial = -1;
    int32_t nIdxParent = -1;
    uint32_t nAnimFlags = 0;
    // Per frame when the matching flag is set, else one value: position xyz, rotation
    // quaternion xyzw, scale (xyz and four stretch values the exporters add), matrix 16 floats.
    // The node matrix is T * R * S, R the transpose of the quaternion's usual column-vector
    // rotation (the exporters' convention: a turn by t about a is stored as (-a sin t/2, cos t/2)).
    std::vector<float> pfAnimPosition;
    std::vector<float> pfAnimRotation;
    std::vector<float> pfAnimScale;
    std::vector<float> pfAnimMatrix;
};

struct SPODTexture
{
    std::string pszName;
};

struct SPODMaterial
{
    std::string pszName;
    int32_t nIdxTexDiffuse = -1;
    float fMatOpacity = 1.0f;
    float pfMatAmbient[3] = {0.0f, 0.0f, 0.0f};
    float pfMatDiffuse[3] = {1.0f, 1.0f, 1.0f};
    float pfMatSpecular[3] = {0.0f, 0.0f, 0.0f};
    float fMatShininess = 0.0f;
};

struct SPODScene
{
    float pfColourBackground[3] = {0.0f, 0.0f, 0.0f};
    float pfColourAmbient[3] = {0.0f, 0.0f, 0.0f};
    uint32_t nNumCamera = 0;
    uint32_t nNumLight = 0;
    uint32_t nNumMesh = 0;
    uint32_t nNumNode = 0;
    uint32_t nNumMeshNode = 0;
    uint32_t nNumTexture = 0;
    uint32_t nNumMaterial = 0;
    uint32_t nNumFrame = 0;
    uint32_t nFPS = 0;
    uint32_t nFlags = 0;
    std::vector<SPODMesh> pMesh;
    std::vector<SPODNode> pNode;
    std::vector<SPODTexture> pTexture;
    std::vector<SPODMaterial> pMaterial;
};

class CPVRTModelPOD : public SPODScene
{
public:
    // Reads a whole POD file. On failure the scene stays empty and the reason is in
    // GetLastError() (and in the engine log when a host is present).
    EPVRTError ReadFromMemory(const void* data, size_t size);
    // Frame for GetWorldMatrix; clamped to [0, nNumFrame - 1], fractions interpolate.
    void SetFrame(float frame);
    // The node's matrix times its parents' at the current frame. Identity for a bad index.
    PVRTMat4 GetWorldMatrix(uint32_t node) const;
    // The node's own matrix at the current frame.
    PVRTMat4 GetTransformationMatrix(uint32_t node) const;
    void Destroy();

    const std::string& GetLastError() const { return m_strError; }
    float GetFrame() const { return m_fFrame; }

private:
    float m_fFrame = 0.0f;
    std::string m_strError;
};

// Indices the mesh's faces use: face count * 3 for lists, strip lengths + 2 each for strips.
uint32_t PVRTModelPODCountIndices(const SPODMesh& mesh);

// Checks a scene as the reader would keep it (counts, indices, data sizes, parent chain):
// empty when it is sound, else the first fault. The writer checks what it is given the same way.
std::string PVRTModelPODValidate(const SPODScene& scene);
