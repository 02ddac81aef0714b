/*
 * Draws scenes with GL ES 2.0 shader programs. PreDraw hands the light to the lit programs and
 * renders the water textures; DrawScene then runs the passes in order. A pass chooses a program
 * with UseGLSL and sets the pass bits, and DrawInsideCamera uses both to pick bodies and
 * materials, sets the uniforms and calls DrawGeom or DrawModel. Those two feed the attribute
 * arrays to the program in m_pProgram and disable them again afterwards. LoadShader rebuilds
 * programs when a compile-time switch changes, and GenerateFBO and DeleteFBO manage the render
 * targets.
 */
#include "engine/graphics/render_engine_es2.h"

#include <GLES2/gl2ext.h>

#include "engine/graphics/body.h"
#include "engine/graphics/frustum.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/light.h"
#include "engine/graphics/material.h"
#include "engine/graphics/model_pod.h"
#include "engine/graphics/render_engine_log.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/texture.h"
#include "platform/powervr/pod_scene.h"

namespace Vantor3D
{

namespace
{

uint32_t BodyFlags(const CBodyModel& body)
{
    return static_cast<uint32_t>(body.m_flag);
}

// GL type and normalisation of a POD vertex element; false for types ES 2.0 cannot read.
bool PodElementType(EPVRTDataType type, GLenum& glType)
{
    switch (type)
    {
    case EPODDataFloat:
        glType = GL_FLOAT;
        return true;
    case EPODDataUnsignedByte:
    case EPODDataUnsignedByteNorm:
    case EPODDataUBYTE4:
    case EPODDataRGBA:
        glType = GL_UNSIGNED_BYTE;
        return true;
    case EPODDataByte:
    case EPODDataByteNorm:
        glType = GL_BYTE;
        return true;
    case EPODDataUnsignedShort:
    case EPODDataUnsignedShortNorm:
        glType = GL_UNSIGNED_SHORT;
        return true;
    case EPODDataShort:
    case EPODDataShortNorm:
        glType = GL_SHORT;
        return true;
    default:
        return false;
    }
}

// One attribute array of a POD mesh: at its stride and offset in the interleaved data (base is
// null when the data is in the bound vertex buffer). False when the element cannot be read.
bool PodAttribPointer(GLuint location, const CPODData& data, GLint components, GLboolean normalized,
                      const uint8_t* base)
{
    GLenum type = GL_FLOAT;
    // On false the array has not been enabled, so callers keep the result to know which arrays to
    // disable after drawing.
    if (data.n == 0 || !PodElementType(data.eType, type))
    {
        return false;
    }
    // Surplus components are ignored. When the element has fewer than wanted, GL fills y and z
    // with 0 and w with 1.
    GLint n = static_cast<GLint>(data.n) < components ? static_cast<GLint>(data.n) : components;
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, n, type, normalized, static_cast<GLsizei>(data.nStride), base + data.nOffset);
    return true;
}

// All three parts are needed: indices and weights in the vertices, and batches that say which
// bones each group of faces uses.
bool MeshIsSkinned(const SPODMesh& mesh)
{
    return mesh.sBoneIdx.n > 0 && mesh.sBoneWeight.n > 0 && mesh.sBoneBatches.nBatchCnt > 0;
}

} // namespace

CRenderEngineES2::CRenderEngineES2()
{
    const GLubyte* glsl = glGetString(GL_SHADING_LANGUAGE_VERSION);
    m_strVersionGLSL = glsl ? reinterpret_cast<const char*>(glsl) : "";
}

CRenderEngineES2::~CRenderEngineES2()
{
    // Before the programs and the base's geometry go: DeleteFBO is only complete here.
    DeInitFBO(false);
    EndGLSL();
    m_pProgram = nullptr;
}

bool CRenderEngineES2::Init()
{
    CRenderEngineGL::Init();
    RenderLog("=== GLSL: %s", m_strVersionGLSL.c_str());
    LoadShader(m_programSimple, SHADER_SIMPLE);
    LoadShader(m_programRect, SHADER_RECT);
    LoadShader(m_programSkybox, SHADER_SKYBOX);
    LoadShader(m_programEye, SHADER_EYE);
    // Builds the lighting program from the switch bits already in the pass word, so bits set
    // before Init take effect here.
    SetShaderLighting(HasFlag(GLF_PIXEL_LIGHTING), HasFlag(GLF_CARTOON));
    UseGLSL(&m_programSimple);
    CHECK_OPENGL_ERROR();
    // Only the simple and the lighting program decide success; a failure of the rectangle, skybox
    // or eye program is logged by LoadShader and start-up goes on.
    return m_programSimple.IsBuilt() && m_programLighting.IsBuilt();
}

