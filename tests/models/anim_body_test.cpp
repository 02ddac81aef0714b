// Clip files and default clips, clip playback on a body, and a body's flags and matrix.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "engine/graphics/anim_clip.h"
#include "engine/graphics/body.h"
#include "engine/graphics/frustum.h"
#include "engine/graphics/geom.h"
#include "engine/io/stream.h"

using namespace Vantor3D;

namespace
{

// Lies in the build directory. The trailing slash is needed because file names are appended
// directly.
const std::string kWork = std::string(V3D_BINARY_DIR) + "/models-work/";

// Feeds the parser from memory, without a file. The size leaves out the string's terminating null,
// and the result is the number of clips kept.
int ReadText(CAnimClipSet& set, const std::string& text)
{
    CIOmemory stream;
    stream.LoadData(reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()));
    return set.ReadData_ana(stream);
}

// mkdir fails harmlessly once an earlier call has made the directory. Opening with "wb" empties an
// existing file, so a name can be reused for the next case.
std::string WriteAna(const std::string& name, const std::string& text)
{
    mkdir(kWork.c_str(), 0755);
    const std::string path = kWork + name;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return path;
}

// Builds a set with a single clip named "clip", bypassing the file parser and its range checks. A
// negative length means backwards playback. Bodies are given the address of the returned set, so
// the caller keeps it in a local variable while they use it.
CAnimClipSet ClipSet(int frames, int start, int length, int loop)
{
    CAnimClipSet set;
    set.m_nFrame = frames;
    CAnimClip clip;
    snprintf(clip.name, sizeof(clip.name), "%s", "clip");
    clip.start = start;
    clip.length = length;
    clip.loop = loop;
    set.m_vClip.push_back(clip);
    return set;
}

} // namespace

TEST(AnimClips, RecordsKeptOnlyInsideTheFrames)
{
    // A length counts the start frame and its sign gives the direction. With 10 frames, start 5
    // and length 5 end on frame 9, and start 9 with length -10 ends on frame 0, so both fit; start
    // 5 with length -7 would end on -1. In the huge case start + length overflows an int, so the
    // range check has to cope without that sum.
    struct SCase
    {
        const char* what;
        int start;
        int length;
        bool kept;
    } cases[] = {
        {"forwards inside", 0, 5, true},
        {"zero length", 0, 0, false},
        {"end past the last frame", 8, 5, false},
        {"ends on the last frame", 5, 5, true},
        {"backwards inside", 9, -10, true},
        {"backwards past frame 0", 5, -7, false},
        {"start negative", -1, 2, false},
        {"start at the frame count", 10, 1, false},
        {"huge length", 1, 2147483647, false},
    };
    for (const SCase& c : cases)
    {
        CAnimClipSet set;
        // Must be set before reading, because records are checked against it.
        set.m_nFrame = 10;
        const std::string text = "*NODE_NAME \"Walk\" " + std::to_string(c.start) + " " + std::to_string(c.length) + " 1\n";
        EXPECT_EQ(ReadText(set, text), c.kept ? 1 : 0) << c.what;
    }
}

