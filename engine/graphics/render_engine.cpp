/*
 * Holds the GL state and steps that do not depend on shader programs: driver strings, default
 * state, framebuffer records, the pass word, counted draw calls, screenshots and the frame
 * sequence. RenderScene drives a frame and calls virtual methods such as PreDraw, BindFBO and
 * DrawScene, which the derived engine fills in. The pass word and the driver strings are static,
 * so all engines share them. A GL context must be current from construction to destruction.
 */
#include "engine/graphics/render_engine.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GLES2/gl2ext.h>

#include "engine/core/app_engine.h"
#include "engine/core/device.h"
#include "engine/core/host_services.h"
#include "engine/core/resource_manager.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/render_engine_log.h"
#include "engine/graphics/render_flag.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/texture.h"
#include "platform/powervr/pod_scene.h"

namespace Vantor3D
{

uint32_t CRenderEngineGL::m_flagGL = 0;
std::string CRenderEngineGL::m_strVendor;
std::string CRenderEngineGL::m_strRender;
std::string CRenderEngineGL::m_strVersion;
std::string CRenderEngineGL::m_strExtensions;
std::string CRenderEngineGL::m_strVersionGLSL;

namespace
{

// glGetString returns null on an error, for instance without a current context, and a std::string
// must not be built from null; the result is empty then.
std::string GLString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

} // namespace

void RenderLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    HostLogV(format, args);
    va_end(args);
}

void CHECK_OPENGL_ERROR()
{
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        RenderLog("glGetError(%x)", error);
    }
}

CFramebufferObject::~CFramebufferObject()
{
    delete m_pTexColor;
    delete m_pTexDepth;
}

// The strings are read here, before Init, because IsSupported searches m_strExtensions. The GLSL
// version is left to the derived constructor.
CRenderEngineGL::CRenderEngineGL()
{
    m_strVendor = GLString(GL_VENDOR);
    m_strRender = GLString(GL_RENDERER);
    m_strVersion = GLString(GL_VERSION);
    m_strExtensions = GLString(GL_EXTENSIONS);
    m_pFBOMain = &m_fboOS;
}

CRenderEngineGL::~CRenderEngineGL()
{
    // Virtual calls in a destructor reach this class's own DeleteFBO, which frees the textures but
    // no GL names. A derived engine must therefore have called DeInitFBO in its own destructor.
    DeInitFBO(false);
    delete m_pGeomAxis;
    delete m_pGeomCube;
    delete m_pGeomPlaneNear;
    delete m_pGeomPlaneFar;
}

bool CRenderEngineGL::Init()
{
    RenderLog("=== Vendor: %s, GPU: %s", m_strVendor.c_str(), m_strRender.c_str());
    if (IsSupported("GL_EXT_texture_filter_anisotropic"))
    {
        GLfloat maxAniso = 0.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
        RenderLog("GL_EXT_texture_filter_anisotropic: max(%3.1f)", maxAniso);
        // The wanted level is only ever lowered: 16 on a driver that allows 8 becomes 8, while 4
        // stays 4.
        if (maxAniso < CTexture::m_anisotropicFilter)
        {
            CTexture::m_anisotropicFilter = maxAniso;
        }
    }
    else
    {
        CTexture::m_anisotropicFilter = 0.0f;
    }
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    // Lets image rows start at any byte. With GL's default of 4, a row of three RGB pixels would
    // be read as 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);

    const uint32_t white = 0xFFFFFFFF;
    m_pGeomAxis = CGeom::CreateAxisXYZ(1.0f);
    m_pGeomCube = CGeom::CreateBoxRGB(2.0f, 2.0f, 2.0f);
    m_pGeomPlaneNear = CGeom::CreatePlane(2.01f, 2.01f, 1, 1, white, -1.0f, false, 1.0f, 1.0f);
    m_pGeomPlaneFar = CGeom::CreatePlane(1.98f, 1.98f, 10, 10, white, 1.0f, false, 1.0f, 1.0f);
    for (CGeom* geom : {m_pGeomAxis, m_pGeomCube, m_pGeomPlaneNear, m_pGeomPlaneFar})
    {
        if (geom)
        {
            geom->GenerateAllVBO();
        }
    }
    CHECK_OPENGL_ERROR();
    return true;
}

// The flags have to name the attachments the host really made: BindFBO derives the colour and
// depth write masks from them, and a record with flags 0 does not count as existing.
void CRenderEngineGL::SetFBO_OS(unsigned frame, unsigned render, int width, int height, int flags)
{
    m_fboOS.m_idFrame = frame;
    m_fboOS.m_idColor = render;
    m_fboOS.m_nWidth = width;
    m_fboOS.m_nHeight = height;
    m_fboOS.m_flag = static_cast<uint32_t>(flags);
    m_fboOS.m_bOwned = false;
    RenderLog("SetFBO_OS: frame(%d), render(%d), (%dx%d)", static_cast<int>(frame), static_cast<int>(render), width,
              height);
}

