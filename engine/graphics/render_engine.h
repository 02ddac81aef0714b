#pragma once
// The render engine the application holds: the per-frame scene and 2D entries, framebuffer
// records, the pass word shared by bodies and passes, screenshots and debug drawing.
// CRenderEngineGL is the GL-generic half; CRenderEngineES2 (render_engine_es2.h) draws with
// GL ES 2.0 shader programs.

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/shader_matrix.h"
#include "engine/graphics/texture_description.h"
#include "engine/math/color.h"

struct SPODMesh;

namespace Vantor3D
{

class CBodyModel;
class CCamera;
class CGeom;
class CLight;
class CScene;
class CShape;
class CTexture;
class CTouch;

// Switch bits of the pass word above the 12 pass bits; they persist across passes.
enum ENUM_GL_FLAG : uint32_t
{
    GLF_PASS_MASK = 0xFFF,
    GLF_DEBUG_WIRE = 0x10000,
    GLF_DEBUG_CAMERA = 0x20000,
    GLF_DEBUG_LIGHT = 0x40000,
    GLF_DEBUG_LINES = 0x80000,
    GLF_DEBUG_SCENE_MASK = 0xF0000,
    GLF_DEBUG_TEX_SHADOW = 0x100000,
    GLF_DEBUG_TEX_REFLECT = 0x200000,
    GLF_DEBUG_TEX_REFRACT = 0x400000,
    GLF_DEBUG_TOUCH = 0x800000,
    GLF_DEBUG_2D_MASK = 0xF00000,
    GLF_STENCIL = 0x1000000,
    GLF_PIXEL_LIGHTING = 0x2000000,
    GLF_CARTOON = 0x4000000,
    GLF_PCF = 0x8000000,
    GLF_UI_SECOND = 0x10000000,
};

// Attachment flags of a framebuffer record.
enum ENUM_FBO_FLAG : uint32_t
{
    FBO_COLOR_RENDERBUFFER = 0x1,
    FBO_DEPTH_RENDERBUFFER = 0x2,
    FBO_STENCIL = 0x4,
    FBO_COLOR_TEXTURE = 0x10,
    FBO_DEPTH_TEXTURE = 0x20,
    FBO_MULTISAMPLE = 0x100,
    FBO_COLOR_WRITE = 0x111,
    FBO_DEPTH_WRITE = 0x222,
};

class CFramebufferObject
{
public:
    CFramebufferObject() = default;
    CFramebufferObject(const CFramebufferObject&) = delete;
    CFramebufferObject& operator=(const CFramebufferObject&) = delete;
    // Deletes the two textures (the GL framebuffer names are the engine's to delete).
    ~CFramebufferObject();

    // A record exists once it has flags.
    bool Exists() const { return m_flag != 0; }

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    uint32_t m_flag = 0;
    GLuint m_idFrame = 0;
    GLuint m_idColor = 0;
    GLuint m_idDepth = 0;
    CTexture* m_pTexColor = nullptr;
    CTexture* m_pTexDepth = nullptr;
    // False for the host's framebuffer (SetFBO_OS): its GL names are the host's and are never
    // deleted by the engine.
    bool m_bOwned = false;
};

// What the last frames cost in GL work, for tests and benchmarks. Reset by the caller.
struct SRenderStats
{
    int m_numDrawCall = 0;
    int m_numProgramSwitch = 0;
    int m_numBodyDrawn = 0;
    int m_numBodyCulled = 0;
};

} // namespace Vantor3D

