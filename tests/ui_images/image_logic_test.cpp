// Shapes, key frames, transitions, image transforms, groups and 2D animation sets, checked
// against the numbers a layout author relies on. No GL: textures here are bare records.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/texture.h"
#include "engine/io/stream.h"
#include "engine/ui/anim_key.h"
#include "engine/ui/anim_set.h"
#include "engine/ui/body_image.h"
#include "engine/ui/group_image.h"
#include "engine/ui/shape.h"
#include "engine/ui/transition.h"
#include "tests/support/test_resource.h"

using namespace Vantor3D;

namespace
{

// Callers take c_str() of the returned temporary inside the call that loads the file. The string
// lives until that full expression ends, so don't store the pointer for later use.
std::string Fixture(const char* name)
{
    return std::string(V3D_SOURCE_DIR) + "/tests/fixtures/ui_images/" + name;
}

// strlen leaves out the closing zero, so the stream ends right after the last visible character.
// The tests of cut-short blocks need that exact end, and an empty text gives a stream of length 0.
void Load(CIOmemory& stream, const char* text)
{
    stream.LoadData(reinterpret_cast<const unsigned char*>(text), unsigned(strlen(text)));
}

// The point goes in with w = 1 so that the translation part of the matrix counts; with w = 0 only
// scale and rotation would show. An image can be passed directly because it serves as its own
// Matrix4.
Vector3 Apply(const Matrix4& m, float x, float y)
{
    return (m * Vector4(x, y, 0.0f, 1.0f)).getXYZ();
}

// A macro rather than a function, so a failure reports the line of the calling test. The do/while
// makes it a single statement that can stand under an if. The argument p is evaluated twice and
// must therefore have no side effects.
#define EXPECT_POINT(p, ex, ey)                                                                                         \
    do                                                                                                                 \
    {                                                                                                                  \
        EXPECT_NEAR((p).getX(), (ex), 1e-4f);                                                                          \
        EXPECT_NEAR((p).getY(), (ey), 1e-4f);                                                                          \
    } while (0)

// --- shapes -------------------------------------------------------------------------------

struct SRectCase
{
    const char* what;
    int vertices;
    // The size may be zero or negative and the radius negative or NaN; the table gives each of
    // these its own expected shape.
    float x, y, w, h, r;
    // Expected positions of the first few vertices; (NAN, NAN) marks "unchanged from the
    // sentinel the test writes first".
    std::vector<Vert2> expect;
};

// The vertex count decides what SetRect writes. A box needs at least 4 vertices and a multiple of
// 4, a quarter of them for each corner, while the marker row with 6 vertices shows that a box with
// a zero side is not held to the multiple.
TEST(Shape, SetRectByVertexCount)
{
    // The middle point of a 3-point corner lies at 45 degrees on the arc. For radius 10 it is 10 -
    // 7.071 = 2.929 away from both box edges.
    const float k = 10.0f - 10.0f * std::sqrt(0.5f);
    // The radius is cut to half the short side: 30 on a 100 x 40 box becomes 20, so the top edge
    // runs from x = 20 to 80. For a marker the two lower points lie one radius down and half a
    // radius outwards: from (3,4) and (23,4) with radius 9 they land on y = 13 at x = 27.5 and
    // -1.5. The vertices left over all repeat the origin.
    const std::vector<SRectCase> cases = {
        {"plain corners", 4, 5, 6, 20, 10, 3, {{5, 6}, {25, 6}, {25, 16}, {5, 16}}},
        {"12-vertex rounded rect starts at (0,10), third point (10,0)", 12, 0, 0, 100, 40, 10,
         {{0, 10}, {k, k}, {10, 0}, {90, 0}, {100 - k, k}, {100, 10}, {100, 30}, {100 - k, 40 - k}, {90, 40},
          {10, 40}, {k, 40 - k}, {0, 30}}},
        {"radius 30 limited to half the short side", 12, 0, 0, 100, 40, 30,
         {{0, 20}, {20 - 20 * std::sqrt(0.5f), 20 - 20 * std::sqrt(0.5f)}, {20, 0}, {80, 0}}},
        {"negative radius gives sharp corners", 8, 0, 0, 10, 10, -4,
         {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 10}}},
        {"negative width mirrors the corners", 8, 50, 0, -20, 10, 2,
         {{50, 2}, {48, 0}, {32, 0}, {30, 2}}},
        {"zero height, radius 9: a marker and copies of the origin", 8, 3, 4, 20, 0, 9,
         {{3, 4}, {23, 4}, {27.5f, 13}, {-1.5f, 13}, {3, 4}, {3, 4}, {3, 4}, {3, 4}}},
        {"negative radius marker uses its size", 6, 0, 0, 0, 10, -4, {{0, 0}, {0, 0}, {2, 4}, {-2, 4}, {0, 0}, {0, 0}}},
        {"fewer than 4 vertices: nothing", 3, 0, 0, 10, 10, 0, {{NAN, NAN}, {NAN, NAN}, {NAN, NAN}}},
        {"6 vertices, not a multiple of 4: nothing", 6, 0, 0, 10, 10, 2,
         {{NAN, NAN}, {NAN, NAN}, {NAN, NAN}, {NAN, NAN}, {NAN, NAN}, {NAN, NAN}}},
        {"NaN radius becomes 0", 8, 0, 0, 10, 10, NAN, {{0, 0}, {0, 0}, {10, 0}, {10, 0}}},
    };
    for (const SRectCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CShape shape(c.vertices, GL_TRIANGLE_FAN);
        ASSERT_EQ(shape.m_numVertex, c.vertices);
        // The sentinel is far from every expected position, so a vertex that SetRect left alone
        // can be told from one it set to zero.
        for (int i = 0; i < shape.m_numVertex; ++i)
        {
            shape.m_pVertex[i] = Vert2(-777.0f, -777.0f);
        }
        shape.SetRect(c.x, c.y, c.w, c.h, c.r);
        // The loop runs over the expected points and not over the vertices, because some rows list
        // just the first few corners of a longer outline.
        for (size_t i = 0; i < c.expect.size(); ++i)
        {
            SCOPED_TRACE(i);
            // NaN compares unequal even to itself, so it cannot be an expected value. It is a mark
            // in the table and is swapped for the sentinel before the comparison.
            const Vert2 want = std::isnan(c.expect[i].x) ? Vert2(-777.0f, -777.0f) : c.expect[i];
            EXPECT_NEAR(shape.m_pVertex[i].x, want.x, 1e-4f);
            EXPECT_NEAR(shape.m_pVertex[i].y, want.y, 1e-4f);
        }
    }
}