SShaderSwitch CRenderEngineES2::CurrentSwitches() const
{
    SShaderSwitch sw;
    sw.m_bPixelLighting = HasFlag(GLF_PIXEL_LIGHTING);
    sw.m_bCartoon = HasFlag(GLF_CARTOON);
    sw.m_bPCF = HasFlag(GLF_PCF);
    return sw;
}

// Builds or rebuilds one program from the current switches. A failed build is only logged, so
// callers that care ask IsBuilt.
void CRenderEngineES2::LoadShader(CProgram& program, ENUM_SHADER_PROGRAM which)
{
    SShaderSwitch sw = CurrentSwitches();
    if (which == SHADER_WATER)
    {
        // The water's own switch is not a pass-word bit: it is passed to SetShaderWaterEffect.
        sw.m_bWaterSpecular = m_bWaterSpecular;
    }
    // The GL program is about to be released. With m_pProgram null, DrawInsideCamera, DrawGeom and
    // DrawModel return without drawing until the next UseGLSL.
    if (m_pProgram == &program)
    {
        m_pProgram = nullptr;
    }
    program.DeInitGLSL();
    SShaderText text = ComposeShaderSource(which, sw);
    program.SetSourceNames(GetShaderProgramName(which), text.m_vFiles);
    if (!program.InitGLSL(text.m_strVertex.c_str(), text.m_strFragment.c_str()))
    {
        RenderLog("shader program \"%s\" failed to build", GetShaderProgramName(which));
    }
    // Programs are also rebuilt after the light was set, so the new one is given the current light
    // at once. The cast yields null for programs without lighting, which are skipped.
    if (m_pLight)
    {
        if (auto* lit = dynamic_cast<CShaderLighting*>(&program))
        {
            lit->UseLight(m_pLight);
        }
    }
}

void CRenderEngineES2::LoadShaderLighting()
{
    LoadShader(m_programLighting, SHADER_LIGHTING);
}

// Both switches are compiled into the shader text, so changing them means building the program
// anew; the bits must be set first because LoadShader reads them.
void CRenderEngineES2::SetShaderLighting(bool pixel, bool cartoon)
{
    SetFlag(GLF_PIXEL_LIGHTING, pixel);
    SetFlag(GLF_CARTOON, cartoon);
    LoadShaderLighting();
}

void CRenderEngineES2::SetShaderShadow(bool pcf)
{
    // Without a shadow map the request is dropped and the PCF bit stays as it was.
    if (!m_fboShadowmap.Exists())
    {
        return;
    }
    SetFlag(GLF_PCF, pcf);
    // The texel step depends on the map's size, so both shadow programs get the size each time the
    // map or the filter changes.
    m_programShadowmap.m_shadowTexel.SetMapSize(m_fboShadowmap.m_nWidth, m_fboShadowmap.m_nHeight);
    m_programCSM.m_shadowTexel.SetMapSize(m_fboShadowmap.m_nWidth, m_fboShadowmap.m_nHeight);
    LoadShader(m_programShadowmap, SHADER_SHADOWMAP);
    LoadShader(m_programCSM, SHADER_SHADOW_CSM);
}

void CRenderEngineES2::InitFBO_Shadowmap(int width, int height)
{
    // The map has to exist before SetShaderShadow, which returns early without one.
    GenerateFBO(m_fboShadowmap, width, height, FBO_DEPTH_TEXTURE);
    SetShaderShadow(HasFlag(GLF_PCF));
    CHECK_OPENGL_ERROR();
}

// Makes the two off-screen targets, whose colour is a texture the water can sample and whose depth
// is a plain renderbuffer, then the mirror, water and fog programs.
void CRenderEngineES2::InitWaterEffect(bool specular, int width, int height)
{
    GenerateFBO(m_fboReflection, width, height, FBO_COLOR_TEXTURE | FBO_DEPTH_RENDERBUFFER);
    GenerateFBO(m_fboRefraction, width, height, FBO_COLOR_TEXTURE | FBO_DEPTH_RENDERBUFFER);
    LoadShader(m_programMirror, SHADER_MIRROR);
    SetShaderWaterEffect(specular);
    LoadShader(m_programFog, SHADER_FOG_LIGHTING);
    CHECK_OPENGL_ERROR();
}

void CRenderEngineES2::SetShaderWaterEffect(bool specular)
{
    // Stored before the build, since LoadShader reads it for the water program.
    m_bWaterSpecular = specular;
    LoadShader(m_programWater, SHADER_WATER);
}

// Once this program is built, DrawScene uses it for the unlit bodies in place of the simple one.
void CRenderEngineES2::InitEarthNight()
{
    LoadShader(m_programEarthNight, SHADER_EARTH_NIGHT);
}

