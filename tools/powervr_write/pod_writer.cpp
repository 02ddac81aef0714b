/*
 * Turns a scene into the nested, tagged blocks of a POD file, and builds interleaved meshes and
 * single-key nodes from plain arrays to put in such a scene. Writing to a file goes through the
 * checked memory writer, which validates the scene and then calls the unchecked one. That one
 * opens the scene block and passes materials, meshes, nodes and textures, in that order, to
 * helpers that append to one shared byte vector. A refusal travels back as false with an optional
 * reason.
 */
#include "tools/powervr_write/pod_writer.h"

#include <cstdio>
#include <cstring>

#include "platform/powervr/pod_format.h"

namespace
{

// Appends blocks to a vector it holds by reference, so that vector must outlive it. Nothing
// already written is revisited: a container is opened with Begin, filled, and closed with End on
// the same tag, and the caller has to keep those pairs nested.
class CPODOut
{
public:
    explicit CPODOut(std::vector<uint8_t>& out) : m_out(out) {}

    // Every block header and end marker is these eight bytes: the tag, then the payload length.
    void Tag(uint32_t tag, uint32_t length)
    {
        U32(tag);
        U32(length);
    }

    void Begin(uint32_t tag) { Tag(tag, 0); }
    // The end marker is the opening tag with the end bit set and a length of 0.
    void End(uint32_t tag) { Tag(tag | PVRTMODELPOD_TAG_END, 0); }

    // Writes a complete leaf block: header, payload, end marker. A 4-byte value takes 8 + 4 + 8 =
    // 20 bytes, and an empty payload still takes 16.
    void Bytes(uint32_t tag, const void* data, size_t length)
    {
        Tag(tag, uint32_t(length));
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_out.insert(m_out.end(), p, p + length);
        End(tag);
    }

    void U32Block(uint32_t tag, uint32_t value) { Bytes(tag, &value, 4); }
    void I32Block(uint32_t tag, int32_t value) { Bytes(tag, &value, 4); }
    void F32Block(uint32_t tag, float value) { Bytes(tag, &value, 4); }

    void Floats(uint32_t tag, const float* values, size_t count) { Bytes(tag, values, count * 4); }

    // Converts each element to a 32-bit word first, because the vector's own element type need not
    // be four bytes wide.
    template <typename T>
    void Ints(uint32_t tag, const std::vector<T>& values)
    {
        std::vector<uint32_t> words(values.begin(), values.end());
        Bytes(tag, words.data(), words.size() * 4);
    }

    // The terminating NUL is part of the payload: "die" is stored with length 4 and an empty name
    // with length 1.
    void String(uint32_t tag, const std::string& text) { Bytes(tag, text.c_str(), text.size() + 1); }

    // In an interleaved mesh the data block of a vertex attribute holds only its offset into the
    // shared vertex bytes. Face indices are not per-vertex data, so they carry their own bytes in
    // either layout.
    void Data(uint32_t tag, const CPODData& d, bool interleaved)
    {
        Begin(tag);
        U32Block(ePODFileDataType, d.eType);
        U32Block(ePODFileN, d.n);
        U32Block(ePODFileStride, d.nStride);
        if (interleaved && tag != ePODFileMeshFaces)
        {
            U32Block(ePODFileData, d.nOffset);
        }
        else
        {
            Bytes(ePODFileData, d.pData.data(), d.pData.size());
        }
        End(tag);
    }

private:
    // Keeps the machine's byte order, as do the numeric payloads that go through Bytes.
    void U32(uint32_t v)
    {
        uint8_t b[4];
        memcpy(b, &v, 4);
        m_out.insert(m_out.end(), b, b + 4);
    }

