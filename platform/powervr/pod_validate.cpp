// The checks a POD scene passes before the reader keeps it and before the writer writes it:
// counts against blocks, every index against what it names, every data size against the
// vertices, and the parent chain against loops.
#include <cstring>
#include <string>
#include <vector>

#include "platform/powervr/pod_scene.h"

namespace
{

// Works in 64 bits so that neither the product nor the strip sum can wrap at 32 bits; CheckMesh
// compares this count with the byte size of the index data.
uint64_t CountIndices64(const SPODMesh& mesh)
{
    if (mesh.nNumStrips == 0)
    {
        return uint64_t(mesh.nNumFaces) * 3;
    }
    uint64_t count = 0;
    for (uint32_t length : mesh.pnStripLength)
    {
        // A strip of n triangles takes n + 2 indices, since each triangle after the first adds
        // one. Strips of 4 and 2 triangles give 6 + 4 = 10 indices, where a list of the same 6
        // faces would give 18.
        count += uint64_t(length) + 2;
    }
    return count;
}

} // namespace

uint32_t PVRTModelPODCountIndices(const SPODMesh& mesh)
{
    // Counts past 32 bits only come from meshes the checks below refuse.
    const uint64_t count = CountIndices64(mesh);
    // Saturates rather than wraps: 0x60000000 listed faces make 0x120000000 indices, which a plain
    // cast would turn into a plausible 0x20000000.
    return count > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(count);
}

