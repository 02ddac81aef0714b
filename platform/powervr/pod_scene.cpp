/*
 * Reads a POD scene from memory and gives node matrices for a chosen frame. ReadFromMemory moves a
 * CPODReader cursor over nested tagged blocks, while the Read functions each consume one block and
 * fill a local scene, with animation offsets kept beside it. Once the file has been read, offsets,
 * flags and scales are brought to one form and validated, and only then does the scene replace the
 * model's contents. The first failure is kept as text and ends the read. SetFrame picks the time
 * that GetTransformationMatrix and GetWorldMatrix use.
 */
#include "platform/powervr/pod_scene.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/log.h"

PVRTMat4 PVRTMat4::Identity()
{
    PVRTMat4 m;
    for (int i = 0; i < 16; ++i)
    {
        // The diagonal of a 4 x 4 matrix stored as 16 floats lies at 0, 5, 10 and 15, the
        // multiples of five.
        m.f[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
    return m;
}

// Column-major product a * b, with element (row, col) at f[col * 4 + row]. Applied to a column
// vector the result acts as b first and then a, which the walk in GetWorldMatrix depends on.
PVRTMat4 PVRTMat4::Multiply(const PVRTMat4& a, const PVRTMat4& b)
{
    PVRTMat4 r;
    for (int col = 0; col < 4; ++col)
    {
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += a.f[k * 4 + row] * b.f[col * 4 + k];
            }
            r.f[col * 4 + row] = sum;
        }
    }
    return r;
}

namespace
{

// Floats per frame of each node animation array as this reader keeps them.
constexpr size_t kPosFloats = 3;
constexpr size_t kRotFloats = 4;
constexpr size_t kScaleFloats = 7;
constexpr size_t kMatrixFloats = 16;
// Containers nest three deep in real files; anything far deeper is a hostile file.
constexpr int kMaxDepth = 16;

// Copying with memcpy allows any alignment, as a block starts wherever the one before it ended.
// The bytes are taken in host order, so the little-endian file needs a little-endian machine.
uint32_t LoadU32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

float LoadF32(const uint8_t* p)
{
    float v;
    memcpy(&v, p, 4);
    return v;
}

// A cursor over the file with the block rules; every read is bounded by the bytes present.
class CPODReader
{
public:
    // Keeps only the pointer, so the buffer has to outlive the reader.
    CPODReader(const uint8_t* data, size_t size) : m_p(data), m_size(size) {}

    bool AtEnd() const { return m_pos >= m_size; }

    // Reads the next eight-byte header, start or end tag alike; telling them apart is the caller's
    // task. m_pos never passes m_size, so the subtraction cannot wrap.
    bool NextTag(uint32_t& tag, uint32_t& length)
    {
        if (m_size - m_pos < 8)
        {
            return Fail("block header cut short at offset %zu", m_pos);
        }
        tag = LoadU32(m_p + m_pos);
        length = LoadU32(m_p + m_pos + 4);
        m_pos += 8;
        return true;
    }

    // The data of a leaf block whose start tag was just read, and its end tag.
    bool Leaf(uint32_t tag, uint32_t length, const uint8_t*& data)
    {
        // Widened to 64 bits because a length of 0xFFFFFFFC plus 8 would wrap to 4 in 32 bits and
        // pass the test. The 8 covers the end tag that must follow the data.
        if (uint64_t(length) + 8 > m_size - m_pos)
        {
            return Fail("block %u says %u bytes, only %zu remain", tag, length, m_size - m_pos);
        }
        // Points into the file buffer; the calling function copies what it wants to keep.
        data = m_p + m_pos;
        m_pos += length;
        const uint32_t end = LoadU32(m_p + m_pos);
        if (end != (tag | PVRTMODELPOD_TAG_END))
        {
            return Fail("block %u has no end tag", tag);
        }
        m_pos += 8;
        return true;
    }

    // Whether the start tag just read closes with its end tag right after its data.
    bool LooksLikeLeaf(uint32_t tag, uint32_t length) const
    {
        if (uint64_t(length) + 8 > m_size - m_pos)
        {
            return false;
        }
        return LoadU32(m_p + m_pos + length) == (tag | PVRTMODELPOD_TAG_END);
    }

    // Skips a block we do not use, leaf or container.
    bool Skip(uint32_t tag, uint32_t length, int depth)
    {
        // An end tag here closes no open block, because the loops that walk children take their
        // own end tag before they call Skip.
        if (tag & PVRTMODELPOD_TAG_END)
        {
            return Fail("end tag %u without a start", tag & ~PVRTMODELPOD_TAG_END);
        }
        // Tried first, since an unknown id does not say whether its block is a leaf or a
        // container. A leaf is jumped in one step; anything else must have length 0 and is walked
        // child by child.
        if (LooksLikeLeaf(tag, length))
        {
            const uint8_t* data = nullptr;
            return Leaf(tag, length, data);
        }
        if (length != 0)
        {
            return Fail("block %u says %u bytes, which the file does not hold", tag, length);
        }
        // Each level of nesting passes depth + 1, which bounds the recursion however the file is
        // nested.
        if (depth >= kMaxDepth)
        {
            return Fail("blocks nested too deep");
        }
        uint32_t child = 0;
        uint32_t childLength = 0;
        while (NextTag(child, childLength))
        {
            if (child == (tag | PVRTMODELPOD_TAG_END))
            {
                return true;
            }
            if (!Skip(child, childLength, depth + 1))
            {
                return false;
            }
        }
        return false;
    }

