// The POD reader on arbitrary bytes: whatever it accepts must be safe to walk, so every world
// matrix and every face index is touched.
#include <cstddef>
#include <cstdint>

#include "platform/powervr/pod_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPVRTModelPOD pod;
    if (pod.ReadFromMemory(data, size) != PVR_SUCCESS)
    {
        return 0;
    }
    volatile float sink = 0.0f;
    pod.SetFrame(float(pod.nNumFrame) * 0.5f);
    for (uint32_t i = 0; i < pod.nNumNode; ++i)
    {
        sink = sink + pod.GetWorldMatrix(i).f[12];
    }
    for (const SPODMesh& mesh : pod.pMesh)
    {
        const uint32_t count = PVRTModelPODCountIndices(mesh);
        const size_t size16 = mesh.sFaces.eType == EPODDataUnsignedInt ? 4 : 2;
        for (uint32_t k = 0; k < count && mesh.nNumFaces > 0; ++k)
        {
            sink = sink + float(mesh.sFaces.pData[size_t(k) * size16]);
        }
        if (mesh.IsInterleaved() && mesh.nNumVertex > 0 && mesh.sVertex.n > 0)
        {
            const size_t last = size_t(mesh.nNumVertex - 1) * mesh.sVertex.nStride + mesh.sVertex.nOffset;
            sink = sink + float(mesh.pInterleaved[last]);
        }
    }
    return 0;
}
