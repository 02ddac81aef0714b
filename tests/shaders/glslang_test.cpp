// Every shader combination the render engine builds is valid GLSL ES 1.00 by the reference
// compiler. The engine sends its text without a #version line, which means 1.00 on ES; the
// reference compiler needs it spelled out and a stage suffix on the file name.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/shaders/shader_cases.h"

namespace
{

// Runs the tool through the shell with its output thrown away. When the command is not found the
// shell itself returns a nonzero status, so the test that asks is skipped instead of failing for
// each shader.
bool HaveValidator()
{
    return std::system("glslangValidator --version > /dev/null 2>&1") == 0;
}

// Exit status of the validator on text; its report goes to log.
int Validate(const std::string& text, const std::string& file, const std::string& log)
{
    {
        // The inner block closes the stream before the command starts, so the whole text is on
        // disk when the validator opens the file.
        std::ofstream out(file, std::ios::binary);
        // GLSL wants the version directive ahead of everything else, so it goes before the #define
        // lines that the composed text may begin with.
        out << "#version 100\n" << text;
    }
    std::string command = "glslangValidator '" + file + "' > '" + log + "' 2>&1";
    return std::system(command.c_str());
}

// A file that cannot be opened gives an empty string, because the iterators are at the end from
// the start.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ShaderGlslang, EveryBuiltCombinationIsValidEssl100)
{
    if (!HaveValidator())
    {
        GTEST_SKIP() << "glslangValidator is not installed";
    }
    CScopedResourceRootReader reader;
    std::string dir = std::string(V3D_BINARY_DIR) + "/test-shaders";
    // With -p an existing directory is no error, so a repeated run writes over the files of the
    // last one.
    std::system(("mkdir -p '" + dir + "'").c_str());
    int index = 0;
    for (const SShaderCase& c : AllShaderCases())
    {
        Vantor3D::SShaderText text = Vantor3D::ComposeShaderSource(c.m_program, c.m_switch);
        // An empty stage ends the whole test here, while a validator error below is only recorded,
        // so one run reports the bad shaders of all the combinations it reaches.
        ASSERT_FALSE(text.m_strVertex.empty()) << c.Label();
        ASSERT_FALSE(text.m_strFragment.empty()) << c.Label();
        // The number follows the order of AllShaderCases, so adding a switch or program can shift
        // which case a file belongs to; the label in the message is the sure way to tell.
        std::string base = dir + "/case" + std::to_string(index++);
        // The log is read only when the check fails, since the streamed message is not evaluated
        // otherwise.
        EXPECT_EQ(Validate(text.m_strVertex, base + ".vert", base + ".vert.log"), 0)
            << c.Label() << " vertex:\n" << ReadAll(base + ".vert.log");
        EXPECT_EQ(Validate(text.m_strFragment, base + ".frag", base + ".frag.log"), 0)
            << c.Label() << " fragment:\n" << ReadAll(base + ".frag.log");
    }
}

TEST(ShaderGlslang, SwitchesPutTheirDefinesInFront)
{
    using namespace Vantor3D;
    CScopedResourceRootReader reader;
    struct Row
    {
        ENUM_SHADER_PROGRAM program;
        SShaderSwitch sw;
        const char* vertexPrefix;
        const char* fragmentPrefix;
    };
    SShaderSwitch none;
    SShaderSwitch pixel;
    pixel.m_bPixelLighting = true;
    SShaderSwitch cartoonOnly;
    cartoonOnly.m_bCartoon = true;
    SShaderSwitch all;
    all.m_bPixelLighting = true;
    all.m_bCartoon = true;
    all.m_bPCF = true;
    all.m_bWaterSpecular = true;
    // The order of the defines inside a prefix matters, because the texts are compared character
    // by character.
    const Row rows[] = {
        {SHADER_EYE, none, "#define ENABLE_REFLECT_SKYBOX \n", ""},
        {SHADER_LIGHTING, pixel, "#define ENABLE_PIXEL_LIGHTING \n", "#define ENABLE_PIXEL_LIGHTING \n"},
        // Cartoon shading without per-pixel lighting is not built.
        {SHADER_LIGHTING, cartoonOnly, "", ""},
        {SHADER_LIGHTING, all, "#define ENABLE_PIXEL_LIGHTING \n",
         "#define ENABLE_CARTOON \n#define ENABLE_PIXEL_LIGHTING \n"},
        {SHADER_SHADOWMAP, all, "#define ENABLE_SHADOW_MAP \n#define ENABLE_PIXEL_LIGHTING \n",
         "#define ENABLE_PCF \n#define ENABLE_SHADOW_MAP \n#define ENABLE_CARTOON \n#define ENABLE_PIXEL_LIGHTING \n"},
        {SHADER_SHADOW_CSM, none, "#define ENABLE_SHADOW_CSM \n", "#define ENABLE_SHADOW_CSM \n"},
        // The fog program never takes the lighting switches.
        {SHADER_FOG_LIGHTING, all, "#define ENABLE_FOG \n", "#define ENABLE_FOG \n"},
        {SHADER_WATER, all, "", "#define ENABLE_WATER_SPECULAR \n"},
    };
    // The lighting, shadow map, cascaded shadow and fog programs share these files, so only the
    // defines in front tell their texts apart.
    std::string lightingVertex = LoadShaderFile("Skinning.es2.vert") + LoadShaderFile("TexturedLighting.es2.vert");
    std::string lightingFragment = LoadShaderFile("TexturedLighting.es2.frag");
    ASSERT_FALSE(lightingVertex.empty());
    for (const Row& row : rows)
    {
        SShaderText text = ComposeShaderSource(row.program, row.sw);
        std::string label = GetShaderProgramName(row.program);
        // Searching backwards from position 0 can match only at the very start, so 0 means the
        // text begins with the prefix. An empty prefix matches any text; for the cartoon-only row
        // it is the full comparison below that rules out a stray define.
        EXPECT_EQ(text.m_strVertex.rfind(row.vertexPrefix, 0), 0u) << label;
        EXPECT_EQ(text.m_strFragment.rfind(row.fragmentPrefix, 0), 0u) << label;
        if (row.program == SHADER_LIGHTING || row.program == SHADER_SHADOWMAP || row.program == SHADER_SHADOW_CSM ||
            row.program == SHADER_FOG_LIGHTING)
        {
            EXPECT_EQ(text.m_strVertex, row.vertexPrefix + lightingVertex) << label;
            EXPECT_EQ(text.m_strFragment, row.fragmentPrefix + lightingFragment) << label;
        }
    }
}

TEST(ShaderGlslang, MissingFileGivesEmptyText)
{
    CScopedResourceRootReader reader;
    EXPECT_TRUE(Vantor3D::LoadShaderFile("NoSuchShader.es2.vert").empty());
    EXPECT_TRUE(Vantor3D::LoadShaderFile(nullptr).empty());
    // A file that does exist shows that the reader works, so the empty results above do not come
    // from a wrong root.
    EXPECT_FALSE(Vantor3D::LoadShaderFile("Simple.es2.vert").empty());
}