// The operations the application, the user interface and the passes call. Slot order is that
// of the engine's virtual table.
class IRenderEngine
{
public:
    virtual ~IRenderEngine() = default;
    virtual void GetRenderSize(int& width, int& height) const = 0;
    virtual bool Init() = 0;
    virtual void InitFBO_OS(int width, int height) = 0;
    virtual void DeInitFBO(bool mainOnly) = 0;
    virtual void InitRenderbufferContext() = 0;
    virtual void BindRenderbufferContext() = 0;
    virtual bool DumpScreenshot(Vantor3D::TextureDescription& description, int x, int y, int w, int h) = 0;
    virtual void InitWaterEffect(bool specular, int width, int height) = 0;
    virtual void InitEarthNight() = 0;
    virtual void SetShaderWaterEffect(bool specular) = 0;
    virtual void SetShaderLighting(bool pixel, bool cartoon) = 0;
    virtual void SetShaderShadow(bool pcf) = 0;
    virtual void RenderScene(const Vantor3D::CScene& scene) = 0;
    virtual void ActiveLight(const Vantor3D::CLight* light, int index) = 0;
    virtual void InitFBO_Shadowmap(int width, int height) = 0;
    virtual void GenerateFBO(Vantor3D::CFramebufferObject& record, int width, int height, uint32_t flags) = 0;
    virtual void DeleteFBO(Vantor3D::CFramebufferObject& record) = 0;
    virtual void GenerateMipmapTex(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                   GLint border, GLenum format, GLenum type, const void* data) = 0;
    virtual GLuint GenBindRenderbuffer() = 0;
    virtual GLuint GenBindFramebuffer() = 0;
    virtual void GenerateFBO_MSAA(Vantor3D::CFramebufferObject& record, int width, int height, int samples) = 0;
    virtual void BindFBO(const Vantor3D::CFramebufferObject& record) = 0;
    virtual void PreDraw(const Vantor3D::CScene& scene) = 0;
    virtual void DrawSkybox(const Vantor3D::CTexture* texture, const Vantor3D::CCamera& camera) = 0;
    virtual void DrawSceneDebug(const Vantor3D::CScene& scene) = 0;
    virtual int DrawInsideCamera(const std::vector<Vantor3D::CBodyModel*>& bodies, const Vantor3D::Matrix4& projection,
                                 const Vantor3D::Matrix4& view) = 0;
    virtual void DrawHelperCamera(const Vantor3D::CCamera& camera, const Vantor3D::Matrix4& projection,
                                  const Vantor3D::Matrix4& view, bool cascades) = 0;
    virtual void DrawHelperLight(const Vantor3D::CLight& light, const Vantor3D::Matrix4& projection,
                                 const Vantor3D::Matrix4& view) = 0;
    virtual void DrawModel(const Vantor3D::CBodyModel& body, int node) = 0;
    virtual void DrawModelPODMeshTriangle(const SPODMesh& mesh, GLuint indexBuffer) = 0;
    virtual void DrawGeom(const Vantor3D::CGeom& geom) = 0;
    virtual void PreWireframe() = 0;
    virtual void DrawShape(const Vantor3D::CShape& shape) = 0;
    virtual void Render2D() = 0;
    virtual void Pre2D(const Vantor3D::Matrix4& projection) = 0;
    virtual void DrawImage(const Vantor3D::CTexture* texture, const Vantor3D::Matrix4& matrix,
                           const Vantor3D::Color4f& color, const Vantor3D::CShape* shape) = 0;
    virtual void PreLine(const Vantor3D::Matrix4& projection, const Vantor3D::Matrix4& view) = 0;
    virtual void DrawLine(const Vantor3D::Vector3& from, const Vantor3D::Vector3& to, const Vantor3D::Color4f& colorFrom,
                          const Vantor3D::Color4f& colorTo) = 0;
    virtual void DrawScene(const Vantor3D::CScene& scene) = 0;
    virtual void EndGLSL() = 0;

    // The host's framebuffer and colour renderbuffer, which the engine draws into.
    virtual void SetFBO_OS(unsigned frame, unsigned render, int width, int height, int flags) = 0;
};

namespace Vantor3D
{

class CRenderEngineGL : public IRenderEngine
{
public:
    CRenderEngineGL();
    ~CRenderEngineGL() override;