// Triangle fans and line loops share this vertex order, so a change of direction or a gap between
// two corners would show in both the fill and the outline.
TEST(Shape, RoundedOutlineRunsClockwiseWithStraightEdges)
{
    CShape shape(32, GL_LINE_LOOP);
    shape.SetRect(10, 20, 60, 30, 8);
    // y points down: the signed area of a clockwise outline on screen is positive.
    double area = 0.0;
    for (int i = 0; i < 32; ++i)
    {
        const Vert2& a = shape.m_pVertex[i];
        const Vert2& b = shape.m_pVertex[(i + 1) % 32];
        // One term of the shoelace sum. The total is twice the signed area, which is enough
        // because the test looks at its sign alone; the modulo above joins the last vertex to the
        // first.
        area += double(a.x) * b.y - double(b.x) * a.y;
        EXPECT_GE(a.x, 10.0f - 1e-4f);
        EXPECT_LE(a.x, 70.0f + 1e-4f);
        EXPECT_GE(a.y, 20.0f - 1e-4f);
        EXPECT_LE(a.y, 50.0f + 1e-4f);
    }
    EXPECT_GT(area, 0.0);
    // The arc ends are exact, so the top edge is level and the left edge upright.
    EXPECT_EQ(shape.m_pVertex[7].y, 20.0f);
    // 32 vertices give 8 to a corner: 0 to 7 are the top left arc, 8 begins the top right one and
    // 31 ends the bottom left one. The straight edges are thus 7-8 and 31-0, and they are compared
    // exactly, since a small error would tilt them.
    EXPECT_EQ(shape.m_pVertex[8].y, 20.0f);
    EXPECT_EQ(shape.m_pVertex[31].x, 10.0f);
    EXPECT_EQ(shape.m_pVertex[0].x, 10.0f);
}

TEST(Shape, TextureCoordinatesLinesAndOffsets)
{
    CShape quad(4, GL_TRIANGLE_FAN);
    EXPECT_EQ(quad.m_modeGL, GLenum(GL_TRIANGLE_FAN));
    EXPECT_EQ(quad.m_colorFill.ToPacked(), ColorRGBA(Color4f::m_yellow).ToPacked());
    EXPECT_EQ(quad.m_colorLine.ToPacked(), ColorRGBA(Color4f::m_blue).ToPacked());
    // Arguments are origin and size, not two corners: vertex 2 gets 0.25 + 0.5 = 0.75 and 0.5 +
    // 0.25 = 0.75, and vertex 3 keeps the left u of 0.25.
    quad.SetRectUV(0.25f, 0.5f, 0.5f, 0.25f);
    EXPECT_POINT(Vector3(quad.m_pUV[2].x, quad.m_pUV[2].y, 0), 0.75f, 0.75f);
    EXPECT_POINT(Vector3(quad.m_pUV[3].x, quad.m_pUV[3].y, 0), 0.25f, 0.75f);

    // A sheet of 4 x 2 cells of 32 x 16: cell (2, 1) of positions (0,0)-(32,16).
    quad.SetRect(0, 0, 32, 16, 0);
    // Each coordinate is (position + offset) / sheet size. Vertex 0 gives 64 / 128 = 0.5 and 16 /
    // 32 = 0.5, vertex 2 gives (32 + 64) / 128 = 0.75 and (16 + 16) / 32 = 1. The positions must
    // be set first, because the mapping reads them.
    quad.MappingUV(64, 16, 128, 32);
    EXPECT_POINT(Vector3(quad.m_pUV[0].x, quad.m_pUV[0].y, 0), 0.5f, 0.5f);
    EXPECT_POINT(Vector3(quad.m_pUV[2].x, quad.m_pUV[2].y, 0), 0.75f, 1.0f);
    // A zero sheet would give infinities: the coordinates stay.
    quad.MappingUV(0, 0, 0, 32);
    EXPECT_POINT(Vector3(quad.m_pUV[2].x, quad.m_pUV[2].y, 0), 0.75f, 1.0f);

    // UVs and lines apply to their own vertex counts only.
    CShape fan(8, GL_TRIANGLE_FAN);
    // SetRectUV wants 4 vertices and SetLine wants 2, so both leave this 8-vertex shape alone. The
    // zeros checked below are the values a new shape starts with.
    fan.SetRectUV(1, 1, 1, 1);
    fan.SetLine(1, 2, 3, 4);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(fan.m_pUV[i].x, 0.0f);
        EXPECT_EQ(fan.m_pVertex[i].x, 0.0f);
    }
    CShape line(2, GL_LINES);
    line.SetLine(1, 2, 3, 4);
    line.MoveOffset(10, 20);
    EXPECT_POINT(Vector3(line.m_pVertex[0].x, line.m_pVertex[0].y, 0), 11, 22);
    EXPECT_POINT(Vector3(line.m_pVertex[1].x, line.m_pVertex[1].y, 0), 13, 24);
    // Two vertices are too few for a box, so the line keeps its moved end point (3 + 10, 4 + 20).
    line.SetRect(0, 0, 5, 5, 0);
    EXPECT_POINT(Vector3(line.m_pVertex[1].x, line.m_pVertex[1].y, 0), 13, 24);

    // A negative count becomes 0, and the setters after it must then touch no vertex at all.
    CShape none(-5, GL_TRIANGLE_FAN);
    EXPECT_EQ(none.m_numVertex, 0);
    none.SetRect(0, 0, 1, 1, 0);
    none.MappingUV(0, 0, 1, 1);
    none.MoveOffset(1, 1);

    CShape disc(24, GL_TRIANGLE_FAN);
    // Vertex 0 is the centre of the fan and 1 to 23 lie on the rim, starting at the top. The last
    // rim point repeats the first to close the disc, so 24 vertices give 22 segments.
    disc.SetCircle(0, 0, 6);
    EXPECT_POINT(Vector3(disc.m_pVertex[0].x, disc.m_pVertex[0].y, 0), 0, 0);
    EXPECT_POINT(Vector3(disc.m_pVertex[1].x, disc.m_pVertex[1].y, 0), 0, -6);
    EXPECT_POINT(Vector3(disc.m_pVertex[23].x, disc.m_pVertex[23].y, 0), 0, -6);
    for (int i = 1; i < 24; ++i)
    {
        EXPECT_NEAR(std::hypot(disc.m_pVertex[i].x, disc.m_pVertex[i].y), 6.0f, 1e-4f);
    }
}

