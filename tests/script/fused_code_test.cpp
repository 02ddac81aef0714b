// The fused handlers run only where the cases can check them against plain operations: every
// handler id must turn up in the compiled case scripts, which the case runner runs both ways.

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/script/fused_code.h"
#include "engine/script/script.h"

namespace
{

using namespace Vantor3D;
using VM = CMvirtualMachine;

std::set<int> FusedIdsOfCases()
{
    std::set<int> seen;
    std::string dir = std::string(V3D_SOURCE_DIR) + "/tests/script/cases";
    DIR* handle = opendir(dir.c_str());
    if (!handle)
    {
        return seen;
    }
    while (dirent* entry = readdir(handle))
    {
        std::string name = entry->d_name;
        if (name.size() < 4 || name.compare(name.size() - 3, 3, ".vs") != 0)
        {
            continue;
        }
        CMscript script((dir + "/" + name).c_str());
        if (!script.Compile())
        {
            continue;
        }
        std::vector<uint8_t> ids;
        BuildFusedCode(script.m_pCode, script.m_nCodeSize, true, ids);
        seen.insert(ids.begin(), ids.end());
    }
    closedir(handle);
    return seen;
}

TEST(ScriptFusedCode, EveryHandlerIsReachedByTheCases)
{
    std::set<int> seen = FusedIdsOfCases();
    for (int id = FUSED_OTHER + 1; id < FUSED_COUNT; ++id)
    {
        EXPECT_TRUE(seen.count(id)) << "no case reaches fused handler " << id;
    }
}

TEST(ScriptFusedCode, PlainIdsWhenFusionIsOff)
{
    std::vector<int32_t> code = {VM::L_ID_GET, 0, VM::L_ID_GET, 1, VM::K_LT, VM::K_JZ, 3, 5000, VM::K_ADD};
    std::vector<uint8_t> ids;
    BuildFusedCode(code.data(), static_cast<int>(code.size()), false, ids);
    std::vector<uint8_t> plain = {VM::L_ID_GET - 256, VM::K_PUSH_INT - 256 + 0, VM::L_ID_GET - 256, 1 - 256 + 256,
                                  VM::K_LT - 256, VM::K_JZ - 256, FUSED_OTHER, FUSED_OTHER, VM::K_ADD - 256,
                                  FUSED_OTHER, FUSED_OTHER};
    // Operand words that happen to be codes get their plain ids; 0, 1 and 3 are not codes.
    plain[1] = FUSED_OTHER;
    plain[3] = FUSED_OTHER;
    EXPECT_EQ(ids, plain);
    BuildFusedCode(code.data(), static_cast<int>(code.size()), true, ids);
    EXPECT_EQ(ids[0], FUSED_TEST_LOCAL_LT);
    EXPECT_EQ(ids[2], VM::L_ID_GET - 256);
    EXPECT_EQ(ids.size(), code.size() + 2);
}

TEST(ScriptFusedCode, RunsThatLeaveTheCodeAreNotFused)
{
    // A test whose jump operand would lie past the end, and a for edge whose step lies outside.
    std::vector<int32_t> test = {VM::L_ID_GET, 0, VM::L_ID_GET, 1, VM::K_LT, VM::K_JZ};
    std::vector<uint8_t> ids;
    BuildFusedCode(test.data(), static_cast<int>(test.size()), true, ids);
    EXPECT_EQ(ids[0], FUSED_LOAD2);
    std::vector<int32_t> edge = {VM::K_JUMP, 100};
    BuildFusedCode(edge.data(), static_cast<int>(edge.size()), true, ids);
    EXPECT_EQ(ids[0], VM::K_JUMP - 256);
}

} // namespace