    bool Init() override;
    void InitFBO_OS(int width, int height) override;
    void DeInitFBO(bool mainOnly) override;
    void InitRenderbufferContext() override;
    bool DumpScreenshot(TextureDescription& description, int x, int y, int w, int h) override;
    void InitWaterEffect(bool specular, int width, int height) override {}
    void InitEarthNight() override {}
    void SetShaderWaterEffect(bool specular) override {}
    void SetShaderLighting(bool pixel, bool cartoon) override {}
    void SetShaderShadow(bool pcf) override {}
    void RenderScene(const CScene& scene) override;
    void InitFBO_Shadowmap(int width, int height) override {}
    void DeleteFBO(CFramebufferObject& record) override;
    void GenerateFBO_MSAA(CFramebufferObject& record, int width, int height, int samples) override {}
    void DrawSkybox(const CTexture* texture, const CCamera& camera) override {}
    void DrawSceneDebug(const CScene& scene) override;
    void DrawHelperLight(const CLight& light, const Matrix4& projection, const Matrix4& view) override {}
    void DrawModelPODMeshTriangle(const SPODMesh& mesh, GLuint indexBuffer) override;
    void PreWireframe() override {}
    void Render2D() override;
    void PreLine(const Matrix4& projection, const Matrix4& view) override {}
    void DrawLine(const Vector3& from, const Vector3& to, const Color4f& colorFrom, const Color4f& colorTo) override {}

    void SetFBO_OS(unsigned frame, unsigned render, int width, int height, int flags) override;
    static void SetRenderPass(uint32_t pass);
    static uint32_t GetRenderPass() { return m_flagGL & GLF_PASS_MASK; }
    static void SetFlag(uint32_t bits, bool on);
    static bool HasFlag(uint32_t bits) { return (m_flagGL & bits) != 0; }
    // Major and minor number of the GL version string; false when it has no digits.
    bool GetVersion(int& major, int& minor) const;
    // True when name occurs anywhere in the extension string.
    static bool IsSupported(const char* name);

    // The main framebuffer in use: the multisample record when it is marked as such.
    CFramebufferObject& GetMainFBO();
    // Scissor test on, scissor and viewport to the rectangle.
    static void PrepareViewport(int x, int y, int w, int h);
    static void PrepareViewport(const int32_t viewport[4]);

    const SRenderStats& GetStats() const { return m_stats; }
    void ResetStats() { m_stats = SRenderStats(); }
    // Every draw call goes through these so that the counters see it.
    void CountedDrawArrays(GLenum mode, GLint first, GLsizei count);
    void CountedDrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset);

    static uint32_t m_flagGL;
    static std::string m_strVendor;
    static std::string m_strRender;
    static std::string m_strVersion;
    static std::string m_strExtensions;
    static std::string m_strVersionGLSL;

    CFramebufferObject* m_pFBOMain = nullptr;
    CFramebufferObject m_fboOS;
    CFramebufferObject m_fboMSAA;
    CFramebufferObject m_fboShadowmap;
    CFramebufferObject m_fboReflection;
    CFramebufferObject m_fboRefraction;
    CGeom* m_pGeomAxis = nullptr;
    CGeom* m_pGeomCube = nullptr;
    CGeom* m_pGeomPlaneNear = nullptr;
    CGeom* m_pGeomPlaneFar = nullptr;

protected:
    void DrawDebugOverlay();
    // A cross of 7-pixel arms at the route's first point and its path in width-2 segments.
    virtual void DrawTouchRoute(const CTouch& touch) {}

    SRenderStats m_stats;
};

// Logs the first pending GL error as "glGetError(%x)"; reads exactly one error.
void CHECK_OPENGL_ERROR();

} // namespace Vantor3D

// A new GL ES 2.0 engine, already initialised; needs a current GL context. Null when its
// programs could not be built (only possible while CProgram::m_bExitOnBuildError is clear).
IRenderEngine* CreateRenderEngineES2();