    std::vector<uint8_t>& m_out;
};

void WriteMesh(CPODOut& o, const SPODMesh& m)
{
    o.Begin(ePODFileMesh);
    o.U32Block(ePODFileMeshNumVtx, m.nNumVertex);
    o.U32Block(ePODFileMeshNumFaces, m.nNumFaces);
    // Counted from the sets themselves, not from nNumUVW, so the number always matches the UVW
    // blocks written further down.
    o.U32Block(ePODFileMeshNumUVW, uint32_t(m.psUVW.size()));
    o.U32Block(ePODFileMeshNumStrips, m.nNumStrips);
    if (!m.pnStripLength.empty())
    {
        o.Ints(ePODFileMeshStripLength, m.pnStripLength);
    }
    if (m.IsInterleaved())
    {
        o.Bytes(ePODFileMeshInterleaved, m.pInterleaved.data(), m.pInterleaved.size());
    }
    const CPVRTBoneBatches& b = m.sBoneBatches;
    if (b.nBatchCnt > 0)
    {
        o.Ints(ePODFileMeshBoneBatches, b.pnBatches);
        o.Ints(ePODFileMeshBoneBatchBoneCnts, b.pnBatchBoneCnt);
        o.Ints(ePODFileMeshBoneBatchOffsets, b.pnBatchOffset);
    }
    o.I32Block(ePODFileMeshBoneBatchBoneMax, b.nBatchBoneMax);
    o.I32Block(ePODFileMeshBoneBatchCnt, b.nBatchCnt);
    const bool inter = m.IsInterleaved();
    o.Data(ePODFileMeshFaces, m.sFaces, inter);
    o.Data(ePODFileMeshVtx, m.sVertex, inter);
    o.Data(ePODFileMeshNor, m.sNormals, inter);
    o.Data(ePODFileMeshTan, m.sTangents, inter);
    o.Data(ePODFileMeshBin, m.sBinormals, inter);
    for (const CPODData& uvw : m.psUVW)
    {
        o.Data(ePODFileMeshUVW, uvw, inter);
    }
    o.Data(ePODFileMeshVtxCol, m.sVtxColours, inter);
    o.Data(ePODFileMeshBoneIdx, m.sBoneIdx, inter);
    o.Data(ePODFileMeshBoneWeight, m.sBoneWeight, inter);
    o.End(ePODFileMesh);
}

// Each animation track is written only when it has values, and the flags only when the layout asks
// for them.
void WriteNode(CPODOut& o, const SPODNode& n, const SPODWriteLayout& layout)
{
    o.Begin(ePODFileNode);
    o.I32Block(ePODFileNodeIdx, n.nIdx);
    o.String(ePODFileNodeName, n.pszName);
    o.I32Block(ePODFileNodeIdxMat, n.nIdxMaterial);
    o.I32Block(ePODFileNodeIdxParent, n.nIdxParent);
    if (layout.bAnimFlags)
    {
        o.U32Block(ePODFileNodeAnimFlags, n.nAnimFlags);
    }
    if (!n.pfAnimPosition.empty())
    {
        o.Floats(ePODFileNodeAnimPos, n.pfAnimPosition.data(), n.pfAnimPosition.size());
    }
    if (!n.pfAnimRotation.empty())
    {
        o.Floats(ePODFileNodeAnimRot, n.pfAnimRotation.data(), n.pfAnimRotation.size());
    }
    if (!n.pfAnimScale.empty())
    {
        o.Floats(ePODFileNodeAnimScale, n.pfAnimScale.data(), n.pfAnimScale.size());
    }
    if (!n.pfAnimMatrix.empty())
    {
        o.Floats(ePODFileNodeAnimMatrix, n.pfAnimMatrix.data(), n.pfAnimMatrix.size());
    }
    o.End(ePODFileNode);
}

void WriteMaterial(CPODOut& o, const SPODMaterial& m)
{
    o.Begin(ePODFileMaterial);
    o.String(ePODFileMatName, m.pszName);
    o.I32Block(ePODFileMatIdxTexDiffuse, m.nIdxTexDiffuse);
    o.F32Block(ePODFileMatOpacity, m.fMatOpacity);
    o.Floats(ePODFileMatAmbient, m.pfMatAmbient, 3);
    o.Floats(ePODFileMatDiffuse, m.pfMatDiffuse, 3);
    o.Floats(ePODFileMatSpecular, m.pfMatSpecular, 3);
    o.F32Block(ePODFileMatShininess, m.fMatShininess);
    o.End(ePODFileMaterial);
}

// Always returns false, so a caller can record the reason and fail in one return statement. A null
// error drops the reason.
bool Refuse(std::string* error, const std::string& why)
{
    if (error)
    {
        *error = why;
    }
    return false;
}

// Describes an attribute inside the interleaved bytes: pData is left alone, and offset counts from
// the start of each vertex.
CPODData Attribute(EPVRTDataType type, uint32_t n, uint32_t stride, uint32_t offset)
{
    CPODData d;
    d.eType = type;
    d.n = n;
    d.nStride = stride;
    d.nOffset = offset;
    return d;
}

} // namespace

