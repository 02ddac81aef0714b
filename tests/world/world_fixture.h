#pragma once
// The dice world built from the generated game data (the main package in the resource root),
// as the app builds it, for the world's tests and benchmarks. Without a GL context current the
// texture and buffer uploads do nothing and everything else is real: this is how --simulate
// runs too. The GL tests make their context first and then build the same way.

#include <memory>
#include <string>
#include <sys/stat.h>

#include "app/world_dice.h"
#include "engine/audio/audio.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/texture.h"
#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "engine/io/package.h"
#include "tests/support/test_resource.h"

namespace worldtest
{

// Installs the resource root, the main package and a logging host for as long as it lives.
class CGameData
{
public:
    // root: the resource folder; withPackage false reads every file from the folder itself.
    explicit CGameData(const std::string& root = V3D_RES_DIR, bool withPackage = true)
    {
        m_res->m_strHomePath = ".";
        m_prevReader = Vantor3D::SetHostFileRoot(root.c_str());
        m_prevDir = Vantor3D::CDirectory::m_strPathCurrent;
        Vantor3D::CDirectory::m_strPathCurrent = ".";
        if (withPackage)
        {
            m_pPackage = Vantor3D::CPackFile::OpenPackage("data_dice/pack/model_ui.tar", "data_dice");
        }
        Vantor3D::CPhysicsBullet::m_pPackage = m_pPackage;
        Vantor3D::CMesh::m_pPackage = m_pPackage;
        Vantor3D::CTexture::m_pPackage = m_pPackage;
    }
    ~CGameData()
    {
        Vantor3D::CPhysicsBullet::m_pPackage = nullptr;
        Vantor3D::CMesh::m_pPackage = nullptr;
        Vantor3D::CTexture::m_pPackage = nullptr;
        delete m_pPackage;
        Vantor3D::CDirectory::m_strPathCurrent = m_prevDir;
        Vantor3D::SetHostFileReader(m_prevReader);
    }
    CGameData(const CGameData&) = delete;
    CGameData& operator=(const CGameData&) = delete;

    static bool Present()
    {
        struct stat info;
        return stat((std::string(V3D_RES_DIR) + "/data_dice/pack/model_ui.tar").c_str(), &info) == 0;
    }

    CScopedTestResource m_res;
    Vantor3D::CPackFile* m_pPackage = nullptr;

private:
    Vantor3D::HostReadFileFn m_prevReader = nullptr;
    std::string m_prevDir;
};

// A built world that is torn down (DeInit, then deleted) when it goes.
struct SWorldDeleter
{
    void operator()(CWorldDice* world) const
    {
        world->DeInit();
        delete world;
    }
};
using WorldPtr = std::unique_ptr<CWorldDice, SWorldDeleter>;

inline WorldPtr BuildWorld()
{
    WorldPtr world(new CWorldDice());
    world->Init();
    world->m_bPrintThrows = false;
    return world;
}

// Steps the world frame by frame (one physics step each) until every die sleeps; the frames
// taken, or -1 after maxFrames.
inline int SettleWorld(CWorldDice& world, int maxFrames)
{
    for (int frame = 1; frame <= maxFrames; ++frame)
    {
        world.Update(1.0 / 90.0);
        if (world.CheckOverDice())
        {
            return frame;
        }
    }
    return -1;
}

} // namespace worldtest
