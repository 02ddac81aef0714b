/*
 * Builds the one program it knows and keeps it by key. The first request compiles both shaders,
 * links them and stores the program id; later requests return the stored entry without GL work. A
 * GL context must be current when a program is requested or used, and the cache must be reset when
 * that context is lost.
 */
#include "platform/host/shader_cache.h"

#include <GLES2/gl2.h>

#include <cstdio>

namespace Host
{

const char* const ShaderCache::SHADER_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";

namespace
{

const char* const VERTEX_PTC = "attribute vec4 a_position;\n"
                               "attribute vec2 a_texCoord;\n"
                               "attribute vec4 a_color;\n"
                               "uniform mat4 u_MVPMatrix;\n"
                               "varying lowp vec4 v_color;\n"
                               "varying mediump vec2 v_texCoord;\n"
                               "void main()\n"
                               "{\n"
                               "    gl_Position = u_MVPMatrix * a_position;\n"
                               "    v_color = a_color;\n"
                               "    v_texCoord = a_texCoord;\n"
                               "}\n";

const char* const FRAGMENT_PTC = "varying lowp vec4 v_color;\n"
                                 "varying mediump vec2 v_texCoord;\n"
                                 "uniform sampler2D u_texture;\n"
                                 "void main()\n"
                                 "{\n"
                                 "    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);\n"
                                 "}\n";

// Returns a shader the caller must delete, or 0; one that fails to compile is deleted here, so
// failure leaves nothing to free.
GLuint Compile(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    if (!shader)
    {
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment)
{
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
    GLuint program = (vs && fs) ? glCreateProgram() : 0;
    if (program)
    {
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Attribute locations take effect only at link time, so they are bound before
        // glLinkProgram. Drawing code can then rely on 0, 1 and 2 without querying.
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_color");
        glBindAttribLocation(program, 2, "a_texCoord");
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok)
        {
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Deleting a shader that is still attached only marks it; GL frees it along with the program.
    // This also releases the survivor when just one of the two compiled.
    if (vs)
    {
        glDeleteShader(vs);
    }
    if (fs)
    {
        glDeleteShader(fs);
    }
    return program;
}

} // namespace

void GLProgram::Use() const
{
    glUseProgram(m_nProgram);
}

ShaderCache* ShaderCache::GetInstance()
{
    static ShaderCache cache;
    return &cache;
}

GLProgram* ShaderCache::GetGLProgram(const std::string& key)
{
    auto it = m_programs.find(key);
    if (it != m_programs.end())
    {
        return &it->second;
    }
    if (key != SHADER_POSITION_TEXTURE_COLOR)
    {
        return nullptr;
    }
    const GLuint program = Link(VERTEX_PTC, FRAGMENT_PTC);
    // A failed build is not stored, so the next request tries again.
    if (!program)
    {
        return nullptr;
    }
    // Map entries keep their address when others are added, so the pointer stays valid until
    // Reset.
    return &m_programs.emplace(key, GLProgram(program)).first->second;
}

void ShaderCache::Reset()
{
    // The ids are dropped without glDeleteProgram, as they went with their context. Pointers
    // handed out earlier must not be used after this.
    m_programs.clear();
}

void GetGLBindings(int& framebuffer, int& renderbuffer)
{
    GLint fb = 0;
    GLint rb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &rb);
    framebuffer = fb;
    renderbuffer = rb;
}

} // namespace Host