void CRenderEngineGL::InitFBO_OS(int width, int height)
{
    if (CDevice::m_nSampleMSAA < 1)
    {
        // 7 is colour, depth and stencil renderbuffer together, 3 is colour and depth only.
        GenerateFBO(m_fboOS, width, height, HasFlag(GLF_STENCIL) ? 7u : 3u);
        return;
    }
    // The multisample record is never made on this platform (GenerateFBO_MSAA does nothing),
    // so drawing goes to the plain colour target.
    GenerateFBO(m_fboOS, width, height, FBO_COLOR_RENDERBUFFER);
    GenerateFBO_MSAA(m_fboMSAA, width, height, CDevice::m_nSampleMSAA);
}

void CRenderEngineGL::DeInitFBO(bool mainOnly)
{
    DeleteFBO(m_fboOS);
    DeleteFBO(m_fboMSAA);
    if (!mainOnly)
    {
        DeleteFBO(m_fboShadowmap);
        DeleteFBO(m_fboReflection);
        DeleteFBO(m_fboRefraction);
    }
}

// Leaves the record with Exists() false, and a second call does nothing more, since the pointers
// are null by then. GL names are not touched here; the ES 2.0 override deletes them first and then
// calls this.
void CRenderEngineGL::DeleteFBO(CFramebufferObject& record)
{
    delete record.m_pTexColor;
    record.m_pTexColor = nullptr;
    delete record.m_pTexDepth;
    record.m_pTexDepth = nullptr;
    record.m_nWidth = 0;
    record.m_nHeight = 0;
    record.m_flag = 0;
}

void CRenderEngineGL::InitRenderbufferContext()
{
    // A name is made only once. It gets no storage here, and GenerateFBO allocates storage only
    // for a colour buffer it names itself, so for this one it merely attaches what is there.
    if (m_fboOS.m_idColor == 0)
    {
        m_fboOS.m_idColor = GenBindRenderbuffer();
    }
}

CFramebufferObject& CRenderEngineGL::GetMainFBO()
{
    if (m_fboMSAA.m_flag & FBO_MULTISAMPLE)
    {
        return m_fboMSAA;
    }
    return m_fboOS;
}

void CRenderEngineGL::SetRenderPass(uint32_t pass)
{
    // Replaces the low 12 bits and keeps the switches: 0x1010003 with pass 0x005 becomes
    // 0x1010005.
    m_flagGL = (m_flagGL & ~static_cast<uint32_t>(GLF_PASS_MASK)) | (pass & GLF_PASS_MASK);
}

void CRenderEngineGL::SetFlag(uint32_t bits, bool on)
{
    if (on)
    {
        m_flagGL |= bits;
    }
    else
    {
        m_flagGL &= ~bits;
    }
}

// Skips to the first digit, so "OpenGL ES 3.2" gives 3 and 2; without a dot the minor number is 0.
// On false both outputs keep their old values.
bool CRenderEngineGL::GetVersion(int& major, int& minor) const
{
    const char* p = m_strVersion.c_str();
    while (*p && !isdigit(static_cast<unsigned char>(*p)))
    {
        ++p;
    }
    if (*p == 0)
    {
        return false;
    }
    major = atoi(p);
    const char* dot = strchr(p, '.');
    minor = dot ? atoi(dot + 1) : 0;
    return true;
}

bool CRenderEngineGL::IsSupported(const char* name)
{
    if (name == nullptr)
    {
        return false;
    }
    return m_strExtensions.find(name) != std::string::npos;
}

void CRenderEngineGL::PrepareViewport(int x, int y, int w, int h)
{
    // glClear ignores the viewport and obeys the scissor box, so both are set to keep clears
    // inside the rectangle too.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glViewport(x, y, w, h);
}

void CRenderEngineGL::PrepareViewport(const int32_t viewport[4])
{
    PrepareViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void CRenderEngineGL::CountedDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    // Empty draws are dropped before they reach GL, where a negative count is an error, and so
    // they are not counted either.
    if (count <= 0)
    {
        return;
    }
    glDrawArrays(mode, first, count);
    ++m_stats.m_numDrawCall;
}

void CRenderEngineGL::CountedDrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset)
{
    if (count <= 0)
    {
        return;
    }
    glDrawElements(mode, count, type, offset);
    ++m_stats.m_numDrawCall;
}