namespace
{

// Floats per frame of each node animation array as the reader keeps them.
constexpr size_t kPosFloats = 3;
constexpr size_t kRotFloats = 4;
constexpr size_t kScaleFloats = 7;
constexpr size_t kMatrixFloats = 16;

// Copies the bytes because p points into a byte vector and need not be read as an aligned
// uint32_t; the value comes out in the host's byte order.
uint32_t LoadU32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Returns an empty string when the attribute fits the mesh, else a fault that starts with the name
// in what. The mesh decides which layout applies: once it has interleaved bytes, every attribute
// with components must live in them.
std::string CheckData(const SPODMesh& mesh, const CPODData& d, const char* what)
{
    // No components means the mesh lacks this attribute, so its type, stride and data are not
    // looked at.
    if (d.n == 0)
    {
        return {};
    }
    const uint32_t typeSize = PVRTModelPODDataTypeSize(d.eType);
    if (typeSize == 0)
    {
        return std::string(what) + ": unknown data type";
    }
    if (d.n > 16)
    {
        return std::string(what) + ": too many components";
    }
    const uint64_t element = uint64_t(typeSize) * d.n;
    if (mesh.IsInterleaved())
    {
        if (!d.pData.empty())
        {
            return std::string(what) + ": own data in an interleaved mesh";
        }
        // The offset is counted from the start of a vertex, and the element must end inside the
        // stride. With a stride of 32, a 12-byte element fits at offset 20 but not at 24, where it
        // would end at 36.
        if (d.nStride < element || uint64_t(d.nOffset) + element > d.nStride)
        {
            return std::string(what) + ": offset or stride outside the vertex";
        }
        // Only the last vertex's element has to end inside the buffer, not its whole stride: 10
        // vertices of stride 32 with 12 bytes at offset 12 need 32 * 9 + 12 + 12 = 312 bytes. The
        // test for zero vertices comes first because nNumVertex - 1 would wrap.
        if (mesh.nNumVertex > 0 &&
            uint64_t(d.nStride) * (mesh.nNumVertex - 1) + d.nOffset + element > mesh.pInterleaved.size())
        {
            return std::string(what) + ": vertices past the interleaved data";
        }
        return {};
    }
    // A stride of 0 stands for tightly packed elements, so three 4-byte components step by 12
    // bytes.
    const uint64_t stride = d.nStride ? d.nStride : element;
    if (stride < element)
    {
        return std::string(what) + ": stride below the element size";
    }
    if (mesh.nNumVertex > 0 && stride * (mesh.nNumVertex - 1) + element > d.pData.size())
    {
        return std::string(what) + ": fewer bytes than vertices";
    }
    return {};
}

// Takes every type other than unsigned int as 16-bit and checks no bounds, so the caller must
// first have checked both the type and the byte size, as CheckMesh does.
uint32_t LoadIndex(const CPODData& faces, size_t i)
{
    if (faces.eType == EPODDataUnsignedInt)
    {
        return LoadU32(faces.pData.data() + i * 4);
    }
    uint16_t v;
    memcpy(&v, faces.pData.data() + i * 2, 2);
    return v;
}

// The order of the steps matters: strip lengths are matched to the face count before indices are
// counted from them, and the index data is measured before any index is read. Bone batches are
// checked against the scene's node count, which is why the scene is passed in.
std::string CheckMesh(const SPODScene& scene, const SPODMesh& mesh)
{
    if (mesh.nNumStrips != mesh.pnStripLength.size())
    {
        return "strip count differs from the strip lengths";
    }
    if (mesh.nNumStrips > 0)
    {
        uint64_t triangles = 0;
        for (uint32_t length : mesh.pnStripLength)
        {
            triangles += length;
        }
        if (triangles != mesh.nNumFaces)
        {
            return "strip lengths do not add up to the face count";
        }
    }
    const CPODData* blocks[] = {&mesh.sVertex, &mesh.sNormals, &mesh.sTangents, &mesh.sBinormals,
                                &mesh.sVtxColours, &mesh.sBoneIdx, &mesh.sBoneWeight};
    const char* names[] = {"positions", "normals", "tangents", "binormals", "colours",
                           "bone indices", "bone weights"};
    for (size_t i = 0; i < 7; ++i)
    {
        std::string fault = CheckData(mesh, *blocks[i], names[i]);
        if (!fault.empty())
        {
            return fault;
        }
    }
    for (const CPODData& uvw : mesh.psUVW)
    {
        std::string fault = CheckData(mesh, uvw, "texture coordinates");
        if (!fault.empty())
        {
            return fault;
        }
    }
    if (mesh.nNumFaces > 0)
    {
        const CPODData& f = mesh.sFaces;
        if (f.eType != EPODDataUnsignedShort && f.eType != EPODDataUnsignedInt)
        {
            return "face indices are neither 16 nor 32 bits";
        }
        const uint64_t count = CountIndices64(mesh);
        const uint32_t size = PVRTModelPODDataTypeSize(f.eType);
        if (count * size > f.pData.size())
        {
            return "fewer face indices than faces";
        }
        // Reads every index, not just the size of the data. A mesh with faces but no vertices
        // fails at its first index, as no index is below 0.
        for (uint64_t i = 0; i < count; ++i)
        {
            if (LoadIndex(f, size_t(i)) >= mesh.nNumVertex)
            {
                return "a face index names a vertex the mesh does not have";
            }
        }
    }
    const CPVRTBoneBatches& b = mesh.sBoneBatches;
    // Has to come before the casts to unsigned types below, which would turn a negative count into
    // a huge one.
    if (b.nBatchCnt < 0 || b.nBatchBoneMax < 0)
    {
        return "negative bone batch sizes";
    }
    if (b.nBatchCnt > 0)
    {
        if (b.nBatchBoneMax == 0 ||
            uint64_t(b.nBatchCnt) * uint64_t(b.nBatchBoneMax) > b.pnBatches.size() ||
            b.pnBatchBoneCnt.size() < size_t(b.nBatchCnt) || b.pnBatchOffset.size() < size_t(b.nBatchCnt))
        {
            return "bone batch tables shorter than the batch count";
        }
        // Starting at 0 also refuses a negative first offset, which keeps the cast in the range
        // test sound. Equal offsets pass, and so does an offset equal to the face count.
        int32_t previous = 0;
        for (int32_t i = 0; i < b.nBatchCnt; ++i)
        {
            const int32_t bones = b.pnBatchBoneCnt[size_t(i)];
            const int32_t offset = b.pnBatchOffset[size_t(i)];
            if (bones < 0 || bones > b.nBatchBoneMax)
            {
                return "a bone batch holds more bones than the maximum";
            }
            if (offset < previous || uint32_t(offset) > mesh.nNumFaces)
            {
                return "bone batch face offsets out of order or past the faces";
            }
            previous = offset;
            for (int32_t j = 0; j < bones; ++j)
            {
                // Each batch owns nBatchBoneMax slots whatever number it uses: with a maximum of
                // 9, batch 2 starts at slot 18. Only the used slots are checked, and bones <=
                // nBatchBoneMax keeps j inside the batch's own row.
                const int32_t node = b.pnBatches[size_t(i) * size_t(b.nBatchBoneMax) + size_t(j)];
                if (node < 0 || uint32_t(node) >= scene.nNumNode)
                {
                    return "a bone batch names a node the scene does not have";
                }
            }
        }
    }
    return {};
}

// Called once every parent is known to be in range; the walk from a node stops at the first
// node already known to reach a root, so the whole check costs the node count, however long
// the chains (a walk per node to the root would take the square of a deep hierarchy).
std::string CheckParentChains(const SPODScene& scene)
{
    enum : uint8_t
    {
        kUnseen,
        kOnThisWalk,
        kReachesRoot,
    };
    std::vector<uint8_t> state(scene.nNumNode, kUnseen);
    for (uint32_t i = 0; i < scene.nNumNode; ++i)
    {
        int32_t n = int32_t(i);
        // Ends in one of three ways: past a root (n is -1), at a node settled by an earlier walk,
        // or at a node marked during this one. Only the last is a loop: if 0 has parent 1 and 1
        // has parent 0, the walk marks both and meets 0 again. A node that is its own parent is
        // caught likewise.
        while (n >= 0 && state[size_t(n)] == kUnseen)
        {
            state[size_t(n)] = kOnThisWalk;
            n = scene.pNode[size_t(n)].nIdxParent;
        }
        if (n >= 0 && state[size_t(n)] == kOnThisWalk)
        {
            return "node " + std::to_string(n) + " is its own ancestor";
        }
        // Walks the same path again to settle it. Left as kOnThisWalk, these nodes would make a
        // later walk that joins them look like a loop.
        for (n = int32_t(i); n >= 0 && state[size_t(n)] == kOnThisWalk; n = scene.pNode[size_t(n)].nIdxParent)
        {
            state[size_t(n)] = kReachesRoot;
        }
    }
    return {};
}

std::string CheckNode(const SPODScene& scene, uint32_t i)
{
    const SPODNode& node = scene.pNode[i];
    // Mesh nodes are the first nNumMeshNode entries of pNode, and only their nIdx is checked as a
    // mesh index.
    if (i < scene.nNumMeshNode && (node.nIdx < 0 || uint32_t(node.nIdx) >= scene.nNumMesh))
    {
        return "mesh node " + std::to_string(i) + " names a mesh the scene does not have";
    }
    // -1 is the one negative value accepted, here and for the parent, and means that there is
    // none.
    if (node.nIdxMaterial < -1 || (node.nIdxMaterial >= 0 && uint32_t(node.nIdxMaterial) >= scene.nNumMaterial))
    {
        return "node " + std::to_string(i) + " names a material the scene does not have";
    }
    if (node.nIdxParent < -1 || (node.nIdxParent >= 0 && uint32_t(node.nIdxParent) >= scene.nNumNode))
    {
        return "node " + std::to_string(i) + " names a parent the scene does not have";
    }
    // A scene with no frames still needs one value per array, so it counts as one frame.
    const size_t frames = scene.nNumFrame > 0 ? scene.nNumFrame : 1;
    struct
    {
        const std::vector<float>* values;
        uint32_t flag;
        size_t floats;
        const char* name;
    } arrays[] = {
        {&node.pfAnimPosition, ePODHasPositionAni, kPosFloats, "position"},
        {&node.pfAnimRotation, ePODHasRotationAni, kRotFloats, "rotation"},
        {&node.pfAnimScale, ePODHasScaleAni, kScaleFloats, "scale"},
        {&node.pfAnimMatrix, ePODHasMatrixAni, kMatrixFloats, "matrix"},
    };
    for (const auto& a : arrays)
    {
        // With 30 frames, a flagged rotation needs 30 * 4 = 120 floats and an unflagged one needs
        // 4. Longer arrays pass, and an empty array passes only when its flag is clear.
        const size_t wanted = (node.nAnimFlags & a.flag) ? frames * a.floats : a.floats;
        if (!a.values->empty() && a.values->size() < wanted)
        {
            return "node " + std::to_string(i) + " has fewer " + a.name + " values than frames";
        }
        if ((node.nAnimFlags & a.flag) && a.values->empty())
        {
            return "node " + std::to_string(i) + " animates its " + a.name + " without data";
        }
    }
    return {};
}

} // namespace

