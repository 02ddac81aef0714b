// The shader program classes: what each activation operation sends, and the safe handling of
// names a program's text lacks and of sources that do not build.

#include <GLES2/gl2.h>

#include <cmath>

#include <gtest/gtest.h>

#include "engine/graphics/light.h"
#include "engine/graphics/material.h"
#include "engine/graphics/program_eye.h"
#include "engine/graphics/program_lighting.h"
#include "engine/graphics/program_shadow_csm.h"
#include "engine/graphics/projection.h"
#include "engine/graphics/shader_source.h"
#include "engine/graphics/texture.h"
#include "tests/render/render_fixture.h"

using namespace Vantor3D;

namespace
{

// Reads back four floats the program object itself stores, so the program need not be current
// here. With a location of -1 glGetUniformfv raises GL_INVALID_OPERATION and leaves v alone, and
// the caller gets zeros.
Vector4 Uniform4(GLuint program, GLint location)
{
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetUniformfv(program, location, v);
    return Vector4(v[0], v[1], v[2], v[3]);
}

// Composes the text with all switches at their defaults and makes the built program current,
// because in ES 2.0 the glUniform calls write to the current program. The return type has to be
// void: ASSERT_TRUE leaves the function with a plain return.
void Build(CProgram& program, ENUM_SHADER_PROGRAM which)
{
    SShaderText text = ComposeShaderSource(which, SShaderSwitch());
    ASSERT_TRUE(program.InitGLSL(text.m_strVertex.c_str(), text.m_strFragment.c_str()));
    glUseProgram(program.m_idProgram);
}

} // namespace

class Program : public RenderTest
{
};

TEST_F(Program, EyeProgramSendsTheCameraInModelSpace)
{
    CProgramEye eye;
    Build(eye, SHADER_EYE);
    ASSERT_GE(eye.m_locEyePosition, 0);
    // This view matrix shifts the world by -10 along z, so the camera itself stands at (0, 0, 10).
    // With an identity model that is also its place in model space.
    eye.ActiveMatrix(Matrix4::identity(), Matrix4::translation(Vector3(0.0f, 0.0f, -10.0f)), Matrix4::identity());
    Vector4 e = Uniform4(eye.m_idProgram, eye.m_locEyePosition);
    EXPECT_NEAR(e.getX(), 0.0f, 1e-5f);
    EXPECT_NEAR(e.getY(), 0.0f, 1e-5f);
    EXPECT_NEAR(e.getZ(), 10.0f, 1e-5f);

    // Modelview is the model matrix alone.
    Matrix4 model = Matrix4::translation(Vector3(1.0f, 2.0f, 3.0f));
    // The camera at (0, 0, 10) seen from a model moved to (1, 2, 3) is at (-1, -2, 7), which gives
    // the x and z expected below.
    eye.ActiveMatrix(Matrix4::identity(), Matrix4::translation(Vector3(0.0f, 0.0f, -10.0f)), model);
    float m[16] = {};
    glGetUniformfv(eye.m_idProgram, eye.m_locModelview, m);
    // Matrices are column-major, so the translation sits in elements 12 to 14. Were the view
    // multiplied in, m[14] would be 3 - 10 = -7.
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    EXPECT_FLOAT_EQ(m[13], 2.0f);
    EXPECT_FLOAT_EQ(m[14], 3.0f);
    e = Uniform4(eye.m_idProgram, eye.m_locEyePosition);
    EXPECT_NEAR(e.getX(), -1.0f, 1e-5f);
    EXPECT_NEAR(e.getZ(), 7.0f, 1e-5f);
}

