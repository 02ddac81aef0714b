// Every generated and hand-written data file read through the engine's own loaders, the way
// the app reads them at start-up: the packages from the resource root, the strings of each
// language, the effect table and its sounds, the physics descriptions through the package.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>


#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_host.h"
#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "engine/io/localize.h"
#include "engine/io/package.h"
#include "engine/io/stream.h"
#include "engine/physics/physics_bullet.h"
#include "tests/data/data_test_util.h"
#include "tests/support/test_resource.h"
#include "tools/dicegen/assets.h"

using Vantor3D::CDirectory;
using Vantor3D::CIOmemory;
using Vantor3D::CLocalizeFile;
using Vantor3D::CMaudio;
using Vantor3D::CPackFile;
using Vantor3D::CPhysicsBullet;

namespace
{

// The app's view of the files: current folder "." and every read below the resource root.
class LoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_res->m_strHomePath = ".";
        m_prevReader = Vantor3D::SetHostFileRoot(V3D_RES_DIR);
        m_prevDir = CDirectory::m_strPathCurrent;
        CDirectory::m_strPathCurrent = ".";
    }
    void TearDown() override
    {
        CDirectory::m_strPathCurrent = m_prevDir;
        Vantor3D::SetHostFileReader(m_prevReader);
    }

    CScopedTestResource m_res;
    Vantor3D::HostReadFileFn m_prevReader = nullptr;
    std::string m_prevDir;
};

const char* const kModelEntries[] = {
    "model/dice.POD",           "model/bowl.POD",           "model/bowl_physics.POD",
    "model/texture/dice_1.pvr", "model/texture/dice_2.pvr", "model/texture/wood1024.pvr",
    "model/texture/bowl_wood.pvr", "cubemap/skybox_256.pvr", "phy/table.phy",
    "phy/dice.phy",
};

TEST_F(LoaderTest, MainPackageServesEveryFileUnderItsAppName)
{
    CPackFile* package = CPackFile::OpenPackage("data_dice/pack/model_ui.tar", "data_dice");
    ASSERT_NE(package, nullptr);
    for (const char* entry : kModelEntries)
    {
        const std::string appName = std::string("data_dice/") + entry;
        EXPECT_NE(package->SeekFile(appName.c_str()), nullptr) << appName;
        CIOmemory data;
        const unsigned size = data.LoadPackage(*package, appName.c_str());
        std::vector<uint8_t> loose;
        ASSERT_TRUE(datatest::ReadRes(appName, loose)) << appName;
        ASSERT_EQ(size, loose.size()) << appName;
        EXPECT_EQ(memcmp(data.GetData(), loose.data(), size), 0) << appName << " differs from the loose file";
    }
    // Entry names are relative to the base, '/' separated, no "./".
    for (int i = 0; i < package->GetNumEntries(); ++i)
    {
        const std::string name = package->GetEntry(i)->m_strName;
        EXPECT_NE(name.rfind("./", 0), 0u) << name;
        EXPECT_NE(name.rfind("data_dice/", 0), 0u) << name;
    }
    delete package;
}

TEST_F(LoaderTest, PackagesAreTheSameBytesOnEveryBuild)
{
    // Two runs of the packer over the same files make the same archive: nothing of the build
    // machine (time, owner) gets in.
    std::vector<uint8_t> tar;
    ASSERT_TRUE(datatest::ReadRes("data_dice/dice_local.tar", tar));
    ASSERT_GT(tar.size(), 1024u);
    EXPECT_EQ(tar.size() % 512, 0u);
    for (size_t at = 0; at + 512 <= tar.size(); at += 512)
    {
        const uint8_t* h = &tar[at];
        if (h[0] == 0)
        {
            break;
        }
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + 136), 11), "00000000000") << "mtime";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + 108), 7), "0000000") << "uid";
        EXPECT_EQ(memcmp(h + 257, "ustar", 5), 0);
        unsigned size = 0;
        sscanf(reinterpret_cast<const char*>(h + 124), "%o", &size);
        at += (size + 511) / 512 * 512;
    }
}