void CRenderEngineES2::ActiveLight(const CLight* light, int index)
{
    // The address is kept, not a copy, and LoadShader passes it on later, so the light must live
    // until another one replaces it.
    m_pLight = light;
    CShaderLighting* lit[] = {&m_programLighting, &m_programFog, &m_programShadowmap, &m_programCSM,
                              &m_programWater, &m_programEarthNight};
    for (CShaderLighting* program : lit)
    {
        program->UseLight(light);
    }
}

// Makes a program current, or none for null. GL is told on every call, even for the same program,
// while the switch counter rises only on a real change.
void CRenderEngineES2::UseGLSL(CProgram* program)
{
    if (program != m_pProgram)
    {
        ++m_stats.m_numProgramSwitch;
    }
    m_pProgram = program;
    glUseProgram(program ? program->m_idProgram : 0);
    if (program)
    {
        program->ActiveUniformOnce();
    }
}

// Disables the arrays of the current program and unbinds both buffers, so later drawing finds no
// leftover array. A location of -1 means the program does not have that attribute.
void CRenderEngineES2::EndGLSL()
{
    if (m_pProgram)
    {
        GLint optional[] = {m_pProgram->m_locColor, m_pProgram->m_locTexCoord, m_pProgram->m_locNormal};
        for (GLint location : optional)
        {
            if (location >= 0)
            {
                glDisableVertexAttribArray(static_cast<GLuint>(location));
            }
        }
        glDisableVertexAttribArray(CProgram::ATTRIB_VERTEX);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Measures the renderbuffer bound at the moment, so BindRenderbufferContext has to come first;
// with none bound both results are 0.
void CRenderEngineES2::GetRenderSize(int& width, int& height) const
{
    GLint w = 0;
    GLint h = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
    width = w;
    height = h;
}

void CRenderEngineES2::BindRenderbufferContext()
{
    glBindRenderbuffer(GL_RENDERBUFFER, m_fboOS.m_idColor);
}

// The new name stays bound; GenerateFBO relies on that when it allocates the storage right after.
GLuint CRenderEngineES2::GenBindRenderbuffer()
{
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    return name;
}

GLuint CRenderEngineES2::GenBindFramebuffer()
{
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    return name;
}

// Builds the attachments named by flags, or rebuilds them on a record already in use: existing GL
// names are kept, textures are replaced. For colour and for depth alike, the renderbuffer flag
// wins over the texture flag. The previous bindings are restored at the end, so it can be called
// in the middle of other work.
void CRenderEngineES2::GenerateFBO(CFramebufferObject& record, int width, int height, uint32_t flags)
{
    GLint prevFrame = 0;
    GLint prevRender = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFrame);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &prevRender);
    record.m_nWidth = width;
    record.m_nHeight = height;
    record.m_flag = flags;
    // Marks the names as the engine's own, which allows DeleteFBO to delete them.
    record.m_bOwned = true;
    if (record.m_idFrame == 0)
    {
        record.m_idFrame = GenBindFramebuffer();
    }
    else
    {
        glBindFramebuffer(GL_FRAMEBUFFER, record.m_idFrame);
    }
    if (flags & FBO_COLOR_RENDERBUFFER)
    {
        // A colour buffer that already has a name, such as the one from InitRenderbufferContext,
        // keeps its storage and is only attached.
        if (record.m_idColor == 0)
        {
            record.m_idColor = GenBindRenderbuffer();
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, record.m_idColor);
    }
    else if (flags & FBO_COLOR_TEXTURE)
    {
        // The record owns its texture, so the old one goes before its pointer is overwritten.
        delete record.m_pTexColor;
        record.m_pTexColor = CTexture::GenerateTexColor(width, height);
        if (record.m_pTexColor)
        {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   record.m_pTexColor->m_idTexture, 0);
        }
    }
    if (flags & FBO_DEPTH_RENDERBUFFER)
    {
        // Unlike colour, depth storage is allocated on each call, so an existing name has to be
        // bound first for the new size to reach it.
        if (record.m_idDepth == 0)
        {
            record.m_idDepth = GenBindRenderbuffer();
        }
        else
        {
            glBindRenderbuffer(GL_RENDERBUFFER, record.m_idDepth);
        }
        if (flags & FBO_STENCIL)
        {
            // One packed buffer with 24 depth and 8 stencil bits serves both attachment points,
            // hence the two attach calls with the same name.
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, record.m_idDepth);
        }
        else
        {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, record.m_idDepth);
    }
    else if (flags & FBO_DEPTH_TEXTURE)
    {
        delete record.m_pTexDepth;
        record.m_pTexDepth = CTexture::GenerateTexDepth(width, height);
        if (record.m_pTexDepth)
        {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                                   record.m_pTexDepth->m_idTexture, 0);
        }
    }
    // Incompleteness is not acted on: drawing into such a framebuffer simply has no effect.
    glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFrame));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(prevRender));
    CHECK_OPENGL_ERROR();
}