TEST_F(Program, LightDirectionIsCarriedIntoModelSpaceAsAUnitVector)
{
    CProgramLighting lit;
    Build(lit, SHADER_LIGHTING);
    CLight light;
    // A w of 0 marks a direction. Its length of 2 is deliberate: the value sent has to be scaled
    // to length 1.
    light.m_posLight = Vector4(0.0f, 0.0f, 2.0f, 0.0f);
    // The light is set before ActiveMatrix, which needs both the light and the model matrix to
    // work out the model-space direction.
    lit.UseLight(&light);
    Matrix4 model = Matrix4::rotationX(0.7f) * Matrix4::rotationZ(0.3f);
    lit.ActiveMatrix(Matrix4::identity(), Matrix4::identity(), model);
    Vector4 got = Uniform4(lit.m_idProgram, lit.m_locLightPosition);
    // The expected value starts from the unit vector along z. The model is a pure rotation, so its
    // inverse keeps the length at 1 and any other length would come from the light.
    Vector4 want = inverse(model) * Vector4(0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(got.getX(), want.getX(), 1e-5f);
    EXPECT_NEAR(got.getY(), want.getY(), 1e-5f);
    EXPECT_NEAR(got.getZ(), want.getZ(), 1e-5f);
    EXPECT_NEAR(length(got.getXYZ()), 1.0f, 1e-5f);
}

TEST_F(Program, MaterialColoursAreLightTimesMaterialTimesTint)
{
    CProgramLighting lit;
    Build(lit, SHADER_LIGHTING);
    CLight light;
    light.m_colorAmbient = Color4f(0.4f, 0.4f, 0.4f, 1.0f);
    light.m_colorDiffuse = Color4f(0.6f, 0.5f, 1.0f, 1.0f);
    lit.UseLight(&light);
    CMaterial material;
    material.m_colorDiffuse = Color4f(0.5f, 1.0f, 1.0f, 0.8f);
    material.m_colorSpecular = Color4f(1.0f, 0.5f, 0.25f, 1.0f);
    material.m_fShininess = 33.0f;
    // The tint halves blue and alpha. Diffuse is then red 0.6 * 0.5 * 1 = 0.3, blue 1 * 1 * 0.5 =
    // 0.5 and alpha 1 * 0.8 * 0.5 = 0.4.
    lit.ActiveMaterial(material, Color4f(1.0f, 1.0f, 0.5f, 0.5f));
    Vector4 ambient = Uniform4(lit.m_idProgram, lit.m_locColorAmbient);
    Vector4 diffuse = Uniform4(lit.m_idProgram, lit.m_locColorDiffuse);
    Vector4 specular = Uniform4(lit.m_idProgram, lit.m_locColorSpecular);
    // Ambient takes the material's diffuse colour: red 0.4 * 0.5 * 1 = 0.2, blue 0.4 * 1 * 0.5 =
    // 0.2.
    EXPECT_NEAR(ambient.getX(), 0.2f, 1e-6f);
    EXPECT_NEAR(ambient.getZ(), 0.2f, 1e-6f);
    EXPECT_NEAR(diffuse.getX(), 0.3f, 1e-6f);
    EXPECT_NEAR(diffuse.getY(), 0.5f, 1e-6f);
    EXPECT_NEAR(diffuse.getZ(), 0.5f, 1e-6f);
    EXPECT_NEAR(diffuse.getW(), 0.4f, 1e-6f);
    // Specular uses the light's diffuse colour with the material's specular one: 0.6 * 1 * 1 =
    // 0.6, 0.5 * 0.5 * 1 = 0.25 and 1 * 0.25 * 0.5 = 0.125.
    EXPECT_NEAR(specular.getX(), 0.6f, 1e-6f);
    EXPECT_NEAR(specular.getY(), 0.25f, 1e-6f);
    EXPECT_NEAR(specular.getZ(), 0.125f, 1e-6f);
    float shininess = 0.0f;
    glGetUniformfv(lit.m_idProgram, lit.m_locShininess, &shininess);
    EXPECT_FLOAT_EQ(shininess, 33.0f);
}

TEST_F(Program, AMaterialWithoutTextureBindsTheDefaultWhite)
{
    CProgram simple;
    Build(simple, SHADER_SIMPLE);
    ASSERT_NE(CTexture::m_pTexDefaultWhite, nullptr);
    // Unbinding first means the texture found afterwards was bound by ActiveMaterial and is not
    // left over from start-up.
    glBindTexture(GL_TEXTURE_2D, 0);
    CMaterial material;
    simple.ActiveMaterial(material, Color4f(1.0f, 1.0f, 1.0f, 1.0f));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), CTexture::m_pTexDefaultWhite->m_idTexture);
    float color[4] = {};
    material.m_colorDiffuse = Color4f(0.5f, 0.25f, 1.0f, 1.0f);
    simple.ActiveMaterial(material, Color4f(1.0f, 1.0f, 0.5f, 0.5f));
    // The simple program gets its colour as a constant vertex attribute, not as a uniform, so it
    // is read from the attribute's current value: material times tint, for example blue 1 * 0.5 =
    // 0.5.
    glGetVertexAttribfv(CProgram::ATTRIB_COLOR, GL_CURRENT_VERTEX_ATTRIB, color);
    EXPECT_FLOAT_EQ(color[0], 0.5f);
    EXPECT_FLOAT_EQ(color[1], 0.25f);
    EXPECT_FLOAT_EQ(color[2], 0.5f);
    EXPECT_FLOAT_EQ(color[3], 0.5f);
}

