// Every shader combination the render engine builds compiles and links on Mesa in an ES 2.0
// context, with the engine's fixed attribute locations bound, and the names the engine looks
// up are there with the types it sends.

#include <GLES2/gl2.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/shaders/shader_cases.h"
#include "tests/support/gl_context.h"

namespace
{

// Returns a shader that the caller must delete, or 0 after deleting the failed one itself. The log
// is replaced on each call, also on success, when it may hold warnings or nothing.
GLuint Compile(GLenum type, const std::string& text, std::string& log)
{
    GLuint shader = glCreateShader(type);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // The driver cuts a longer log to 1023 characters and a terminator, and the zero fill keeps
    // the buffer a valid string if nothing is written.
    char buffer[1024] = {};
    glGetShaderInfoLog(shader, sizeof(buffer), nullptr, buffer);
    log = buffer;
    if (!ok)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Active uniforms and attributes of a linked program, by name (array names without "[0]").
std::map<std::string, GLenum> ActiveNames(GLuint program)
{
    // Uniforms and attributes share one map. Only names the linker kept as active are listed, so a
    // uniform that is declared but has no effect on the result may be absent, just like one that
    // was removed.
    std::map<std::string, GLenum> names;
    GLint count = 0;
    char name[256];
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, i, sizeof(name), nullptr, &size, &type, name);
        std::string n = name;
        // GL reports an array by its first element: "BoneMatrixArray[0]" has 18 characters and is
        // cut to the 15 of "BoneMatrixArray". The size test comes first so that the subtraction
        // cannot wrap around on a short name.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0)
        {
            n.resize(n.size() - 3);
        }
        names[n] = type;
    }
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, i, sizeof(name), nullptr, &size, &type, name);
        names[name] = type;
    }
    return names;
}

// The position in this table is the attribute location: inVertex is 0 and inBoneWeight is 5. The
// loops that use it run to a literal 6, so they must change together with the table.
const char* const kAttribute[] = {"inVertex", "inColor", "inNormal", "inTexCoord", "inBoneIndex", "inBoneWeight"};

} // namespace

// GoogleTest builds a new fixture for each test, so each one gets its own context and file reader.
// A skip raised in SetUp keeps the test body from running, which is why the bodies can call GL
// without checking the context again.
class ShaderMesa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_context.ok())
        {
            GTEST_SKIP() << "no headless ES 2.0 context: " << m_context.error();
        }
    }
    // Nothing is drawn, so a surface of 4 by 4 pixels is enough to make the context current.
    CTestGLContext m_context{4, 4};
    CScopedResourceRootReader m_reader;
};

TEST_F(ShaderMesa, EveryBuiltCombinationCompilesAndLinks)
{
    const GLubyte* version = glGetString(GL_VERSION);
    // A null version string would mean that no context is current, and building a std::string from
    // it below would be undefined.
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(version)).rfind("OpenGL ES 2.0", 0), 0u)
        << "the tests run with MESA_GLES_VERSION_OVERRIDE=2.0";
    for (const SShaderCase& c : AllShaderCases())
    {
        Vantor3D::SShaderText text = Vantor3D::ComposeShaderSource(c.m_program, c.m_switch);
        std::string log;
        GLuint vs = Compile(GL_VERTEX_SHADER, text.m_strVertex, log);
        ASSERT_NE(vs, 0u) << c.Label() << " vertex: " << log;
        GLuint fs = Compile(GL_FRAGMENT_SHADER, text.m_strFragment, log);
        ASSERT_NE(fs, 0u) << c.Label() << " fragment: " << log;
        GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        for (GLuint i = 0; i < 6; ++i)
        {
            // A binding takes effect at the next link, so the loop has to run before
            // glLinkProgram. Binding a name that the shader does not have is no error, which lets
            // one table serve all programs.
            glBindAttribLocation(program, i, kAttribute[i]);
        }
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        char buffer[1024] = {};
        glGetProgramInfoLog(program, sizeof(buffer), nullptr, buffer);
        EXPECT_TRUE(linked) << c.Label() << " link: " << buffer;
        // Attribute locations can be asked for only after a successful link; on a failed program
        // the query would just raise a GL error.
        if (linked)
        {
            for (GLuint i = 0; i < 6; ++i)
            {
                GLint location = glGetAttribLocation(program, kAttribute[i]);
                // A location of -1 means the program has no such active attribute, which is fine.
                // If it is there it must sit at its table index, so inTexCoord may give 3 or -1
                // but not 2.
                EXPECT_TRUE(location == -1 || location == static_cast<GLint>(i)) << c.Label() << " " << kAttribute[i];
            }
        }
        // Deleting the program detaches both shaders, so the two deletes after it free them at
        // once.
        glDeleteProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
    }
}