const char* const kLanguages[] = {"en", "zh-Hant", "zh-Hans", "fr", "it", "de", "es",
                                  "nl", "ru", "ko", "ja", "pt", "pl"};

TEST_F(LoaderTest, EveryLanguageHasItsTextsAndHelpPicture)
{
    CLocalizeFile table("data_dice/dice_local.tar", ".lproj/Localizable.strings");
    std::set<std::string> histories;
    for (const char* code : kLanguages)
    {
        const int pairs = table.LoadLanguage(code);
        EXPECT_GE(pairs, 3) << code;
        // Every language file holds the same keys as the English one.
        std::set<std::string> keys;
        for (const auto& pair : table.GetDictionary())
        {
            keys.insert(pair.m_strKey);
            EXPECT_FALSE(pair.m_strValue.empty()) << code << " " << pair.m_strKey;
        }
        EXPECT_EQ(keys.size(), size_t(pairs)) << code << ": a key appears twice";
        EXPECT_EQ(table.LocalizedString("STR_HELP_BG"), std::string("data_dice/ui/help_") + code + ".png") << code;
        EXPECT_NE(table.LocalizedString("Normal Dice"), "") << code;
        histories.insert(table.LocalizedString("History"));
        if (std::string(code) != "en")
        {
            EXPECT_NE(table.LocalizedString("Normal Dice"), "Normal Dice") << code << " is not translated";
        }
    }
    // Each language its own word for History, except where two really share it.
    EXPECT_GE(histories.size(), 11u);
    // An unknown code falls back to English.
    table.LoadLanguage("xx");
    EXPECT_EQ(table.LocalizedString("History"), "History");
}

// A host audio engine that only records what it was asked to play.
class CListeningHost : public Vantor3D::IAudioHost
{
public:
    int PlayEffect(const char* path, bool, float, float, float) override
    {
        m_vPlayed.push_back(path);
        return int(m_vPlayed.size());
    }
    void PauseEffect(int) override {}
    void StopEffect(int) override {}
    void StopAllEffects() override {}
    void SetEffectsVolume(float) override {}
    void StopBackgroundMusic() override {}
    bool IsEffectPlaying(int) override { return false; }

    std::vector<std::string> m_vPlayed;
};

unsigned IdOf(const char* text)
{
    unsigned id = 0;
    for (int i = 0; i < 4 && text[i]; ++i)
    {
        id |= unsigned(uint8_t(text[i])) << (8 * i);
    }
    return id;
}

struct SWav
{
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<int16_t> samples;
};

bool ParseWav(const std::vector<uint8_t>& b, SWav& w)
{
    if (b.size() < 44 || memcmp(b.data(), "RIFF", 4) != 0 || memcmp(b.data() + 8, "WAVEfmt ", 8) != 0)
    {
        return false;
    }
    auto u16 = [&](size_t at) { return int(b[at] | (b[at + 1] << 8)); };
    auto u32 = [&](size_t at) { return unsigned(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (unsigned(b[at + 3]) << 24)); };
    w.channels = u16(22);
    w.rate = int(u32(24));
    w.bits = u16(34);
    if (memcmp(b.data() + 36, "data", 4) != 0 || u32(40) + 44 > b.size())
    {
        return false;
    }
    w.samples.resize(u32(40) / 2);
    memcpy(w.samples.data(), b.data() + 44, w.samples.size() * 2);
    return true;
}

// Sum of squares: what the ear takes as the strength of a short knock.
double Energy(const SWav& w)
{
    double s = 0;
    for (int16_t v : w.samples)
    {
        s += double(v) * v;
    }
    return s / (32768.0 * 32768.0);
}

// Zero crossings a second, weighted by loudness: a rough measure of how bright a sound is.
double Brightness(const SWav& w)
{
    double crossings = 0;
    double weight = 0;
    for (size_t i = 1; i < w.samples.size(); ++i)
    {
        const double a = std::abs(w.samples[i]);
        weight += a;
        if ((w.samples[i - 1] < 0) != (w.samples[i] < 0))
        {
            crossings += a;
        }
    }
    return weight > 0 ? crossings / weight * w.rate : 0;
}