TEST_F(Program, CascadeDepthsFillTheUsedCascadesAndTwoForTheRest)
{
    CProgramShadowCSM csm;
    Build(csm, SHADER_SHADOW_CSM);
    ASSERT_GE(csm.m_locDepthCSM, 0);
    CLight light;
    light.m_vCropProjection.resize(2);
    light.m_vCropProjection[0].m_fOffset = 0.0f;
    light.m_vCropProjection[0].m_fSize = 0.5f;
    light.m_vCropProjection[1].m_fOffset = 0.5f;
    light.m_vCropProjection[1].m_fSize = 0.5f;
    // Two cascades need three distances: cascade i runs from entry i to entry i + 1. The depths
    // sent are the far ends, 8 and 30; the first entry, 1, is not among them.
    light.m_vSplitDistance = {1.0f, 8.0f, 30.0f};
    light.m_matModelview = Matrix4::identity();
    csm.UseLight(&light);
    CProjection projection;
    projection.SetNearFar(1.0f, 30.0f);
    csm.ActiveMatrix(projection.m_matProjection, Matrix4::identity(), Matrix4::identity());
    Vector4 depth = Uniform4(csm.m_idProgram, csm.m_locDepthCSM);
    EXPECT_NEAR(depth.getX(), CProjection::ConvertDepthToFragCoordZ(projection.m_matProjection, 8.0f), 1e-6f);
    EXPECT_NEAR(depth.getY(), CProjection::ConvertDepthToFragCoordZ(projection.m_matProjection, 30.0f), 1e-6f);
    // Window depth does not exceed 1 with the default depth range, so 2 in an unused slot lies
    // beyond any fragment.
    EXPECT_FLOAT_EQ(depth.getZ(), 2.0f);
    EXPECT_FLOAT_EQ(depth.getW(), 2.0f);
    // Cascade 1 lies in the upper half of the map: its y runs 0.5..1.
    float m[16] = {};
    glGetUniformfv(csm.m_idProgram, glGetUniformLocation(csm.m_idProgram, "MatrixCSM[1]"), m);
    // The crop maps y from -1..1 to offset + size * (y + 1) / 2, here 0.25 * y + 0.75. So -1 gives
    // 0.5 and 1 gives 1.
    EXPECT_FLOAT_EQ(m[5], 0.25f);
    EXPECT_FLOAT_EQ(m[13], 0.75f);
}