// Deletes the GL names only when the engine made them; the host's are merely forgotten.
void CRenderEngineES2::DeleteFBO(CFramebufferObject& record)
{
    if (record.m_bOwned)
    {
        if (record.m_idFrame != 0)
        {
            glDeleteFramebuffers(1, &record.m_idFrame);
        }
        if (record.m_idColor != 0)
        {
            glDeleteRenderbuffers(1, &record.m_idColor);
        }
        if (record.m_idDepth != 0)
        {
            glDeleteRenderbuffers(1, &record.m_idDepth);
        }
    }
    // Zero makes the next GenerateFBO create new names instead of binding deleted ones.
    record.m_idFrame = 0;
    record.m_idColor = 0;
    record.m_idDepth = 0;
    record.m_bOwned = false;
    // Comes last: the base version frees the textures and clears the size and flags.
    CRenderEngineGL::DeleteFBO(record);
}

void CRenderEngineES2::GenerateMipmapTex(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                                         GLsizei height, GLint border, GLenum format, GLenum type, const void* data)
{
    // ES 2.0 requires internalFormat to equal format. The mipmaps are made for the texture bound
    // to GL_TEXTURE_2D, so that must be the one uploaded here.
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, data);
    glGenerateMipmap(GL_TEXTURE_2D);
}

void CRenderEngineES2::BindFBO(const CFramebufferObject& record)
{
    glBindFramebuffer(GL_FRAMEBUFFER, record.m_idFrame);
    // The masks follow the record's attachments: a depth texture alone (0x20) turns colour writes
    // off, while colour texture plus depth renderbuffer (0x12) turns both on. Clears obey the
    // masks as well.
    GLboolean color = (record.m_flag & FBO_COLOR_WRITE) ? GL_TRUE : GL_FALSE;
    glColorMask(color, color, color, color);
    glDepthMask((record.m_flag & FBO_DEPTH_WRITE) ? GL_TRUE : GL_FALSE);
    PrepareViewport(0, 0, record.m_nWidth, record.m_nHeight);
}

void CRenderEngineES2::PreDraw(const CScene& scene)
{
    // Set before the water passes, so that they are lit by this scene's light too.
    ActiveLight(&scene.m_light, 0);
    if (m_fboReflection.Exists() && scene.m_water.m_bReflection)
    {
        RenderTextureReflection(scene);
    }
    if (m_fboRefraction.Exists() && scene.m_water.m_bRefraction)
    {
        RenderTextureRefraction(scene);
    }
}

// Decides whether a material belongs to the current pass and, for blended passes, sets its blend
// factors. bodyAlpha takes part because the material's kind is asked for with it.
bool CRenderEngineES2::PrepareMaterial(const CMaterial& material, float bodyAlpha)
{
    uint32_t pass = GetRenderPass();
    uint32_t kind = static_cast<uint32_t>(material.GetFlagRenderPass(bodyAlpha));
    if ((kind & pass) == 0)
    {
        return false;
    }
    // The reflection pass is left out because Draw_Reflection has set additive factors that must
    // hold for all its bodies.
    if ((pass & RF_BLEND) && !(pass & RF_REFLECT))
    {
        glBlendFunc(material.m_blendSrc, material.m_blendDst);
    }
    return true;
}

