/*
 * Compiles a vertex and a fragment shader, links them with fixed attribute slots, looks the names
 * up once and then sends per-draw values through the stored locations. InitGLSL runs BuildProgram
 * and, on success, the virtual InitParamLocation, where derived programs add their own names. The
 * uniform setters act on whichever program the GL has in use, so this one must be current when
 * they are called. A failed build goes through ReportBuildError, which by default ends the
 * process.
 */
#include "engine/graphics/program.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "engine/core/app_engine.h"
#include "engine/core/resource_manager.h"
#include "engine/graphics/material.h"
#include "engine/graphics/shader_source.h"
#include "engine/graphics/texture.h"

namespace Vantor3D
{

bool CProgram::m_bExitOnBuildError = true;
const char* CProgram::m_szExitReportPrefix = "vantor3d";

namespace
{

struct SAttribName
{
    GLuint location;
    const char* name;
};

// Binding a name that a program's text lacks is no error in GL, so one table serves programs with
// and without bones or normals.
const SAttribName kAttribNames[] = {
    {CProgram::ATTRIB_VERTEX, "inVertex"},
    {CProgram::ATTRIB_COLOR, "inColor"},
    {CProgram::ATTRIB_NORMAL, "inNormal"},
    {CProgram::ATTRIB_TEXCOORD, "inTexCoord"},
    {CProgram::ATTRIB_BONE_INDEX, "inBoneIndex"},
    {CProgram::ATTRIB_BONE_WEIGHT, "inBoneWeight"},
};

// GL ES 2.0 accepts only GL_FALSE for the transpose argument, so the 16 floats must already be in
// column order.
void SendMatrix(GLint location, const Matrix4& m)
{
    if (location < 0)
    {
        return;
    }
    float f[16];
    CopyMatrixFloats(m, f);
    glUniformMatrix4fv(location, 1, GL_FALSE, f);
}

// The line of the GL's log that names the first error: "0:109(15): error" (Mesa) or
// "ERROR: 0:109: ..." (others); 0 when the log names none.
int FirstErrorLine(const std::string& log)
{
    for (size_t at = log.find("0:"); at != std::string::npos; at = log.find("0:", at + 1))
    {
        // A digit in front means the match is the tail of a longer number: in "10:5" the "0:" at
        // index 1 is skipped.
        if (at > 0 && std::isdigit(static_cast<unsigned char>(log[at - 1])))
        {
            continue;
        }
        int line = 0;
        size_t digit = at + 2;
        // The limit stops the loop before line can overflow an int. "0:109(15)" gives 1, 10, 109
        // and stops at the bracket.
        while (digit < log.size() && std::isdigit(static_cast<unsigned char>(log[digit])) && line < 1000000)
        {
            line = line * 10 + (log[digit++] - '0');
        }
        if (digit > at + 2)
        {
            return line;
        }
    }
    return 0;
}

// Which file and line of it line (from 1) of a composed text is, as "shader/X.es2.frag:12";
// empty when no file's text holds it (a #define put in front, or a file changed since).
std::string FileLineOf(const std::string& text, int line, const std::vector<std::string>& files)
{
    for (const std::string& file : files)
    {
        const std::string name = file.compare(0, 7, "shader/") == 0 ? file.substr(7) : file;
        const std::string content = LoadShaderFile(name.c_str());
        // Empty content would be found at position 0 of any text, and content.back() below needs
        // at least one character, so an empty file counts as not found.
        const size_t at = content.empty() ? std::string::npos : text.find(content);
        if (at == std::string::npos)
        {
            continue;
        }
        const int first = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
        const int lines = static_cast<int>(std::count(content.begin(), content.end(), '\n')) +
                          (content.back() != '\n' ? 1 : 0);
        if (line >= first && line < first + lines)
        {
            return file + ":" + std::to_string(line - first + 1);
        }
    }
    return std::string();
}

} // namespace

CProgram::~CProgram()
{
    // A virtual call in a destructor runs this class's version, so a derived override of
    // DeInitGLSL is not reached from here. The GL context must still be current.
    DeInitGLSL();
}

void CProgram::SetSourceNames(const std::string& name, const std::vector<std::string>& files)
{
    m_strName = name;
    m_vSourceFiles = files;
}

// The text of what also selects the report's form: "vertex shader", "fragment shader" and
// "program" are compared literally, so the callers must pass exactly these words. Anything else is
// reported as a general failure.
void CProgram::ReportBuildError(const char* what, const char* log, const char* source) const
{
    printf("%s: %s\n", what, log);
    fflush(stdout);
    // The files of the stage that failed; a link failure involves them all.
    const std::string stage = what;
    const char* suffix = stage == "vertex shader" ? ".vert" : stage == "fragment shader" ? ".frag" : nullptr;
    std::vector<std::string> stageFiles;
    std::string files;
    for (const std::string& file : m_vSourceFiles)
    {
        // The size test keeps size() - 5 from wrapping round for a name shorter than the suffix.
        if (!suffix || (file.size() >= 5 && file.compare(file.size() - 5, 5, suffix) == 0))
        {
            stageFiles.push_back(file);
            files += (files.empty() ? "" : ", ") + file;
        }
    }
    // The GL's first line (the first error) goes with the report; the whole log is above it.
    std::string first = log ? log : "";
    first = first.substr(0, first.find('\n'));
    if (first.empty())
    {
        first = "the GL gave no log";
    }
    const std::string program = m_strName.empty() ? "shader program" : "shader program \"" + m_strName + "\"";
    const std::string from = files.empty() ? "" : " (" + files + ")";
    std::string report;
    if (stage == "program")
    {
        report = program + from + " does not link: " + first;
    }
    else if (suffix)
    {
        report = program + ": the " + stage + from + " does not compile: " + first;
        // The program's text is files joined behind #define lines: the GL's line number is
        // that text's, the line to look at is the file's.
        const std::string at = source ? FileLineOf(source, FirstErrorLine(first), stageFiles) : std::string();
        if (!at.empty())
        {
            report += " (at " + at + ")";
        }
    }
    else
    {
        report = program + ": " + stage + ": " + first;
    }
    // The host log is skipped while there is no resource manager; standard output already has the
    // GL's log.
    if (CAppEngine::m_pResource)
    {
        CAppEngine::m_pResource->Log("%s: %s", what, log);
        CAppEngine::m_pResource->Log("%s", report.c_str());
    }
    // exit does not return, so the callers' failure returns are reached only with the flag clear.
    if (m_bExitOnBuildError)
    {
        fprintf(stderr, "%s: %s\n", m_szExitReportPrefix, report.c_str());
        exit(1);
    }
}

GLuint CProgram::BuildShader(const char* source, GLenum type)
{
    GLuint shader = glCreateShader(type);
    if (shader == 0)
    {
        ReportBuildError("glCreateShader", "no shader object");
        return 0;
    }
    // A null source becomes empty text, so both glShaderSource and the error report get a valid
    // pointer.
    const char* text = source ? source : "";
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
    {
        // A longer log is cut to 255 characters and a terminator; the zero fill leaves an empty
        // string if the GL writes nothing. The log must be read before the shader is deleted.
        char log[INFO_LOG_SIZE] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        glDeleteShader(shader);
        ReportBuildError(type == GL_VERTEX_SHADER ? "vertex shader" : "fragment shader", log, text);
        return 0;
    }
    return shader;
}

// The three names are written over without being released, so an earlier build must go through
// DeInitGLSL before another one starts.
bool CProgram::BuildProgram(const char* vertexSource, const char* fragmentSource)
{
    m_idVertexShader = BuildShader(vertexSource, GL_VERTEX_SHADER);
    m_idFragmentShader = BuildShader(fragmentSource, GL_FRAGMENT_SHADER);
    // Tested only after both stages were compiled, so with the exit flag clear one run reports the
    // errors of both.
    if (m_idVertexShader == 0 || m_idFragmentShader == 0)
    {
        DeInitGLSL();
        return false;
    }
    m_idProgram = glCreateProgram();
    glAttachShader(m_idProgram, m_idVertexShader);
    glAttachShader(m_idProgram, m_idFragmentShader);
    // A binding takes effect at the next link, so this loop must come before glLinkProgram.
    for (const SAttribName& attrib : kAttribNames)
    {
        glBindAttribLocation(m_idProgram, attrib.location, attrib.name);
    }
    glLinkProgram(m_idProgram);
    GLint linked = 0;
    glGetProgramiv(m_idProgram, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        char log[INFO_LOG_SIZE] = {};
        glGetProgramInfoLog(m_idProgram, sizeof(log), nullptr, log);
        DeInitGLSL();
        ReportBuildError("program", log);
        return false;
    }
    return true;
}

bool CProgram::InitGLSL(const char* vertexSource, const char* fragmentSource)
{
    if (!BuildProgram(vertexSource, fragmentSource))
    {
        return false;
    }
    InitParamLocation();
    return true;
}

void CProgram::DeInitGLSL()
{
    // A shader still attached to a program is only marked for deletion, so both are detached
    // first. Clearing the names makes a second call do nothing, as when the destructor follows a
    // failed build. The locations are not reset.
    if (m_idProgram != 0 && m_idVertexShader != 0)
    {
        glDetachShader(m_idProgram, m_idVertexShader);
    }
    if (m_idProgram != 0 && m_idFragmentShader != 0)
    {
        glDetachShader(m_idProgram, m_idFragmentShader);
    }
    if (m_idVertexShader != 0)
    {
        glDeleteShader(m_idVertexShader);
    }
    if (m_idFragmentShader != 0)
    {
        glDeleteShader(m_idFragmentShader);
    }
    if (m_idProgram != 0)
    {
        glDeleteProgram(m_idProgram);
    }
    m_idVertexShader = 0;
    m_idFragmentShader = 0;
    m_idProgram = 0;
}

void CProgram::InitParamLocation()
{
    // The sampler uniform below needs the program in use. It stays in use afterwards, and the
    // derived overrides rely on that when they call this first and then set their own uniforms.
    glUseProgram(m_idProgram);
    m_locProjection = glGetUniformLocation(m_idProgram, "Projection");
    m_locModelview = glGetUniformLocation(m_idProgram, "Modelview");
    m_locMVP = glGetUniformLocation(m_idProgram, "ModelviewProjection");
    m_locSamplerDiffuse = glGetUniformLocation(m_idProgram, "SamplerDiffuse");
    m_locCameraViewport = glGetUniformLocation(m_idProgram, "CameraViewport");
    m_locVertex = glGetAttribLocation(m_idProgram, "inVertex");
    m_locColor = glGetAttribLocation(m_idProgram, "inColor");
    m_locNormal = glGetAttribLocation(m_idProgram, "inNormal");
    m_locTexCoord = glGetAttribLocation(m_idProgram, "inTexCoord");
    m_locBoneCount = glGetUniformLocation(m_idProgram, "BoneCount");
    m_locBoneMatrixArray = glGetUniformLocation(m_idProgram, "BoneMatrixArray");
    m_locBoneMatrixArrayIT = glGetUniformLocation(m_idProgram, "BoneMatrixArrayIT");
    m_locBoneIndex = glGetAttribLocation(m_idProgram, "inBoneIndex");
    m_locBoneWeight = glGetAttribLocation(m_idProgram, "inBoneWeight");
    if (m_locSamplerDiffuse >= 0)
    {
        // ActiveMaterial binds into the active unit without choosing one, so unit 0 is left
        // active. The sampler takes the unit's number, not a texture name.
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(m_locSamplerDiffuse, UNIT_DIFFUSE);
    }
}

void CProgram::ActiveMatrixProjection(const Matrix4& m) const
{
    SendMatrix(m_locProjection, m);
}

void CProgram::ActiveMatrixModelview(const Matrix4& m) const
{
    SendMatrix(m_locModelview, m);
}

void CProgram::ActiveMatrixMVP(const Matrix4& m) const
{
    SendMatrix(m_locMVP, m);
}

void CProgram::ActiveBoneCount(int count) const
{
    if (m_locBoneCount >= 0)
    {
        glUniform1i(m_locBoneCount, count);
    }
}

int CProgram::ActiveBoneMatrices(const Matrix4* matrices, int count) const
{
    if (m_locBoneMatrixArray < 0 || matrices == nullptr || count <= 0)
    {
        return 0;
    }
    // The cut must come before the copy, since f has room for just BONE_MATRIX_MAX matrices: a
    // count of 20 sends 16 and returns 16.
    if (count > BONE_MATRIX_MAX)
    {
        count = BONE_MATRIX_MAX;
    }
    float f[16 * BONE_MATRIX_MAX];
    for (int i = 0; i < count; ++i)
    {
        CopyMatrixFloats(matrices[i], f + 16 * i);
    }
    glUniformMatrix4fv(m_locBoneMatrixArray, count, GL_FALSE, f);
    return count;
}

void CProgram::ActiveColor(const Color4f& color) const
{
    if (m_locColor >= 0)
    {
        // The constant value belongs to the context's attribute slot, not to this program, so it
        // carries over to other programs using that slot until set again.
        glVertexAttrib4f(static_cast<GLuint>(m_locColor), color.r, color.g, color.b, color.a);
    }
}

void CProgram::ActiveCameraViewport(float x, float y, float w, float h) const
{
    if (m_locCameraViewport >= 0)
    {
        glUniform4f(m_locCameraViewport, x, y, w, h);
    }
}

void CProgram::ActiveMatrix(const Matrix4& projection, const Matrix4& view, const Matrix4& model)
{
    SendMatrix(m_locProjection, projection);
    Matrix4 modelview = view * model;
    SendMatrix(m_locModelview, modelview);
    if (m_locMVP >= 0)
    {
        SendMatrix(m_locMVP, projection * modelview);
    }
}

void CProgram::ActiveMaterial(const CMaterial& material, const Color4f& color)
{
    const Color4f& diffuse = material.m_colorDiffuse;
    // Tint and material multiply channel by channel: a tint of 0.5 on a diffuse of 0.8 gives 0.4.
    ActiveColor(Color4f(color.r * diffuse.r, color.g * diffuse.g, color.b * diffuse.b, color.a * diffuse.a));
    if (m_locSamplerDiffuse >= 0)
    {
        const CTexture* texture = material.m_pTexture ? material.m_pTexture : CTexture::m_pTexDefaultWhite;
        // Binds into the active unit, so code that switches units must go back to unit 0 first.
        // With no texture and no default white one, name 0 is bound.
        glBindTexture(GL_TEXTURE_2D, texture ? texture->m_idTexture : 0);
    }
}

} // namespace Vantor3D