    // Always returns false, so a caller can report and leave in one statement. Only the first
    // message is kept, as later ones may merely follow from it. A message is cut at 199
    // characters.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (m_strError.empty())
        {
            char line[200];
            va_list args;
            va_start(args, format);
            vsnprintf(line, sizeof(line), format, args);
            va_end(args);
            m_strError = line;
        }
        return false;
    }

    const std::string& Error() const { return m_strError; }

private:
    const uint8_t* m_p;
    size_t m_size;
    size_t m_pos = 0;
    std::string m_strError;
};

bool ReadU32(CPODReader& r, uint32_t tag, uint32_t length, uint32_t& out)
{
    const uint8_t* data = nullptr;
    if (!r.Leaf(tag, length, data))
    {
        return false;
    }
    if (length != 4)
    {
        return r.Fail("block %u should hold 4 bytes, holds %u", tag, length);
    }
    out = LoadU32(data);
    return true;
}

// Goes through the unsigned reader, so the bytes FF FF FF FF come out as -1, the kind of negative
// value an index field can hold.
bool ReadI32(CPODReader& r, uint32_t tag, uint32_t length, int32_t& out)
{
    uint32_t v;
    if (!ReadU32(r, tag, length, v))
    {
        return false;
    }
    out = int32_t(v);
    return true;
}

bool ReadF32(CPODReader& r, uint32_t tag, uint32_t length, float& out)
{
    uint32_t v;
    if (!ReadU32(r, tag, length, v))
    {
        return false;
    }
    // Takes the same four bytes as a float. Converting the number instead would turn 0x3F800000
    // into 1065353216 rather than 1.0.
    memcpy(&out, &v, 4);
    return true;
}

// Accepts any whole number of floats, none included, and replaces the old contents of out. Whether
// the count suits the field is for later steps to judge.
bool ReadFloats(CPODReader& r, uint32_t tag, uint32_t length, std::vector<float>& out)
{
    const uint8_t* data = nullptr;
    if (!r.Leaf(tag, length, data))
    {
        return false;
    }
    if (length % 4 != 0)
    {
        return r.Fail("block %u of %u bytes is not a float array", tag, length);
    }
    out.resize(length / 4);
    for (size_t i = 0; i < out.size(); ++i)
    {
        out[i] = LoadF32(data + i * 4);
    }
    return true;
}

// Wants exactly 12 bytes. out must have room for three floats and is left alone on failure.
bool ReadFloat3(CPODReader& r, uint32_t tag, uint32_t length, float* out)
{
    std::vector<float> values;
    if (!ReadFloats(r, tag, length, values))
    {
        return false;
    }
    if (values.size() != 3)
    {
        return r.Fail("block %u should hold 3 floats", tag);
    }
    memcpy(out, values.data(), 12);
    return true;
}

// Reads 32-bit values and converts each one to T. A block of 12 bytes gives three entries; one of
// 10 bytes fails.
template <typename T>
bool ReadInts(CPODReader& r, uint32_t tag, uint32_t length, std::vector<T>& out)
{
    const uint8_t* data = nullptr;
    if (!r.Leaf(tag, length, data))
    {
        return false;
    }
    if (length % 4 != 0)
    {
        return r.Fail("block %u of %u bytes is not an integer array", tag, length);
    }
    out.resize(length / 4);
    for (size_t i = 0; i < out.size(); ++i)
    {
        out[i] = T(LoadU32(data + i * 4));
    }
    return true;
}

bool ReadString(CPODReader& r, uint32_t tag, uint32_t length, std::string& out)
{
    const uint8_t* data = nullptr;
    if (!r.Leaf(tag, length, data))
    {
        return false;
    }
    // Names are zero-terminated; one without its zero ends at the block's end.
    size_t n = 0;
    while (n < length && data[n] != 0)
    {
        ++n;
    }
    out.assign(reinterpret_cast<const char*>(data), n);
    return true;
}

bool ReadBytes(CPODReader& r, uint32_t tag, uint32_t length, std::vector<uint8_t>& out)
{
    const uint8_t* data = nullptr;
    if (!r.Leaf(tag, length, data))
    {
        return false;
    }
    out.assign(data, data + length);
    return true;
}