void CRenderEngineGL::RenderScene(const CScene& scene)
{
    // Comes before the main framebuffer is bound, because PreDraw may render into the water
    // textures and leave another target bound.
    PreDraw(scene);
    CFramebufferObject& main = GetMainFBO();
    // Must precede the clear: BindFBO sets the write masks, and glClear obeys them. It also sets
    // the viewport to the whole target, which the camera's viewport then replaces.
    BindFBO(main);
    PrepareViewport(scene.m_camera.m_viewport);
    if (scene.m_pTexSkybox != nullptr || !scene.m_bClearColor)
    {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    else
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (scene.m_pTexSkybox != nullptr)
    {
        DrawSkybox(scene.m_pTexSkybox, scene.m_camera);
    }
    DrawScene(scene);
    if (m_flagGL & GLF_DEBUG_SCENE_MASK)
    {
        // Bound again so that the debug drawing does not depend on the target and viewport the
        // scene passes left behind.
        BindFBO(main);
        PrepareViewport(scene.m_camera.m_viewport);
        DrawSceneDebug(scene);
    }
    EndGLSL();
}

void CRenderEngineGL::DrawSceneDebug(const CScene& scene)
{
    const Matrix4& P = scene.m_camera.m_matProjection;
    const Matrix4& V = scene.m_camera.m_matModelview;
    if (m_flagGL & (GLF_DEBUG_WIRE | GLF_DEBUG_CAMERA | GLF_DEBUG_LIGHT))
    {
        PreWireframe();
        SetRenderPass(RF_WIREFRAME | RF_UNLIT | RF_LIGHTING | RF_OPAQUE);
        if (m_flagGL & GLF_DEBUG_WIRE)
        {
            DrawInsideCamera(scene.m_vBody, P, V);
        }
        if (m_flagGL & GLF_DEBUG_CAMERA)
        {
            DrawHelperCamera(scene.m_cameraHelper, P, V, true);
        }
        if (m_flagGL & GLF_DEBUG_LIGHT)
        {
            DrawHelperLight(scene.m_light, P, V);
        }
        // The pass word outlives this call; with the wireframe bit left in, later DrawGeom calls
        // would keep drawing the wire surfaces.
        SetRenderPass(GetRenderPass() & ~static_cast<uint32_t>(RF_WIREFRAME));
    }
    if (m_flagGL & GLF_DEBUG_LINES)
    {
        // With the scene's depth gone, the debug lines show through all bodies.
        glClear(GL_DEPTH_BUFFER_BIT);
        PreLine(P, V);
        scene.DrawDebug();
    }
}

void CRenderEngineGL::DrawModelPODMeshTriangle(const SPODMesh& mesh, GLuint indexBuffer)
{
    // Without strips the mesh is a plain triangle list of three entries per face. Index buffer 0
    // means the vertices are drawn in stored order.
    if (mesh.nNumStrips == 0 || mesh.pnStripLength.empty())
    {
        GLsizei count = static_cast<GLsizei>(3 * mesh.nNumFaces);
        if (indexBuffer != 0)
        {
            CountedDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
        }
        else
        {
            CountedDrawArrays(GL_TRIANGLES, 0, count);
        }
        return;
    }
    size_t first = 0;
    size_t strips = mesh.pnStripLength.size() < mesh.nNumStrips ? mesh.pnStripLength.size() : mesh.nNumStrips;
    for (size_t i = 0; i < strips; ++i)
    {
        // A strip of n triangles has n + 2 entries, and the strips lie one after another. Lengths
        // 4 and 2 draw 6 entries from 0, then 4 from entry 6, which is byte 12 of the 16-bit
        // indices.
        GLsizei count = static_cast<GLsizei>(mesh.pnStripLength[i] + 2);
        if (indexBuffer != 0)
        {
            CountedDrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_SHORT,
                                reinterpret_cast<const void*>(first * sizeof(uint16_t)));
        }
        else
        {
            CountedDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(first), count);
        }
        first += static_cast<size_t>(count);
    }
}

bool CRenderEngineGL::DumpScreenshot(TextureDescription& description, int x, int y, int w, int h)
{
    const CFramebufferObject& main = GetMainFBO();
    if (x < 0)
    {
        x = 0;
    }
    if (y < 0)
    {
        y = 0;
    }
    // An empty size asks for the whole framebuffer. The cut below still applies: x = 100 in a
    // target 800 wide leaves 700 columns.
    if (w <= 0 || h <= 0)
    {
        w = main.m_nWidth;
        h = main.m_nHeight;
    }
    // Cut to the part inside the main framebuffer (in 64 bits: x + w must not wrap).
    if (static_cast<int64_t>(x) + w > main.m_nWidth)
    {
        w = main.m_nWidth - x;
    }
    if (static_cast<int64_t>(y) + h > main.m_nHeight)
    {
        h = main.m_nHeight - y;
    }
    if (w <= 0 || h <= 0)
    {
        return false;
    }
    if (!description.InitBuffer(w, h, PF_RGBA))
    {
        return false;
    }
    // The caller's framebuffer binding is saved and put back after the read. GL counts rows from
    // the bottom, so y is measured from the lower edge and the first row in the buffer is the
    // lowest one.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, main.m_idFrame);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, description.buffer);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    CHECK_OPENGL_ERROR();
    return true;
}

} // namespace Vantor3D
