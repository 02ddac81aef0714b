#include "engine/graphics/shader_source.h"

#include "engine/io/stream.h"

namespace Vantor3D
{

namespace
{

// While a program's text is composed, the files read for it.
std::vector<std::string>* g_pReadFiles = nullptr;

const char* const kDefinePixelLighting = "#define ENABLE_PIXEL_LIGHTING \n";
const char* const kDefineCartoon = "#define ENABLE_CARTOON \n";
const char* const kDefinePCF = "#define ENABLE_PCF \n";
const char* const kDefineShadowMap = "#define ENABLE_SHADOW_MAP \n";
const char* const kDefineShadowCSM = "#define ENABLE_SHADOW_CSM \n";
const char* const kDefineFog = "#define ENABLE_FOG \n";
const char* const kDefineReflectSkybox = "#define ENABLE_REFLECT_SKYBOX \n";
const char* const kDefineWaterSpecular = "#define ENABLE_WATER_SPECULAR \n";

// The lighting program's own sources; the shadow programs put their defines in front of them.
SShaderText ComposeLighting(const SShaderSwitch& switches)
{
    std::string pixel = switches.m_bPixelLighting ? kDefinePixelLighting : "";
    std::string cartoon = switches.m_bPixelLighting && switches.m_bCartoon ? kDefineCartoon : "";
    SShaderText text;
    text.m_strVertex = pixel + LoadShaderFile("Skinning.es2.vert") + LoadShaderFile("TexturedLighting.es2.vert");
    text.m_strFragment = cartoon + pixel + LoadShaderFile("TexturedLighting.es2.frag");
    return text;
}

SShaderText ComposeShadow(const SShaderSwitch& switches, const char* define)
{
    SShaderText lighting = ComposeLighting(switches);
    SShaderText text;
    text.m_strVertex = std::string(define) + lighting.m_strVertex;
    text.m_strFragment = std::string(switches.m_bPCF ? kDefinePCF : "") + define + lighting.m_strFragment;
    return text;
}

SShaderText ComposePair(const char* vertex, const char* fragment)
{
    SShaderText text;
    text.m_strVertex = LoadShaderFile(vertex);
    text.m_strFragment = LoadShaderFile(fragment);
    return text;
}

} // namespace

// The texts of one program, from the files and the switches.
static SShaderText ComposeShaderText(ENUM_SHADER_PROGRAM program, const SShaderSwitch& switches);

std::string LoadShaderFile(const char* name)
{
    std::string path = std::string("shader/") + (name ? name : "");
    if (g_pReadFiles)
    {
        g_pReadFiles->push_back(path);
    }
    CIOmemory file;
    if (file.LoadFile(path.c_str(), nullptr) == 0 || file.GetData() == nullptr || file.GetLength() <= 0)
    {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetLength()));
}

SShaderText ComposeShaderSource(ENUM_SHADER_PROGRAM program, const SShaderSwitch& switches)
{
    std::vector<std::string> files;
    g_pReadFiles = &files;
    SShaderText text = ComposeShaderText(program, switches);
    g_pReadFiles = nullptr;
    text.m_vFiles = files;
    return text;
}

static SShaderText ComposeShaderText(ENUM_SHADER_PROGRAM program, const SShaderSwitch& switches)
{
    SShaderText text;
    switch (program)
    {
    case SHADER_SIMPLE:
        return ComposePair("Simple.es2.vert", "Simple.es2.frag");
    case SHADER_RECT:
        return ComposePair("Rect.es2.vert", "Rect.es2.frag");
    case SHADER_SKYBOX:
        return ComposePair("Skybox.es2.vert", "Skybox.es2.frag");
    case SHADER_EYE:
        text = ComposePair("Skybox.es2.vert", "Skybox.es2.frag");
        text.m_strVertex = kDefineReflectSkybox + text.m_strVertex;
        return text;
    case SHADER_LIGHTING:
        return ComposeLighting(switches);
    case SHADER_SHADOWMAP:
        return ComposeShadow(switches, kDefineShadowMap);
    case SHADER_SHADOW_CSM:
        return ComposeShadow(switches, kDefineShadowCSM);
    case SHADER_FOG_LIGHTING:
        // Fog lighting serves the refraction texture and never takes the lighting switches.
        text.m_strVertex = std::string(kDefineFog) + LoadShaderFile("Skinning.es2.vert") +
                           LoadShaderFile("TexturedLighting.es2.vert");
        text.m_strFragment = std::string(kDefineFog) + LoadShaderFile("TexturedLighting.es2.frag");
        return text;
    case SHADER_MIRROR:
        return ComposePair("Mirror.es2.vert", "Mirror.es2.frag");
    case SHADER_WATER:
        text = ComposePair("Water.es2.vert", "Water.es2.frag");
        if (switches.m_bWaterSpecular)
        {
            text.m_strFragment = kDefineWaterSpecular + text.m_strFragment;
        }
        return text;
    case SHADER_EARTH_NIGHT:
        text.m_strVertex = LoadShaderFile("Skinning.es2.vert") + LoadShaderFile("EarthNight.es2.vert");
        text.m_strFragment = LoadShaderFile("EarthNight.es2.frag");
        return text;
    case SHADER_PROGRAM_COUNT:
        break;
    }
    return text;
}

const char* GetShaderProgramName(ENUM_SHADER_PROGRAM program)
{
    static const char* const kNames[SHADER_PROGRAM_COUNT] = {
        "simple", "rect", "sky box", "eye", "lighting", "shadow map", "cascaded shadow",
        "fog lighting", "mirror", "water", "earth night",
    };
    if (program < 0 || program >= SHADER_PROGRAM_COUNT)
    {
        return "unknown";
    }
    return kNames[program];
}

} // namespace Vantor3D