TEST(AnimClips, ReadsAFileAndFallsBackToDefaults)
{
    CAnimClipSet set;
    set.m_nFrame = 40;
    // Only Walk and Jump survive. Hidden sits in a block comment, Bad would end on frame 44 of 40,
    // and the closing brace ends the reading before After.
    const std::string path = WriteAna("walk.ana",
                                      "*ANA_FORMAT 1\n"
                                      "// a comment with *NODE_NAME in it\n"
                                      "*NODE_NAME \"Walk\" 0 20 1\n"
                                      "/* *NODE_NAME \"Hidden\" 0 2 0 */\n"
                                      "*NODE_NAME \"Jump\" 20 -10 0\n"
                                      "*NODE_NAME \"Bad\" 35 10 0\n"
                                      "}\n"
                                      "*NODE_NAME \"After\" 0 2 0\n");
    EXPECT_TRUE(set.LoadFile_ana(path.c_str(), nullptr));
    ASSERT_EQ(set.m_vClip.size(), 2u);
    EXPECT_STREQ(set.m_vClip[0].name, "Walk");
    EXPECT_EQ(set.m_vClip[1].start, 20);
    EXPECT_EQ(set.m_vClip[1].length, -10);
    // The lookup returns an index, or -1 when nothing matches, and it is case-sensitive.
    EXPECT_EQ(set.FindAnimClip("Jump"), 1);
    EXPECT_EQ(set.FindAnimClip("Hidden"), -1);
    EXPECT_EQ(set.FindAnimClip("jump"), -1);

    // In each case the load reports false, yet the set is left usable with the four default clips.
    struct SCase
    {
        const char* what;
        std::string text;
    } fallbacks[] = {
        {"wrong first token", "*ANA 1\n*NODE_NAME \"Walk\" 0 20 1\n"},
        {"no record kept", "*ANA_FORMAT 1\n*NODE_NAME \"Walk\" 0 0 1\n"},
        {"empty", ""},
    };
    for (const SCase& c : fallbacks)
    {
        CAnimClipSet fallback;
        fallback.m_nFrame = 40;
        EXPECT_FALSE(fallback.LoadFile_ana(WriteAna("fallback.ana", c.text).c_str(), nullptr)) << c.what;
        ASSERT_EQ(fallback.m_vClip.size(), 4u) << c.what;
    }
    CAnimClipSet missing;
    missing.m_nFrame = 40;
    EXPECT_FALSE(missing.LoadFile_ana((kWork + "none.ana").c_str(), nullptr));
    EXPECT_EQ(missing.m_vClip.size(), 4u);

    // This set is never given a frame count, so even the file that loaded above is refused, and no
    // default clips are made either.
    CAnimClipSet still;
    EXPECT_FALSE(still.LoadFile_ana(path.c_str(), nullptr));
    EXPECT_TRUE(still.m_vClip.empty());
}