int CRenderEngineES2::DrawInsideCamera(const std::vector<CBodyModel*>& bodies, const Matrix4& projection,
                                       const Matrix4& view)
{
    // No program is set, for instance after a rebuild, so there is nothing to draw with.
    if (m_pProgram == nullptr)
    {
        return 0;
    }
    float pv[16];
    // Planes taken from projection times view lie in world space, where the bodies are tested.
    CopyMatrixFloats(projection * view, pv);
    m_frustum.CalculateFrustum(pv);
    uint32_t pass = GetRenderPass();
    int draws = 0;
    for (const CBodyModel* body : bodies)
    {
        // The body's flags are a first filter for the whole body; PrepareMaterial then decides for
        // each material.
        if (body == nullptr || (BodyFlags(*body) & pass) == 0)
        {
            continue;
        }
        if (!body->IsInFrustum(m_frustum))
        {
            // Counted per call, so a body outside the view adds one for each pass that considers
            // it.
            ++m_stats.m_numBodyCulled;
            continue;
        }
        Color4f color = body->m_color;
        // In the reflection pass the colour carries the body's reflection strength in all four
        // channels instead of its own colour.
        if (pass & RF_REFLECT)
        {
            float r = body->m_fReflect;
            color = Color4f(r, r, r, r);
        }
        // Compared at the end, so a model with several drawn nodes still counts as one drawn body.
        int before = draws;
        if (body->m_pGeom)
        {
            const CMaterial& material = body->m_pGeom->m_material;
            if (PrepareMaterial(material, body->m_color.a))
            {
                m_pProgram->ActiveMaterial(material, color);
                m_pProgram->ActiveMatrix(projection, view, body->m_matrix);
                DrawGeom(*body->m_pGeom);
                ++draws;
            }
        }
        // DrawModel has no wire surfaces to offer, only filled triangles, so POD models are left
        // out of the wireframe pass.
        if (body->m_pPOD && !(pass & RF_WIREFRAME))
        {
            const CModelPOD& model = *body->m_pPOD;
            const CPVRTModelPOD& pod = model.m_pod;
            // The smaller of the stated count and the real array size, so a wrong count in the
            // model cannot index past the nodes.
            uint32_t nodes = pod.nNumMeshNode < pod.pNode.size() ? pod.nNumMeshNode : static_cast<uint32_t>(pod.pNode.size());
            for (uint32_t i = 0; i < nodes; ++i)
            {
                const SPODNode& node = pod.pNode[i];
                const CMaterial* material = &model.GetNodeMaterial(i);
                if (node.nIdx < 0 || static_cast<size_t>(node.nIdx) >= pod.pMesh.size() ||
                    !PrepareMaterial(*material, body->m_color.a))
                {
                    continue;
                }
                m_pProgram->ActiveMaterial(*material, color);
                const SPODMesh& mesh = pod.pMesh[node.nIdx];
                // A skinned mesh gets the body matrix alone, because DrawModel brings the node
                // transforms in through the bone matrices. A rigid node is placed by body matrix
                // times node matrix, or by the body matrix alone when it has none.
                if (MeshIsSkinned(mesh) || i >= body->m_pNodeMatrix.size())
                {
                    m_pProgram->ActiveMatrix(projection, view, body->m_matrix);
                }
                else
                {
                    m_pProgram->ActiveMatrix(projection, view, body->m_matrix * body->m_pNodeMatrix[i]);
                }
                DrawModel(*body, static_cast<int>(i));
                ++draws;
            }
        }
        if (draws > before)
        {
            ++m_stats.m_numBodyDrawn;
        }
    }
    return draws;
}

void CRenderEngineES2::DrawGeom(const CGeom& geom)
{
    CProgram* program = m_pProgram;
    if (program == nullptr)
    {
        return;
    }
    bool wire = (GetRenderPass() & RF_WIREFRAME) != 0;
    // The bone count is a value of the program, and a skinned model drawn earlier may have left it
    // above 0.
    program->ActiveBoneCount(0);

    glEnableVertexAttribArray(CProgram::ATTRIB_VERTEX);
    glBindBuffer(GL_ARRAY_BUFFER, geom.m_vboVert);
    // Positions are three tightly packed floats. With a vertex buffer the last argument is an
    // offset into it, otherwise an address in memory.
    glVertexAttribPointer(CProgram::ATTRIB_VERTEX, 3, GL_FLOAT, GL_FALSE, 12, geom.m_vboVert ? nullptr : geom.m_pVert);

    // The location only tells whether the program reads colours, since the slot number is fixed.
    // An array is enabled only when the program wants it and the geometry has it.
    bool color = program->m_locColor >= 0 && (geom.m_vboColor != 0 || geom.m_pColor != nullptr);
    if (color)
    {
        glEnableVertexAttribArray(CProgram::ATTRIB_COLOR);
        glBindBuffer(GL_ARRAY_BUFFER, geom.m_vboColor);
        glVertexAttribPointer(CProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4,
                              geom.m_vboColor ? nullptr : geom.m_pColor);
    }
    bool texCoord = !wire && program->m_locTexCoord >= 0 && (geom.m_vboTexCoord != 0 || geom.m_pTexCoord != nullptr);
    if (texCoord)
    {
        glEnableVertexAttribArray(CProgram::ATTRIB_TEXCOORD);
        glBindBuffer(GL_ARRAY_BUFFER, geom.m_vboTexCoord);
        glVertexAttribPointer(CProgram::ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, 8,
                              geom.m_vboTexCoord ? nullptr : geom.m_pTexCoord);
    }
    bool normal = !wire && program->m_locNormal >= 0 && (geom.m_vboNormal != 0 || geom.m_pNormal != nullptr);
    if (normal)
    {
        glEnableVertexAttribArray(CProgram::ATTRIB_NORMAL);
        glBindBuffer(GL_ARRAY_BUFFER, geom.m_vboNormal);
        glVertexAttribPointer(CProgram::ATTRIB_NORMAL, 3, GL_FLOAT, GL_FALSE, 12,
                              geom.m_vboNormal ? nullptr : geom.m_pNormal);
    }
    // The attribute pointers have already recorded their buffers, so unbinding here does not
    // affect the draws below.
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glLineWidth(geom.m_fLineWidth);
    const std::vector<CSurface*>& surfaces = wire ? geom.m_vSurfaceWire : geom.m_vSurface;
    for (const CSurface* surface : surfaces)
    {
        if (surface == nullptr)
        {
            continue;
        }
        if (surface->m_idVBO != 0)
        {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, surface->m_idVBO);
            CountedDrawElements(surface->m_modeDraw, surface->m_nIndex, GL_UNSIGNED_SHORT, nullptr);
        }
        else if (surface->m_pIndex != nullptr)
        {
            // With an element buffer still bound, GL would take the address for an offset into it.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            CountedDrawElements(surface->m_modeDraw, surface->m_nIndex, GL_UNSIGNED_SHORT, surface->m_pIndex);
        }
    }
    // Geometry without surfaces is drawn straight from its vertices in stored order; a points mode
    // is drawn as a connected line strip.
    if (surfaces.empty())
    {
        GLenum mode = geom.m_modeDraw == GL_POINTS ? GL_LINE_STRIP : geom.m_modeDraw;
        CountedDrawArrays(mode, 0, geom.m_nVert);
    }

    if (color)
    {
        glDisableVertexAttribArray(CProgram::ATTRIB_COLOR);
    }
    if (texCoord)
    {
        glDisableVertexAttribArray(CProgram::ATTRIB_TEXCOORD);
    }
    if (normal)
    {
        glDisableVertexAttribArray(CProgram::ATTRIB_NORMAL);
    }
    glDisableVertexAttribArray(CProgram::ATTRIB_VERTEX);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    CHECK_OPENGL_ERROR();
}

