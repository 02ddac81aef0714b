// The ES2 engine's 2D drawing (images and shapes of the user interface), lines, and the debug
// helpers that draw cameras and lights.

#include "engine/graphics/render_engine_es2.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/light.h"
#include "engine/graphics/material.h"
#include "engine/graphics/texture.h"
#include "engine/ui/shape.h"
#include "engine/ui/touch.h"

namespace Vantor3D
{

namespace
{

// Clamps before converting, because casting a float outside the range of uint8_t is undefined.
// Adding 0.5 rounds to nearest instead of truncating: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ColorByte(float c)
{
    if (c <= 0.0f)
    {
        return 0;
    }
    if (c >= 1.0f)
    {
        return 255;
    }
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

} // namespace

// Sets the state that DrawImage and DrawTouchRoute rely on; they draw with whatever program is
// current and do not select one themselves. The state is not restored here, so a later 3D pass has
// to enable depth testing and culling again.
void CRenderEngineES2::Pre2D(const Matrix4& projection)
{
    BindFBO(GetMainFBO());
    UseGLSL(&m_programRect);
    m_programRect.ActiveMatrixProjection(projection);
    // Without the depth test, images cover each other purely in the order they are drawn.
    glDisable(GL_DEPTH_TEST);
    // A matrix that mirrors an image reverses its winding, and culling could then drop it.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(CProgram::ATTRIB_VERTEX);
    glEnableVertexAttribArray(CProgram::ATTRIB_TEXCOORD);
}

void CRenderEngineES2::DrawImage(const CTexture* texture, const Matrix4& matrix, const Color4f& color,
                                 const CShape* shape)
{
    if (m_pProgram == nullptr)
    {
        return;
    }
    m_pProgram->ActiveMatrixModelview(matrix);
    m_pProgram->ActiveColor(color);
    // A null texture falls back to the default white one. If that is missing too, texture 0 is
    // bound and the rectangle below becomes 1 by 1.
    const CTexture* bound = texture ? texture : CTexture::m_pTexDefaultWhite;
    glBindTexture(GL_TEXTURE_2D, bound ? bound->m_idTexture : 0);
    if (shape != nullptr)
    {
        // A shape brings its own vertices and texture coordinates, so the texture's size and
        // m_bFlipY have no effect on this path.
        DrawShape(*shape);
        return;
    }
    // The shared rectangle over the whole texture, as a fan (0,0), (w,0), (w,h), (0,h).
    float w = bound ? static_cast<float>(bound->m_nWidth) : 1.0f;
    // The rectangle is measured in texels, so a 64 by 32 texture spans (0,0) to (64,32) before the
    // matrix places and scales it.
    float h = bound ? static_cast<float>(bound->m_nHeight) : 1.0f;
    // A flipped texture swaps v between the two edges: the y = 0 edge samples v = 1 and the y = h
    // edge v = 0.
    bool flip = bound && bound->m_bFlipY;
    m_imageVertex[0] = Vert2(0.0f, 0.0f);
    m_imageVertex[1] = Vert2(w, 0.0f);
    m_imageVertex[2] = Vert2(w, h);
    m_imageVertex[3] = Vert2(0.0f, h);
    m_imageUV[0] = Vert2(0.0f, flip ? 1.0f : 0.0f);
    m_imageUV[1] = Vert2(1.0f, flip ? 1.0f : 0.0f);
    m_imageUV[2] = Vert2(1.0f, flip ? 0.0f : 1.0f);
    m_imageUV[3] = Vert2(0.0f, flip ? 0.0f : 1.0f);
    DrawShapeArrays(m_imageVertex, m_imageUV, 4, GL_TRIANGLE_FAN);
}

void CRenderEngineES2::DrawShape(const CShape& shape)
{
    DrawShapeArrays(shape.m_pVertex, shape.m_pUV, shape.m_numVertex, shape.m_modeGL);
}

void CRenderEngineES2::DrawShapeArrays(const Vert2* vertex, const Vert2* uv, int count, GLenum mode)
{
    // A shape lacking either array is skipped, so even an untextured one needs texture
    // coordinates.
    if (vertex == nullptr || uv == nullptr || count <= 0)
    {
        return;
    }
    // With no buffer bound, GL takes the pointers below as client memory addresses; with one bound
    // it would read them as offsets into that buffer. The arrays must stay valid until the draw
    // call returns.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(CProgram::ATTRIB_VERTEX);
    glEnableVertexAttribArray(CProgram::ATTRIB_TEXCOORD);
    glVertexAttribPointer(CProgram::ATTRIB_VERTEX, 2, GL_FLOAT, GL_FALSE, sizeof(Vert2), vertex);
    glVertexAttribPointer(CProgram::ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vert2), uv);
    CountedDrawArrays(mode, 0, count);
}

void CRenderEngineES2::PreWireframe()
{
    glDisable(GL_BLEND);
    UseGLSL(&m_programSimple);
    EndGLSL();
}

// Prepares for a run of DrawLine calls, which set no program, matrix or attribute pointer
// themselves. DrawShapeArrays repoints the position attribute, so PreLine is needed again after
// it.
void CRenderEngineES2::PreLine(const Matrix4& projection, const Matrix4& view)
{
    PreWireframe();
    m_programSimple.ActiveMatrix(projection, view, Matrix4::identity());
    glBindTexture(GL_TEXTURE_2D, CTexture::m_pTexDefaultWhite ? CTexture::m_pTexDefaultWhite->m_idTexture : 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(CProgram::ATTRIB_VERTEX);
    glEnableVertexAttribArray(CProgram::ATTRIB_COLOR);
    // The pointers refer to the member arrays, which DrawLine refills in place. The stride is 16
    // bytes, of which the three floats use 12.
    glVertexAttribPointer(CProgram::ATTRIB_VERTEX, 3, GL_FLOAT, GL_FALSE, sizeof(m_lineVertex[0]), m_lineVertex);
    // Bytes are normalised, so 255 reaches the shader as 1.0. Only three components are read and
    // GL supplies 1.0 for alpha, which leaves the alpha passed to DrawLine without effect.
    glVertexAttribPointer(CProgram::ATTRIB_COLOR, 3, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(m_lineColor[0]), m_lineColor);
}

void CRenderEngineES2::DrawLine(const Vector3& from, const Vector3& to, const Color4f& colorFrom,
                                const Color4f& colorTo)
{
    const Vector3* points[2] = {&from, &to};
    const Color4f* colors[2] = {&colorFrom, &colorTo};
    for (int i = 0; i < 2; ++i)
    {
        m_lineVertex[i][0] = points[i]->getX();
        m_lineVertex[i][1] = points[i]->getY();
        m_lineVertex[i][2] = points[i]->getZ();
        m_lineColor[i][0] = ColorByte(colors[i]->r);
        m_lineColor[i][1] = ColorByte(colors[i]->g);
        m_lineColor[i][2] = ColorByte(colors[i]->b);
        m_lineColor[i][3] = 255;
    }
    // Client arrays are read during the draw call, so the next line can overwrite the same two
    // vertices.
    CountedDrawArrays(GL_LINES, 0, 2);
}

void CRenderEngineES2::DrawHelperCamera(const CCamera& camera, const Matrix4& projection, const Matrix4& view,
                                        bool cascades)
{
    if (m_pProgram == nullptr || m_pGeomAxis == nullptr || m_pGeomCube == nullptr || m_pGeomPlaneFar == nullptr)
    {
        return;
    }
    CMaterial material;
    const Color4f white(1.0f, 1.0f, 1.0f, 1.0f);
    m_pProgram->ActiveMaterial(material, white);
    m_pProgram->ActiveMatrix(projection, view, inverse(camera.m_matModelview));
    DrawGeom(*m_pGeomAxis);

    // The inverse of projection times view takes the clip cube back to world space, so a unit cube
    // drawn with it takes the shape of the camera's view volume.
    Matrix4 frustum = inverse(camera.m_matProjection * camera.m_matModelview);
    m_pProgram->ActiveMatrix(projection, view, frustum);
    DrawGeom(*m_pGeomCube);
    DrawGeom(*m_pGeomPlaneFar);
    m_pProgram->ActiveMaterial(material, Color4f(1.0f, 0.0f, 0.0f, 1.0f));
    // Clip space is 2 deep, from -1 to 1, so moving by -2 before the inverse carries a plane at z
    // = 1 to z = -1, the near plane, drawn in red.
    m_pProgram->ActiveMatrix(projection, view, frustum * Matrix4::translation(Vector3(0.0f, 0.0f, -2.0f)));
    DrawGeom(*m_pGeomPlaneFar);

    size_t splits = camera.m_vSplitDistance.size();
    if (!cascades || splits < 3)
    {
        return;
    }
    // Draws the far end of every slice but the last. Four distances give i = 0 and 1, with planes
    // at distances 1 and 2 in blue 1/3 and 2/3. Writing the test as i + 3 avoids subtracting from
    // an unsigned size.
    for (size_t i = 0; i + 3 <= splits; ++i)
    {
        // Works on a copy, so changing near and far leaves the camera itself untouched.
        CProjection slice = camera;
        slice.SetNearFar(camera.m_vSplitDistance[i], camera.m_vSplitDistance[i + 1]);
        float blue = static_cast<float>(i + 1) / static_cast<float>(splits - 1);
        m_pProgram->ActiveMaterial(material, Color4f(0.0f, 0.0f, blue, 1.0f));
        m_pProgram->ActiveMatrix(projection, view, inverse(slice.m_matProjection * camera.m_matModelview));
        DrawGeom(*m_pGeomPlaneFar);
    }
}

void CRenderEngineES2::DrawHelperLight(const CLight& light, const Matrix4& projection, const Matrix4& view)
{
    // The light is drawn as a camera, without split planes. That call may return early without
    // reporting it, hence the checks repeated below.
    DrawHelperCamera(light, projection, view, false);
    if (m_pProgram == nullptr || m_pGeomCube == nullptr)
    {
        return;
    }
    CMaterial material;
    // Each crop matrix replaces the projection here, so its cube shows the part of the world that
    // this crop covers.
    for (const auto& crop : light.m_vCropProjection)
    {
        m_pProgram->ActiveMaterial(material, Color4f(1.0f, 1.0f, 1.0f, 1.0f));
        m_pProgram->ActiveMatrix(projection, view, inverse(crop.m_matCrop * light.m_matModelview));
        DrawGeom(*m_pGeomCube);
    }
}

} // namespace Vantor3D

namespace Vantor3D
{

// Marks the first touch point with a cross and joins successive points with lines, using the
// current program and its projection. A route of fewer than two points draws nothing.
void CRenderEngineES2::DrawTouchRoute(const CTouch& touch)
{
    int count = touch.GetNumRoute();
    if (count <= 1 || m_pProgram == nullptr)
    {
        return;
    }
    const Color4f white(1.0f, 1.0f, 1.0f, 1.0f);
    m_pProgram->ActiveMatrixModelview(Matrix4::identity());
    m_pProgram->ActiveColor(white);
    glBindTexture(GL_TEXTURE_2D, CTexture::m_pTexDefaultWhite ? CTexture::m_pTexDefaultWhite->m_idTexture : 0);
    const SDataTouch* first = touch.GetRoute(0);
    if (first == nullptr)
    {
        return;
    }
    // Two separate GL_LINES pairs, one horizontal and one vertical, each reaching 7 units either
    // side of the point.
    Vert2 cross[4] = {Vert2(first->x - 7.0f, first->y), Vert2(first->x + 7.0f, first->y),
                      Vert2(first->x, first->y - 7.0f), Vert2(first->x, first->y + 7.0f)};
    Vert2 uv[4];
    glLineWidth(1.0f);
    DrawShapeArrays(cross, uv, 4, GL_LINES);
    glLineWidth(2.0f);
    Vert2 segment[2];
    Vert2 segmentUV[2];
    for (int i = 1; i < count; ++i)
    {
        const SDataTouch* a = touch.GetRoute(i - 1);
        const SDataTouch* b = touch.GetRoute(i);
        // A missing point drops both segments that touch it, and the rest of the route is still
        // drawn.
        if (a == nullptr || b == nullptr)
        {
            continue;
        }
        segment[0] = Vert2(a->x, a->y);
        segment[1] = Vert2(b->x, b->y);
        DrawShapeArrays(segment, segmentUV, 2, GL_LINES);
    }
    // Line width is global GL state, so it is set back to 1 for later line drawing.
    glLineWidth(1.0f);
}

} // namespace Vantor3D
