// Prints what the engine's POD and PVR readers make of each file named on the command line.
// Exit status 1 when any file cannot be read or is refused.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/powervr/pod_scene.h"
#include "platform/powervr/pvr_format.h"

namespace
{

// Appends to out without clearing it, so the caller passes a fresh vector for each file.
bool ReadWhole(const char* path, std::vector<uint8_t>& out)
{
    FILE* f = fopen(path, "rb");
    if (!f)
    {
        return false;
    }
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
    {
        out.insert(out.end(), buf, buf + n);
    }
    fclose(f);
    return true;
}

// The table is indexed by the enum's value, so its order must follow EPVRPixelKind up to PVRK_A8.
// A kind added to the enum needs its name at the same position here, and the upper bound moved if
// it becomes the last. Values outside the range read as "unknown" instead of indexing past the
// table.
const char* KindName(EPVRPixelKind kind)
{
    static const char* names[] = {"unknown",  "PVRTC 2bpp RGB", "PVRTC 2bpp RGBA", "PVRTC 4bpp RGB",
                                  "PVRTC 4bpp RGBA", "RGBA 8888", "BGRA 8888", "RGB 888", "RGB 565",
                                  "RGBA 4444", "RGBA 5551", "L 8", "LA 88", "A 8"};
    return (kind >= 0 && kind <= PVRK_A8) ? names[kind] : "unknown";
}

// A component count of 0 marks an attribute the mesh does not have, and nothing is printed for it.
void Attribute(const char* name, const CPODData& d)
{
    if (d.n > 0)
    {
        printf("      %-14s type %u x %u, stride %u, offset %u\n", name, d.eType, d.n, d.nStride, d.nOffset);
    }
}

// Prints the reader's reason and returns false when it refuses the bytes; otherwise lists meshes,
// animation, nodes, textures and materials from the parsed scene.
bool ShowPod(const char* path, const std::vector<uint8_t>& bytes)
{
    CPVRTModelPOD pod;
    if (pod.ReadFromMemory(bytes.data(), bytes.size()) != PVR_SUCCESS)
    {
        printf("%s: refused: %s\n", path, pod.GetLastError().c_str());
        return false;
    }
    printf("%s: POD, %u meshes, %u nodes (%u with meshes), %u textures, %u materials, %u frames at %u fps\n", path,
           pod.nNumMesh, pod.nNumNode, pod.nNumMeshNode, pod.nNumTexture, pod.nNumMaterial, pod.nNumFrame, pod.nFPS);
    for (uint32_t i = 0; i < pod.nNumMesh; ++i)
    {
        const SPODMesh& m = pod.pMesh[i];
        printf("  mesh %u: %u vertices, %u faces (%s), %u indices, %s\n", i, m.nNumVertex, m.nNumFaces,
               m.ePrimitiveType == ePODTriangles ? "list" : "strips", PVRTModelPODCountIndices(m),
               m.IsInterleaved() ? "interleaved" : "separate arrays");
        Attribute("position", m.sVertex);
        Attribute("normal", m.sNormals);
        for (const CPODData& uvw : m.psUVW)
        {
            Attribute("uv", uvw);
        }
        Attribute("bone index", m.sBoneIdx);
        Attribute("bone weight", m.sBoneWeight);
        if (m.sBoneBatches.nBatchCnt > 0)
        {
            printf("      %d bone batches of up to %d bones\n", m.sBoneBatches.nBatchCnt, m.sBoneBatches.nBatchBoneMax);
        }
    }
    std::string moving;
    uint32_t animated = 0;
    for (const SPODNode& n : pod.pNode)
    {
        if (n.nAnimFlags != 0)
        {
            // The counter picks the separator before it goes up: nodes "lid" and "cup" build '
            // ("lid", "cup"', and the printf below adds the closing bracket.
            moving += (animated++ ? ", \"" : " (\"") + n.pszName + "\"";
        }
    }
    // Flags alone are not enough: with a single frame there is nothing to move between, so such a
    // scene reports no animation.
    if (animated > 0 && pod.nNumFrame > 1)
    {
        printf("  animation: %u frames at %u fps, %u animated node%s%s)\n", pod.nNumFrame, pod.nFPS, animated,
               animated == 1 ? "" : "s", moving.c_str());
    }
    else
    {
        printf("  animation: none\n");
    }
    // World matrices depend on the current frame, so it is set before the loop asks for them; the
    // positions printed are those of frame 0.
    pod.SetFrame(0);
    for (uint32_t i = 0; i < pod.nNumNode; ++i)
    {
        const SPODNode& n = pod.pNode[i];
        const PVRTMat4 w = pod.GetWorldMatrix(i);
        printf("  node %u \"%s\": index %d, material %d, parent %d, flags 0x%x, at (%g, %g, %g)\n", i,
               n.pszName.c_str(), n.nIdx, n.nIdxMaterial, n.nIdxParent, n.nAnimFlags, w.f[12], w.f[13], w.f[14]);
    }
    for (uint32_t i = 0; i < pod.nNumTexture; ++i)
    {
        printf("  texture %u \"%s\"\n", i, pod.pTexture[i].pszName.c_str());
    }
    for (uint32_t i = 0; i < pod.nNumMaterial; ++i)
    {
        const SPODMaterial& m = pod.pMaterial[i];
        printf("  material %u \"%s\": texture %d, opacity %g, shininess %g\n", i, m.pszName.c_str(), m.nIdxTexDiffuse,
               m.fMatOpacity, m.fMatShininess);
    }
    return true;
}

// Parses the header and prints its fields together with the pixel kind the parser worked out. A
// refused file gives the parser's reason and false.
bool ShowPvr(const char* path, const std::vector<uint8_t>& bytes)
{
    SPVRTextureInfo info;
    std::string error;
    if (!PVRTTextureParse(bytes.data(), bytes.size(), info, error))
    {
        printf("%s: refused: %s\n", path, error.c_str());
        return false;
    }
    const PVRTextureHeaderV3& h = info.header;
    printf("%s: PVR (%s header), %u x %u %s, %u levels, %u faces, %u surfaces%s\n", path,
           info.legacy ? "legacy" : "version 3", h.u32Width, h.u32Height, KindName(info.kind), h.u32MIPMapCount,
           h.u32NumFaces, h.u32NumSurfaces, info.twiddled ? ", twiddled" : "");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: powervr_info FILE.pod|FILE.pvr ...\n");
        return 2;
    }
    // Once set to 1 the status stays there, but the loop goes on, so one bad file does not hide
    // the report on the files after it.
    int status = 0;
    for (int i = 1; i < argc; ++i)
    {
        std::vector<uint8_t> bytes;
        if (!ReadWhole(argv[i], bytes))
        {
            printf("%s: cannot read\n", argv[i]);
            status = 1;
            continue;
        }
        // The content decides, not the file extension. The bytes E8 03 00 00, which are 1000 as a
        // little-endian word, select the POD reader; anything else goes to the PVR parser, which
        // accepts or refuses it. The size test comes first so that a file shorter than four bytes
        // is never indexed.
        const bool pod = bytes.size() >= 4 && bytes[0] == 0xE8 && bytes[1] == 0x03 && bytes[2] == 0 && bytes[3] == 0;
        if (!(pod ? ShowPod(argv[i], bytes) : ShowPvr(argv[i], bytes)))
        {
            status = 1;
        }
    }
    return status;
}