// Draws the mesh of one node with the current program. Material and matrices must already be set,
// as DrawInsideCamera does; a node without a valid mesh is ignored.
void CRenderEngineES2::DrawModel(const CBodyModel& body, int node)
{
    CProgram* program = m_pProgram;
    const CModelPOD* model = body.m_pPOD;
    if (program == nullptr || model == nullptr)
    {
        return;
    }
    const CPVRTModelPOD& pod = model->m_pod;
    if (node < 0 || static_cast<size_t>(node) >= pod.pNode.size())
    {
        return;
    }
    int meshIndex = pod.pNode[node].nIdx;
    if (meshIndex < 0 || static_cast<size_t>(meshIndex) >= pod.pMesh.size())
    {
        return;
    }
    const SPODMesh& mesh = pod.pMesh[meshIndex];
    size_t m = static_cast<size_t>(meshIndex);
    GLuint vbo = m < model->m_pVBO.size() ? model->m_pVBO[m] : 0;
    GLuint ibo = m < model->m_pIndexVBO.size() ? model->m_pIndexVBO[m] : 0;
    // Without buffers the interleaved data is read from memory.
    const uint8_t* base = vbo ? nullptr : mesh.pInterleaved.data();
    if (vbo == 0 && base == nullptr)
    {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);

    // Each result records whether that array was enabled, and the clean-up at the end depends on
    // it.
    bool position = PodAttribPointer(CProgram::ATTRIB_VERTEX, mesh.sVertex, 3, GL_FALSE, base);
    bool normal = program->m_locNormal >= 0 && PodAttribPointer(CProgram::ATTRIB_NORMAL, mesh.sNormals, 3, GL_FALSE, base);
    bool texCoord = program->m_locTexCoord >= 0 && !mesh.psUVW.empty() &&
                    PodAttribPointer(CProgram::ATTRIB_TEXCOORD, mesh.psUVW[0], 2, GL_FALSE, base);
    // Skinning needs all three bone inputs in the program; with any of them absent, the mesh is
    // drawn as a rigid one.
    bool skinned = position && MeshIsSkinned(mesh) && program->m_locBoneCount >= 0 && program->m_locBoneIndex >= 0 &&
                   program->m_locBoneWeight >= 0;
    bool boneIndex = false;
    bool boneWeight = false;
    if (skinned)
    {
        boneIndex = PodAttribPointer(CProgram::ATTRIB_BONE_INDEX, mesh.sBoneIdx, 4, GL_FALSE, base);
        // Weights are normalised and indices are not: a weight byte of 255 reads as 1.0, while
        // bone 3 has to arrive as 3.
        boneWeight = PodAttribPointer(CProgram::ATTRIB_BONE_WEIGHT, mesh.sBoneWeight, 4, GL_TRUE, base);
        skinned = boneIndex && boneWeight;
    }

    const uint8_t* indices = ibo ? nullptr : (mesh.sFaces.pData.empty() ? nullptr : mesh.sFaces.pData.data());
    if (!position)
    {
        // Nothing to place: draw nothing.
    }
    else if (skinned && (ibo != 0 || indices != nullptr))
    {
        const CPVRTBoneBatches& batches = mesh.sBoneBatches;
        program->ActiveBoneCount(static_cast<int>(mesh.sBoneIdx.n));
        Matrix4 bones[CProgram::BONE_MATRIX_MAX];
        // The drawn node's own matrix, applied first to each vertex below; identity when the model
        // has none for it.
        const Matrix4 drawn = static_cast<size_t>(node) < model->m_pWorld.size() ? model->m_pWorld[node] : Matrix4::identity();
        for (int b = 0; b < batches.nBatchCnt; ++b)
        {
            if (static_cast<size_t>(b) >= batches.pnBatchBoneCnt.size() || static_cast<size_t>(b) >= batches.pnBatchOffset.size())
            {
                break;
            }
            int count = batches.pnBatchBoneCnt[b];
            // The local array and the upload hold at most BONE_MATRIX_MAX matrices.
            if (count > CProgram::BONE_MATRIX_MAX)
            {
                count = CProgram::BONE_MATRIX_MAX;
            }
            int used = 0;
            for (int j = 0; j < count; ++j)
            {
                // The table has nBatchBoneMax slots for each batch, whether used or not: with 9
                // per batch, entry 3 of batch 2 is slot 21.
                size_t slot = static_cast<size_t>(b) * static_cast<size_t>(batches.nBatchBoneMax) + static_cast<size_t>(j);
                if (slot >= batches.pnBatches.size())
                {
                    break;
                }
                int bone = batches.pnBatches[slot];
                if (bone < 0 || static_cast<size_t>(bone) >= body.m_pNodeMatrix.size() ||
                    static_cast<size_t>(bone) >= model->m_pWorldInv.size())
                {
                    // An invalid bone still takes up a place, because vertices address bones by
                    // position in the batch and the following ones would otherwise shift.
                    bones[used++] = Matrix4::identity();
                    continue;
                }
                // Read from right to left: the drawn node's m_pWorld, the bone's m_pWorldInv, then
                // the bone's matrix in this body. The body matrix is not included, as it was set
                // with ActiveMatrix.
                bones[used++] = body.m_pNodeMatrix[bone] * model->m_pWorldInv[bone] * drawn;
            }
            program->ActiveBoneMatrices(bones, used);
            int first = batches.pnBatchOffset[b];
            // Offsets count faces, and a batch ends where the next begins, the last one at the
            // face count. Offsets 0 and 40 in a mesh of 100 faces give 0..40 and 40..100.
            int end = (b + 1 < batches.nBatchCnt && static_cast<size_t>(b + 1) < batches.pnBatchOffset.size())
                          ? batches.pnBatchOffset[b + 1]
                          : static_cast<int>(mesh.nNumFaces);
            if (first < 0 || end > static_cast<int>(mesh.nNumFaces) || end <= first)
            {
                continue;
            }
            // A face is three 16-bit indices, 6 bytes, so face 40 starts at byte 240. With an
            // index buffer this is an offset from null.
            const uint8_t* offset = (ibo ? nullptr : indices) + static_cast<size_t>(first) * 6;
            CountedDrawElements(GL_TRIANGLES, 3 * (end - first), GL_UNSIGNED_SHORT, offset);
        }
    }
    else
    {
        // Clears a bone count left by an earlier skinned mesh, which would otherwise bend this
        // one.
        program->ActiveBoneCount(0);
        DrawModelPODMeshTriangle(mesh, ibo);
    }

    // The two bone arrays are tracked apart, because one may have been enabled although the other
    // could not be read.
    if (boneIndex)
    {
        glDisableVertexAttribArray(CProgram::ATTRIB_BONE_INDEX);
    }
    if (boneWeight)
    {
        glDisableVertexAttribArray(CProgram::ATTRIB_BONE_WEIGHT);
    }
    if (texCoord)
    {
        glDisableVertexAttribArray(CProgram::ATTRIB_TEXCOORD);
    }
    if (normal)
    {
        glDisableVertexAttribArray(CProgram::ATTRIB_NORMAL);
    }
    glDisableVertexAttribArray(CProgram::ATTRIB_VERTEX);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    CHECK_OPENGL_ERROR();
}

