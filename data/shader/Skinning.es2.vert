// Skinned position and normal in model space, for the vertex sources that follow this text
// (lighting, fog lighting, earth night). BoneCount is the number of bone influences per vertex,
// 0 for meshes without bones; BoneMatrixArray holds the current bone batch. The render engine
// never sends more matrices than this array holds.
attribute highp vec4 inVertex;
attribute mediump vec3 inNormal;
attribute mediump vec4 inBoneIndex;
attribute mediump vec4 inBoneWeight;

uniform int BoneCount;
uniform highp mat4 BoneMatrixArray[16];

void SkinnedVertex(out highp vec4 position, out mediump vec3 normal)
{
    if (BoneCount <= 0)
    {
        position = inVertex;
        normal = inNormal;
        return;
    }
    position = vec4(0.0);
    normal = vec3(0.0);
    for (int i = 0; i < 4; ++i)
    {
        if (i < BoneCount)
        {
            highp mat4 bone = BoneMatrixArray[int(inBoneIndex[i])];
            position += (bone * inVertex) * inBoneWeight[i];
            normal += (bone * vec4(inNormal, 0.0)).xyz * inBoneWeight[i];
        }
    }
    // Weights that do not add up to one (byte rounding) must not scale the mesh; a vertex
    // without any weight keeps its rest position.
    if (position.w > 0.0)
    {
        position /= position.w;
    }
    else
    {
        position = inVertex;
        normal = inNormal;
    }
}