// --- keys ---------------------------------------------------------------------------------

struct SKeyCase
{
    const char* text;
    // ReadData's return value. False does not mean an untouched key: the values read before or
    // after the problem are still expected in the other fields.
    bool result;
    Color4f color;
    float rotate;
    Vert2 xy;
    Vert2 scale;
};

// Every row starts from a new key, so a field that the text does not mention must show its
// default: white, no rotation, no offset, scale 1.
TEST(AnimKey2D, ReadDataTable)
{
    const Color4f white(1, 1, 1, 1);
    // Alpha alone fades all four channels, as premultiplied colours need; an explicit RGB is
    // stored as written, whichever of the two comes first. Angles are degrees in the text and
    // radians in the key. An unknown word makes the result false but reading goes on, so the scale
    // after "junk" still counts. A missing number keeps its default, and the brace found in its
    // place still closes the block: "*SCALE 4 }" gives (4, 1).
    const std::vector<SKeyCase> cases = {
        {"{ *ALPHA 0.5 }", true, {0.5f, 0.5f, 0.5f, 0.5f}, 0, {0, 0}, {1, 1}},
        {"{ *RGB 1 0 0 *ALPHA 0.5 }", true, {1, 0, 0, 0.5f}, 0, {0, 0}, {1, 1}},
        {"{ *ALPHA 0.5 *RGB 1 0 0 }", true, {1, 0, 0, 0.5f}, 0, {0, 0}, {1, 1}},
        {"{ *RGB 0.2 0.4 0.6 }", true, {0.2f, 0.4f, 0.6f, 1}, 0, {0, 0}, {1, 1}},
        {"{ *ROT 90 }", true, white, 1.5707964f, {0, 0}, {1, 1}},
        {"{ *ROT -180 *TM_XY 3 4 *SCALE 2 3 }", true, white, -3.1415927f, {3, 4}, {2, 3}},
        {"  x y {\n *TM_XY 1 2 // a note *SCALE 9 9\n /* *ROT 45 */ }", true, white, 0, {1, 2}, {1, 1}},
        {"{ *TM_XY 1 2 junk *SCALE 2 2 }", false, white, 0, {1, 2}, {2, 2}},
        {"{ *TM_XY 5 6", false, white, 0, {5, 6}, {1, 1}},
        {"*TM_XY 5 6", false, white, 0, {0, 0}, {1, 1}},
        {"{ *SCALE 4 }", true, white, 0, {0, 0}, {4, 1}},
        {"{ *RGB }", true, white, 0, {0, 0}, {1, 1}},
        {"", false, white, 0, {0, 0}, {1, 1}},
    };
    for (const SKeyCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        CIOmemory stream;
        Load(stream, c.text);
        CAnimKey2D key;
        EXPECT_EQ(key.ReadData(stream), c.result);
        EXPECT_FLOAT_EQ(key.m_color.r, c.color.r);
        EXPECT_FLOAT_EQ(key.m_color.g, c.color.g);
        EXPECT_FLOAT_EQ(key.m_color.b, c.color.b);
        EXPECT_FLOAT_EQ(key.m_color.a, c.color.a);
        EXPECT_EQ(key.m_fRotate, c.rotate);
        EXPECT_EQ(key.m_xy.x, c.xy.x);
        EXPECT_EQ(key.m_xy.y, c.xy.y);
        EXPECT_EQ(key.m_scale.x, c.scale.x);
        EXPECT_EQ(key.m_scale.y, c.scale.y);
    }
}

// The reader must consume its closing brace and nothing beyond it. Layouts put blocks one after
// another in a stream, and the next reader begins at the following token.
TEST(AnimKey2D, ReadingStopsAtItsOwnBrace)
{
    CIOmemory stream;
    Load(stream, "{ *SCALE_POST 0.5 0.25 } *AFTER");
    CAnimKey2D key;
    EXPECT_TRUE(key.ReadData(stream));
    EXPECT_EQ(key.m_scalePost.x, 0.5f);
    EXPECT_EQ(key.m_scalePost.y, 0.25f);
    char token[CIObasic::TOKEN_SIZE];
    ASSERT_EQ(stream.FileScan_str(token, sizeof(token)), 1);
    EXPECT_STREQ(token, "*AFTER");
}

TEST(AnimKey2D, LerpEndsCopyAndMiddleBlendsEveryValue)
{
    CAnimKey2D a;
    CAnimKey2D b;
    b.m_xy = Vert2(10, -20);
    b.m_scale = Vert2(3, 5);
    b.m_scalePost = Vert2(0, 2);
    b.m_color = Color4f(0, 0.5f, 1, 0);
    // Rotation is not wrapped: from 0 to 6 radians passes through 3.
    b.m_fRotate = 6.0f;
    CAnimKey2D k;
    // The first key holds the defaults, so halves are easy to follow: scale goes from 1 to 3 and
    // gives 2, from 1 to 5 and gives 3, and green goes from 1 to 0.5 and gives 0.75.
    k.Lerp(a, b, 0.5f);
    EXPECT_EQ(k.m_xy.x, 5.0f);
    EXPECT_EQ(k.m_xy.y, -10.0f);
    EXPECT_EQ(k.m_scale.x, 2.0f);
    EXPECT_EQ(k.m_scale.y, 3.0f);
    EXPECT_EQ(k.m_scalePost.x, 0.5f);
    EXPECT_EQ(k.m_scalePost.y, 1.5f);
    EXPECT_EQ(k.m_color, Color4f(0.5f, 0.75f, 1.0f, 0.5f));
    EXPECT_EQ(k.m_fRotate, 3.0f);
    // At 0 and 1 the whole key must match exactly, not nearly. Key transitions depend on this, as
    // they compare the finished key with its target by ==.
    k.Lerp(a, b, 0.0f);
    EXPECT_EQ(k, a);
    k.Lerp(a, b, 1.0f);
    EXPECT_EQ(k, b);
    // Beyond the ends it extrapolates, as overshooting curves need.
    k.Lerp(a, b, 1.5f);
    EXPECT_EQ(k.m_xy.x, 15.0f);
}

// --- transitions --------------------------------------------------------------------------

struct SCurveCase
{
    ENUM_INTERPOLATION curve;
    // Takes the elapsed share of the duration, 0 to 1. The lambdas in the table capture nothing,
    // which lets them convert to this plain function pointer.
    double (*f)(double);
    // The ratio held once the time is over: 1 for curves that arrive at the target, 0 for the
    // pulses that return to the start.
    double end;
};

