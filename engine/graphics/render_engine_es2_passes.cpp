// The optional scene effects of the ES2 engine: the water's reflection and refraction textures
// and its plane, the shadow-map passes, and the planar shadow through the stencil buffer. Each
// pass returns at once while its effect is off (no framebuffer record, no casters).

#include "engine/graphics/render_engine_es2.h"

#include <algorithm>

#include "engine/graphics/body.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/light.h"
#include "engine/graphics/material.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/stencil_buffer.h"
#include "engine/graphics/texture.h"
#include "engine/math/spatial.h"
#include "platform/powervr/infinite_plane.h"
#include "platform/powervr/linear_eq.h"

namespace Vantor3D
{

namespace
{

// inverse(m) as the water pass forms it: four solves of m x = e_i, one column each. A
// singular matrix falls back to the direct inverse (also singular: the plane then draws nothing).
Matrix4 InverseBySolving(const Matrix4& m)
{
    // The inverse is put together column by column: column i of the result is the x that solves m
    // x = e_i. One failed solve drops the columns found so far.
    Matrix4 result = Matrix4::identity();
    for (int column = 0; column < 4; ++column)
    {
        float storage[4][5];
        float* rows[4];
        for (int r = 0; r < 4; ++r)
        {
            // Each row holds the right-hand side first and the four coefficients after it. For
            // column 2 the leading values are 0, 0, 1, 0 from top to bottom. The rows are filled
            // anew for every column, so nothing the solver does to them reaches the next solve.
            storage[r][0] = r == column ? 1.0f : 0.0f;
            for (int c = 0; c < 4; ++c)
            {
                // getElem takes the column first and the row second, hence (c, r) for the
                // coefficient in row r.
                storage[r][1 + c] = m.getElem(c, r);
            }
            rows[r] = storage[r];
        }
        float x[4];
        if (!PVRTLinearEqSolve(x, rows, 4))
        {
            return inverse(m);
        }
        result.setCol(column, Vector4(x[0], x[1], x[2], x[3]));
    }
    return result;
}

} // namespace

// Draws the sky and the opaque lit bodies as seen from below the water plane, by mirroring a copy
// of the scene's camera. The reflection buffer is still bound on return, so the caller has to bind
// its own target before drawing on.
void CRenderEngineES2::RenderTextureReflection(const CScene& scene)
{
    if (!m_fboReflection.Exists())
    {
        return;
    }
    // A copy, because the mirroring and the clipping projection below must not reach the scene's
    // camera.
    CCamera camera;
    camera = scene.m_camera;
    camera.MirrorModelviewMatrix(scene.m_water.m_plane);
    BindFBO(m_fboReflection);
    // Only depth is cleared; the background colour is left to the sky box. That is drawn before
    // the projection is changed, so the clipping plane does not cut it.
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawSkybox(scene.m_pTexSkybox, camera);
    Vector4 clip = scene.m_water.m_plane;
    // Shifts the cut off the water surface. For the plane (0, 0, 1, -5) and an offset of 0.1, w
    // becomes -4.9 and the cut lies at z = 4.9; the refraction pass subtracts instead and cuts at
    // z = 5.1.
    clip.setW(clip.getW() + scene.m_water.m_fClipOffset);
    camera.ModifyProjectionForClipping(clip);
    // Mirroring reverses the winding of every triangle, so the faces to drop are now the ones GL
    // calls front. The usual GL_BACK has to return after the draw, or later passes would lose
    // their visible faces.
    glCullFace(GL_FRONT);
    UseGLSL(&m_programLighting);
    glDisable(GL_BLEND);
    SetRenderPass(RF_LIGHTING | RF_OPAQUE);
    DrawInsideCamera(scene.m_vBody, camera.m_matProjection, camera.m_matModelview);
    glCullFace(GL_BACK);
}

// Draws the scene with the unmirrored camera, cut at the water plane. A fog depth above zero
// selects the water colour as background and the fog program; otherwise the sky box and the plain
// lighting program are used. The refraction buffer stays bound on return.
void CRenderEngineES2::RenderTextureRefraction(const CScene& scene)
{
    if (!m_fboRefraction.Exists())
    {
        return;
    }
    const CEffectWater& water = scene.m_water;
    CCamera camera;
    camera = scene.m_camera;
    BindFBO(m_fboRefraction);
    bool fog = water.m_fFogDepth > 0.0f;
    if (fog)
    {
        // With fog, the water colour stands wherever no body is drawn, so the sky box is not
        // needed. The clear colour is GL state and stays at this value after the pass.
        glClearColor(water.m_color.r, water.m_color.g, water.m_color.b, water.m_color.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    else
    {
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawSkybox(scene.m_pTexSkybox, camera);
    }
    Vector4 clip = water.m_plane;
    clip.setW(clip.getW() - water.m_fClipOffset);
    camera.ModifyProjectionForClipping(clip);
    // Without a built fog program the bodies are still drawn, with plain lighting over the
    // water-coloured background.
    if (fog && m_programFog.IsBuilt())
    {
        // The program has to be in use before ActiveFog, since glUniform calls write to the
        // current program. The plane pointer must be set before the bodies are drawn.
        UseGLSL(&m_programFog);
        m_programFog.m_pFogPlane = &scene.m_water.m_plane;
        m_programFog.ActiveFog(water.m_color, water.m_fFogDepth);
    }
    else
    {
        UseGLSL(&m_programLighting);
    }
    glDisable(GL_BLEND);
    SetRenderPass(RF_LIGHTING | RF_OPAQUE);
    DrawInsideCamera(scene.m_vBody, camera.m_matProjection, camera.m_matModelview);
    // The plane belongs to the scene: not kept past this pass.
    m_programFog.m_pFogPlane = nullptr;
}

void CRenderEngineES2::Draw_WaterPlane(const CScene& scene)
{
    // Set ahead of the test below, so blending is off and the depth test is GL_LESS on return even
    // when no water is drawn.
    glDisable(GL_BLEND);
    glDepthFunc(GL_LESS);
    if (!m_fboReflection.Exists())
    {
        return;
    }
    const CEffectWater& water = scene.m_water;
    const CCamera& camera = scene.m_camera;
    // The mirror program serves one combination only, reflection on with refraction off; the other
    // three go to the water program, which also takes the eye position and the refraction texture.
    if (!water.m_bReflection || water.m_bRefraction)
    {
        UseGLSL(&m_programWater);
        m_programWater.ActiveEye(Vector3(camera.m_posEye));
        m_programWater.ActiveTexWater(m_fboRefraction.m_pTexColor, water);
    }
    else
    {
        UseGLSL(&m_programMirror);
    }
    glBindTexture(GL_TEXTURE_2D, m_fboReflection.m_pTexColor ? m_fboReflection.m_pTexColor->m_idTexture : 0);
    m_pProgram->ActiveColor(water.m_color);
    m_pProgram->ActiveCameraViewport(static_cast<float>(camera.m_viewport[0]), static_cast<float>(camera.m_viewport[1]),
                                     static_cast<float>(camera.m_viewport[2]), static_cast<float>(camera.m_viewport[3]));
    Draw_InfinitePlane(water.m_plane, camera.m_fFar, camera);
}

// Draws the part of an endless plane that the camera can see, as one triangle fan with the current
// program. The fan is computed anew in world space on each call, so no vertex buffer is kept.
void CRenderEngineES2::Draw_InfinitePlane(const Vector4& plane, float farDistance, const CCamera& camera)
{
    if (m_pProgram == nullptr)
    {
        return;
    }
    Matrix4 pv = camera.m_matProjection * camera.m_matModelview;
    float vertex[INFINITE_PLANE_MAX][3] = {};
    // The inverse of projection times modelview leads from clip space back to the world, which
    // lets the helper find where the view volume meets the plane. The stride is one vertex of
    // three floats.
    int n = PVRTMiscCalculateInfinitePlane(&vertex[0][0], sizeof(vertex[0]), plane, InverseBySolving(pv),
                                           camera.m_posEye, farDistance);
    // Below 1 there is nothing to draw; a count above the array size would make the loop and the
    // draw call run past both arrays.
    if (n < 1 || n > INFINITE_PLANE_MAX)
    {
        return;
    }
    float uv[INFINITE_PLANE_MAX][2];
    Vector3 normal = normalize(plane.getXYZ());
    Vector3 tangent;
    Vector3 binormal;
    SetTangentBinormalByNormal(tangent, binormal, normal);
    for (int i = 0; i < n; ++i)
    {
        Vector3 p(vertex[i][0], vertex[i][1], vertex[i][2]);
        // Texture coordinates are world distances along the plane's two axes, so the pattern stays
        // fixed to the world while the camera moves. With tangent (1, 0, 0) and binormal (0, 1,
        // 0), the point (3, 2, 5) gets (3, 2).
        uv[i][0] = dot(p, tangent);
        uv[i][1] = dot(p, binormal);
    }
    // The plane can be seen from either side, so the fan's winding must not decide whether it
    // shows. Culling is switched on at the end whatever its state was before.
    glDisable(GL_CULL_FACE);
    m_pProgram->ActiveMatrixMVP(pv);
    // With no buffer bound, the pointers below are read as addresses of the local arrays; with one
    // bound they would be taken as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(CProgram::ATTRIB_VERTEX);
    glVertexAttribPointer(CProgram::ATTRIB_VERTEX, 3, GL_FLOAT, GL_FALSE, 0, vertex);
    bool texCoord = m_pProgram->m_locTexCoord >= 0;
    if (texCoord)
    {
        m_pProgram->ActiveTBN(tangent, binormal, normal);
        glEnableVertexAttribArray(CProgram::ATTRIB_TEXCOORD);
        glVertexAttribPointer(CProgram::ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, 0, uv);
    }
    CountedDrawArrays(GL_TRIANGLE_FAN, 0, n);
    glDisableVertexAttribArray(CProgram::ATTRIB_VERTEX);
    if (texCoord)
    {
        glDisableVertexAttribArray(CProgram::ATTRIB_TEXCOORD);
    }
    glEnable(GL_CULL_FACE);
}

// Flattens the casters onto the ground plane between the stencil stages Pre and Ready, then draws
// the visible result between Ready and Post. The order of the three stages has to be kept.
void CRenderEngineES2::Draw_ShadowPlane(const CScene& scene)
{
    if (scene.GetNumBody(RF_SHADOW_CAST) == 0)
    {
        return;
    }
    const Matrix4& P = scene.m_camera.m_matProjection;
    const Matrix4& V = scene.m_camera.m_matModelview;
    CStencilbuffer::PreShadowPlane();
    Matrix4 flatten;
    SetMatrixShadowProjection(flatten, scene.m_light.m_posLight, scene.m_planeShadow);
    // The flattened bodies lie in the ground's own plane: without a pull towards the eye
    // their depth ties with the ground's and rounding decides, pixel by pixel, which wins.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    UseGLSL(&m_programSimple);
    SetRenderPass(RF_SHADOW_CAST | RF_OPAQUE);
    // The product works from right to left: a vertex is first flattened in world space, then taken
    // into view space.
    DrawInsideCamera(scene.m_vBody, P, V * flatten);
    CStencilbuffer::ReadyShadowPlane();
    if (scene.GetNumBody(RF_SHADOW_RECEIVE) == 0)
    {
        if (m_pGeomPlaneNear != nullptr)
        {
            Matrix4 squash = Matrix4::scale(Vector3(1.0f, 1.0f, 0.9999f));
            // Undoes the camera: P * V * model leaves just the squash, so the geometry's
            // coordinates are taken directly as clip coordinates. A vertex at z = -1 lands at
            // -0.9999, just inside the near limit.
            Matrix4 model = inverse(P * V) * squash;
            CMaterial& material = m_pGeomPlaneNear->m_material;
            material.m_colorDiffuse = scene.m_light.m_colorDiffuse;
            m_programSimple.ActiveMaterial(material, Color4f(1.0f, 1.0f, 1.0f, 1.0f));
            m_programSimple.ActiveMatrix(P, V, model);
            DrawGeom(*m_pGeomPlaneNear);
        }
    }
    else
    {
        SetRenderPass(RF_SHADOW_RECEIVE | RF_OPAQUE);
        DrawInsideCamera(scene.m_vBody, P, V * flatten);
    }
    glPolygonOffset(0.0f, 0.0f);
    glDisable(GL_POLYGON_OFFSET_FILL);
    CStencilbuffer::PostShadowPlane();
}

// Draws the opaque lit bodies with shadows. With perSplit the one shadow map is refilled for each
// cascade and used at once; otherwise it is filled a single time for the whole view.
void CRenderEngineES2::Draw_CSM(const CScene& scene, bool perSplit)
{
    if (!m_fboShadowmap.Exists())
    {
        return;
    }
    // The cascade pass narrows the camera's depth range slice by slice, as the scene's camera
    // is left with the whole split range afterwards.
    CScene& editable = const_cast<CScene&>(scene);
    CCamera& camera = editable.m_camera;
    CLight& light = editable.m_light;
    glActiveTexture(GL_TEXTURE0 + CProgram::UNIT_SHADOWMAP);
    glBindTexture(GL_TEXTURE_2D, m_fboShadowmap.m_pTexDepth ? m_fboShadowmap.m_pTexDepth->m_idTexture : 0);
    // Back to unit 0, so that later texture binds do not replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
    CFramebufferObject& target = GetMainFBO();
    int n = static_cast<int>(light.m_vCropProjection.size());
    const Matrix4& V = camera.m_matModelview;
    // n slices need n + 1 borders, for instance 5 distances for 4 cascades. With too few, the
    // single pass below is taken.
    if (perSplit && n > 0 && camera.m_vSplitDistance.size() >= static_cast<size_t>(n + 1))
    {
        static const Color4f* const kCascadeColor[] = {&Color4f::m_red, &Color4f::m_green, &Color4f::m_blue,
                                                       &Color4f::m_yellow, &Color4f::m_purple};
        // Far to near, because depth is cleared for each slice and nearer slices must paint over
        // farther ones.
        for (int i = n - 1; i >= 0; --i)
        {
            if (light.m_bShowCascade)
            {
                const Color4f& tint = i < 5 ? *kCascadeColor[i] : Color4f::m_white;
                Color4f c(tint.r + Color4f::m_gray.r, tint.g + Color4f::m_gray.g, tint.b + Color4f::m_gray.b,
                          tint.a + Color4f::m_gray.a);
                light.m_colorDiffuse = Color4f(std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f),
                                               std::min(c.a, 1.0f));
            }
            BindFBO(m_fboShadowmap);
            glClear(GL_DEPTH_BUFFER_BIT);
            Draw_Shadowmap(scene, i);
            BindFBO(target);
            PrepareViewport(camera.m_viewport);
            glClear(GL_DEPTH_BUFFER_BIT);
            // Each slice gets its own share of the depth range: with n = 4, slice 3 writes 0.75 to
            // 1 and slice 0 writes 0 to 0.25.
            glDepthRangef(static_cast<float>(i) / n, static_cast<float>(i + 1) / n);
            camera.SetNearFar(camera.m_vSplitDistance[i], camera.m_vSplitDistance[i + 1]);
            UseGLSL(&m_programShadowmap);
            SetRenderPass(RF_LIGHTING | RF_OPAQUE);
            DrawInsideCamera(scene.m_vBody, camera.m_matProjection, V);
            glDepthRangef(0.0f, 1.0f);
        }
        camera.SetNearFar(camera.m_vSplitDistance[0], camera.m_vSplitDistance[n]);
        // The clears in the loop leave only the nearest slice in the depth buffer, so depth is
        // laid down again for the whole range.
        Draw_Depth(scene);
        return;
    }
    BindFBO(m_fboShadowmap);
    glClear(GL_DEPTH_BUFFER_BIT);
    Draw_Shadowmap(scene, -1);
    BindFBO(target);
    PrepareViewport(camera.m_viewport);
    UseGLSL(n > 0 ? static_cast<CProgram*>(&m_programCSM) : &m_programShadowmap);
    SetRenderPass(RF_LIGHTING | RF_OPAQUE);
    DrawInsideCamera(scene.m_vBody, camera.m_matProjection, V);
}

// A negative index with cascades present fills one strip of the map per cascade. Otherwise the
// whole bound viewport takes one crop matrix, or the light's own projection when there is no crop
// for index.
void CRenderEngineES2::Draw_Shadowmap(const CScene& scene, int index)
{
    const CLight& light = scene.m_light;
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, so that a surface does not shadow
    // itself through rounding.
    glPolygonOffset(0.3f, 0.2f);
    glFrontFace(GL_CW);
    UseGLSL(&m_programSimple);
    SetRenderPass(RF_LIGHTING | RF_OPAQUE);
    if (!light.m_vCropProjection.empty() && index < 0)
    {
        int w = m_fboShadowmap.m_nWidth;
        int h = m_fboShadowmap.m_nHeight;
        for (const auto& cascade : light.m_vCropProjection)
        {
            // Offset and size are fractions of the map's height: with h = 1024, offset 0.5 and
            // size 0.25 give a strip from row 512, 256 rows high.
            PrepareViewport(0, static_cast<int>(h * cascade.m_fOffset), w, static_cast<int>(h * cascade.m_fSize));
            DrawInsideCamera(scene.m_vBody, cascade.m_matCrop, light.m_matModelview);
        }
    }
    else
    {
        const Matrix4* crop = light.GetCropProjMatrix(index);
        DrawInsideCamera(scene.m_vBody, crop ? *crop : light.m_matProjection, light.m_matModelview);
    }
    SetRenderPass(RF_LIGHTING | RF_BLEND);
    glFrontFace(GL_CCW);
    glPolygonOffset(0.0f, 0.0f);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void CRenderEngineES2::Draw_Depth(const CScene& scene)
{
    SetRenderPass(RF_LIGHTING | RF_OPAQUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Only depth is wanted, so the colours already drawn must survive. The mask has to be opened
    // again afterwards, as it would also block later colour clears.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthFunc(GL_LESS);
    UseGLSL(&m_programSimple);
    DrawInsideCamera(scene.m_vBody, scene.m_camera.m_matProjection, scene.m_camera.m_matModelview);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

} // namespace Vantor3D
