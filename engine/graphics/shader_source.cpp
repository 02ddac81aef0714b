/*
 * Builds the vertex and fragment texts of each shader program by joining files from the shader
 * folder and putting #define lines in front for the chosen switches. ComposeShaderSource is the
 * way in: it has the text composed while LoadShaderFile records each file it reads, then lists
 * those files in the order the text holds them. The record goes through a shared pointer, so only
 * one composition may run at a time.
 */
#include "engine/graphics/shader_source.h"

#include <algorithm>
#include <utility>

#include "engine/io/stream.h"

namespace Vantor3D
{

namespace
{

// One file read during a composition; its text is kept so that its place in the finished source
// can be searched for.
struct SReadFile
{
    std::string m_strPath;
    std::string m_strText;
};

// While a program's text is composed, the files read for it.
std::vector<SReadFile>* g_pReadFiles = nullptr;

// Appends the paths of the files whose text is in text, in the order it holds them.
void AppendInTextOrder(const std::string& text, const std::vector<SReadFile>& read, std::vector<std::string>& out)
{
    std::vector<std::pair<size_t, std::string>> found;
    for (const SReadFile& file : read)
    {
        // An empty text would be found at position 0 of any source, so it is ruled out before the
        // search.
        const size_t at = file.m_strText.empty() ? std::string::npos : text.find(file.m_strText);
        if (at != std::string::npos)
        {
            found.emplace_back(at, file.m_strPath);
        }
    }
    // Pairs sort by position first, which gives the order of the text; the path decides only
    // between equal positions.
    std::sort(found.begin(), found.end());
    for (const auto& file : found)
    {
        out.push_back(file.second);
    }
}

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
    // The cartoon switch has no effect unless pixel lighting is on as well.
    std::string cartoon = switches.m_bPixelLighting && switches.m_bCartoon ? kDefineCartoon : "";
    SShaderText text;
    // Both files form a single vertex shader, with the skinning code ahead of the lighting code.
    // The defines come first because the preprocessor only applies them to the lines after them.
    text.m_strVertex = pixel + LoadShaderFile("Skinning.es2.vert") + LoadShaderFile("TexturedLighting.es2.vert");
    text.m_strFragment = cartoon + pixel + LoadShaderFile("TexturedLighting.es2.frag");
    return text;
}

SShaderText ComposeShadow(const SShaderSwitch& switches, const char* define)
{
    SShaderText lighting = ComposeLighting(switches);
    SShaderText text;
    text.m_strVertex = std::string(define) + lighting.m_strVertex;
    // With PCF, cascades and pixel lighting on, the fragment text begins with ENABLE_PCF,
    // ENABLE_SHADOW_CSM and ENABLE_PIXEL_LIGHTING, in that order. PCF goes to the fragment text
    // alone.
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
    CIOmemory file;
    std::string text;
    // A file that is missing or empty yields an empty string, not an error; the caller sees it
    // only in the text.
    if (file.LoadFile(path.c_str(), nullptr) != 0 && file.GetData() != nullptr && file.GetLength() > 0)
    {
        text.assign(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetLength()));
    }
    // Recorded even when nothing was read, so that a missing file can still be named. Outside a
    // composition the pointer is null and nothing is recorded.
    if (g_pReadFiles)
    {
        g_pReadFiles->push_back({path, text});
    }
    return text;
}

SShaderText ComposeShaderSource(ENUM_SHADER_PROGRAM program, const SShaderSwitch& switches)
{
    std::vector<SReadFile> read;
    // Points at a local vector, so it has to be null again before this function returns; a later
    // LoadShaderFile would otherwise write into a dead object.
    g_pReadFiles = &read;
    SShaderText text = ComposeShaderText(program, switches);
    g_pReadFiles = nullptr;
    // The order of the reads is the compiler's (operands of + are read in any order).
    AppendInTextOrder(text.m_strVertex, read, text.m_vFiles);
    // Comes after the vertex pass, so the vertex files are listed ahead of the fragment files.
    AppendInTextOrder(text.m_strFragment, read, text.m_vFiles);
    // A missing or empty file is in neither text, and is named all the more.
    for (const SReadFile& file : read)
    {
        if (std::find(text.m_vFiles.begin(), text.m_vFiles.end(), file.m_strPath) == text.m_vFiles.end())
        {
            text.m_vFiles.push_back(file.m_strPath);
        }
    }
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
        // The eye shares the sky box's files and differs only by this define in the vertex text.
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
    // Reached for the count value and for numbers outside the enum: both texts are then empty.
    return text;
}

const char* GetShaderProgramName(ENUM_SHADER_PROGRAM program)
{
    // Indexed by the enum's value, so the names must keep the order of ENUM_SHADER_PROGRAM.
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