// Clears out before checking, so a refused scene leaves it empty, not holding old bytes.
bool PODWriteToMemory(const SPODScene& scene, std::vector<uint8_t>& out, std::string* error,
                      const SPODWriteLayout& layout)
{
    out.clear();
    std::string fault = PVRTModelPODValidate(scene);
    if (!fault.empty())
    {
        return Refuse(error, fault);
    }
    for (const SPODMesh& m : scene.pMesh)
    {
        // The validator's verdict is not relied on here: the writer emits psUVW.size() as the
        // count, so a differing nNumUVW would change silently in the file.
        if (m.nNumUVW != m.psUVW.size())
        {
            return Refuse(error, "a mesh's texture-coordinate count differs from its sets");
        }
        if (m.nNumFaces > 0 && m.sFaces.pData.empty())
        {
            return Refuse(error, "a mesh with faces but no face indices");
        }
    }
    PODWriteToMemoryUnchecked(scene, out, layout);
    return true;
}

// Writes the scene's counters as they stand while the loops below run over the vectors. The caller
// must make the two agree, or the file announces a different number of items than it holds.
void PODWriteToMemoryUnchecked(const SPODScene& scene, std::vector<uint8_t>& out,
                               const SPODWriteLayout& layout)
{
    out.clear();
    CPODOut o(out);
    o.Bytes(ePODFileVersion, PVRTMODELPOD_VERSION, sizeof(PVRTMODELPOD_VERSION));
    o.Begin(ePODFileScene);
    o.Floats(ePODFileColourBackground, scene.pfColourBackground, 3);
    o.Floats(ePODFileColourAmbient, scene.pfColourAmbient, 3);
    // No camera or light blocks are ever written, so both counts are fixed at 0.
    o.U32Block(ePODFileNumCamera, 0);
    o.U32Block(ePODFileNumLight, 0);
    o.U32Block(ePODFileNumMesh, scene.nNumMesh);
    o.U32Block(ePODFileNumNode, scene.nNumNode);
    o.U32Block(ePODFileNumMeshNode, scene.nNumMeshNode);
    o.U32Block(ePODFileNumTexture, scene.nNumTexture);
    o.U32Block(ePODFileNumMaterial, scene.nNumMaterial);
    o.U32Block(ePODFileNumFrame, scene.nNumFrame);
    o.U32Block(ePODFileFlags, scene.nFlags);
    if (layout.bFrameRate)
    {
        o.U32Block(ePODFileFPS, scene.nFPS);
    }
    for (const SPODMaterial& m : scene.pMaterial)
    {
        WriteMaterial(o, m);
    }
    for (const SPODMesh& m : scene.pMesh)
    {
        WriteMesh(o, m);
    }
    for (const SPODNode& n : scene.pNode)
    {
        WriteNode(o, n, layout);
    }
    for (const SPODTexture& t : scene.pTexture)
    {
        o.Begin(ePODFileTexture);
        o.String(ePODFileTexName, t.pszName);
        o.End(ePODFileTexture);
    }
    o.End(ePODFileScene);
}

// The scene is serialised before the file is opened, so a refused scene does not truncate an
// existing file.
bool PODWriteToFile(const SPODScene& scene, const char* path, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!PODWriteToMemory(scene, bytes, error))
    {
        return false;
    }
    FILE* f = path ? fopen(path, "wb") : nullptr;
    if (!f)
    {
        return Refuse(error, std::string("cannot create ") + (path ? path : "(null)"));
    }
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closed whether or not the write was complete, and checked because buffered data can still
    // fail to be written at this point.
    const bool closed = fclose(f) == 0;
    return (ok && closed) || Refuse(error, std::string("cannot write ") + path);
}