TEST(Transition, EveryCurveAgainstItsFormula)
{
    const std::vector<SCurveCase> cases = {
        {INTERPOLATION_LINEAR, [](double t) { return t; }, 1},
        {INTERPOLATION_EASE_IN, [](double t) { return t * t; }, 1},
        {INTERPOLATION_EASE_OUT, [](double t) { return 2 * t - t * t; }, 1},
        {INTERPOLATION_EASE_OUT_CUBIC, [](double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }, 1},
        {INTERPOLATION_EASE_IN_OUT, [](double t) { return 3 * t * t - 2 * t * t * t; }, 1},
        {INTERPOLATION_FAST_IN_OUT, [](double t) { return 2 * t - 3 * t * t + 2 * t * t * t; }, 1},
        {INTERPOLATION_BLINK, [](double t) { return 9 * t - 24 * t * t + 16 * t * t * t; }, 1},
        {INTERPOLATION_SETTLE, [](double t) { return 5 * t - 8 * t * t + 4 * t * t * t; }, 1},
        {INTERPOLATION_WOBBLE, [](double t) { return 9.6 * t - 27.6 * t * t + 19 * t * t * t; }, 1},
        {INTERPOLATION_OVERSHOOT, [](double t) { return 4.4 * t - 5.9 * t * t + 2.5 * t * t * t; }, 1},
        {INTERPOLATION_PULSE, [](double t) { return 4 * t - 4 * t * t; }, 0},
        {INTERPOLATION_PULSE_LATE, [](double t) { return 6.75 * t * t - 6.75 * t * t * t; }, 0},
        {INTERPOLATION_PULSE_EARLY, [](double t) { return 6.75 * t - 13.5 * t * t + 6.75 * t * t * t; }, 0},
    };
    // A curve added to the enum makes this fail until its formula has a row here.
    ASSERT_EQ(cases.size(), size_t(INTERPOLATION_COUNT));
    for (const SCurveCase& c : cases)
    {
        SCOPED_TRACE(int(c.curve));
        // The duration is 2, so the update is given 2 * t seconds; a transition that forgot to
        // divide by its duration would miss the formula. A new object for each sample keeps the
        // earlier steps out of the elapsed time.
        for (double t : {0.1, 0.25, 0.5, 0.6, 0.75, 0.9})
        {
            CTransition tr;
            tr.SetParam(c.curve);
            tr.Restart(2.0f);
            tr.Update(2.0 * t);
            EXPECT_NEAR(tr.m_fRatio, c.f(t), 2e-6) << "t " << t;
            EXPECT_TRUE(tr.IsRunning());
        }
        CTransition tr;
        tr.SetParam(c.curve);
        tr.Restart(2.0f);
        // The negative step puts the clock before the start, where the ratio is held at 0. The 3
        // seconds that follow still carry it past the duration of 2.
        tr.Update(-0.5);
        EXPECT_EQ(tr.m_fRatio, 0.0f) << "before the start";
        tr.Update(3.0);
        EXPECT_NEAR(tr.m_fRatio, c.end, 1e-6) << "past the end";
        EXPECT_FALSE(tr.IsRunning());
    }
}

// These are the peaks and dips a layout author sees, checked apart from the formulas above. The
// blink reaches 1 at a quarter, 2.25 - 1.5 + 0.25, and is back at 0 at three quarters. The wobble
// even dips below 0, so users of the ratio must accept values outside 0 to 1.
TEST(Transition, NamedPointsOfTheShapedCurves)
{
    struct SPoint
    {
        ENUM_INTERPOLATION curve;
        double t;
        double value;
        // Exact extremes get 1e-6; points quoted to two or three decimals get a tolerance to match
        // their rounding.
        double tolerance;
    };
    const std::vector<SPoint> points = {
        {INTERPOLATION_BLINK, 0.25, 1.0, 1e-6},      {INTERPOLATION_BLINK, 0.75, 0.0, 1e-6},
        {INTERPOLATION_SETTLE, 0.5, 1.0, 1e-6},      {INTERPOLATION_SETTLE, 5.0 / 6.0, 0.926, 1e-3},
        {INTERPOLATION_WOBBLE, 0.23, 0.98, 5e-3},    {INTERPOLATION_WOBBLE, 0.74, -0.31, 5e-3},
        {INTERPOLATION_OVERSHOOT, 0.61, 1.056, 1e-3}, {INTERPOLATION_PULSE, 0.5, 1.0, 1e-6},
        {INTERPOLATION_PULSE_LATE, 2.0 / 3.0, 1.0, 1e-6}, {INTERPOLATION_PULSE_EARLY, 1.0 / 3.0, 1.0, 1e-6},
    };
    for (const SPoint& p : points)
    {
        CTransition tr;
        tr.SetParam(p.curve);
        tr.Restart(1.0f);
        tr.Update(p.t);
        EXPECT_NEAR(tr.m_fRatio, p.value, p.tolerance) << "curve " << int(p.curve) << " at " << p.t;
    }
}

// While running, the value is blended between from and to: 0.2 + 0.5 * 0.6 = 0.5. The bar's own
// value is set to the target beforehand, so it reads 0.8 after the end. A transition that was
// never started returns its plain value, here 0.666.
TEST(Transition, ValueTransitionHoldsItsValueOnceFinished)
{
    CTransitScale bar;
    bar.m_fValueFrom = 0.2f;
    bar.m_fValueTo = 0.8f;
    bar.m_fValue = 0.8f;
    bar.SetParam(INTERPOLATION_LINEAR);
    bar.Restart(1.0f);
    bar.Update(0.5);
    EXPECT_FLOAT_EQ(bar.GetValue(), 0.5f);
    bar.Update(0.5);
    EXPECT_FLOAT_EQ(bar.GetValue(), 0.8f);
    CTransitScale fresh;
    fresh.m_fValue = 0.666f;
    EXPECT_FLOAT_EQ(fresh.GetValue(), 0.666f);
}

// --- images -------------------------------------------------------------------------------

