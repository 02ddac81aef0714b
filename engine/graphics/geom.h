#pragma once
// Geometry generated in code: per-vertex arrays (positions, colours, texture coordinates,
// normals, tangents, binormals), their vertex buffers and index surfaces. The CPU arrays live
// until GenerateAllVBO; operations that read them only work before it.

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "engine/graphics/cache.h"
#include "engine/graphics/material.h"
#include "engine/math/color.h"
#include "engine/math/spatial.h"

namespace Vantor3D
{

class CSurface;

enum ENUM_GEOM_ATTRIB : uint32_t
{
    GEOM_VERTEX = 1,
    GEOM_COLOR = 2,
    GEOM_TEXCOORD = 4,
    GEOM_NORMAL = 8,
    GEOM_TANGENT = 16,
    GEOM_BINORMAL = 32,
};

class CGeom : public CCache
{
public:
    // Arrays named by attrib for count vertices: zeros, colours (0, 255, 255, 255).
    CGeom(int count, uint32_t attrib);
    ~CGeom() override;

    static CGeom* CreateBox(float w, float h, float d, uint32_t color);
    static CGeom* CreatePlane(float w, float h, int segX, int segY, uint32_t color, float z, bool flip, float uScale,
                              float vScale);
    static CGeom* CreateSphere(float radiusXY, float radiusZ, int slices, int stacks, uint32_t color);
    static CGeom* CreateCylinder(float radius0, float radius1, float height, int slices, int stacks, uint32_t color);
    static CGeom* CreateCircle(float radius, int segments, int sides, uint32_t color);
    static CGeom* CreateAxisXYZ(float length);
    static CGeom* CreateBoxRGB(float w, float h, float d);
    // Null unless source still has vertices, positions and normals.
    static CGeom* CreateGeomNormal(const CGeom* source, float length);

    // Buffers for every array, CPU arrays freed, then every surface uploaded.
    void GenerateAllVBO();
    void FlipVerts(float scale, bool flipV);
    void TransformTexUV(const Matrix3& m);
    bool MappingPlaneBySphere(int n, int m, int x0, int y0, const CGeom* source, int srcN, int srcM);

    bool HasNormals() const { return m_pNormal != nullptr || m_vboNormal != 0; }

    uint32_t m_nAttrib = 0;
    float m_fRadius = 0.001f;
    CMaterial m_material;
    int32_t m_nVert = 0;
    float* m_pVert = nullptr;
    ColorRGBA* m_pColor = nullptr;
    float* m_pTexCoord = nullptr;
    float* m_pNormal = nullptr;
    float* m_pTangent = nullptr;
    float* m_pBinormal = nullptr;
    GLuint m_vboVert = 0;
    GLuint m_vboColor = 0;
    GLuint m_vboTexCoord = 0;
    GLuint m_vboNormal = 0;
    GLuint m_vboTangent = 0;
    GLuint m_vboBinormal = 0;
    GLenum m_modeDraw = GL_POINTS;
    float m_fLineWidth = 1.0f;
    std::vector<CSurface*> m_vSurface;
    std::vector<CSurface*> m_vSurfaceWire;

private:
    void FreeArrays();
    void SetVertex(int i, float x, float y, float z);
    void SetNormal(int i, float x, float y, float z);
    void SetTexCoord(int i, float u, float v);
};

} // namespace Vantor3D
