#pragma once
// Where each of the render engine's shader programs gets its GLSL text: which files from the
// resource root's "shader/" folder are joined, and which #define lines go in front of them to
// switch features on. The render engine builds its programs from here, and the shader tests
// walk the same table, so a combination the engine can build is a combination that is tested.

#include <string>
#include <vector>

namespace Vantor3D
{

enum ENUM_SHADER_PROGRAM
{
    SHADER_SIMPLE = 0,
    SHADER_RECT,
    SHADER_SKYBOX,
    SHADER_EYE,
    SHADER_LIGHTING,
    SHADER_SHADOWMAP,
    SHADER_SHADOW_CSM,
    SHADER_FOG_LIGHTING,
    SHADER_MIRROR,
    SHADER_WATER,
    SHADER_EARTH_NIGHT,
    SHADER_PROGRAM_COUNT,
};

// The feature switches that change a program's text. Cartoon shading only exists together
// with per-pixel lighting; the other programs ignore the switches that are not theirs.
struct SShaderSwitch
{
    bool m_bPixelLighting = false;
    bool m_bCartoon = false;
    bool m_bPCF = false;
    bool m_bWaterSpecular = false;
};

struct SShaderText
{
    std::string m_strVertex;
    std::string m_strFragment;
    // The files in the two texts, in the order they hold them ("shader/Skinning.es2.vert", ...).
    std::vector<std::string> m_vFiles;
};

// The text of "shader/" + name read through the host (no package); empty when it is missing.
std::string LoadShaderFile(const char* name);

// The two sources of one program, composed from the files and the switches.
SShaderText ComposeShaderSource(ENUM_SHADER_PROGRAM program, const SShaderSwitch& switches);

// The program's name for logs and test reports ("lighting", "shadow map", ...).
const char* GetShaderProgramName(ENUM_SHADER_PROGRAM program);

} // namespace Vantor3D