// Walks the children of one block up to its end tag: read(tag, length) consumes one child and
// says whether it was sound. False when a child fails or the data ends before the end tag.
template <typename F>
bool ReadBlock(CPODReader& r, uint32_t blockTag, F&& read)
{
    uint32_t tag = 0;
    uint32_t length = 0;
    while (r.NextTag(tag, length))
    {
        if (tag == (blockTag | PVRTMODELPOD_TAG_END))
        {
            return true;
        }
        if (!read(tag, length))
        {
            return false;
        }
    }
    return false;
}

// Takes the tag as a parameter because the same four children occur under faces, positions,
// normals and the other attributes. They may come in any order, and a repeated child replaces the
// earlier value.
bool ReadData(CPODReader& r, uint32_t tag, CPODData& out, int depth)
{
    return ReadBlock(r, tag, [&](uint32_t child, uint32_t length) {
        bool ok = true;
        uint32_t value = 0;
        switch (child)
        {
        case ePODFileDataType:
            ok = ReadU32(r, child, length, value);
            out.eType = EPVRTDataType(value);
            break;
        case ePODFileN:
            ok = ReadU32(r, child, length, out.n);
            break;
        case ePODFileStride:
            ok = ReadU32(r, child, length, out.nStride);
            break;
        case ePODFileData:
            ok = ReadBytes(r, child, length, out.pData);
            break;
        default:
            ok = r.Skip(child, length, depth + 1);
            break;
        }
        return ok;
    });
}

// Counts and strip data are leaves, while faces and vertex attributes are containers read by
// ReadData. Ids without a case, such as the unpack matrix, are skipped. Counts are not compared
// with arrays here, so their order in the file does not matter.
bool ReadMesh(CPODReader& r, SPODMesh& mesh, int depth)
{
    return ReadBlock(r, ePODFileMesh, [&](uint32_t tag, uint32_t length) {
        bool ok = true;
        switch (tag)
        {
        case ePODFileMeshNumVtx:
            ok = ReadU32(r, tag, length, mesh.nNumVertex);
            break;
        case ePODFileMeshNumFaces:
            ok = ReadU32(r, tag, length, mesh.nNumFaces);
            break;
        case ePODFileMeshNumUVW:
            ok = ReadU32(r, tag, length, mesh.nNumUVW);
            break;
        case ePODFileMeshNumStrips:
            ok = ReadU32(r, tag, length, mesh.nNumStrips);
            break;
        case ePODFileMeshStripLength:
            ok = ReadInts(r, tag, length, mesh.pnStripLength);
            break;
        case ePODFileMeshInterleaved:
            ok = ReadBytes(r, tag, length, mesh.pInterleaved);
            break;
        case ePODFileMeshBoneBatches:
            ok = ReadInts(r, tag, length, mesh.sBoneBatches.pnBatches);
            break;
        case ePODFileMeshBoneBatchBoneCnts:
            ok = ReadInts(r, tag, length, mesh.sBoneBatches.pnBatchBoneCnt);
            break;
        case ePODFileMeshBoneBatchOffsets:
            ok = ReadInts(r, tag, length, mesh.sBoneBatches.pnBatchOffset);
            break;
        case ePODFileMeshBoneBatchBoneMax:
            ok = ReadI32(r, tag, length, mesh.sBoneBatches.nBatchBoneMax);
            break;
        case ePODFileMeshBoneBatchCnt:
            ok = ReadI32(r, tag, length, mesh.sBoneBatches.nBatchCnt);
            break;
        case ePODFileMeshFaces:
            ok = ReadData(r, tag, mesh.sFaces, depth + 1);
            break;
        case ePODFileMeshVtx:
            ok = ReadData(r, tag, mesh.sVertex, depth + 1);
            break;
        case ePODFileMeshNor:
            ok = ReadData(r, tag, mesh.sNormals, depth + 1);
            break;
        case ePODFileMeshTan:
            ok = ReadData(r, tag, mesh.sTangents, depth + 1);
            break;
        case ePODFileMeshBin:
            ok = ReadData(r, tag, mesh.sBinormals, depth + 1);
            break;
        case ePODFileMeshUVW:
            // A hostile file could repeat this block without end; the count block bounds it.
            if (mesh.psUVW.size() >= 64)
            {
                // 64 sets are accepted and the 65th ends the read, whatever nNumUVW holds.
                return r.Fail("too many texture-coordinate sets");
            }
            // Sets are kept in file order, so a block's place among its kind is its set number.
            mesh.psUVW.emplace_back();
            ok = ReadData(r, tag, mesh.psUVW.back(), depth + 1);
            break;
        case ePODFileMeshVtxCol:
            ok = ReadData(r, tag, mesh.sVtxColours, depth + 1);
            break;
        case ePODFileMeshBoneIdx:
            ok = ReadData(r, tag, mesh.sBoneIdx, depth + 1);
            break;
        case ePODFileMeshBoneWeight:
            ok = ReadData(r, tag, mesh.sBoneWeight, depth + 1);
            break;
        default:
            ok = r.Skip(tag, length, depth + 1);
            break;
        }
        return ok;
    });
}