TEST(BodyImage, NewImageDefaultsAndTextureHold)
{
    CTexture texture;
    texture.m_nWidth = 64;
    texture.m_nHeight = 32;
    {
        // The inner scope ends the image's life before the count is read again. The texture is on
        // the stack, so dropping the last hold must lower the count and not delete the texture.
        CBodyImage image(&texture);
        EXPECT_EQ(texture.m_nRef, 1);
        EXPECT_EQ(image.m_fFPS, 30.0f);
        EXPECT_EQ(image.m_pClipSet, nullptr);
        EXPECT_EQ(image.m_key, CAnimKey2D());
        EXPECT_EQ(image.m_blendSrc, CTexture::m_nBlendSrc);
        EXPECT_EQ(image.m_blendDst, CTexture::m_nBlendDst);
        EXPECT_POINT(Apply(image, 3, 4), 3, 4);
        // The copy takes a hold of its own on the texture, and the caller owns the copy and
        // deletes it.
        CBodyImage* copy = image.CloneImage();
        EXPECT_EQ(texture.m_nRef, 2);
        delete copy;
    }
    EXPECT_EQ(texture.m_nRef, 0);
    CBodyImage none(nullptr);
    EXPECT_EQ(none.GetWidth(), 0.0f);
}

// The pivot is given in the image's own pixels, so on screen it sits at position + pivot: 100 + 32
// = 132 and 50 + 32 = 82. Neither scale nor rotation may move that point.
TEST(BodyImage, PivotStaysFixedUnderScaleAndRotation)
{
    CBodyImage image(nullptr);
    image.m_fPosX = 100.0f;
    image.m_fPosY = 50.0f;
    image.m_fPivotX = 32.0f;
    image.m_fPivotY = 32.0f;
    image.RefreshMatrix();
    const Vector3 before = Apply(image, 32, 32);
    EXPECT_POINT(before, 132, 82);
    image.m_key.m_scale = Vert2(2, 2);
    image.RefreshMatrix();
    EXPECT_POINT(Apply(image, 32, 32), 132, 82);
    // The corner is 32 pixels left of and above the pivot; doubled, that is 64, giving 132 - 64 =
    // 68 and 82 - 64 = 18.
    EXPECT_POINT(Apply(image, 0, 0), 68, 18);
    image.m_key.m_scale = Vert2(1, 1);
    image.m_key.m_fRotate = 1.5707964f;
    image.RefreshMatrix();
    EXPECT_POINT(Apply(image, 32, 32), 132, 82);
    // With y pointing down, a positive quarter turn is clockwise on screen: the point 32 to the
    // right of the pivot ends up 32 below it.
    EXPECT_POINT(Apply(image, 64, 32), 132, 114);
    // Scale first, then the turn, then the post scale: a 2 x 1 stretch turned upright and
    // then squashed to half its width.
    image.m_key.m_scale = Vert2(2, 1);
    image.m_key.m_scalePost = Vert2(0.5f, 1);
    image.RefreshMatrix();
    // One pixel right of the pivot becomes 2 by the first scale, turns to 2 down, and the post
    // scale halves x, which is now 0. With the post scale ahead of the turn the result would be 83
    // and not 84.
    EXPECT_POINT(Apply(image, 33, 32), 132, 84);
    // A whole turn is no turn at all.
    image.m_key = CAnimKey2D();
    image.m_key.m_fRotate = float(2.0 * M_PI);
    image.m_key.m_xy = Vert2(5, -5);
    image.RefreshMatrix();
    EXPECT_POINT(Apply(image, 0, 0), 105, 45);
}

// RefreshMatrix builds an image's own matrix and raises the flag; RefreshMatrixByParent folds in
// the parent's and clears it. Both own matrices must be ready before the combining step. Child
// positions are layout coordinates and not relative to the parent, so 110 is not added to the
// parent's 100.
TEST(BodyImage, ChildFollowsItsParentAndIsCombinedOnce)
{
    CBodyImage parent(nullptr);
    parent.m_fPosX = 100.0f;
    parent.m_fPosY = 50.0f;
    parent.m_fPivotX = 10.0f;
    parent.m_fPivotY = 10.0f;
    parent.m_key.m_scale = Vert2(2, 2);
    CBodyImage child(nullptr);
    child.m_fPosX = 110.0f;
    child.m_fPosY = 60.0f;
    ASSERT_TRUE(child.SetParent(&parent));
    parent.RefreshMatrix();
    child.RefreshMatrix();
    EXPECT_TRUE(child.m_flag.IsFlag(CBodyImage::FLAG_MATRIX_BY_PARENT));
    child.RefreshMatrixByParent();
    EXPECT_FALSE(child.m_flag.IsFlag(CBodyImage::FLAG_MATRIX_BY_PARENT));
    // The child's origin stays where it was placed; its pixels scale with the parent.
    EXPECT_POINT(Apply(child, 0, 0), 110, 60);
    // The child's origin lies on the parent's pivot, 100 + 10 and 50 + 10. Five pixels to the
    // right of it become ten under the parent's scale of 2.
    EXPECT_POINT(Apply(child, 5, 0), 120, 60);
    const Vector3 once = Apply(child, 5, 5);
    // The flag is already down, so a second combining must change nothing; otherwise the child
    // would be scaled by 4.
    child.RefreshMatrixByParent();
    parent.RefreshMatrixByParent();
    EXPECT_POINT(Apply(child, 5, 5), once.getX(), once.getY());
    // The parent's key offset carries the child along.
    parent.m_key.m_xy = Vert2(7, 0);
    parent.RefreshMatrix();
    // The child's matrix still contains the parent's old state. It has to be rebuilt from its own
    // fields, which also raises the flag again, before the new offset can be folded in: 110 + 7 =
    // 117.
    child.RefreshMatrix();
    child.RefreshMatrixByParent();
    EXPECT_POINT(Apply(child, 0, 0), 117, 60);
}

TEST(BodyImage, ParentCyclesAreRefusedAndSurvived)
{
    CBodyImage a(nullptr);
    CBodyImage b(nullptr);
    CBodyImage c(nullptr);
    CScopedTestResource res;
    EXPECT_FALSE(a.SetParent(&a));
    EXPECT_TRUE(b.SetParent(&a));
    EXPECT_TRUE(c.SetParent(&b));
    // This would close the ring a, c, b, a. The refusal leaves the parent as it was, null, and
    // writes a log line.
    EXPECT_FALSE(a.SetParent(&c));
    EXPECT_EQ(a.m_pParent, nullptr);
    EXPECT_TRUE(res->HasLog("cycle"));
    // A cycle written straight into the fields still ends: each matrix is combined once.
    a.m_pParent = &c;
    a.RefreshMatrix();
    b.RefreshMatrix();
    c.RefreshMatrix();
    c.RefreshMatrixByParent();
    a.RefreshMatrixByParent();
    // A chain longer than any layout builds is cut, not recursed to the end of the stack.
    std::vector<CBodyImage*> chain;
    for (int i = 0; i < 1000; ++i)
    {
        chain.push_back(new CBodyImage(nullptr));
        // Each image hangs on the one before it and the first has no parent. The field is written
        // directly, so SetParent has no chance to refuse the depth.
        chain.back()->m_pParent = i ? chain[size_t(i - 1)] : nullptr;
        chain.back()->RefreshMatrix();
    }
    chain.back()->RefreshMatrixByParent();
    EXPECT_TRUE(res->HasLog("parent chain deeper"));
    for (CBodyImage* image : chain)
    {
        delete image;
    }
}

