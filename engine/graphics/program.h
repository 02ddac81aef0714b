#pragma once
// A GL ES 2.0 shader program with the engine's fixed attribute locations and the uniforms every
// program may have: matrices, the diffuse sampler, the viewport and the bone palette. Each
// location stays -1 when the program's text lacks the name, and every setter skips it then.

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "engine/graphics/shader_matrix.h"
#include "engine/math/color.h"

namespace Vantor3D
{

class CMaterial;

class CProgram
{
public:
    // Bound before linking, the same in every program.
    enum
    {
        ATTRIB_VERTEX = 0,
        ATTRIB_COLOR = 1,
        ATTRIB_NORMAL = 2,
        ATTRIB_TEXCOORD = 3,
        ATTRIB_BONE_INDEX = 4,
        ATTRIB_BONE_WEIGHT = 5,
    };
    // Texture units of the samplers.
    enum
    {
        UNIT_DIFFUSE = 0,
        UNIT_SHADOWMAP = 1,
        UNIT_NORMAL = 1,
        UNIT_REFRACTION = 2,
    };
    // Size of BoneMatrixArray in the skinning source; a batch with more bones is cut here.
    enum
    {
        BONE_MATRIX_MAX = 16,
        INFO_LOG_SIZE = 256,
    };

    CProgram() = default;
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;
    virtual ~CProgram();

    // Builds and links, then looks up the names. False when compiling or linking failed (and
    // m_bExitOnBuildError was cleared); the program is then left unbuilt.
    virtual bool InitGLSL(const char* vertexSource, const char* fragmentSource);
    virtual void DeInitGLSL();
    virtual void ActiveUniformOnce() {}
    virtual void ActiveMatrix(const Matrix4& projection, const Matrix4& view, const Matrix4& model);
    virtual void ActiveMaterial(const CMaterial& material, const Color4f& color);
    virtual void ActiveTBN(const Vector3& tangent, const Vector3& binormal, const Vector3& normal) {}
    virtual void InitParamLocation();

    // A compiled shader name, or 0 when compiling failed.
    GLuint BuildShader(const char* source, GLenum type);
    bool BuildProgram(const char* vertexSource, const char* fragmentSource);

    void ActiveMatrixProjection(const Matrix4& m) const;
    void ActiveMatrixModelview(const Matrix4& m) const;
    void ActiveMatrixMVP(const Matrix4& m) const;
    // Bone influences per vertex (0: not skinned).
    void ActiveBoneCount(int count) const;
    // At most BONE_MATRIX_MAX matrices are sent; the number sent.
    int ActiveBoneMatrices(const Matrix4* matrices, int count) const;
    // The constant value of inColor (used when its array is off).
    void ActiveColor(const Color4f& color) const;
    void ActiveCameraViewport(float x, float y, float w, float h) const;

    bool IsBuilt() const { return m_idProgram != 0; }

    // The program's name and the files its sources were read from ("shader/Simple.es2.vert"...),
    // named when a build fails.
    void SetSourceNames(const std::string& name, const std::vector<std::string>& files);

    // A program that does not build ends the process, as a device build would; tests clear
    // this to see the failure as a return value instead.
    static bool m_bExitOnBuildError;
    // The first word of the line on stderr that says why the process ends (the program's name).
    static const char* m_szExitReportPrefix;

    GLuint m_idVertexShader = 0;
    GLuint m_idFragmentShader = 0;
    GLuint m_idProgram = 0;
    GLint m_locProjection = -1;
    GLint m_locModelview = -1;
    GLint m_locMVP = -1;
    GLint m_locSamplerDiffuse = -1;
    GLint m_locCameraViewport = -1;
    GLint m_locVertex = -1;
    GLint m_locColor = -1;
    GLint m_locNormal = -1;
    GLint m_locTexCoord = -1;
    GLint m_locBoneCount = -1;
    GLint m_locBoneMatrixArray = -1;
    GLint m_locBoneMatrixArrayIT = -1;
    GLint m_locBoneIndex = -1;
    GLint m_locBoneWeight = -1;

protected:
    // Reports a failed build: the info log to standard output, and with the program's name and
    // files to the host log; then, unless m_bExitOnBuildError is clear, says so on stderr and exits.
    // source: the text that failed to compile, to find the file line of the GL's first error.
    void ReportBuildError(const char* what, const char* log, const char* source = nullptr) const;

    std::string m_strName;
    std::vector<std::string> m_vSourceFiles;
};

} // namespace Vantor3D