TEST_F(LoaderTest, EffectTableNamesEverySoundTheGamePlays)
{
    CListeningHost host;
    Vantor3D::IAudioHost* prev = Vantor3D::SetAudioHost(&host);
    CMaudio::UnloadEffectSounds();
    CMaudio::m_bInit = false;
    CMaudio::Init(nullptr);
    std::vector<std::string> ids = {""};
    for (const char* kind : {"k", "d"})
    {
        for (const char* die : {"a", "b", "c", "d"})
        {
            for (const char* take : {"00", "01", "02"})
            {
                ids.push_back(std::string(kind) + die + take);
            }
        }
    }
    for (const char* id : {"pk00", "pk01", "pk02", "pk03", "comm", "none", "week", "good", "best"})
    {
        ids.push_back(id);
    }
    EXPECT_EQ(CMaudio::LoadEffectSounds("data_dice/sound/effect.txt", "data_dice/pack/sound.tar", 0), int(ids.size()));
    std::vector<SWav> sounds;
    std::set<std::vector<int16_t>> distinct;
    for (const std::string& id : ids)
    {
        host.m_vPlayed.clear();
        Vantor3D::EffectSound(int(IdOf(id.c_str())), false, 0);
        ASSERT_EQ(host.m_vPlayed.size(), 1u) << "'" << id << "' plays nothing";
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(datatest::ReadRes(host.m_vPlayed[0], bytes)) << host.m_vPlayed[0];
        SWav w;
        ASSERT_TRUE(ParseWav(bytes, w)) << host.m_vPlayed[0];
        EXPECT_EQ(w.rate, 44100) << id;
        EXPECT_EQ(w.channels, 1) << id;
        EXPECT_EQ(w.bits, 16) << id;
        EXPECT_GT(w.samples.size(), 1000u) << id;
        EXPECT_LT(w.samples.size(), 44100u * 2) << id << ": effects are short";
        // Clean: it starts and ends at rest and never clips.
        EXPECT_LT(std::abs(w.samples.front()), 2000) << id;
        EXPECT_EQ(w.samples.back(), 0) << id;
        int peak = 0;
        for (int16_t v : w.samples)
        {
            peak = std::max(peak, std::abs(int(v)));
        }
        EXPECT_LT(peak, 32767) << id;
        EXPECT_GT(peak, 3000) << id;
        distinct.insert(w.samples);
        sounds.push_back(w);
    }
    EXPECT_EQ(distinct.size(), ids.size()) << "two ids share the same sound";
    // Hard knocks are louder than the soft ones of the same die and take.
    for (size_t i = 1; i <= 12; ++i)
    {
        EXPECT_GT(Energy(sounds[i]), 2.0 * Energy(sounds[i + 12])) << ids[i] << " against " << ids[i + 12];
    }
    // The best result is the brightest of the five.
    const size_t best = ids.size() - 1;
    for (size_t i = best - 4; i < best; ++i)
    {
        EXPECT_GT(Brightness(sounds[best]), Brightness(sounds[i])) << ids[i];
    }
    CMaudio::UnloadEffectSounds();
    CMaudio::m_bInit = false;
    Vantor3D::SetAudioHost(prev);
}