void CRenderEngineES2::DrawSkybox(const CTexture* texture, const CCamera& camera)
{
    if (texture == nullptr || !texture->m_bCubemap || m_pGeomCube == nullptr)
    {
        return;
    }
    // The sky writes and tests no depth, so everything drawn later covers it whatever the cube's
    // size. Culling is off because the cube is seen from inside.
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    UseGLSL(&m_programSkybox);
    Matrix4 view = camera.m_matModelview;
    // Only the camera's rotation remains, so the sky never comes nearer as the camera moves.
    view.setTranslation(Vector3(0.0f, 0.0f, 0.0f));
    // With far at 1000 the scale is 300: the cube of side 2 becomes 600 wide, with corners about
    // 520 from its centre, short of the far plane.
    float s = 0.3f * camera.m_fFar;
    // Uniform scale times a quarter turn about X in the negative sense: the cube map is Y-up.
    Matrix4 model(Vector4(s, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 0.0f, -s, 0.0f), Vector4(0.0f, s, 0.0f, 0.0f),
                  Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    m_programSkybox.ActiveMatrix(camera.m_matProjection, view, model);
    m_programSkybox.ActiveColor(Color4f(1.0f, 1.0f, 1.0f, 1.0f));

    const CGeom& cube = *m_pGeomCube;
    glEnableVertexAttribArray(CProgram::ATTRIB_VERTEX);
    glBindBuffer(GL_ARRAY_BUFFER, cube.m_vboVert);
    glVertexAttribPointer(CProgram::ATTRIB_VERTEX, 3, GL_FLOAT, GL_FALSE, 12, cube.m_vboVert ? nullptr : cube.m_pVert);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture->m_idTexture);
    if (!cube.m_vSurface.empty() && cube.m_vSurface[0] != nullptr)
    {
        const CSurface& faces = *cube.m_vSurface[0];
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, faces.m_idVBO);
        CountedDrawElements(faces.m_modeDraw, faces.m_nIndex, GL_UNSIGNED_SHORT, faces.m_idVBO ? nullptr : faces.m_pIndex);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDisableVertexAttribArray(CProgram::ATTRIB_VERTEX);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Depth test, culling and depth writes are switched back on for the bodies that follow;
    // blending stays off.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    CHECK_OPENGL_ERROR();
}