std::string PVRTModelPODValidate(const SPODScene& scene)
{
    // Must stay first: the later checks index these vectors by the scene's counts, not by their
    // sizes.
    if (scene.pMesh.size() != scene.nNumMesh || scene.pNode.size() != scene.nNumNode ||
        scene.pTexture.size() != scene.nNumTexture || scene.pMaterial.size() != scene.nNumMaterial)
    {
        return "block counts differ from the scene's counts";
    }
    if (scene.nNumMeshNode > scene.nNumNode)
    {
        return "more mesh nodes than nodes";
    }
    if (scene.nFlags & PVRTMODELPODSF_FIXED)
    {
        return "fixed-point scenes are not supported";
    }
    for (uint32_t i = 0; i < scene.nNumMesh; ++i)
    {
        std::string fault = CheckMesh(scene, scene.pMesh[i]);
        if (!fault.empty())
        {
            return "mesh " + std::to_string(i) + ": " + fault;
        }
    }
    for (uint32_t i = 0; i < scene.nNumNode; ++i)
    {
        std::string fault = CheckNode(scene, i);
        if (!fault.empty())
        {
            return fault;
        }
    }
    // Runs after the node loop because the walk uses parents as indices unchecked; CheckNode tests
    // their range but does not notice loops.
    if (std::string fault = CheckParentChains(scene); !fault.empty())
    {
        return fault;
    }
    for (uint32_t i = 0; i < scene.nNumMaterial; ++i)
    {
        const int32_t tex = scene.pMaterial[i].nIdxTexDiffuse;
        if (tex < -1 || (tex >= 0 && uint32_t(tex) >= scene.nNumTexture))
        {
            return "material " + std::to_string(i) + " names a texture the scene does not have";
        }
    }
    return {};
}