TEST(AnimClips, DefaultClips)
{
    CAnimClipSet set;
    // A single frame is no animation, so no clips are created.
    set.InitDefaultClip(1);
    EXPECT_TRUE(set.m_vClip.empty());
    set.InitDefaultClip(30);
    EXPECT_EQ(set.m_nFrame, 30);
    ASSERT_EQ(set.m_vClip.size(), 4u);
    // Reverse starts on the last frame, 29, and its length of -30 brings it down to frame 0. Start
    // and End are still poses of one frame each.
    struct SExpect
    {
        const char* name;
        int start, length, loop;
    } expect[] = {{"Default", 0, 30, 1}, {"Start", 0, 1, 0}, {"Reverse", 29, -30, 1}, {"End", 29, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(set.m_vClip[i].name, expect[i].name);
        EXPECT_EQ(set.m_vClip[i].start, expect[i].start);
        EXPECT_EQ(set.m_vClip[i].length, expect[i].length);
        EXPECT_EQ(set.m_vClip[i].loop, expect[i].loop);
        // The defaults must pass the same validity check as clips from a file.
        EXPECT_TRUE(set.IsClipValid(set.m_vClip[i])) << expect[i].name;
    }
    set.ClearAnim();
    EXPECT_EQ(set.m_nFrame, 0);
    EXPECT_TRUE(set.m_vClip.empty());
}

TEST(BodyAnim, BackwardsClipPlaysDownAndWraps)
{
    // Plays frames 20 down to 11 in a loop.
    CAnimClipSet set = ClipSet(40, 20, -10, 1);
    CBodyAnim body;
    ASSERT_TRUE(body.SetClipSet(&set, "clip"));
    EXPECT_FLOAT_EQ(body.m_fFrame, 20.0f);
    // At 30 frames per second this is four frames, so 20 - 4 = 16.
    body.Update(4.0 / 30.0);
    EXPECT_NEAR(body.m_fFrame, 16.0f, 1e-4);
    // Ten frames have nine steps between them, so one loop lasts 9/30 of a second, and the moment
    // frame 11 is reached counts as frame 20 again.
    body.Update(5.0 / 30.0);
    // Nine frames of time: back at the start.
    EXPECT_NEAR(body.m_fFrame, 20.0f, 1e-4);
    body.Update(1.0 / 30.0);
    EXPECT_NEAR(body.m_fFrame, 19.0f, 1e-4);
    EXPECT_FALSE(body.IsAnimOver());

    // Without looping, a step far past the end stops at the last frame, 20 - 10 + 1 = 11.
    CAnimClipSet once = ClipSet(40, 20, -10, 0);
    ASSERT_TRUE(body.SetClipSet(&once, "clip"));
    body.Update(100.0);
    EXPECT_FLOAT_EQ(body.m_fFrame, 11.0f);
    EXPECT_TRUE(body.IsAnimOver());
}

TEST(BodyAnim, DurationAndEnd)
{
    // 31 frames make 30 steps, exactly one second at 30 frames per second.
    CAnimClipSet set = ClipSet(40, 0, 31, 0);
    CBodyAnim body;
    ASSERT_TRUE(body.SetClipSet(&set, "clip"));
    EXPECT_FLOAT_EQ(body.GetDurationTime(), 1.0f);
    body.Update(0.999);
    EXPECT_FALSE(body.IsAnimOver());
    // The clip counts as over as soon as the time reaches the duration; it need not go past it.
    body.Update(0.001);
    EXPECT_TRUE(body.IsAnimOver());
    EXPECT_FLOAT_EQ(body.m_fFrame, 30.0f);

    ASSERT_TRUE(body.RestartAnim());
    EXPECT_FLOAT_EQ(body.m_fFrame, 0.0f);
    EXPECT_FALSE(body.IsAnimOver());
    // Cleared so that the frame-changed flag seen below can only come from OverAnim.
    body.m_flag.ClearAll();
    ASSERT_TRUE(body.OverAnim());
    EXPECT_TRUE(body.m_flag.IsFlag(RF_FRAME_CHANGED));
    EXPECT_FLOAT_EQ(body.m_fFrame, 30.0f);
    EXPECT_TRUE(body.IsAnimOver());
    EXPECT_TRUE(body.IsAnimClip("clip"));
    EXPECT_FALSE(body.IsAnimClip("other"));

    // A missing clip name drops the clip set.
    EXPECT_FALSE(body.SetClipSet(&set, "other"));
    // With the clip set gone, the calls that follow must report zero or false instead of reaching
    // through the null pointer.
    EXPECT_EQ(body.m_pClipSet, nullptr);
    EXPECT_FLOAT_EQ(body.GetDurationTime(), 0.0f);
    EXPECT_FALSE(body.RestartAnim());
    EXPECT_FALSE(body.SetAnimClip(-1));
    // Without a clip set time still runs.
    body.Update(0.5);
    EXPECT_FALSE(body.IsAnimOver());
}

TEST(BodyAnim, FrameChangedFlagOnlyWhenTheFrameMoves)
{
    // A clip of one frame has no steps, so time passes while the frame stays at 5.
    CAnimClipSet set = ClipSet(40, 5, 1, 0);
    CBodyAnim body;
    ASSERT_TRUE(body.SetClipSet(&set, "clip"));
    // Removes flags left by SetClipSet, so only the effect of Update is checked.
    body.m_flag.ClearAll();
    body.Update(1.0);
    EXPECT_FALSE(body.m_flag.IsFlag(RF_FRAME_CHANGED));
    EXPECT_FLOAT_EQ(body.m_fFrame, 5.0f);
    // At a rate of zero the clock stands still too. The comparison is exact because the time must
    // not change at all.
    body.m_fFPS = 0.0f;
    const double time = body.m_time;
    body.Update(1.0);
    EXPECT_EQ(body.m_time, time);
}

TEST(BodyModel, FlagsFromWhatItHolds)
{
    // The box has normals and the axes have none, which is what separates lit from unlit here.
    CGeom* lit = CGeom::CreateBox(1, 1, 1, 0xFFFFFFFF);
    CGeom* unlit = CGeom::CreateAxisXYZ(1);
    {
        CBodyModel a(lit);
        EXPECT_TRUE(a.m_flag.IsFlag(RF_LIGHTING));
        EXPECT_FALSE(a.m_flag.IsFlag(RF_Y_UP));
        // A body adds a reference to the geometry it holds. The inner scope makes the bodies
        // release it before the counts are checked again.
        EXPECT_EQ(lit->m_nRef, 1);
        CBodyModel b(unlit);
        EXPECT_TRUE(b.m_flag.IsFlag(RF_UNLIT));
        EXPECT_FALSE(b.m_flag.IsFlag(RF_LIGHTING));
        EXPECT_EQ(b.m_color, Color4f(1, 1, 1, 1));
        EXPECT_FLOAT_EQ(b.m_fReflect, 0.0f);
        EXPECT_FLOAT_EQ(b.m_fFPS, 30.0f);
        // The cast picks the constructor, since a bare nullptr would fit both the model and the
        // geometry pointer.
        CBodyModel pod(static_cast<CModelPOD*>(nullptr));
        EXPECT_EQ(pod.m_flag.GetFlag(), uint32_t(RF_Y_UP | RF_LIGHTING));
    }
    // The bodies released their geometry and deleted nothing.
    EXPECT_EQ(lit->m_nRef, 0);
    EXPECT_EQ(unlit->m_nRef, 0);
    // Releasing a reference does not delete the geometry, so the test still owns both objects.
    delete lit;
    delete unlit;
}

TEST(BodyModel, MatrixFromAnglesPositionAndYUp)
{
    CBodyModel body(static_cast<CGeom*>(nullptr));
    // The angles are stored in the order Z, Y, X, while the rotation about X is applied first.
    body.m_angle[0] = 0.3f;
    body.m_angle[1] = -0.7f;
    body.m_angle[2] = 1.1f;
    body.m_pos[0] = 1;
    body.m_pos[1] = 2;
    body.m_pos[2] = 3;
    // Angles, position and flags reach m_matrix through this call, so it must follow each change
    // before the matrix is read.
    body.RefreshMatrix();
    const Matrix4 expected = Matrix4::translation(Vector3(1, 2, 3)) * Matrix4::rotationZ(0.3f) *
                             Matrix4::rotationY(-0.7f) * Matrix4::rotationX(1.1f);
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            EXPECT_NEAR(body.m_matrix.getElem(c, r), expected.getElem(c, r), 1e-5) << c << "," << r;
        }
    }
    // Y-up data: model +Y becomes world +Z.
    body.m_flag.SetFlag(RF_Y_UP);
    // With the angles at zero, only the axis change and the position are left in the matrix.
    body.m_angle[0] = body.m_angle[1] = body.m_angle[2] = 0.0f;
    body.RefreshMatrix();
    const Vector4 up = body.m_matrix * Vector4(0, 1, 0, 0);
    EXPECT_NEAR(up.getZ(), 1.0f, 1e-6);
    EXPECT_NEAR(up.getY(), 0.0f, 1e-6);
    // Model +Z ends up on world -Y. Together with +Y going to +Z this is a quarter turn about x,
    // and not a mirrored swap of two axes.
    const Vector4 fwd = body.m_matrix * Vector4(0, 0, 1, 0);
    EXPECT_NEAR(fwd.getY(), -1.0f, 1e-6);
    // The turn must not touch the position, so z stays 3.
    EXPECT_NEAR(body.m_matrix.getCol3().getZ(), 3.0f, 1e-6);
}

TEST(BodyModel, FrustumTestUsesTheRadius)
{
    CFrustum frustum;
    // A projection alone puts the camera at the origin looking down -z, with a visible depth from
    // 1 to 100.
    frustum.CalculateFrustum(Matrix4::perspective(1.0f, 1.0f, 1.0f, 100.0f));
    CGeom* box = CGeom::CreateBox(2, 2, 2, 0xFFFFFFFF);
    {
        CBodyModel body(box);
        body.m_pos[2] = -10;
        body.RefreshMatrix();
        EXPECT_TRUE(body.IsInFrustum(frustum));
        // Same distance but behind the camera. The box's radius is about 1.73, far too small to
        // reach the near plane.
        body.m_pos[2] = 10;
        body.RefreshMatrix();
        EXPECT_FALSE(body.IsInFrustum(frustum));
    }
    // Without geometry a body is not visible, even at the spot where the box was.
    CBodyModel empty(static_cast<CGeom*>(nullptr));
    empty.m_pos[2] = -10;
    empty.RefreshMatrix();
    EXPECT_FALSE(empty.IsInFrustum(frustum));
    delete box;
}