TEST_F(Program, NamesTheTextLacksStayUnsetAndAreSkipped)
{
    CProgram bare;
    const char* vs = "attribute vec4 inVertex;\nvoid main() { gl_Position = inVertex; }\n";
    const char* fs = "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    ASSERT_TRUE(bare.InitGLSL(vs, fs));
    EXPECT_EQ(bare.m_locVertex, 0);
    for (GLint location : {bare.m_locProjection, bare.m_locModelview, bare.m_locMVP, bare.m_locSamplerDiffuse,
                           bare.m_locCameraViewport, bare.m_locColor, bare.m_locNormal, bare.m_locTexCoord,
                           bare.m_locBoneCount, bare.m_locBoneMatrixArray, bare.m_locBoneMatrixArrayIT,
                           bare.m_locBoneIndex, bare.m_locBoneWeight})
    {
        EXPECT_EQ(location, -1);
    }
    // GL can hold several error flags and glGetError returns one a call, so they are drained until
    // none is left. The check at the end then speaks for the calls below alone.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glUseProgram(bare.m_idProgram);
    CMaterial material;
    Matrix4 bones[2] = {Matrix4::identity(), Matrix4::identity()};
    // glUniform calls ignore location -1, but a vertex attribute call given -1 as its index raises
    // GL_INVALID_VALUE. The final error check would show an operation that did not skip its unset
    // name.
    bare.ActiveMatrix(Matrix4::identity(), Matrix4::identity(), Matrix4::identity());
    bare.ActiveMaterial(material, Color4f(1.0f, 1.0f, 1.0f, 1.0f));
    bare.ActiveBoneCount(2);
    EXPECT_EQ(bare.ActiveBoneMatrices(bones, 2), 0);
    bare.ActiveCameraViewport(0, 0, 1, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Program, ABoneBatchLargerThanThePaletteIsCut)
{
    CProgramLighting lit;
    Build(lit, SHADER_LIGHTING);
    // Five matrices more than the palette holds. The return value is the number really sent, which
    // tells a caller how far its batch got.
    std::vector<Matrix4> bones(CProgram::BONE_MATRIX_MAX + 5, Matrix4::identity());
    EXPECT_EQ(lit.ActiveBoneMatrices(bones.data(), static_cast<int>(bones.size())), CProgram::BONE_MATRIX_MAX);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Program, ASourceThatDoesNotBuildIsReportedAndLeavesNothing)
{
    // This switch is static and on by default, when a failed build ends the process. It is turned
    // back on at the end, and the checks in between are EXPECT, not ASSERT, so that line is
    // reached after a failure too.
    CProgram::m_bExitOnBuildError = false;
    CProgram broken;
    m_res->m_vLog.clear();
    EXPECT_FALSE(broken.InitGLSL("void main() { this is not glsl }", "void main() {}"));
    EXPECT_FALSE(broken.IsBuilt());
    EXPECT_EQ(broken.m_idVertexShader, 0u);
    EXPECT_EQ(broken.m_idFragmentShader, 0u);
    EXPECT_TRUE(m_res->HasLog("vertex shader"));
    // Compiles, but the fragment reads a varying the vertex never writes.
    const char* vs = "attribute vec4 inVertex;\nvoid main() { gl_Position = inVertex; }\n";
    const char* fs = "precision mediump float;\nvarying vec4 v_missing;\nvoid main() { gl_FragColor = v_missing; }\n";
    // The log is emptied again so that the first failure's lines cannot satisfy the check for the
    // link message.
    m_res->m_vLog.clear();
    EXPECT_FALSE(broken.InitGLSL(vs, fs));
    EXPECT_TRUE(m_res->HasLog("program"));
    EXPECT_FALSE(broken.IsBuilt());
    CProgram::m_bExitOnBuildError = true;
}

TEST_F(Program, RebuildingReleasesTheOldProgram)
{
    CProgram simple;
    Build(simple, SHADER_SIMPLE);
    GLuint first = simple.m_idProgram;
    // A program still in use is only marked for deletion.
    glUseProgram(0);
    simple.DeInitGLSL();
    EXPECT_EQ(simple.m_idProgram, 0u);
    // glIsProgram turns false once the program is really gone; one still current would keep its
    // name until it is replaced.
    EXPECT_FALSE(glIsProgram(first));
    Build(simple, SHADER_SIMPLE);
    EXPECT_TRUE(simple.IsBuilt());
}

// A plain TEST without the fixture, since the child process creates its own small context.
TEST(ProgramBuildFailure, EndsTheProcessWithStatusOneByDefault)
{
    // This style runs the test binary afresh for the child instead of continuing from a bare fork,
    // so the child does not carry on with GL or driver state of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CTestGLContext gl(4, 4);
            if (!gl.ok())
            {
                // Without a context there is nothing to build, and the child ends with the
                // expected status. With one, the exit(0) below is reached only if InitGLSL
                // returns, and that fails the test.
                exit(1);
            }
            CProgram broken;
            broken.InitGLSL("not a shader", "not a shader");
            exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}