// Data needed only while loading: the per-frame offsets that ExpandIndexed uses up, and whether
// the file gave animation flags.
struct SNodeIndices
{
    std::vector<uint32_t> pos;
    std::vector<uint32_t> rot;
    std::vector<uint32_t> scale;
    std::vector<uint32_t> matrix;
    // Older exporters write animated arrays without the flags block that says so.
    bool flagsGiven = false;
};

// Collects static and animated transforms apart and settles between them only after the end tag,
// when the order of the blocks no longer matters. Expanding the index lists and deriving missing
// flags is left to ReadFromMemory.
bool ReadNode(CPODReader& r, SPODNode& node, SNodeIndices& indices, int depth)
{
    std::vector<float> staticPos;
    std::vector<float> staticRot;
    std::vector<float> staticScale;
    std::vector<float> staticMatrix;
    const bool read = ReadBlock(r, ePODFileNode, [&](uint32_t tag, uint32_t length) {
        bool ok = true;
        switch (tag)
        {
        case ePODFileNodeIdx:
            ok = ReadI32(r, tag, length, node.nIdx);
            break;
        case ePODFileNodeName:
            ok = ReadString(r, tag, length, node.pszName);
            break;
        case ePODFileNodeIdxMat:
            ok = ReadI32(r, tag, length, node.nIdxMaterial);
            break;
        case ePODFileNodeIdxParent:
            ok = ReadI32(r, tag, length, node.nIdxParent);
            break;
        case ePODFileNodeAnimFlags:
            ok = ReadU32(r, tag, length, node.nAnimFlags);
            // Records that the file spoke about animation at all; a given value of 0 must not be
            // replaced by derived flags.
            indices.flagsGiven = ok;
            break;
        case ePODFileNodePos:
            ok = ReadFloats(r, tag, length, staticPos);
            break;
        case ePODFileNodeRot:
            ok = ReadFloats(r, tag, length, staticRot);
            break;
        case ePODFileNodeScale:
            ok = ReadFloats(r, tag, length, staticScale);
            break;
        case ePODFileNodeMatrix:
            ok = ReadFloats(r, tag, length, staticMatrix);
            break;
        case ePODFileNodeAnimPos:
            ok = ReadFloats(r, tag, length, node.pfAnimPosition);
            break;
        case ePODFileNodeAnimRot:
            ok = ReadFloats(r, tag, length, node.pfAnimRotation);
            break;
        case ePODFileNodeAnimScale:
            ok = ReadFloats(r, tag, length, node.pfAnimScale);
            break;
        case ePODFileNodeAnimMatrix:
            ok = ReadFloats(r, tag, length, node.pfAnimMatrix);
            break;
        case ePODFileNodeAnimPosIdx:
            ok = ReadInts(r, tag, length, indices.pos);
            break;
        case ePODFileNodeAnimRotIdx:
            ok = ReadInts(r, tag, length, indices.rot);
            break;
        case ePODFileNodeAnimScaleIdx:
            ok = ReadInts(r, tag, length, indices.scale);
            break;
        case ePODFileNodeAnimMatrixIdx:
            ok = ReadInts(r, tag, length, indices.matrix);
            break;
        default:
            ok = r.Skip(tag, length, depth + 1);
            break;
        }
        return ok;
    });
    if (!read)
    {
        return false;
    }
    // Older exporters wrote one static value under its own id.
    if (node.pfAnimPosition.empty())
    {
        // Used only where no animated array came, so both kinds end in one field and later code
        // reads a single place. A static position is then three floats without its flag.
        node.pfAnimPosition = staticPos;
    }
    if (node.pfAnimRotation.empty())
    {
        node.pfAnimRotation = staticRot;
    }
    if (node.pfAnimScale.empty())
    {
        node.pfAnimScale = staticScale;
    }
    if (node.pfAnimMatrix.empty())
    {
        node.pfAnimMatrix = staticMatrix;
    }
    return true;
}

bool ReadTexture(CPODReader& r, SPODTexture& texture, int depth)
{
    return ReadBlock(r, ePODFileTexture, [&](uint32_t tag, uint32_t length) {
        const bool ok = tag == ePODFileTexName ? ReadString(r, tag, length, texture.pszName)
                                               : r.Skip(tag, length, depth + 1);
        return ok;
    });
}

// A field whose block is absent keeps the value SPODMaterial starts with. The effect file and
// effect name have no case and are skipped.
bool ReadMaterial(CPODReader& r, SPODMaterial& material, int depth)
{
    return ReadBlock(r, ePODFileMaterial, [&](uint32_t tag, uint32_t length) {
        bool ok = true;
        switch (tag)
        {
        case ePODFileMatName:
            ok = ReadString(r, tag, length, material.pszName);
            break;
        case ePODFileMatIdxTexDiffuse:
            ok = ReadI32(r, tag, length, material.nIdxTexDiffuse);
            break;
        case ePODFileMatOpacity:
            ok = ReadF32(r, tag, length, material.fMatOpacity);
            break;
        case ePODFileMatAmbient:
            ok = ReadFloat3(r, tag, length, material.pfMatAmbient);
            break;
        case ePODFileMatDiffuse:
            ok = ReadFloat3(r, tag, length, material.pfMatDiffuse);
            break;
        case ePODFileMatSpecular:
            ok = ReadFloat3(r, tag, length, material.pfMatSpecular);
            break;
        case ePODFileMatShininess:
            ok = ReadF32(r, tag, length, material.fMatShininess);
            break;
        default:
            ok = r.Skip(tag, length, depth + 1);
            break;
        }
        return ok;
    });
}

