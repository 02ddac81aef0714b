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

// The fused handlers check only that a local's slot lies below the stack top: a local number
// outside the slots (negative, or past the stack) must leave the run to the plain operations.
TEST(ScriptFusedCode, LocalsOutsideTheSlotsAreNotFused)
{
    struct SCase
    {
        const char* m_strName;
        std::vector<int32_t> m_vCode;
        // The operand words that name locals.
        std::vector<int> m_vLocals;
        int m_nFused;
    };
    const std::vector<SCase> cases = {
        {"a + b * c", {VM::L_ID_GET, 0, VM::L_ID_GET, 1, VM::L_ID_GET, 2, VM::K_MUL, VM::K_ADD}, {1, 3, 5},
         FUSED_MULTIPLY_ADD},
        {"b = a + g[i]", {VM::L_ID_GET, 0, VM::L_ID_GET, 1, VM::G_PTR_GET, 0, VM::K_ADD, VM::L_ID_SET, 2}, {1, 3, 8},
         FUSED_ADD_ELEMENT},
        {"x = (y + 3) mod 7",
         {VM::K_PUSH_INT, 3, VM::K_ADD, VM::K_PUSH_INT, 7, VM::K_MOD, VM::L_ID_SET, 0},
         {7},
         FUSED_CONST2_STORE_ADD_MOD},
        {"x = y + 3", {VM::K_PUSH_INT, 3, VM::K_ADD, VM::L_ID_SET, 0}, {4}, FUSED_CONST_ADD_STORE},
        {"b = a + c", {VM::L_ID_GET, 0, VM::L_ID_GET, 1, VM::K_ADD, VM::L_ID_SET, 2}, {1, 3, 6}, FUSED_STEP_LOCAL},
        {"a < b jumps", {VM::L_ID_GET, 0, VM::L_ID_GET, 1, VM::K_LT, VM::K_JZ, 2, VM::K_POP}, {1, 3},
         FUSED_TEST_LOCAL_LT},
        {"g[i] = 5", {VM::L_ID_GET, 0, VM::K_PUSH_INT, 5, VM::G_PTR_SET, 0}, {1}, FUSED_STORE_CONST_AT_LOCAL},
        {"g[i]", {VM::L_ID_GET, 0, VM::G_PTR_GET, 0, VM::K_POP}, {1}, FUSED_LOCAL_INDEX},
        {"x = y * z", {VM::K_MUL, VM::L_ID_SET, 0}, {2}, FUSED_MUL_STORE},
    };
    for (const SCase& c : cases)
    {
        std::vector<uint8_t> ids;
        BuildFusedCode(c.m_vCode.data(), static_cast<int>(c.m_vCode.size()), true, ids);
        EXPECT_EQ(ids[0], c.m_nFused) << c.m_strName;
        for (int at : c.m_vLocals)
        {
            for (int32_t bad : {-1, static_cast<int32_t>(CStackBuffer::SIZE), 1 << 30})
            {
                std::vector<int32_t> code = c.m_vCode;
                code[static_cast<size_t>(at)] = bad;
                BuildFusedCode(code.data(), static_cast<int>(code.size()), true, ids);
                EXPECT_EQ(ids[0], code[0] - V3D_SCRIPT_FIRST_WORD_CODE) << c.m_strName << ", local " << bad << " at " << at;
                // And the machine stops on it the same way with fusion on and off.
                code.insert(code.end(), {VM::K_PUSH_INT, 0, VM::RET_INT});
                ENUM_SCRIPT_FAULT fault[2];
                int faultAt[2];
                for (int fused = 0; fused < 2; ++fused)
                {
                    CMvirtualMachine vm;
                    ASSERT_TRUE(vm.LoadCode(code.data(), static_cast<int>(code.size())));
                    vm.SetFusion(fused != 0);
                    vm.SetArrayLength(0, 1);
                    vm.m_stackArray.m_nCount = 1;
                    vm.m_stackData.push(0);
                    vm.m_nLocalBase = vm.m_stackData.m_nCount;
                    for (int local = 0; local < 3; ++local)
                    {
                        vm.m_stackData.push(local + 1);
                    }
                    vm.Execute(0);
                    fault[fused] = vm.GetFault();
                    faultAt[fused] = vm.GetFaultIP();
                }
                EXPECT_EQ(fault[1], fault[0]) << c.m_strName << ", local " << bad;
                EXPECT_EQ(faultAt[1], faultAt[0]) << c.m_strName << ", local " << bad;
                EXPECT_NE(fault[0], SCRIPT_FAULT_NONE) << c.m_strName << ", local " << bad;
            }
        }
    }
}

} // namespace
