#pragma once
// The POD scene file as it lies on disk: a tree of blocks, each a start tag (32-bit id, 32-bit
// length), its bytes and an end tag (the id with the top bit set, length 0). Leaf blocks hold
// data of the given length; container blocks have length 0 and hold child blocks. The reader
// (pod_scene.cpp) and the writer (tools/powervr_write) both use these names, so the two agree.

#include <cstdint>

// Block ids, little-endian, as the PowerVR exporters write them.
enum EPODFileName : uint32_t
{
    ePODFileVersion = 1000,
    ePODFileScene = 1001,
    ePODFileExpOpt = 1002,
    ePODFileHistory = 1003,

    ePODFileColourBackground = 2000,
    ePODFileColourAmbient = 2001,
    ePODFileNumCamera = 2002,
    ePODFileNumLight = 2003,
    ePODFileNumMesh = 2004,
    ePODFileNumNode = 2005,
    ePODFileNumMeshNode = 2006,
    ePODFileNumTexture = 2007,
    ePODFileNumMaterial = 2008,
    ePODFileNumFrame = 2009,
    ePODFileCamera = 2010,
    ePODFileLight = 2011,
    ePODFileMesh = 2012,
    ePODFileNode = 2013,
    ePODFileTexture = 2014,
    ePODFileMaterial = 2015,
    ePODFileFlags = 2016,
    ePODFileFPS = 2017,
    ePODFileUserData = 2018,
    ePODFileUnits = 2019,

    ePODFileMatName = 3000,
    ePODFileMatIdxTexDiffuse = 3001,
    ePODFileMatOpacity = 3002,
    ePODFileMatAmbient = 3003,
    ePODFileMatDiffuse = 3004,
    ePODFileMatSpecular = 3005,
    ePODFileMatShininess = 3006,
    ePODFileMatEffectFile = 3007,
    ePODFileMatEffectName = 3008,

    ePODFileTexName = 4000,

    ePODFileNodeIdx = 5000,
    ePODFileNodeName = 5001,
    ePODFileNodeIdxMat = 5002,
    ePODFileNodeIdxParent = 5003,
    ePODFileNodePos = 5004,
    ePODFileNodeRot = 5005,
    ePODFileNodeScale = 5006,
    ePODFileNodeAnimPos = 5007,
    ePODFileNodeAnimRot = 5008,
    ePODFileNodeAnimScale = 5009,
    ePODFileNodeMatrix = 5010,
    ePODFileNodeAnimMatrix = 5011,
    ePODFileNodeAnimFlags = 5012,
    ePODFileNodeAnimPosIdx = 5013,
    ePODFileNodeAnimRotIdx = 5014,
    ePODFileNodeAnimScaleIdx = 5015,
    ePODFileNodeAnimMatrixIdx = 5016,
    ePODFileNodeUserData = 5017,

    ePODFileMeshNumVtx = 6000,
    ePODFileMeshNumFaces = 6001,
    ePODFileMeshNumUVW = 6002,
    ePODFileMeshFaces = 6003,
    ePODFileMeshStripLength = 6004,
    ePODFileMeshNumStrips = 6005,
    ePODFileMeshVtx = 6006,
    ePODFileMeshNor = 6007,
    ePODFileMeshTan = 6008,
    ePODFileMeshBin = 6009,
    ePODFileMeshUVW = 6010,
    ePODFileMeshVtxCol = 6011,
    ePODFileMeshBoneIdx = 6012,
    ePODFileMeshBoneWeight = 6013,
    ePODFileMeshInterleaved = 6014,
    ePODFileMeshBoneBatches = 6015,
    ePODFileMeshBoneBatchBoneCnts = 6016,
    ePODFileMeshBoneBatchOffsets = 6017,
    ePODFileMeshBoneBatchBoneMax = 6018,
    ePODFileMeshBoneBatchCnt = 6019,
    ePODFileMeshUnpackMatrix = 6020,

    ePODFileLightIdxTgt = 7000,
    ePODFileCamIdxTgt = 8000,

    ePODFileDataType = 9000,
    ePODFileN = 9001,
    ePODFileStride = 9002,
    ePODFileData = 9003,
};

// The top bit of an id marks an end tag.
constexpr uint32_t PVRTMODELPOD_TAG_END = 0x80000000u;

// The version block's text, zero included.
constexpr char PVRTMODELPOD_VERSION[] = "AB.POD.2.0";

// Playback rate the format assumes for a scene written without its frame-rate block.
constexpr uint32_t PVRTMODELPOD_DEFAULT_FPS = 30;

// Element types of a vertex data block.
enum EPVRTDataType : uint32_t
{
    EPODDataNone = 0,
    EPODDataFloat = 1,
    EPODDataInt = 2,
    EPODDataUnsignedShort = 3,
    EPODDataRGBA = 4,
    EPODDataARGB = 5,
    EPODDataD3DCOLOR = 6,
    EPODDataUBYTE4 = 7,
    EPODDataDEC3N = 8,
    EPODDataFixed16_16 = 9,
    EPODDataUnsignedByte = 10,
    EPODDataShort = 11,
    EPODDataShortNorm = 12,
    EPODDataByte = 13,
    EPODDataByteNorm = 14,
    EPODDataUnsignedByteNorm = 15,
    EPODDataUnsignedShortNorm = 16,
    EPODDataUnsignedInt = 17,
    EPODDataABGR = 18,
};

// Bytes of one component of a data type; the packed colour types count as one 4-byte component.
// 0 for an unknown type.
uint32_t PVRTModelPODDataTypeSize(uint32_t type);

// Node animation flags.
enum EPODAnimationData : uint32_t
{
    ePODHasPositionAni = 0x01,
    ePODHasRotationAni = 0x02,
    ePODHasScaleAni = 0x04,
    ePODHasMatrixAni = 0x08,
};

// Scene flags.
enum EPODSceneFlags : uint32_t
{
    PVRTMODELPODSF_FIXED = 0x01,
};

// How a mesh's faces are listed.
enum EPODPrimitiveType : uint32_t
{
    ePODTriangles = 0,
    ePODTriangleStrips = 1,
};