// Attribute blocks of an interleaved mesh carry a 4-byte offset instead of data.
void ResolveInterleavedOffsets(SPODMesh& mesh)
{
    // Without an interleaved buffer a 4-byte array is real data, for example a single packed
    // colour, and must not be taken for an offset.
    if (!mesh.IsInterleaved())
    {
        return;
    }
    // Faces are left out of the list: sFaces keeps its bytes as index data in either kind of mesh.
    CPODData* blocks[] = {&mesh.sVertex, &mesh.sNormals, &mesh.sTangents, &mesh.sBinormals,
                          &mesh.sVtxColours, &mesh.sBoneIdx, &mesh.sBoneWeight};
    auto resolve = [](CPODData& d) {
        if (d.pData.size() == 4)
        {
            d.nOffset = LoadU32(d.pData.data());
            d.pData.clear();
        }
    };
    for (CPODData* d : blocks)
    {
        resolve(*d);
    }
    for (CPODData& d : mesh.psUVW)
    {
        resolve(d);
    }
}

// Expands an animation array stored with per-frame offsets into one value per frame.
bool ExpandIndexed(std::vector<float>& values, const std::vector<uint32_t>& index, size_t floats,
                   std::string& error)
{
    // Without an index list the values are taken to lie frame by frame already.
    if (index.empty())
    {
        return true;
    }
    std::vector<float> expanded;
    expanded.reserve(index.size() * floats);
    // Offsets count floats, not frames. With three floats a frame, 6 values and the index 0, 3, 0
    // expand to 9 floats for three frames. An offset of 4 fails, as 4 + 3 > 6.
    for (uint32_t offset : index)
    {
        if (uint64_t(offset) + floats > values.size())
        {
            error = "animation index points past its data";
            return false;
        }
        expanded.insert(expanded.end(), values.begin() + offset, values.begin() + offset + floats);
    }
    values.swap(expanded);
    return true;
}

// For a node written without its flags block: an array holding more than one frame's worth
// of values is animated. Scale may come with 3 floats a frame (old files) or 7, so a static
// scale is 3 or 7 floats and anything longer is a track. Whether the track length matches the
// frame count is left to the validation, as for files that carry their flags.
uint32_t DeriveAnimFlags(const SPODNode& node)
{
    uint32_t flags = 0;
    if (node.pfAnimPosition.size() > kPosFloats)
    {
        flags |= ePODHasPositionAni;
    }
    if (node.pfAnimRotation.size() > kRotFloats)
    {
        flags |= ePODHasRotationAni;
    }
    const size_t scale = node.pfAnimScale.size();
    // Sizes 4 to 6 count as a track, since 6 floats are two frames of the old kind, while exactly
    // 7 are one full value.
    if (scale > kScaleFloats || (scale > 3 && scale != kScaleFloats))
    {
        flags |= ePODHasScaleAni;
    }
    if (node.pfAnimMatrix.size() > kMatrixFloats)
    {
        flags |= ePODHasMatrixAni;
    }
    return flags;
}

// Scale arrays come with 3 floats a frame (old files) or 7 (scale and stretch); keep 7.
void NormaliseScale(SPODNode& node, size_t frames)
{
    std::vector<float>& s = node.pfAnimScale;
    // A scale without its flag holds one value, however many frames the scene has.
    const size_t wanted = (node.nAnimFlags & ePODHasScaleAni) ? frames : 1;
    // Acts on the exact old-style size only. With ten animated frames, 30 floats become 70; any
    // other length is left as it is for the validation to judge.
    if (s.size() == wanted * 3 && s.size() != wanted * kScaleFloats)
    {
        std::vector<float> padded;
        padded.reserve(wanted * kScaleFloats);
        for (size_t i = 0; i < wanted; ++i)
        {
            padded.insert(padded.end(), s.begin() + i * 3, s.begin() + i * 3 + 3);
            padded.insert(padded.end(), {0.0f, 0.0f, 0.0f, 0.0f});
        }
        s.swap(padded);
    }
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Rotation of a node quaternion, built the way the exporters expect it to be read: the
// transpose of the usual column-vector form.
PVRTMat4 RotationFromQuaternion(float x, float y, float z, float w)
{
    // Normalising here lets Slerp return a blend that is not of unit length. A quaternion of all
    // zeros has no direction and becomes the identity.
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len > 0.0f)
    {
        x /= len;
        y /= len;
        z /= len;
        w /= len;
    }
    else
    {
        w = 1.0f;
    }
    PVRTMat4 m = PVRTMat4::Identity();
    // With x = y = 0 and z and w both about 0.7071, f[1] is -1 and f[4] is 1, so the x axis goes
    // to -y where the usual form would take it to +y.
    m.f[0] = 1.0f - 2.0f * (y * y + z * z);
    m.f[1] = 2.0f * (x * y - z * w);
    m.f[2] = 2.0f * (x * z + y * w);
    m.f[4] = 2.0f * (x * y + z * w);
    m.f[5] = 1.0f - 2.0f * (x * x + z * z);
    m.f[6] = 2.0f * (y * z - x * w);
    m.f[8] = 2.0f * (x * z - y * w);
    m.f[9] = 2.0f * (y * z + x * w);
    m.f[10] = 1.0f - 2.0f * (x * x + y * y);
    return m;
}