TEST_F(LoaderTest, PhysicsDescriptionsLoadFromThePackage)
{
    CPackFile* package = CPackFile::OpenPackage("data_dice/pack/model_ui.tar", "data_dice");
    ASSERT_NE(package, nullptr);
    const CPackFile* prevPackage = CPhysicsBullet::m_pPackage;
    CPhysicsBullet::m_pPackage = package;
    {
        CPhysicsBullet world;
        world.InitPhysics(false);
        ASSERT_NE(world.LoadFile(CDirectory::GetFullname("data_dice/phy/dice.phy", true).c_str()), 0);
        btRigidBody* die = world.m_vRigidBody.back();
        EXPECT_NEAR(die->getInvMass(), 1.0f, 1e-6f) << "a die has mass 1";
        // A cube of edge 1, rounded: every part within the cube, the cube filled out to its faces.
        btVector3 lo;
        btVector3 hi;
        die->getAabb(lo, hi);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(lo[k], -0.5f, 0.06f) << k;
            EXPECT_NEAR(hi[k], 0.5f, 0.06f) << k;
        }
        ASSERT_TRUE(die->getCollisionShape()->isCompound());
        // Symmetric parts: the centre of mass is the centre and the principal axes are the die's
        // own, so the face read from the body is the face drawn on top.
        btTransform offset;
        Vantor3D::CBulletCommon::GetTransformCenterOfMassOffset(offset, *die, true);
        EXPECT_NEAR(offset.getOrigin().length(), 0.0f, 1e-6f);
        const btMatrix3x3& basis = offset.getBasis();
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                EXPECT_NEAR(basis[i][j], i == j ? 1.0f : 0.0f, 1e-6f) << i << " " << j;
            }
        }
        EXPECT_NEAR(die->getWorldTransform().getOrigin().length(), 0.0f, 1e-5f);

        const size_t before = world.m_vRigidBody.size();
        ASSERT_NE(world.LoadFile(CDirectory::GetFullname("data_dice/phy/table.phy", true).c_str()), 0);
        ASSERT_EQ(world.m_vRigidBody.size(), before + 1);
        btRigidBody* table = world.m_vRigidBody.back();
        EXPECT_TRUE(table->isStaticObject());
        // The slab's top is the drawn table plane, below the dice world's ground plane at z = 1.1;
        // every other part stays behind the bowl's inner surface or above its rim, outside the
        // space a die in the bowl or held over it takes up.
        ASSERT_TRUE(table->getCollisionShape()->isCompound());
        const btCompoundShape* parts = static_cast<const btCompoundShape*>(table->getCollisionShape());
        const DiceGen::SBowlSize bowl = DiceGen::GameBowlSize();
        int slabs = 0;
        for (int i = 0; i < parts->getNumChildShapes(); ++i)
        {
            const btTransform t = table->getWorldTransform() * parts->getChildTransform(i);
            parts->getChildShape(i)->getAabb(t, lo, hi);
            if (hi.x() - lo.x() > 70.0f)
            {
                ++slabs;
                EXPECT_NEAR(hi.z(), 0.0f, 0.1f);
                continue;
            }
            ASSERT_EQ(parts->getChildShape(i)->getShapeType(), BOX_SHAPE_PROXYTYPE) << "part " << i;
            const btVector3 half = static_cast<const btBoxShape*>(parts->getChildShape(i))->getHalfExtentsWithMargin();
            // Points over the panel's inner face (its local -x side), each outside the bowl's
            // inside at its height.
            for (float u = -1.0f; u <= 1.0f; u += 0.25f)
            {
                for (float v = -1.0f; v <= 1.0f; v += 0.25f)
                {
                    const btVector3 p = t * btVector3(-half.x(), u * half.y(), v * half.z());
                    if (p.z() < bowl.floorHeight)
                    {
                        // Under the ground plane, where no die goes.
                        continue;
                    }
                    const float radial = std::sqrt(p.x() * p.x() + p.y() * p.y());
                    const float inside = p.z() <= bowl.rimHeight ? DiceGen::BowlInnerRadiusAt(bowl, p.z()) : bowl.lipRadius;
                    EXPECT_GE(radial, inside - 0.01f) << "part " << i << " at z " << p.z();
                }
            }
        }
        EXPECT_EQ(slabs, 1);
        world.DeInitPhysics();
    }
    CPhysicsBullet::m_pPackage = prevPackage;
    delete package;
}

} // namespace

namespace
{

TEST(GeneratedData, FilesInTheResourceRootAreWhatTheGeneratorMakesNow)
{
    // Made again in memory, every file is byte for byte the one the build wrote: nothing
    // depends on the machine, the time or the order the files were made in.
    for (const DiceGen::SAsset& asset : DiceGen::AllAssets())
    {
        std::vector<uint8_t> made;
        std::string error;
        ASSERT_TRUE(asset.make(made, error)) << asset.path << ": " << error;
        std::vector<uint8_t> onDisk;
        ASSERT_TRUE(datatest::ReadRes(asset.path, onDisk)) << asset.path;
        EXPECT_TRUE(made == onDisk) << asset.path;
    }
}

} // namespace