// The names each program must offer, with the types the engine sends: a name the engine sets
// that the text lost (or declared with another type) would silently draw wrongly.
TEST_F(ShaderMesa, ProgramsOfferTheNamesTheEngineSets)
{
    using namespace Vantor3D;
    // The expected map is a subset: names that the program has beyond it are not reported.
    struct Row
    {
        ENUM_SHADER_PROGRAM program;
        bool pixel;
        std::map<std::string, GLenum> expected;
    };
    // Both lighting rows use this map, so moving the lighting from the vertex to the pixel stage
    // must not change which names are active. The bone indices are a float vector because ES 2.0
    // has no integer vertex attributes.
    const std::map<std::string, GLenum> lit = {
        {"ModelviewProjection", GL_FLOAT_MAT4}, {"EyePosition", GL_FLOAT_VEC3},   {"LightPosition", GL_FLOAT_VEC3},
        {"ColorAmbient", GL_FLOAT_VEC3},        {"ColorDiffuse", GL_FLOAT_VEC4},  {"ColorSpecular", GL_FLOAT_VEC3},
        {"Shininess", GL_FLOAT},                {"SamplerDiffuse", GL_SAMPLER_2D}, {"BoneCount", GL_INT},
        {"BoneMatrixArray", GL_FLOAT_MAT4},     {"inVertex", GL_FLOAT_VEC4},      {"inNormal", GL_FLOAT_VEC3},
        {"inTexCoord", GL_FLOAT_VEC2},          {"inBoneIndex", GL_FLOAT_VEC4},   {"inBoneWeight", GL_FLOAT_VEC4},
    };
    // The shadow and fog rows list only names particular to their feature, as these programs are
    // built from the same files as the lighting one. The sampler type matters too: the skybox and
    // eye programs take a cube map under the name SamplerDiffuse, where others take a 2D texture.
    std::vector<Row> rows = {
        {SHADER_SIMPLE, false, {{"ModelviewProjection", GL_FLOAT_MAT4}, {"SamplerDiffuse", GL_SAMPLER_2D},
                                {"inVertex", GL_FLOAT_VEC4}, {"inColor", GL_FLOAT_VEC4}, {"inTexCoord", GL_FLOAT_VEC2}}},
        {SHADER_RECT, false, {{"Projection", GL_FLOAT_MAT4}, {"Modelview", GL_FLOAT_MAT4},
                              {"SamplerDiffuse", GL_SAMPLER_2D}, {"inColor", GL_FLOAT_VEC4}}},
        {SHADER_SKYBOX, false, {{"ModelviewProjection", GL_FLOAT_MAT4}, {"SamplerDiffuse", GL_SAMPLER_CUBE}}},
        {SHADER_EYE, false, {{"ModelviewProjection", GL_FLOAT_MAT4}, {"Modelview", GL_FLOAT_MAT4},
                             {"EyePosition", GL_FLOAT_VEC3}, {"SamplerDiffuse", GL_SAMPLER_CUBE},
                             {"inNormal", GL_FLOAT_VEC3}, {"inColor", GL_FLOAT_VEC4}}},
        {SHADER_LIGHTING, false, lit},
        {SHADER_LIGHTING, true, lit},
        {SHADER_SHADOWMAP, false, {{"MatrixShadowmap", GL_FLOAT_MAT4}, {"SamplerShadowmap", GL_SAMPLER_2D}}},
        {SHADER_SHADOW_CSM, false, {{"MatrixCSM", GL_FLOAT_MAT4}, {"DepthCSM", GL_FLOAT_VEC4},
                                    {"SamplerShadowmap", GL_SAMPLER_2D}}},
        {SHADER_FOG_LIGHTING, false, {{"FogPlane", GL_FLOAT_VEC4}, {"FogColor", GL_FLOAT_VEC3}, {"FogDepth", GL_FLOAT}}},
        {SHADER_MIRROR, false, {{"ModelviewProjection", GL_FLOAT_MAT4}, {"CameraViewport", GL_FLOAT_VEC4},
                                {"SamplerDiffuse", GL_SAMPLER_2D}, {"inColor", GL_FLOAT_VEC4}}},
        {SHADER_WATER, false, {{"BumpTranslateScale0", GL_FLOAT_VEC4}, {"BumpTranslateScale1", GL_FLOAT_VEC4},
                               {"WaveDistortion", GL_FLOAT}, {"AxisTangent", GL_FLOAT_VEC3},
                               {"AxisBinormal", GL_FLOAT_VEC3}, {"AxisNormal", GL_FLOAT_VEC3},
                               {"NormalTex", GL_SAMPLER_2D}, {"RefractionTex", GL_SAMPLER_2D},
                               {"SamplerDiffuse", GL_SAMPLER_2D}, {"CameraViewport", GL_FLOAT_VEC4},
                               {"EyePosition", GL_FLOAT_VEC3}, {"inTexCoord", GL_FLOAT_VEC2}}},
        {SHADER_EARTH_NIGHT, false, {{"LightPosition", GL_FLOAT_VEC3}, {"ColorAmbient", GL_FLOAT_VEC3},
                                     {"ColorDiffuse", GL_FLOAT_VEC4}, {"SamplerDiffuse", GL_SAMPLER_2D},
                                     {"BoneMatrixArray", GL_FLOAT_MAT4}}},
    };
    for (const Row& row : rows)
    {
        SShaderSwitch sw;
        // The remaining switches keep their defaults, so pixel lighting is the one feature that
        // differs between rows of the same program.
        sw.m_bPixelLighting = row.pixel;
        SShaderText text = ComposeShaderSource(row.program, sw);
        std::string log;
        GLuint vs = Compile(GL_VERTEX_SHADER, text.m_strVertex, log);
        GLuint fs = Compile(GL_FRAGMENT_SHADER, text.m_strFragment, log);
        ASSERT_TRUE(vs && fs) << GetShaderProgramName(row.program) << ": " << log;
        GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // No attribute locations are bound here, since only names and types are compared and the
        // linker may place the attributes as it likes.
        glLinkProgram(program);
        std::map<std::string, GLenum> names = ActiveNames(program);
        for (const auto& want : row.expected)
        {
            auto it = names.find(want.first);
            // This has to stop the test, because the next check reads through the iterator, which
            // must not be the end of the map.
            ASSERT_NE(it, names.end()) << GetShaderProgramName(row.program) << (row.pixel ? " +pixel" : "")
                                       << " lacks " << want.first;
            EXPECT_EQ(it->second, want.second) << GetShaderProgramName(row.program) << " " << want.first;
        }
        glDeleteProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
    }
}