// Blends two rotations at a steady turning rate. Both should be close to unit length, as acos
// takes their dot product as the cosine of the angle between them.
void Slerp(const float* a, const float* b, float t, float* out)
{
    float bb[4] = {b[0], b[1], b[2], b[3]};
    float cosom = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // q and -q are the same rotation. Turning b over when the dot product is negative takes the
    // shorter way round and leaves cosom at 0 or above.
    if (cosom < 0.0f)
    {
        cosom = -cosom;
        for (float& v : bb)
        {
            v = -v;
        }
    }
    float s0 = 1.0f - t;
    float s1 = t;
    // For nearly equal rotations sinom goes towards zero, so the linear weights are kept. With
    // cosom = 0 and t = 0.5 both weights are sin 45 / sin 90 degrees, about 0.7071.
    if (cosom < 0.9995f)
    {
        const float omega = std::acos(cosom);
        const float sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    for (int i = 0; i < 4; ++i)
    {
        out[i] = s0 * a[i] + s1 * bb[i];
    }
}

} // namespace

EPVRTError CPVRTModelPOD::ReadFromMemory(const void* data, size_t size)
{
    // A failed read leaves an empty model, not the one held before; the reason is in m_strError
    // and goes to the platform log.
    Destroy();
    m_strError.clear();
    if (!data || size == 0)
    {
        m_strError = "no data";
        PlatformLog::Write("POD: %s", m_strError.c_str());
        return PVR_FAIL;
    }
    CPODReader r(static_cast<const uint8_t*>(data), size);
    SPODScene scene;
    // Grows together with scene.pNode, so the same index finds a node and its offsets.
    std::vector<SNodeIndices> nodeIndices;
    bool haveVersion = false;
    bool haveScene = false;
    bool haveFPS = false;
    bool ok = true;
    while (ok && !r.AtEnd())
    {
        uint32_t tag = 0;
        uint32_t length = 0;
        if (!r.NextTag(tag, length))
        {
            ok = false;
            break;
        }
        if (tag == ePODFileVersion)
        {
            std::string version;
            ok = ReadString(r, tag, length, version);
            // The match is exact, and ReadString has already dropped the terminating zero. The
            // block may stand anywhere at the top level, since its presence is tested after the
            // loop.
            if (ok && version != PVRTMODELPOD_VERSION)
            {
                ok = r.Fail("version \"%.40s\" is not %s", version.c_str(), PVRTMODELPOD_VERSION);
            }
            haveVersion = ok;
            continue;
        }
        if (tag != ePODFileScene)
        {
            ok = r.Skip(tag, length, 0);
            continue;
        }
        if (haveScene)
        {
            ok = r.Fail("a second scene block");
            break;
        }
        haveScene = true;
        uint32_t child = 0;
        uint32_t childLength = 0;
        // The assignment inside the condition is intended: a header cut short makes ok false and
        // ends the loop as a failure, while the scene's end tag leaves through the break with ok
        // still true.
        while (ok && (ok = r.NextTag(child, childLength)))
        {
            if (child == (ePODFileScene | PVRTMODELPOD_TAG_END))
            {
                break;
            }
            switch (child)
            {
            case ePODFileColourBackground:
                ok = ReadFloat3(r, child, childLength, scene.pfColourBackground);
                break;
            case ePODFileColourAmbient:
                ok = ReadFloat3(r, child, childLength, scene.pfColourAmbient);
                break;
            case ePODFileNumCamera:
                ok = ReadU32(r, child, childLength, scene.nNumCamera);
                break;
            case ePODFileNumLight:
                ok = ReadU32(r, child, childLength, scene.nNumLight);
                break;
            case ePODFileNumMesh:
                ok = ReadU32(r, child, childLength, scene.nNumMesh);
                break;
            case ePODFileNumNode:
                ok = ReadU32(r, child, childLength, scene.nNumNode);
                break;
            case ePODFileNumMeshNode:
                ok = ReadU32(r, child, childLength, scene.nNumMeshNode);
                break;
            case ePODFileNumTexture:
                ok = ReadU32(r, child, childLength, scene.nNumTexture);
                break;
            case ePODFileNumMaterial:
                ok = ReadU32(r, child, childLength, scene.nNumMaterial);
                break;
            case ePODFileNumFrame:
                ok = ReadU32(r, child, childLength, scene.nNumFrame);
                break;
            case ePODFileFlags:
                ok = ReadU32(r, child, childLength, scene.nFlags);
                break;
            case ePODFileFPS:
                ok = ReadU32(r, child, childLength, scene.nFPS);
                haveFPS = ok;
                break;
            case ePODFileMesh:
                // Each block takes at least 16 bytes, so a count above size / 16 is a lie;
                // checking as we go keeps a hostile file from growing the lists unbounded.
                if (scene.pMesh.size() >= scene.nNumMesh)
                {
                    ok = r.Fail("more mesh blocks than the mesh count %u", scene.nNumMesh);
                    break;
                }
                scene.pMesh.emplace_back();
                ok = ReadMesh(r, scene.pMesh.back(), 1);
                break;
            case ePODFileNode:
                // The limit is the count read so far, here as for meshes, textures and materials,
                // so a count block that comes later does not help the blocks before it.
                if (scene.pNode.size() >= scene.nNumNode)
                {
                    ok = r.Fail("more node blocks than the node count %u", scene.nNumNode);
                    break;
                }
                scene.pNode.emplace_back();
                nodeIndices.emplace_back();
                ok = ReadNode(r, scene.pNode.back(), nodeIndices.back(), 1);
                break;
            case ePODFileTexture:
                if (scene.pTexture.size() >= scene.nNumTexture)
                {
                    ok = r.Fail("more texture blocks than the texture count %u", scene.nNumTexture);
                    break;
                }
                scene.pTexture.emplace_back();
                ok = ReadTexture(r, scene.pTexture.back(), 1);
                break;
            case ePODFileMaterial:
                if (scene.pMaterial.size() >= scene.nNumMaterial)
                {
                    ok = r.Fail("more material blocks than the material count %u", scene.nNumMaterial);
                    break;
                }
                scene.pMaterial.emplace_back();
                ok = ReadMaterial(r, scene.pMaterial.back(), 1);
                break;
            default:
                ok = r.Skip(child, childLength, 1);
                break;
            }
        }
    }
    if (ok && !haveVersion)
    {
        ok = r.Fail("no version block");
    }
    if (ok && !haveScene)
    {
        ok = r.Fail("no scene block");
    }
    std::string fault = r.Error();
    if (ok)
    {
        // A frame count of 0 is treated as one frame, so that NormaliseScale has a size to compare
        // with.
        const size_t frames = scene.nNumFrame > 0 ? scene.nNumFrame : 1;
        if (!haveFPS)
        {
            // Applied only when the block was absent; a rate read from the file is kept as it is.
            scene.nFPS = PVRTMODELPOD_DEFAULT_FPS;
        }
        for (SPODMesh& mesh : scene.pMesh)
        {
            ResolveInterleavedOffsets(mesh);
            // Derived from the strip count, as no block read here names the primitive type.
            mesh.ePrimitiveType = mesh.nNumStrips > 0 ? ePODTriangleStrips : ePODTriangles;
        }
        for (size_t i = 0; ok && i < scene.pNode.size(); ++i)
        {
            SPODNode& node = scene.pNode[i];
            const SNodeIndices& idx = nodeIndices[i];
            // The order of expanding, deriving and padding matters. Flags are derived from array
            // lengths: a position of 3 floats with the index 0, 0 looks static until it becomes 6
            // floats, a track. Scales are padded last because the wanted length depends on the
            // flags.
            ok = ExpandIndexed(node.pfAnimPosition, idx.pos, kPosFloats, fault) &&
                 ExpandIndexed(node.pfAnimRotation, idx.rot, kRotFloats, fault) &&
                 ExpandIndexed(node.pfAnimScale, idx.scale, kScaleFloats, fault) &&
                 ExpandIndexed(node.pfAnimMatrix, idx.matrix, kMatrixFloats, fault);
            if (!idx.flagsGiven)
            {
                node.nAnimFlags = DeriveAnimFlags(node);
            }
            NormaliseScale(node, frames);
        }
        if (ok)
        {
            fault = PVRTModelPODValidate(scene);
            ok = fault.empty();
        }
    }
    if (!ok)
    {
        m_strError = fault.empty() ? "unreadable file" : fault;
        PlatformLog::Write("POD: %s", m_strError.c_str());
        return PVR_FAIL;
    }
    static_cast<SPODScene&>(*this) = std::move(scene);
    m_fFrame = 0.0f;
    return PVR_SUCCESS;
}

