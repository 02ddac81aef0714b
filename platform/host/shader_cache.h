#pragma once
// The host's own small GL programs. The engine's drawing leaves GL in its own state; using the
// host's position-texture-colour program afterwards hands the state back to the host.

#include <map>
#include <string>

namespace Host
{

class GLProgram
{
public:
    GLProgram(unsigned program) : m_nProgram(program) {}
    unsigned GetProgram() const { return m_nProgram; }
    void Use() const;

private:
    unsigned m_nProgram;
};

class ShaderCache
{
public:
    static const char* const SHADER_POSITION_TEXTURE_COLOR;

    static ShaderCache* GetInstance();
    // The program by key, compiled on first use in the current context; null when it does not
    // compile or the key is unknown.
    GLProgram* GetGLProgram(const std::string& key);
    // Forgets every program (the context is gone).
    void Reset();

private:
    std::map<std::string, GLProgram> m_programs;
};

// The ids of the framebuffer and renderbuffer bound now.
void GetGLBindings(int& framebuffer, int& renderbuffer);

} // namespace Host