TEST(BodyImage, KeyTransitionsAndNegativeTime)
{
    CBodyImage image(nullptr);
    CAnimKey2D target;
    target.m_xy = Vert2(40, 0);
    target.m_color = Color4f(0, 0, 0, 0);
    // Curve 10 goes out and comes back: at the target half way, at the start at the end.
    image.SetTransitKey(target, 1.0f, INTERPOLATION_PULSE);
    image.Update(0.5);
    EXPECT_EQ(image.m_key, target);
    EXPECT_TRUE(image.IsTransitKey());
    // The pulse is back at ratio 0, where the blend copies the starting key exactly; hence == and
    // no tolerance.
    image.Update(0.5);
    EXPECT_EQ(image.m_key, CAnimKey2D());
    EXPECT_FALSE(image.IsTransitKey());

    // A negative step before the start keeps the ratio at 0.
    image.SetTransitKey(target, 1.0f, INTERPOLATION_LINEAR);
    image.Update(-0.25);
    EXPECT_EQ(image.m_pTransit->m_fRatio, 0.0f);
    EXPECT_EQ(image.m_key, CAnimKey2D());
    // The negative step still counts towards the clock although the ratio showed 0: -0.25 + 0.75 =
    // 0.5 of one second, so x is half of 40.
    image.Update(0.75);
    EXPECT_NEAR(image.m_key.m_xy.x, 20.0f, 1e-5f);
    // Update has rebuilt the matrix as well as the key, with no separate refresh by the caller.
    EXPECT_POINT(Apply(image, 0, 0), 20, 0);

    // A new transition starts from the current key; zero time jumps and frees the object.
    CTransitKey2D* reused = image.m_pTransit;
    image.SetTransitKey(CAnimKey2D(), 2.0f, INTERPOLATION_LINEAR);
    EXPECT_EQ(image.m_pTransit, reused);
    EXPECT_NEAR(image.m_pTransit->m_keyFrom.m_xy.x, 20.0f, 1e-5f);
    image.SetTransitKey(target, 0.0f, INTERPOLATION_LINEAR);
    EXPECT_EQ(image.m_pTransit, nullptr);
    EXPECT_EQ(image.m_key, target);
    // NaN fails every ordered comparison, so a plain "time <= 0" test would let it through. It has
    // to count as no time and jump to the target.
    image.SetTransitKey(CAnimKey2D(), NAN, INTERPOLATION_LINEAR);
    EXPECT_EQ(image.m_pTransit, nullptr);
    EXPECT_EQ(image.m_key, CAnimKey2D());
}

struct SImageBlockCase
{
    const char* text;
    bool result;
    float posX, posY, pivotX, pivotY;
    GLenum blendDst;
};

// An offset without a pivot centres the pivot on the 64 x 32 texture, (32, 16). A pivot without an
// offset shifts the image back by that amount, so the pivot itself lands on the origin. With both
// given, each is taken as written. The centring also happens when the closing brace is missing.
TEST(BodyImage, ImageBlocksOfLayouts)
{
    CTexture texture;
    texture.m_nWidth = 64;
    texture.m_nHeight = 32;
    const GLenum normal = CTexture::m_nBlendDst;
    const std::vector<SImageBlockCase> cases = {
        {"{ *TM_XY 10 20 }", true, 10, 20, 32, 16, normal},
        {"{ *PIVOT 8 8 }", true, -8, -8, 8, 8, normal},
        {"{ *TM_XY 1 2 *PIVOT 3 4 *BLEND_ADD }", true, 1, 2, 3, 4, GL_ONE},
        {"{ }", true, 0, 0, 0, 0, normal},
        {"{ *KEY { *ALPHA 0.5 } *MYSTERY }", false, 0, 0, 0, 0, normal},
        {"{ *TM_XY 10 20", false, 10, 20, 32, 16, normal},
    };
    for (const SImageBlockCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        CIOmemory stream;
        Load(stream, c.text);
        CBodyImage image(&texture);
        EXPECT_EQ(image.ReadData(stream), c.result);
        EXPECT_EQ(image.m_fPosX, c.posX);
        EXPECT_EQ(image.m_fPosY, c.posY);
        EXPECT_EQ(image.m_fPivotX, c.pivotX);
        EXPECT_EQ(image.m_fPivotY, c.pivotY);
        EXPECT_EQ(image.m_blendDst, c.blendDst);
    }
}

// --- animation sets and clip playback -------------------------------------------------------

class AnimSetTest : public ::testing::Test
{
protected:
    // Images find the clips named in layouts through the active set, so the fixture puts its own
    // in that place and remembers the former one.
    void SetUp() override
    {
        m_pPrevActive = CAnimSet2D::m_pActiveAnim;
        CAnimSet2D::m_pActiveAnim = &m_set;
    }
    // Runs before the members are destroyed, so the global pointer never outlives the set it
    // points to.
    void TearDown() override { CAnimSet2D::m_pActiveAnim = m_pPrevActive; }

    // Declared ahead of the set, so it exists before the set does and is destroyed after it.
    CScopedTestResource m_res;
    CAnimSet2D m_set;
    CAnimSet2D* m_pPrevActive = nullptr;
};