// Packs the arrays into one record per vertex: position, normal, UV, bone indices, weights,
// leaving out what is not supplied. With everything present and 2 bones, the normal is at 12, the
// UV at 24, the indices at 32 and the weights at 36, for a stride of 44. Floats left over after
// the last whole position are ignored.
SPODMesh PODBuildMesh(const std::vector<float>& positions, const std::vector<float>& normals,
                      const std::vector<float>& uvs, const std::vector<uint16_t>& indices,
                      uint32_t bonesPerVertex, const std::vector<uint8_t>& boneIndices,
                      const std::vector<float>& boneWeights)
{
    SPODMesh mesh;
    const uint32_t count = uint32_t(positions.size() / 3);
    // An optional array too short for all vertices is dropped whole, not used in part. The empty
    // test matters when count is 0, where any size would pass.
    const bool hasNormals = normals.size() >= size_t(count) * 3 && !normals.empty();
    const bool hasUVs = uvs.size() >= size_t(count) * 2 && !uvs.empty();
    const bool hasBones = bonesPerVertex > 0 && boneIndices.size() >= size_t(count) * bonesPerVertex &&
                          boneWeights.size() >= size_t(count) * bonesPerVertex;
    uint32_t stride = 12;
    const uint32_t normalAt = stride;
    stride += hasNormals ? 12 : 0;
    const uint32_t uvAt = stride;
    stride += hasUVs ? 8 : 0;
    const uint32_t boneAt = stride;
    // Weights are floats: keep them 4-byte aligned after the index bytes.
    const uint32_t indexBytes = hasBones ? (bonesPerVertex + 3) / 4 * 4 : 0;
    // The index bytes are rounded up to a multiple of four: 2 bones take 4 bytes, 5 take 8.
    stride += indexBytes;
    const uint32_t weightAt = stride;
    stride += hasBones ? bonesPerVertex * 4 : 0;

    mesh.nNumVertex = count;
    mesh.nNumFaces = uint32_t(indices.size() / 3);
    // Zero filling gives the padding after the bone indices a fixed value.
    mesh.pInterleaved.assign(size_t(count) * stride, 0);
    for (uint32_t v = 0; v < count; ++v)
    {
        uint8_t* p = mesh.pInterleaved.data() + size_t(v) * stride;
        memcpy(p, &positions[size_t(v) * 3], 12);
        if (hasNormals)
        {
            memcpy(p + normalAt, &normals[size_t(v) * 3], 12);
        }
        if (hasUVs)
        {
            memcpy(p + uvAt, &uvs[size_t(v) * 2], 8);
        }
        if (hasBones)
        {
            memcpy(p + boneAt, &boneIndices[size_t(v) * bonesPerVertex], bonesPerVertex);
            memcpy(p + weightAt, &boneWeights[size_t(v) * bonesPerVertex], size_t(bonesPerVertex) * 4);
        }
    }
    mesh.sVertex = Attribute(EPODDataFloat, 3, stride, 0);
    if (hasNormals)
    {
        mesh.sNormals = Attribute(EPODDataFloat, 3, stride, normalAt);
    }
    if (hasUVs)
    {
        mesh.psUVW.push_back(Attribute(EPODDataFloat, 2, stride, uvAt));
        mesh.nNumUVW = 1;
    }
    if (hasBones)
    {
        mesh.sBoneIdx = Attribute(EPODDataUnsignedByte, bonesPerVertex, stride, boneAt);
        mesh.sBoneWeight = Attribute(EPODDataFloat, bonesPerVertex, stride, weightAt);
    }
    mesh.sFaces.eType = EPODDataUnsignedShort;
    mesh.sFaces.n = 1;
    mesh.sFaces.nStride = 2;
    // Indices beyond the last whole triangle are left out: 8 indices give 2 faces, 6 indices and
    // 12 bytes.
    const size_t used = size_t(mesh.nNumFaces) * 3;
    mesh.sFaces.pData.resize(used * 2);
    if (used > 0)
    {
        memcpy(mesh.sFaces.pData.data(), indices.data(), used * 2);
    }
    return mesh;
}

// Builds a node with one key per track. The pointers must reach 3, 4 and 3 floats, which are
// copied.
SPODNode PODBuildNode(const std::string& name, int32_t index, int32_t material, int32_t parent,
                      const float position[3], const float rotation[4], const float scale[3])
{
    SPODNode node;
    node.pszName = name;
    node.nIdx = index;
    node.nIdxMaterial = material;
    node.nIdxParent = parent;
    node.pfAnimPosition.assign(position, position + 3);
    node.pfAnimRotation.assign(rotation, rotation + 4);
    node.pfAnimScale.assign(scale, scale + 3);
    // A scale key in a POD file is seven floats, so four zeros follow the three factors.
    node.pfAnimScale.insert(node.pfAnimScale.end(), {0.0f, 0.0f, 0.0f, 0.0f});
    return node;
}
