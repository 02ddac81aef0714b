// The real bowl and dice in the physics world, set up as the dice world sets itself up (90
// steps a second, gravity 49 down, the ground plane z = 1.1, the bowl's triangles turned from
// Y-up to Z-up, dice from dice.phy with the world's friction, damping and sleep limits).
// Seeded throws from the held position at speeds up to the cap must all end with every die
// resting inside the bowl and asleep within a few seconds; the faces that came up are printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "engine/io/package.h"
#include "engine/physics/physics_bullet.h"
#include "tests/data/dice_table_world.h"
#include "tests/support/test_resource.h"
#include "tools/dicegen/assets.h"

using Vantor3D::CBulletCommon;
using Vantor3D::CDirectory;
using Vantor3D::CPackFile;
using Vantor3D::CPhysicsBullet;

namespace
{

using datatest::CDiceTable;
using datatest::kStepsPerSecond;

TEST(BowlPhysics, SeededThrowsSettleInsideTheBowl)
{
    CScopedTestResource res;
    res->m_strHomePath = ".";
    Vantor3D::HostReadFileFn prevReader = Vantor3D::SetHostFileRoot(V3D_RES_DIR);
    const std::string prevDir = CDirectory::m_strPathCurrent;
    CDirectory::m_strPathCurrent = ".";
    CPackFile* package = CPackFile::OpenPackage("data_dice/pack/model_ui.tar", "data_dice");
    ASSERT_NE(package, nullptr);
    const CPackFile* prevPackage = CPhysicsBullet::m_pPackage;
    CPhysicsBullet::m_pPackage = package;

    CDiceTable table;
    std::string error;
    ASSERT_TRUE(table.Build(error)) << error;

    const DiceGen::SBowlSize bowl = DiceGen::GameBowlSize();
    // DICE_THROWS=500 for a longer run by hand.
    const int throws = getenv("DICE_THROWS") ? std::max(1, atoi(getenv("DICE_THROWS"))) : 120;
    const int maxSteps = int(10.0f * kStepsPerSecond);
    int faces[7] = {};
    float slowest = 0.0f;
    float total = 0.0f;
    for (int n = 0; n < throws; ++n)
    {
        table.ThrowSeeded(n);
        const int step = table.StepUntilAsleep(maxSteps);
        const float seconds = float(step) / kStepsPerSecond;
        EXPECT_TRUE(table.AllAsleep()) << "throw " << n << " still rolling after " << seconds << " s";
        EXPECT_LT(seconds, 6.0f) << "throw " << n;
        slowest = std::max(slowest, seconds);
        total += seconds;
        for (btRigidBody* die : table.m_pDice)
        {
            btTransform t;
            CBulletCommon::GetTransform(t, *die, false);
            const btVector3 p = t.getOrigin();
            const float radial = std::sqrt(p.x() * p.x() + p.y() * p.y());
            EXPECT_LT(radial, bowl.wallRadius) << "throw " << n << ": a die left the bowl";
            EXPECT_GT(p.z(), bowl.floorHeight) << "throw " << n;
            EXPECT_LT(p.z(), bowl.rimHeight) << "throw " << n << ": a die rests on the rim";
            ++faces[CDiceTable::Face(*die)];
        }
    }
    printf("faces after %d throws of four dice: ", throws);
    for (int f = 0; f <= 6; ++f)
    {
        printf("%d:%d ", f, faces[f]);
    }
    printf("\nseconds to sleep: mean %.2f, slowest %.2f\n", total / throws, slowest);
    // Every face comes up, none far more or less than its share.
    const int share = throws * 4 / 6;
    EXPECT_EQ(faces[0], 0) << "a die came to rest leaning";
    for (int f = 1; f <= 6; ++f)
    {
        EXPECT_GT(faces[f], share / 2) << "face " << f;
        EXPECT_LT(faces[f], share * 3 / 2) << "face " << f;
    }

    table.TearDown();
    CPhysicsBullet::m_pPackage = prevPackage;
    delete package;
    CDirectory::m_strPathCurrent = prevDir;
    Vantor3D::SetHostFileReader(prevReader);
}

} // namespace
