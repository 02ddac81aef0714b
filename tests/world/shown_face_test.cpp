// Shown face equals read face: seeded throws on the dice world, each settled die drawn by the
// render engine from straight above on the table where it came to rest (the other dice left
// out of the frame), its pips counted in the picture and compared with the face the world reads.
// Frames are small (the engine's 160 x 120 test frame); the ones that disagree are kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/world_dice.h"
#include "engine/graphics/body.h"
#include "tests/data/data_test_util.h"
#include "tests/render/render_fixture.h"
#include "tests/world/world_fixture.h"

using namespace Vantor3D;

namespace
{

constexpr int kThrows = 200;

// Pips of the die in the middle of the frame: the holes in its bright top. The top is the
// largest patch of bright, near-white pixels (wood and bowl are brown, the rounded edges are
// shaded darker); a hole is a patch of other pixels that the top surrounds, so it cannot be
// reached from the frame's border without crossing the top.
int CountPips(const SImageRGBA& frame, int& topPixels)
{
    const int w = frame.m_nWidth;
    const int h = frame.m_nHeight;
    const size_t n = size_t(w) * size_t(h);
    std::vector<uint8_t> bright(n, 0);
    for (size_t i = 0; i < n; ++i)
    {
        const uint8_t* p = &frame.m_vPixel[i * 4];
        bright[i] = p[0] > 160 && p[1] > 150 && p[2] > 130;
    }
    // Label the bright patches and keep the largest.
    std::vector<int> label(n, 0);
    int best = 0;
    int bestSize = 0;
    int next = 0;
    std::vector<int> stack;
    auto flood = [&](size_t start, int id, const std::vector<uint8_t>& mask, uint8_t want) {
        int size = 0;
        stack.assign(1, int(start));
        label[start] = id;
        while (!stack.empty())
        {
            const int q = stack.back();
            stack.pop_back();
            ++size;
            const int x = q % w;
            const int y = q / w;
            const int around[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& a : around)
            {
                if (a[0] < 0 || a[1] < 0 || a[0] >= w || a[1] >= h)
                {
                    continue;
                }
                const size_t r = size_t(a[1]) * size_t(w) + size_t(a[0]);
                if (mask[r] == want && label[r] == 0)
                {
                    label[r] = id;
                    stack.push_back(int(r));
                }
            }
        }
        return size;
    };
    for (size_t i = 0; i < n; ++i)
    {
        if (bright[i] && label[i] == 0)
        {
            const int size = flood(i, ++next, bright, 1);
            if (size > bestSize)
            {
                bestSize = size;
                best = next;
            }
        }
    }
    topPixels = bestSize;
    // Everything but the top, flooded from the border: what stays unreached is a hole.
    std::vector<uint8_t> other(n, 0);
    for (size_t i = 0; i < n; ++i)
    {
        other[i] = label[i] != best;
    }
    std::fill(label.begin(), label.end(), 0);
    for (int x = 0; x < w; ++x)
    {
        for (int y : {0, h - 1})
        {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (other[i] && label[i] == 0)
            {
                flood(i, 1, other, 1);
            }
        }
    }
    for (int y = 0; y < h; ++y)
    {
        for (int x : {0, w - 1})
        {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (other[i] && label[i] == 0)
            {
                flood(i, 1, other, 1);
            }
        }
    }
    std::vector<uint8_t> holes(n, 0);
    for (size_t i = 0; i < n; ++i)
    {
        holes[i] = other[i] && label[i] == 0;
    }
    return datatest::CountBlobs(holes, w, h, 6);
}

class ShownFace : public RenderTest
{
};

TEST_F(ShownFace, EverySettledDieShowsTheFaceTheWorldReads)
{
    if (!worldtest::CGameData::Present())
    {
        GTEST_SKIP() << "the generated game data is not in the resource root";
    }
    ASSERT_TRUE(m_bReady);
    worldtest::CGameData data;
    worldtest::WorldPtr world = worldtest::BuildWorld();
    int dice = 0;
    int cocked = 0;
    int wrong = 0;
    bool shown[7] = {};
    for (int n = 0; n < kThrows; ++n)
    {
        srand48(7000 + n);
        world->ActiveNumDice(1 + n % 4);
        world->m_fTurnTotal = float(lrand48() % 628) / 100.0f;
        world->PrepareDice();
        const float r = 5.0f * std::sqrt(float(lrand48() % 1000) / 1000.0f);
        const float a = float(lrand48() % 628) / 100.0f;
        world->SetDicePos(Vector3(r * std::cos(a), r * std::sin(a), 6.0f));
        const float speed = float(lrand48() % 48);
        const float dir = float(lrand48() % 628) / 100.0f;
        world->ThrowDice(Vector3(speed * std::cos(dir), speed * std::sin(dir), 0.0f));
        ASSERT_GT(worldtest::SettleWorld(*world, 30 * 90), 0) << "throw " << n;
        for (int i = 0; i < world->m_numDiceActive; ++i)
        {
            const int read = world->ReadDie(i);
            ++dice;
            if (read == 0)
            {
                ++cocked;
                printf("throw %d, die %d: leaning, shows no face\n", n, i + 1);
                continue;
            }
            // Only this die in the frame, seen from 8 above its centre.
            std::vector<CBodyModel*> all = world->m_vBody;
            world->m_vBody.erase(std::remove_if(world->m_vBody.begin(), world->m_vBody.end(),
                                                [&](CBodyModel* b) {
                                                    for (int k = 0; k < world->m_numDiceActive; ++k)
                                                    {
                                                        if (k != i && b == world->m_pModelDice[k])
                                                        {
                                                            return true;
                                                        }
                                                    }
                                                    return false;
                                                }),
                                 world->m_vBody.end());
            const Vector3 p = world->m_pModelDice[i]->m_matrix.getTranslation();
            CCamera& camera = world->m_camera;
            const CCamera kept = camera;
            camera.SetViewport(0, 0, kWidth, kHeight);
            camera.m_fFovy = 10.0f;
            camera.SetNearFar(1.0f, 30.0f);
            camera.m_posEye = Point3(p.getX(), p.getY(), p.getZ() + 8.0f);
            camera.m_posTarget = Point3(p);
            camera.m_vecUp = Vector3(0.0f, 1.0f, 0.0f);
            camera.SetModelviewByLookat();
            m_pEngine->RenderScene(*world);
            const SImageRGBA frame = ReadFrame();
            camera = kept;
            world->m_vBody = all;
            int top = 0;
            const int pips = CountPips(frame, top);
            // The first die of each face is kept for looking at, and every one that disagrees.
            const bool firstOfFace = !shown[read];
            shown[read] = true;
            if (firstOfFace)
            {
                datatest::SDecoded keep;
                keep.width = uint32_t(frame.m_nWidth);
                keep.height = uint32_t(frame.m_nHeight);
                keep.rgba = frame.m_vPixel;
                datatest::WritePreview("shown_face_" + std::to_string(read) + ".png", keep, false);
            }
            if (pips != read)
            {
                ++wrong;
                datatest::SDecoded keep;
                keep.width = uint32_t(frame.m_nWidth);
                keep.height = uint32_t(frame.m_nHeight);
                keep.rgba = frame.m_vPixel;
                const std::string path = datatest::WritePreview(
                    "shown_face_" + std::to_string(n) + "_" + std::to_string(i + 1) + ".png", keep, false);
                ADD_FAILURE() << "throw " << n << ", die " << i + 1 << ": the world reads " << read << ", the frame shows "
                              << pips << " pips (top " << top << " pixels; frame kept at " << path << ")";
            }
        }
    }
    printf("%d throws, %d dice: %d leaning, %d read differently from what they show\n", kThrows, dice, cocked, wrong);
    EXPECT_GE(dice, kThrows);
}

} // namespace