TEST_F(AnimSetTest, ReadsFramesKeysAndClips)
{
    ASSERT_TRUE(m_set.LoadFile_a2d(Fixture("slide.a2d.txt").c_str(), nullptr));
    EXPECT_EQ(m_set.m_fFPS, 10.0f);
    ASSERT_EQ(m_set.m_nFrame, 5);
    EXPECT_EQ(m_set.GetKey(2)->m_xy.x, 20.0f);
    EXPECT_EQ(m_set.GetKey(2)->m_color, Color4f(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(m_set.GetKey(4)->m_color, Color4f(1, 0, 0, 1));
    EXPECT_EQ(m_set.GetKey(4)->m_fRotate, 1.5707964f);
    // Valid frames are 0 to 4; an index on either side gives null, not the nearest key.
    EXPECT_EQ(m_set.GetKey(5), nullptr);
    EXPECT_EQ(m_set.GetKey(-1), nullptr);
    ASSERT_EQ(m_set.m_vClip.size(), 3u);
    EXPECT_EQ(m_set.FindAnimClip("back"), 1);
    // No default clips for a 2D set.
    EXPECT_EQ(m_set.FindAnimClip("Default"), -1);
}

TEST_F(AnimSetTest, ClipPlaybackBlendsNeighbouringKeys)
{
    ASSERT_TRUE(m_set.LoadFile_a2d(Fixture("slide.a2d.txt").c_str(), nullptr));
    CBodyImage image(nullptr);
    ASSERT_TRUE(image.SetClipSet(&m_set, "fade"));
    EXPECT_EQ(image.m_fFPS, 10.0f);
    image.Update(0.0);
    EXPECT_EQ(image.m_key.m_color.a, 0.0f);
    // 0.15 s at 10 frames a second is frame 1.5, half way between keys 1 and 2: x is between 10
    // and 20, and alpha between 0.25 and 0.5.
    image.Update(0.15);
    EXPECT_NEAR(image.m_key.m_xy.x, 15.0f, 1e-4f);
    EXPECT_NEAR(image.m_key.m_color.a, 0.375f, 1e-5f);
    EXPECT_POINT(Apply(image, 0, 0), 15, 0);
    // Past the end a clip without loop holds its last key.
    image.Update(5.0);
    EXPECT_EQ(image.m_key, *m_set.GetKey(4));

    // A running key transition overrides the clip until it ends.
    ASSERT_TRUE(image.SetClipSet(&m_set, "back"));
    CAnimKey2D held;
    held.m_xy = Vert2(-50, -50);
    // It starts from the key the last clip left (offset 40).
    image.SetTransitKey(held, 0.25f, INTERPOLATION_LINEAR);
    // Half of the 0.25 s: from 40 to -50 the middle is -5.
    image.Update(0.125);
    EXPECT_NEAR(image.m_key.m_xy.x, -5.0f, 1e-4f);
    image.Update(0.125);
    EXPECT_EQ(image.m_key, held);
    EXPECT_FALSE(image.IsTransitKey());
    // Now the clip, backwards from frame 4 at 10 frames a second, takes over again: 0.3 s
    // after its start it shows frame 1.
    image.Update(0.05);
    // The clip's clock kept running beneath the transition: 0.125 + 0.125 + 0.05 = 0.3 s, three
    // frames back from frame 4.
    EXPECT_NEAR(image.m_key.m_xy.x, 10.0f, 1e-3f);
}

TEST_F(AnimSetTest, LayoutImagesPlayClipsByName)
{
    ASSERT_TRUE(m_set.LoadFile_a2d(Fixture("slide.a2d.txt").c_str(), nullptr));
    CIOmemory stream;
    // Two image blocks in one stream. Each ReadData call takes one, so the order of the two calls
    // below decides which image gets which clip.
    Load(stream, "{ *ANIM_NAME \"still\" } { *ANIM_NAME \"missing\" }");
    CBodyImage playing(nullptr);
    EXPECT_TRUE(playing.ReadData(stream));
    EXPECT_EQ(playing.m_pClipSet, &m_set);
    playing.Update(0.0);
    EXPECT_EQ(playing.m_key, *m_set.GetKey(2));
    CBodyImage lost(nullptr);
    // An unknown clip name is logged but does not make the block invalid: the image is still
    // usable, without a clip set.
    EXPECT_TRUE(lost.ReadData(stream));
    EXPECT_EQ(lost.m_pClipSet, nullptr);
    EXPECT_TRUE(m_res->HasLog("no clip \"missing\""));
    lost.Update(1.0);
    EXPECT_EQ(lost.m_key, CAnimKey2D());
    // A copy keeps the set only when it has a clip named "".
    CBodyImage* copy = playing.CloneImage();
    // None of the clips in this set has an empty name, so the copy ends up without the set while
    // keeping the key it had at that moment.
    EXPECT_EQ(copy->m_pClipSet, nullptr);
    EXPECT_EQ(copy->m_key, playing.m_key);
    delete copy;
}

struct SBadFileCase
{
    const char* file;
    const char* log;
    // False means the file was refused outright and the set is left empty. True also covers files
    // with bad entries, where the sound frames and clips are kept and the rest is logged.
    bool result;
    int frames;
    std::vector<const char*> clips;
};

TEST_F(AnimSetTest, BadFilesGiveALogLineAndASaneSet)
{
    const std::vector<SBadFileCase> cases = {
        {"absent.a2d.txt", "not found", false, 0, {}},
        {"wrong_header.a2d.txt", "no \"*A2D_FORMAT\" header", false, 0, {}},
        {"slide.json", "JSON timelines are not read", false, 0, {}},
        {"counts_beyond.a2d.txt", "outside the 3 frames", true, 3, {"ok"}},
        {"self_named.a2d.txt", "named twice", true, 4, {"loop", "*NODE_NAME", "*ANIM_DATA"}},
    };
    for (const SBadFileCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The log is emptied for each row, so a message from an earlier file cannot satisfy this
        // one.
        m_res->m_vLog.clear();
        // Start from a full set: a failed load must not leave the old frames behind.
        ASSERT_TRUE(m_set.LoadFile_a2d(Fixture("slide.a2d.txt").c_str(), nullptr));
        EXPECT_EQ(m_set.LoadFile_a2d(Fixture(c.file).c_str(), nullptr), c.result);
        EXPECT_TRUE(m_res->HasLog(c.log));
        EXPECT_EQ(m_set.m_nFrame, c.frames);
        ASSERT_EQ(m_set.m_vClip.size(), c.clips.size());
        for (size_t i = 0; i < c.clips.size(); ++i)
        {
            EXPECT_STREQ(m_set.m_vClip[i].name, c.clips[i]);
        }
        // What survives a damaged file must still be playable: every clip that was kept has to fit
        // the frames that were kept.
        for (const CAnimClip& clip : m_set.m_vClip)
        {
            EXPECT_TRUE(m_set.IsClipValid(clip));
        }
    }
    // Of the keys in counts_beyond only index 1 was inside the frames.
    ASSERT_TRUE(m_set.LoadFile_a2d(Fixture("counts_beyond.a2d.txt").c_str(), nullptr));
    EXPECT_EQ(m_set.GetKey(0)->m_xy.x, 0.0f);
    EXPECT_EQ(m_set.GetKey(1)->m_xy.x, 1.0f);
    EXPECT_EQ(m_set.GetKey(2)->m_xy.x, 0.0f);
    EXPECT_TRUE(m_res->HasLog("frame count missing or outside"));
    // The first of two clips of one name is the one played.
    ASSERT_TRUE(m_set.LoadFile_a2d(Fixture("self_named.a2d.txt").c_str(), nullptr));
    CBodyImage image(nullptr);
    ASSERT_TRUE(image.SetClipSet(&m_set, "loop"));
    EXPECT_EQ(image.GetClip()->length, 4);
}

TEST_F(AnimSetTest, CutShortAndEmptyStreams)
{
    // Each text stops or goes wrong at a different place: before the header, in it, after a
    // keyword without its number, inside a key, inside a quoted name, and with unusable frame
    // rates.
    const char* texts[] = {
        "",
        "*A2D_FORMAT",
        "*A2D_FORMAT x",
        "// comment first\n*A2D_FORMAT 1",
        "*A2D_FORMAT 1 *ANIM_FRAMENUM",
        "*A2D_FORMAT 1 *ANIM_FRAMENUM 2 *ANIM_KEYLIST { *KEY 1 { *ALPHA",
        "*A2D_FORMAT 1 *ANIM_FRAMENUM 2 *ANIM_DATA { *NODE_NAME \"a",
        "*A2D_FORMAT 1 *ANIM_FPS -3 *ANIM_FPS nan *ANIM_FRAMENUM 2",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        CIOmemory stream;
        Load(stream, text);
        // The result is not checked, as some of these texts are acceptable and others are not.
        // What counts is the state left behind. The one set is reused for all texts, so leftovers
        // of the previous read would show as well.
        m_set.ReadData_a2d(stream);
        EXPECT_GE(m_set.m_nFrame, 0);
        EXPECT_LE(m_set.m_nFrame, 2);
        // This also catches NaN, which is not greater than 0.
        EXPECT_GT(m_set.m_fFPS, 0.0f);
        EXPECT_TRUE(m_set.m_vClip.empty());
    }
}

TEST(AnimSetRegistry, FindByTagAndTeardown)
{
    // Allocated with new because the registry's teardown deletes what is registered in it. This
    // one is deleted by hand first, and the second is left to the teardown.
    CAnimSet2D* a = new CAnimSet2D;
    a->m_nTag = 7;
    CAnimSet2D* b = new CAnimSet2D;
    b->m_nTag = 7;
    EXPECT_TRUE(CAnimSet2D::AddAnimSet(a));
    EXPECT_TRUE(CAnimSet2D::AddAnimSet(b));
    EXPECT_FALSE(CAnimSet2D::AddAnimSet(a));
    EXPECT_FALSE(CAnimSet2D::AddAnimSet(nullptr));
    // Both sets carry tag 7; the search returns the one registered first, and the second becomes
    // visible once that is gone.
    EXPECT_EQ(CAnimSet2D::FindAnimSet(7), a);
    EXPECT_EQ(CAnimSet2D::FindAnimSet(8), nullptr);
    // A set deleted on its own leaves the registry.
    delete a;
    EXPECT_EQ(CAnimSet2D::FindAnimSet(7), b);
    // The active set is about to be deleted by the teardown, which must then point the active
    // pointer back at the global set.
    CAnimSet2D::m_pActiveAnim = b;
    // The global set may be registered too; teardown clears it and never deletes it.
    EXPECT_TRUE(CAnimSet2D::AddAnimSet(&g_animSet2D));
    CIOmemory stream;
    Load(stream, "*A2D_FORMAT 1 *ANIM_FRAMENUM 3");
    g_animSet2D.ReadData_a2d(stream);
    // Gives the global set something to lose, so the zero frames checked after the teardown prove
    // that it was cleared.
    ASSERT_EQ(g_animSet2D.m_nFrame, 3);
    CAnimSet2D::DeleteAllAnimSet();
    EXPECT_TRUE(CAnimSet2D::m_vAnim.empty());
    EXPECT_EQ(CAnimSet2D::m_pActiveAnim, &g_animSet2D);
    EXPECT_EQ(g_animSet2D.m_nFrame, 0);
    EXPECT_EQ(g_animSet2D.m_pKey, nullptr);
}

// --- groups -------------------------------------------------------------------------------

TEST(GroupImage, RootOwnershipAndPlacement)
{
    CGroupImage group;
    CBodyImage* back = new CBodyImage(nullptr);
    CBodyImage* front = new CBodyImage(nullptr);
    CBodyImage* child = new CBodyImage(nullptr);
    // The parent is set before the image is added. AddImage makes the latest image without a
    // parent the root, so this child must leave the front image in that role.
    child->m_pParent = front;
    child->m_fPosX = 4.0f;
    EXPECT_FALSE(group.AddImage(nullptr));
    EXPECT_TRUE(group.AddImage(back));
    EXPECT_EQ(group.m_pRoot, back);
    EXPECT_TRUE(group.AddImage(front));
    EXPECT_TRUE(group.AddImage(child));
    // A second add of the same image is refused, which keeps it in the list once.
    EXPECT_FALSE(group.AddImage(front));
    EXPECT_EQ(group.m_pRoot, front);
    group.SetPos(30.0f, 40.0f);
    // SetPos writes to the key offset of the root, not to its placed position.
    EXPECT_EQ(front->m_key.m_xy.x, 30.0f);
    // A step of zero time still rebuilds the matrices and combines them with their parents: 4 + 30
    // = 34 for the child. The back image has no parent and stays at the origin.
    group.Update(0.0);
    // The child rides on the root's offset through the parent combination.
    EXPECT_POINT(Apply(*child, 0, 0), 34, 40);
    EXPECT_POINT(Apply(*back, 0, 0), 0, 0);
    group.ClearImage();
    EXPECT_TRUE(group.m_vImage.empty());
    EXPECT_EQ(group.m_pRoot, nullptr);
    // Without images there is no root, and both calls have to cope with that.
    CGroupImage empty;
    empty.SetPos(1, 1);
    empty.Update(0.1);
}

} // namespace
