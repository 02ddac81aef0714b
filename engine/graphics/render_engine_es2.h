#pragma once
// The GL ES 2.0 render engine: shader programs, vertex-attribute drawing of geometry and POD
// models (skinned ones by bone batches), framebuffer objects, the sky box, the scene passes and
// the 2D drawing of the user interface.

#include "engine/graphics/frustum.h"
#include "engine/graphics/program.h"
#include "engine/graphics/program_eye.h"
#include "engine/graphics/program_lighting.h"
#include "engine/graphics/program_shadow_csm.h"
#include "engine/graphics/program_shadowmap.h"
#include "engine/graphics/program_water.h"
#include "engine/graphics/render_engine.h"
#include "engine/graphics/shader_source.h"

namespace Vantor3D
{

class CMaterial;

class CRenderEngineES2 : public CRenderEngineGL
{
public:
    enum
    {
        // The water plane's fan from the platform kit has at most five corners.
        INFINITE_PLANE_MAX = 5,
    };

    CRenderEngineES2();
    ~CRenderEngineES2() override;

    void GetRenderSize(int& width, int& height) const override;
    bool Init() override;
    void BindRenderbufferContext() override;
    void InitWaterEffect(bool specular, int width, int height) override;
    void InitEarthNight() override;
    void SetShaderWaterEffect(bool specular) override;
    void SetShaderLighting(bool pixel, bool cartoon) override;
    void SetShaderShadow(bool pcf) override;
    void ActiveLight(const CLight* light, int index) override;
    void InitFBO_Shadowmap(int width, int height) override;
    void GenerateFBO(CFramebufferObject& record, int width, int height, uint32_t flags) override;
    void DeleteFBO(CFramebufferObject& record) override;
    void GenerateMipmapTex(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                           GLenum format, GLenum type, const void* data) override;
    GLuint GenBindRenderbuffer() override;
    GLuint GenBindFramebuffer() override;
    void BindFBO(const CFramebufferObject& record) override;
    void PreDraw(const CScene& scene) override;
    void DrawSkybox(const CTexture* texture, const CCamera& camera) override;
    int DrawInsideCamera(const std::vector<CBodyModel*>& bodies, const Matrix4& projection, const Matrix4& view) override;
    void DrawHelperCamera(const CCamera& camera, const Matrix4& projection, const Matrix4& view, bool cascades) override;
    void DrawHelperLight(const CLight& light, const Matrix4& projection, const Matrix4& view) override;
    void DrawModel(const CBodyModel& body, int node) override;
    void DrawGeom(const CGeom& geom) override;
    void PreWireframe() override;
    void DrawShape(const CShape& shape) override;
    void Pre2D(const Matrix4& projection) override;
    void DrawImage(const CTexture* texture, const Matrix4& matrix, const Color4f& color, const CShape* shape) override;
    void PreLine(const Matrix4& projection, const Matrix4& view) override;
    void DrawLine(const Vector3& from, const Vector3& to, const Color4f& colorFrom, const Color4f& colorTo) override;
    void DrawScene(const CScene& scene) override;
    void EndGLSL() override;

    // Makes program current (glUseProgram only when it changes) and runs its once-per-use set-up.
    void UseGLSL(CProgram* program);
    CProgram* GetCurrentProgram() const { return m_pProgram; }

    // Passes of the optional effects; each does nothing while its effect is off.
    void RenderTextureReflection(const CScene& scene);
    void RenderTextureRefraction(const CScene& scene);
    void Draw_CSM(const CScene& scene, bool perSplit);
    void Draw_Shadowmap(const CScene& scene, int index);
    void Draw_Depth(const CScene& scene);
    void Draw_WaterPlane(const CScene& scene);
    void Draw_InfinitePlane(const Vector4& plane, float farDistance, const CCamera& camera);
    void Draw_ShadowPlane(const CScene& scene);
    void Draw_Reflection(const CScene& scene);

    CProgram m_programSimple;
    CProgram m_programRect;
    CProgram m_programMirror;
    CProgramWater m_programWater;
    CProgram m_programSkybox;
    CProgramEye m_programEye;
    CProgramLighting m_programEarthNight;
    CProgramLighting m_programLighting;
    CProgramLighting m_programFog;
    CProgramShadowmap m_programShadowmap;
    CProgramShadowCSM m_programCSM;
    const CLight* m_pLight = nullptr;
    CProgram* m_pProgram = nullptr;
    // The view volume of the last DrawInsideCamera, which culls against it.
    CFrustum m_frustum;

protected:
    void DrawTouchRoute(const CTouch& touch) override;
    // Builds program from the source table with the current switches.
    void LoadShader(CProgram& program, ENUM_SHADER_PROGRAM which);
    void LoadShaderLighting();
    SShaderSwitch CurrentSwitches() const;
    // The material's pass class against the pass word, and the blend factors of a blended pass.
    bool PrepareMaterial(const CMaterial& material, float bodyAlpha);

    // Positions and texture coordinates from client memory, as a shape holds them.
    void DrawShapeArrays(const Vert2* vertex, const Vert2* uv, int count, GLenum mode);

    // The shared rectangle of DrawImage for images drawn without their own shape.
    Vert2 m_imageVertex[4];
    Vert2 m_imageUV[4];
    // Whether the water program was last built with highlights.
    bool m_bWaterSpecular = false;
    // Two-vertex buffer of DrawLine: positions (3 floats, 16-byte stride) and colours.
    float m_lineVertex[2][4] = {};
    uint8_t m_lineColor[2][4] = {};
};

} // namespace Vantor3D