// Keeps m_fFrame between 0 and the last frame, which the array lookups in GetTransformationMatrix
// rely on: in a scene of 10 frames, 12 becomes 9. The negated test sends NaN to 0 along with
// negative values.
void CPVRTModelPOD::SetFrame(float frame)
{
    const float last = nNumFrame > 1 ? float(nNumFrame - 1) : 0.0f;
    if (!(frame >= 0.0f))
    {
        frame = 0.0f;
    }
    m_fFrame = frame > last ? last : frame;
}

// Builds a node's matrix relative to its parent for the current frame. An index out of range gives
// the identity.
PVRTMat4 CPVRTModelPOD::GetTransformationMatrix(uint32_t index) const
{
    if (index >= pNode.size())
    {
        return PVRTMat4::Identity();
    }
    const SPODNode& node = pNode[index];
    const uint32_t frame0 = uint32_t(m_fFrame);
    // Frame 2.25 blends frames 2 and 3 with t = 0.25. On the last frame both numbers are equal, so
    // nothing past the end of a track is read.
    const uint32_t frame1 = frame0 + 1 < nNumFrame ? frame0 + 1 : frame0;
    const float t = m_fFrame - float(frame0);

    if ((node.nAnimFlags & ePODHasMatrixAni) ||
        (node.nAnimFlags == 0 && !node.pfAnimMatrix.empty() && node.pfAnimPosition.empty() &&
         node.pfAnimRotation.empty() && node.pfAnimScale.empty()))
    {
        // Matrix tracks are not blended: frame 2.25 uses the matrix of frame 2, which starts at
        // float 32. A static matrix counts only when no flag is set and the node has no position,
        // rotation or scale.
        const size_t at = (node.nAnimFlags & ePODHasMatrixAni) ? frame0 * kMatrixFloats : 0;
        PVRTMat4 m;
        memcpy(m.f, node.pfAnimMatrix.data() + at, sizeof(m.f));
        return m;
    }

    // Each array holds one value per frame when its flag is set, else one value.
    auto at = [&](const std::vector<float>& values, uint32_t flag, size_t floats, uint32_t frame) {
        // For a static array both frames give the same pointer, so blending has no effect on the
        // resulting transform.
        return values.data() + ((node.nAnimFlags & flag) ? frame * floats : 0);
    };

    PVRTMat4 translate = PVRTMat4::Identity();
    if (!node.pfAnimPosition.empty())
    {
        const float* p0 = at(node.pfAnimPosition, ePODHasPositionAni, kPosFloats, frame0);
        const float* p1 = at(node.pfAnimPosition, ePODHasPositionAni, kPosFloats, frame1);
        translate.f[12] = Lerp(p0[0], p1[0], t);
        translate.f[13] = Lerp(p0[1], p1[1], t);
        translate.f[14] = Lerp(p0[2], p1[2], t);
    }
    PVRTMat4 rotate = PVRTMat4::Identity();
    if (!node.pfAnimRotation.empty())
    {
        const float* q0 = at(node.pfAnimRotation, ePODHasRotationAni, kRotFloats, frame0);
        const float* q1 = at(node.pfAnimRotation, ePODHasRotationAni, kRotFloats, frame1);
        float q[4];
        Slerp(q0, q1, t, q);
        rotate = RotationFromQuaternion(q[0], q[1], q[2], q[3]);
    }
    PVRTMat4 scale = PVRTMat4::Identity();
    if (!node.pfAnimScale.empty())
    {
        const float* s0 = at(node.pfAnimScale, ePODHasScaleAni, kScaleFloats, frame0);
        const float* s1 = at(node.pfAnimScale, ePODHasScaleAni, kScaleFloats, frame1);
        // Only the first three of the seven floats are used; the stretch values after them do not
        // enter the matrix.
        scale.f[0] = Lerp(s0[0], s1[0], t);
        scale.f[5] = Lerp(s0[1], s1[1], t);
        scale.f[10] = Lerp(s0[2], s1[2], t);
    }
    // A column vector is scaled first, then rotated, then moved, so the translation itself is
    // neither scaled nor turned.
    return PVRTMat4::Multiply(translate, PVRTMat4::Multiply(rotate, scale));
}

PVRTMat4 CPVRTModelPOD::GetWorldMatrix(uint32_t index) const
{
    if (index >= pNode.size())
    {
        return PVRTMat4::Identity();
    }
    PVRTMat4 world = GetTransformationMatrix(index);
    // The reader refused parent loops, so this walk ends within the node count.
    int32_t parent = pNode[index].nIdxParent;
    for (size_t steps = 0; parent >= 0 && steps < pNode.size(); ++steps)
    {
        // Each ancestor goes on the left: for a node C under P under G the result is G * P * C. A
        // negative parent index ends the walk at a root.
        world = PVRTMat4::Multiply(GetTransformationMatrix(uint32_t(parent)), world);
        parent = pNode[size_t(parent)].nIdxParent;
    }
    return world;
}

void CPVRTModelPOD::Destroy()
{
    // Assigning a fresh scene drops the arrays and counts at once, and m_fFrame returns to 0 to
    // suit it. m_strError is not touched, which is why ReadFromMemory clears it separately.
    static_cast<SPODScene&>(*this) = SPODScene();
    m_fFrame = 0.0f;
}