// Opaque bodies come first and fill the depth buffer, then blended ones, then the reflections,
// water and shadow plane, which draw over them, and the unlit bodies last.
void CRenderEngineES2::DrawScene(const CScene& scene)
{
    const Matrix4& P = scene.m_camera.m_matProjection;
    const Matrix4& V = scene.m_camera.m_matModelview;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);

    bool cascades = m_fboShadowmap.Exists() && scene.m_light.m_bShadow;
    if (cascades)
    {
        Draw_CSM(scene, true);
        // Draw_CSM takes the place of the plain opaque pass; the lighting program is then set for
        // the blended pass below.
        UseGLSL(&m_programLighting);
    }
    else
    {
        PrepareViewport(scene.m_camera.m_viewport);
        UseGLSL(&m_programLighting);
        glDisable(GL_BLEND);
        SetRenderPass(RF_LIGHTING | RF_OPAQUE);
        DrawInsideCamera(scene.m_vBody, P, V);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Lets a blended surface pass at exactly the depth already stored, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    SetRenderPass(RF_LIGHTING | RF_BLEND);
    DrawInsideCamera(scene.m_vBody, P, V);

    Draw_Reflection(scene);
    Draw_WaterPlane(scene);
    if (!cascades)
    {
        Draw_ShadowPlane(scene);
    }
    if (scene.GetNumBody(RF_UNLIT) > 0)
    {
        // Falls back to the simple program as long as InitEarthNight has not built the other one.
        UseGLSL(m_programEarthNight.IsBuilt() ? static_cast<CProgram*>(&m_programEarthNight) : &m_programSimple);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_BLEND);
        SetRenderPass(RF_UNLIT | RF_OPAQUE | RF_BLEND);
        DrawInsideCamera(scene.m_vBody, P, V);
    }
}

void CRenderEngineES2::Draw_Reflection(const CScene& scene)
{
    const CTexture* sky = scene.m_pTexSkybox;
    if (sky == nullptr || !sky->m_bCubemap || scene.GetNumBody(RF_REFLECT) == 0)
    {
        return;
    }
    // The bodies are drawn a second time, and only pixels at exactly the stored depth pass, so
    // just their visible surfaces receive the sky. This needs the eye program to compute the same
    // positions as the pass that wrote the depth.
    glDepthFunc(GL_EQUAL);
    glEnable(GL_BLEND);
    // Adds the reflection to the colour already there instead of replacing it.
    glBlendFunc(GL_ONE, GL_ONE);
    UseGLSL(&m_programEye);
    glBindTexture(GL_TEXTURE_CUBE_MAP, sky->m_idTexture);
    SetRenderPass(RF_REFLECT | RF_OPAQUE | RF_BLEND);
    DrawInsideCamera(scene.m_vBody, scene.m_camera.m_matProjection, scene.m_camera.m_matModelview);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // Returns to the depth test and blending state that DrawScene starts with; later passes that
    // need others set them again.
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
}

} // namespace Vantor3D

// The caller owns the result and can delete it through the interface, whose destructor is virtual.
IRenderEngine* CreateRenderEngineES2()
{
    Vantor3D::CRenderEngineES2* engine = new Vantor3D::CRenderEngineES2();
    if (!engine->Init())
    {
        delete engine;
        return nullptr;
    }
    return engine;
}
