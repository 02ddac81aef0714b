// The machine on hand-built code: operations, the calling convention, built-ins, and the
// checks that stop it on code that would otherwise reach outside its buffers.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/script/virtual_machine.h"
#include "tests/support/test_resource.h"

namespace
{

using namespace Vantor3D;
using VM = CMvirtualMachine;

// Feeds hand-laid code words to CMvirtualMachine and checks results, stack heights and faults.
// RunCode loads a program, places the arguments above what is on the data stack and executes from
// address 0, while some tests set m_nIP and step Interpreter one operation at a time. Words pushed
// before RunCode act as globals and survive from run to run on the same machine. Two tables drive
// the binary operations and the faults, and small subclasses override CallAPI to play the host.
// Floats appear in code and results as their 32-bit words, which this helper makes.
int32_t Bits(float f)
{
    return FloatToWord(f);
}

// Runs code from address 0 as a function with the given int arguments.
int RunCode(CMvirtualMachine& vm, const std::vector<int32_t>& code, const std::vector<int>& args = {})
{
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns an int.
    EXPECT_TRUE(vm.LoadCode(code.data(), static_cast<int>(code.size())));
    // Must be set before the arguments are pushed, so that the first one becomes local 0. With two
    // globals on the stack and the arguments 1 and 2, the base is 2 and the locals are slots 2 and
    // 3.
    vm.m_nLocalBase = vm.m_stackData.m_nCount;
    for (int a : args)
    {
        vm.m_stackData.push(a);
    }
    // The result is the raw word: a float function's result has to be compared with Bits or turned
    // back with WordToFloat.
    return vm.Execute(0);
}

TEST(ScriptMachine, ConstructedEmpty)
{
    CMvirtualMachine vm;
    EXPECT_EQ(vm.m_nCodeSize, 0);
    EXPECT_EQ(vm.m_nCodeCapacity, 1024);
    EXPECT_EQ(vm.m_stackData.m_nCount, 0);
    EXPECT_EQ(vm.m_stackCall.m_nCount, 0);
    EXPECT_EQ(vm.m_stackArray.m_nCount, 0);
    // Slot 1023 is looked at so that clearing just the first slots wouldn't pass.
    EXPECT_EQ(vm.m_stackData.m_nValue[1023], 0);
    EXPECT_EQ(vm.m_stackData.m_bFloat[1023], 0);
    EXPECT_EQ(vm.GetFault(), SCRIPT_FAULT_NONE);
}

TEST(ScriptMachine, StackBufferPushesTaggedWordsAndRefusesWhenFull)
{
    CStackBuffer stack;
    EXPECT_TRUE(stack.push(1.5f));
    EXPECT_TRUE(stack.push(7));
    EXPECT_EQ(stack.m_nCount, 2);
    EXPECT_EQ(stack.m_nValue[0], Bits(1.5f));
    EXPECT_EQ(stack.m_bFloat[0], 1);
    EXPECT_EQ(stack.m_nValue[1], 7);
    EXPECT_EQ(stack.m_bFloat[1], 0);
    // Ends when push refuses an int; the float push is tried separately below. A refused push must
    // leave the count alone.
    while (stack.push(0))
    {
    }
    EXPECT_EQ(stack.m_nCount, CStackBuffer::SIZE);
    EXPECT_FALSE(stack.push(1.0f));
    EXPECT_EQ(stack.m_nCount, CStackBuffer::SIZE);
}

TEST(ScriptMachine, JumpOffsetsAreRelativeToTheJump)
{
    CMvirtualMachine vm;
    std::vector<int32_t> code(16, VM::K_POP);
    code[10] = VM::K_JZ;
    // The offset counts from the jump's own position, not from its operand: 10 - 6 = 4.
    code[11] = -6;
    ASSERT_TRUE(vm.LoadCode(code.data(), static_cast<int>(code.size())));
    vm.m_stackData.push(0);
    vm.m_nIP = 10;
    vm.Interpreter();
    EXPECT_EQ(vm.m_nIP, 4);
    // K_JZ takes its condition off the stack when it jumps.
    EXPECT_EQ(vm.m_stackData.m_nCount, 0);
    vm.m_stackData.push(1);
    vm.m_nIP = 10;
    vm.Interpreter();
    // A condition of 1 doesn't jump, so the machine goes on behind the operation and its operand,
    // at 10 + 2.
    EXPECT_EQ(vm.m_nIP, 12);
    EXPECT_EQ(vm.GetFault(), SCRIPT_FAULT_NONE);
}

TEST(ScriptMachine, InterpreterDoesNothingOnceStopped)
{
    CMvirtualMachine vm;
    std::vector<int32_t> code = {VM::K_PUSH_INT, 1};
    ASSERT_TRUE(vm.LoadCode(code.data(), 2));
    // A negative position is the stopped state, the same one the fault tests find after a fault.
    // Stepping then must not push anything.
    vm.m_nIP = -1;
    vm.Interpreter();
    EXPECT_EQ(vm.m_stackData.m_nCount, 0);
    vm.m_nIP = 0;
    vm.Interpreter();
    EXPECT_EQ(vm.m_stackData.m_nCount, 1);
    // One step runs one operation with its operand, so two words are passed.
    EXPECT_EQ(vm.m_nIP, 2);
}

// One row of the operator table. Operands and result are raw words with a separate float flag, so
// a row can state exact bits and the type tag.
struct SBinaryCase
{
    const char* m_strName;
    int m_op;
    int32_t m_a;
    bool m_aFloat;
    int32_t m_b;
    bool m_bFloat;
    int32_t m_result;
    bool m_resultFloat;
};

class ScriptMachineBinary : public ::testing::TestWithParam<SBinaryCase>
{
};

TEST_P(ScriptMachineBinary, GivesWordAndType)
{
    const SBinaryCase& c = GetParam();
    CMvirtualMachine vm;
    // The flags pick the push operations, which is how the operands get their type tags.
    std::vector<int32_t> code = {c.m_aFloat ? VM::K_PUSH_FLOAT : VM::K_PUSH_INT, c.m_a,
                                 c.m_bFloat ? VM::K_PUSH_FLOAT : VM::K_PUSH_INT, c.m_b, c.m_op};
    ASSERT_TRUE(vm.LoadCode(code.data(), static_cast<int>(code.size())));
    vm.m_nIP = 0;
    // Three steps: push, push, operate. The code has no return, so a fourth step would run past
    // its end.
    for (int i = 0; i < 3; ++i)
    {
        vm.Interpreter();
    }
    ASSERT_EQ(vm.GetFault(), SCRIPT_FAULT_NONE) << vm.GetFaultText();
    ASSERT_EQ(vm.m_stackData.m_nCount, 1);
    // Words are compared, not numbers, so the result must match to the bit.
    EXPECT_EQ(vm.m_stackData.m_nValue[0], c.m_result);
    EXPECT_EQ(vm.m_stackData.m_bFloat[0], c.m_resultFloat ? 1 : 0);
}

// A float operand makes division and subtraction float, so 7 / 2.0 is 3.5 while -7 / 2 is cut
// toward zero to -3. Modulo ignores the tags: the word of 1.0f is 1065353216, which leaves 2 when
// divided by 3. K_AND asks whether both words are nonzero, so 2 and 4 give 1, while K_BITAND gives
// 0. Int results wrap at 32 bits, and INT32_MIN divided by -1 has its own rows because plain C++
// division would overflow there.
const SBinaryCase s_binary[] = {
    {"int_div", VM::K_DIV, 7, false, 2, false, 3, false},
    {"neg_int_div", VM::K_DIV, -7, false, 2, false, -3, false},
    {"float_div", VM::K_DIV, 7, false, Bits(2.0f), true, Bits(3.5f), true},
    {"mod", VM::K_MOD, 7, false, 2, false, 1, false},
    {"mod_float_words", VM::K_MOD, Bits(1.0f), true, 3, false, 2, false},
    {"lt_mixed", VM::K_LT, 1, false, Bits(2.5f), true, 1, false},
    {"ge_float", VM::K_GE, Bits(2.5f), true, Bits(2.5f), true, 1, false},
    {"and_words", VM::K_AND, 2, false, 4, false, 1, false},
    {"bitand_words", VM::K_BITAND, 2, false, 4, false, 0, false},
    {"or_zero", VM::K_OR, 0, false, 0, false, 0, false},
    {"xor", VM::K_BITXOR, 6, false, 3, false, 5, false},
    {"bitor", VM::K_BITOR, 6, false, 3, false, 7, false},
    {"add_wraps", VM::K_ADD, INT32_MAX, false, 1, false, INT32_MIN, false},
    {"mul_wraps", VM::K_MUL, 65536, false, 65536, false, 0, false},
    {"sub_mixed", VM::K_SUB, Bits(1.5f), true, 1, false, Bits(0.5f), true},
    {"min_div_minus_one", VM::K_DIV, INT32_MIN, false, -1, false, INT32_MIN, false},
    {"min_mod_minus_one", VM::K_MOD, INT32_MIN, false, -1, false, 0, false},
    {"eq_int", VM::K_EQ, 3, false, 3, false, 1, false},
    {"ne_mixed", VM::K_NE, 3, false, Bits(3.0f), true, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptMachineBinary, ::testing::ValuesIn(s_binary),
                         [](const ::testing::TestParamInfo<SBinaryCase>& info) { return info.param.m_strName; });

// Minus zero equals zero as a float but has its sign bit set, and K_JZ looks at the word. A test
// on the float value would take the jump and return 0.
TEST(ScriptMachine, NegatingFloatZeroGivesANonZeroWord)
{
    CMvirtualMachine vm;
    // The K_JZ at 3 would continue at the "return 0" at 8; the word is not 0, so it runs on.
    std::vector<int32_t> code = {VM::K_PUSH_FLOAT, Bits(0.0f), VM::K_NEG, VM::K_JZ, 5, VM::K_PUSH_INT, 1,
                                 VM::RET_INT, VM::K_PUSH_INT, 0, VM::RET_INT};
    EXPECT_EQ(RunCode(vm, code), 1);
    // Returns the negated word itself, to show that the sign bit alone is set.
    std::vector<int32_t> neg = {VM::K_PUSH_FLOAT, Bits(0.0f), VM::K_NEG, VM::RET_FLOAT};
    EXPECT_EQ(static_cast<uint32_t>(RunCode(vm, neg)), 0x80000000u);
}

TEST(ScriptMachine, StoresConvertToTheSlotType)
{
    CMvirtualMachine vm;
    // Global 0 is an int slot, global 1 a float slot.
    vm.m_stackData.push(0);
    // The tag set by this push makes the slot a float slot; later stores keep it and convert the
    // value.
    vm.m_stackData.push(0.0f);
    std::vector<int32_t> code = {VM::K_PUSH_FLOAT, Bits(2.9f), VM::G_ID_SET, 0, VM::K_PUSH_INT, 3, VM::G_ID_SET, 1,
                                 VM::K_PUSH_INT, 0, VM::RET_INT};
    RunCode(vm, code);
    ASSERT_EQ(vm.GetFault(), SCRIPT_FAULT_NONE) << vm.GetFaultText();
    // 2.9 is cut to 2, not rounded to 3.
    EXPECT_EQ(vm.m_stackData.m_nValue[0], 2);
    EXPECT_EQ(vm.m_stackData.m_bFloat[0], 0);
    EXPECT_EQ(vm.m_stackData.m_nValue[1], Bits(3.0f));
    EXPECT_EQ(vm.m_stackData.m_bFloat[1], 1);
    // Word 1 is the operand of the first push. The second run uses the same global slots, and -2
    // shows that the cut goes toward zero rather than down to -3.
    code[1] = Bits(-2.9f);
    RunCode(vm, code);
    EXPECT_EQ(vm.m_stackData.m_nValue[0], -2);
}

TEST(ScriptMachine, ParamFloatConvertsAnInt)
{
    CMvirtualMachine vm;
    std::vector<int32_t> code = {VM::K_PUSH_INT, 3, VM::K_PARAM_FLOAT, VM::RET_FLOAT};
    EXPECT_EQ(RunCode(vm, code), Bits(3.0f));
    // The other direction: K_PARAM_INT cuts -3.75 to -3 on the stack before the return.
    std::vector<int32_t> back = {VM::K_PUSH_FLOAT, Bits(-3.75f), VM::K_PARAM_INT, VM::RET_INT};
    EXPECT_EQ(RunCode(vm, back), -3);
}

TEST(ScriptMachine, FloatFunctionLeavesItsFlagAndReturnsTheBits)
{
    CMvirtualMachine vm;
    std::vector<int32_t> code = {VM::K_PUSH_INT, 7, VM::RET_FLOAT};
    // RET_FLOAT converts the int 7 on its way out, so the word returned is that of 7.0f, not 7.
    EXPECT_EQ(RunCode(vm, code), Bits(7.0f));
    // The popped result slot still holds its tag.
    EXPECT_EQ(vm.m_stackData.m_bFloat[vm.m_stackData.m_nCount], 1);
    EXPECT_EQ(vm.m_stackData.m_nCount, 0);
    EXPECT_EQ(vm.m_stackCall.m_nCount, 0);
}

// K_LOCAL_PRE opens the frame before the arguments are pushed, and K_CALL takes an absolute
// address, unlike the jumps. The K_POP at 11 is not reached; it puts sub at 12. With 50 as
// argument sub gives 50 - 10 = 40, and main adds 1.
TEST(ScriptMachine, CallsPassArgumentsAsTheCalleesFirstLocals)
{
    CMvirtualMachine vm;
    // 0: main(a): return sub(a, 10) + 1      12: sub(x, y): return x - y
    std::vector<int32_t> code = {VM::K_LOCAL_PRE, VM::L_ID_GET, 0, VM::K_PUSH_INT, 10, VM::K_CALL, 12,
                                 VM::K_PUSH_INT, 1, VM::K_ADD, VM::RET_INT, VM::K_POP,
                                 VM::L_ID_GET, 0, VM::L_ID_GET, 1, VM::K_SUB, VM::RET_INT};
    EXPECT_EQ(RunCode(vm, code, {50}), 41);
    EXPECT_EQ(vm.GetFault(), SCRIPT_FAULT_NONE) << vm.GetFaultText();
    // Both stacks must be empty again: the return has to drop the arguments and the frame as well
    // as the result.
    EXPECT_EQ(vm.m_stackData.m_nCount, 0);
    EXPECT_EQ(vm.m_stackCall.m_nCount, 0);
}

TEST(ScriptMachine, BuiltInsAnswerThroughTheApi)
{
    CMvirtualMachine vm;
    std::vector<int32_t> sinDeg = {VM::K_LOCAL_PRE, VM::K_PUSH_INT, 90, VM::K_API, 4, VM::RET_FLOAT};
    // API 4 takes its angle in degrees and accepts an int argument; the sine of 90 degrees is 1.
    EXPECT_NEAR(WordToFloat(RunCode(vm, sinDeg)), 1.0f, 1e-6f);
    std::vector<int32_t> sinRad = {VM::K_LOCAL_PRE, VM::K_PUSH_INT, 0, VM::K_API, 3, VM::RET_FLOAT};
    EXPECT_EQ(WordToFloat(RunCode(vm, sinRad)), 0.0f);
    std::vector<int32_t> print = {VM::K_LOCAL_PRE, VM::K_PUSH_INT, 5, VM::K_PUSH_INT, 6, VM::K_API, 2, VM::RET_INT};
    // The two arguments are replaced by a single result of 0, which RET_INT then returns.
    EXPECT_EQ(RunCode(vm, print), 0);
    std::vector<int32_t> rnd = {VM::K_LOCAL_PRE, VM::K_API, 0, VM::RET_INT};
    // API 0 is called without arguments. Its value isn't fixed, so just the sign is checked.
    EXPECT_GE(RunCode(vm, rnd), 0);
    EXPECT_EQ(vm.GetFault(), SCRIPT_FAULT_NONE);
    EXPECT_EQ(vm.m_stackData.m_nCount, 0);
}

TEST(ScriptMachine, UnknownApiLeavesTheStackAndIsNotAnswered)
{
    CMvirtualMachine vm;
    vm.m_stackData.push(1);
    vm.m_stackData.push(2);
    // CallAPI is called without a frame here, so the base that marks the first argument is set by
    // hand.
    vm.m_nLocalBase = 0;
    EXPECT_FALSE(vm.CallAPI(9));
    // A refused call must leave the arguments in place; the answered one below replaces both with
    // one word.
    EXPECT_EQ(vm.m_stackData.m_nCount, 2);
    EXPECT_TRUE(vm.CallAPI(2));
    EXPECT_EQ(vm.m_stackData.m_nCount, 1);
    EXPECT_EQ(vm.m_stackData.m_nValue[0], 0);
}

TEST(ScriptMachine, ReturnApiReplacesTheArguments)
{
    CMvirtualMachine vm;
    vm.m_stackData.push(10);
    vm.m_stackData.push(11);
    vm.m_stackData.push(12);
    // Slot 0 lies below the base and belongs to the caller. The words 11 and 12 are the arguments,
    // and the result takes the place of the first.
    vm.m_nLocalBase = 1;
    vm.ReturnAPI(2.5f);
    EXPECT_EQ(vm.m_stackData.m_nCount, 2);
    EXPECT_EQ(vm.m_stackData.m_nValue[1], Bits(2.5f));
    EXPECT_EQ(vm.m_stackData.m_bFloat[1], 1);
    EXPECT_EQ(vm.m_stackData.m_nValue[0], 10);
}

TEST(ScriptMachine, CheckSumWrapsAndInitEmptiesTheCodeOnly)
{
    CMvirtualMachine vm;
    std::vector<int32_t> code = {INT32_MAX, 2, 3};
    ASSERT_TRUE(vm.LoadCode(code.data(), 3));
    // The expected sum is formed unsigned, because adding 5 to INT32_MAX as ints would overflow,
    // which C++ leaves undefined.
    EXPECT_EQ(vm.CheckSumCode(), static_cast<int>(static_cast<uint32_t>(INT32_MAX) + 5u));
    vm.m_stackData.push(4);
    vm.Init();
    EXPECT_EQ(vm.m_nCodeSize, 0);
    EXPECT_EQ(vm.CheckSumCode(), 0);
    // The data stack also holds the globals, so emptying the code must not clear it.
    EXPECT_EQ(vm.m_stackData.m_nCount, 1);
}

TEST(ScriptMachine, UnknownCodesAreSkipped)
{
    CMvirtualMachine vm;
    // The first three words are passed over one at a time, without operands. If one of them took
    // an operand, the following push would be misread.
    std::vector<int32_t> code = {5000, VM::K_FUNCTION, -7, VM::K_PUSH_INT, 4, VM::RET_INT};
    EXPECT_EQ(RunCode(vm, code), 4);
    EXPECT_EQ(vm.GetFault(), SCRIPT_FAULT_NONE);
}

struct SFaultCase
{
    // Used as the test's name, so it is limited to letters, digits and underscores.
    const char* m_strName;
    std::vector<int32_t> m_code;
    ENUM_SCRIPT_FAULT m_fault;
};

class ScriptMachineFault : public ::testing::TestWithParam<SFaultCase>
{
};

TEST_P(ScriptMachineFault, StopsWithAReadableFaultAndRestoresTheStacks)
{
    const SFaultCase& c = GetParam();
    CScopedTestResource host;
    CMvirtualMachine vm;
    // A global the code may touch, and an array of 4 words in global slot 1.
    vm.m_stackData.push(5);
    // Slot 1 holds the array's start in the array store, here 0. The next two lines give the store
    // four words and the array a length of four.
    vm.m_stackData.push(0);
    vm.m_stackArray.m_nCount = 4;
    vm.SetArrayLength(1, 4);
    // Set low so that the endless programs in the table stop quickly, yet high enough for the call
    // stack to fill up first in the recursion case.
    vm.SetStepLimit(10000);
    int before = vm.m_stackData.m_nCount;
    // A stopped run gives 0. The two arguments are locals 0 and 1, so the data stack starts with
    // four words in all.
    EXPECT_EQ(RunCode(vm, c.m_code, {1, 2}), 0);
    EXPECT_EQ(vm.GetFault(), c.m_fault) << vm.GetFaultText();
    EXPECT_STRNE(vm.GetFaultText(), "");
    EXPECT_TRUE(host->HasLog("script fault: "));
    // The arguments and whatever the code had pushed are gone, and the two globals remain.
    EXPECT_EQ(vm.m_stackData.m_nCount, before);
    EXPECT_EQ(vm.m_stackCall.m_nCount, 0);
    EXPECT_EQ(vm.m_nLocalBase, before);
    EXPECT_LT(vm.m_nIP, 0);
    // And it runs again.
    std::vector<int32_t> ok = {VM::K_PUSH_INT, 8, VM::RET_INT};
    // The same machine must be usable after a fault: a new run clears the old fault and starts
    // from a valid position.
    EXPECT_EQ(RunCode(vm, ok), 8);
    EXPECT_EQ(vm.GetFault(), SCRIPT_FAULT_NONE);
}

// Builds straight code that pushes 0 to count - 1 and returns the last value, so Pushes(500) gives
// 499. A large count fills the data stack without a jump or a call.
std::vector<int32_t> Pushes(int count)
{
    std::vector<int32_t> code;
    for (int i = 0; i < count; ++i)
    {
        code.push_back(VM::K_PUSH_INT);
        code.push_back(i);
    }
    code.push_back(VM::RET_INT);
    return code;
}

// The rows rely on the setup in the test: global 5 in slot 0, a four-word array in slot 1 and two
// arguments. So local 2 is the first bad local, index 4 the first bad index, and five pops go past
// the bottom of the stack. A float index is refused for its tag even when its word is 0. The jump
// by INT32_MIN checks that a huge offset is caught like a small one.
const SFaultCase s_faults[] = {
    {"div_zero", {VM::K_PUSH_INT, 1, VM::K_PUSH_INT, 0, VM::K_DIV, VM::RET_INT}, SCRIPT_FAULT_DIVIDE_BY_ZERO},
    {"mod_zero", {VM::K_PUSH_INT, 1, VM::K_PUSH_INT, 0, VM::K_MOD, VM::RET_INT}, SCRIPT_FAULT_MODULO_BY_ZERO},
    {"jump_out", {VM::K_JUMP, 100}, SCRIPT_FAULT_JUMP_RANGE},
    {"jump_before", {VM::K_JUMP, -1}, SCRIPT_FAULT_JUMP_RANGE},
    {"jz_out", {VM::K_PUSH_INT, 0, VM::K_JZ, 1 << 30}, SCRIPT_FAULT_JUMP_RANGE},
    {"jump_huge", {VM::K_JUMP, INT32_MIN}, SCRIPT_FAULT_JUMP_RANGE},
    {"call_out", {VM::K_LOCAL_PRE, VM::K_CALL, 99}, SCRIPT_FAULT_CALL_RANGE},
    {"call_negative", {VM::K_LOCAL_PRE, VM::K_CALL, -5}, SCRIPT_FAULT_CALL_RANGE},
    {"call_without_frame", {VM::K_CALL, 0}, SCRIPT_FAULT_CALL_FRAME},
    {"api_without_frame", {VM::K_API, 2}, SCRIPT_FAULT_CALL_FRAME},
    {"past_the_end", {VM::K_PUSH_INT, 1}, SCRIPT_FAULT_CODE_END},
    {"operand_past_the_end", {VM::K_POP, VM::K_PUSH_INT}, SCRIPT_FAULT_CODE_END},
    {"underflow", {VM::K_POP, VM::K_POP, VM::K_POP, VM::K_POP, VM::K_POP, VM::K_ADD}, SCRIPT_FAULT_DATA_UNDERFLOW},
    {"overflow", Pushes(1100), SCRIPT_FAULT_DATA_OVERFLOW},
    {"recursion", {VM::K_LOCAL_PRE, VM::K_CALL, 0}, SCRIPT_FAULT_CALL_OVERFLOW},
    {"local_out", {VM::L_ID_GET, 2, VM::RET_INT}, SCRIPT_FAULT_LOCAL_RANGE},
    {"local_negative", {VM::L_ID_GET, -3, VM::RET_INT}, SCRIPT_FAULT_LOCAL_RANGE},
    {"local_store_out", {VM::K_PUSH_INT, 1, VM::L_ID_SET, 7, VM::K_PUSH_INT, 0, VM::RET_INT},
     SCRIPT_FAULT_LOCAL_RANGE},
    {"global_out", {VM::G_ID_GET, 1000, VM::RET_INT}, SCRIPT_FAULT_GLOBAL_RANGE},
    {"global_store_negative", {VM::K_PUSH_INT, 1, VM::G_ID_SET, -1, VM::RET_INT}, SCRIPT_FAULT_GLOBAL_RANGE},
    {"not_an_array", {VM::K_PUSH_INT, 0, VM::G_PTR_GET, 0, VM::RET_INT}, SCRIPT_FAULT_INDEX_RANGE},
    {"array_index", {VM::K_PUSH_INT, 4, VM::G_PTR_GET, 1, VM::RET_INT}, SCRIPT_FAULT_INDEX_RANGE},
    {"array_float_index", {VM::K_PUSH_FLOAT, 0, VM::G_PTR_GET, 1, VM::RET_INT}, SCRIPT_FAULT_FLOAT_INDEX},
    {"array_store_index", {VM::K_PUSH_INT, -1, VM::K_PUSH_INT, 9, VM::G_PTR_SET, 1, VM::RET_INT},
     SCRIPT_FAULT_INDEX_RANGE},
    {"array_store_float_index", {VM::K_PUSH_FLOAT, 0, VM::K_PUSH_INT, 9, VM::G_PTR_SET, 1, VM::RET_INT},
     SCRIPT_FAULT_FLOAT_INDEX},
    // The array's base slot overwritten: the element lies outside the store.
    {"array_base_moved", {VM::K_PUSH_INT, 2000, VM::G_ID_SET, 1, VM::K_PUSH_INT, 1, VM::G_PTR_GET, 1, VM::RET_INT},
     SCRIPT_FAULT_INDEX_RANGE},
    {"endless_loop", {VM::K_JUMP, 0}, SCRIPT_FAULT_STEP_LIMIT},
    // Returns to addresses the code pushed itself, without a jump or a call.
    // From position 2 on, each pass leaves the frame as it found it and returns to 2.
    {"endless_returns", {VM::K_FUNCTION, VM::K_POP, VM::K_POP, VM::K_LOCAL_PRE, VM::K_LOCAL_PRE, VM::RET_INT},
     SCRIPT_FAULT_STEP_LIMIT},
    {"api_unanswered", {VM::K_LOCAL_PRE, VM::K_API, 77, VM::RET_INT}, SCRIPT_FAULT_API_UNANSWERED},
    // A return that pops a call frame's saved height as its address.
    {"return_as_frame", {VM::K_LOCAL_PRE, VM::K_LOCAL_PRE, VM::K_LOCAL_PRE, VM::RET_INT}, SCRIPT_FAULT_RETURN_RANGE},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptMachineFault, ::testing::ValuesIn(s_faults),
                         [](const ::testing::TestParamInfo<SFaultCase>& info) { return info.param.m_strName; });

TEST(ScriptMachine, GlobalsKeepTheirValuesBetweenRuns)
{
    CMvirtualMachine vm;
    vm.m_stackData.push(0);
    std::vector<int32_t> code = {VM::G_ID_GET, 0, VM::K_PUSH_INT, 1, VM::K_ADD, VM::G_ID_SET, 0,
                                 VM::G_ID_GET, 0, VM::RET_INT};
    // Global 0 goes from 0 to 1 and then to 2, although RunCode loads the code anew before the
    // second run.
    EXPECT_EQ(RunCode(vm, code), 1);
    EXPECT_EQ(RunCode(vm, code), 2);
    EXPECT_EQ(vm.m_stackData.m_nCount, 1);
}

// A host whose API function 5 runs the machine again from inside its answer.
class CReentrantMachine : public CMvirtualMachine
{
public:
    bool CallAPI(int number) override
    {
        if (number != 5)
        {
            return CMvirtualMachine::CallAPI(number);
        }
        int base = m_nLocalBase;
        // The argument is copied out before the base moves, since it is found through the base.
        int n = m_stackData.m_nValue[base];
        // Call the function at m_nTarget with n as its argument.
        m_nLocalBase = m_stackData.m_nCount;
        // Pushed above the API's own arguments, so it is local 0 of the inner function and the
        // outer frame stays untouched.
        m_stackData.push(n);
        int inner = Execute(m_nTarget);
        // The base must be put back before ReturnAPI, which uses it to find the arguments that the
        // result replaces.
        m_nLocalBase = base;
        ReturnAPI(inner + 100);
        return true;
    }
    // Address of the function that API 5 runs; a test sets it to fit its code.
    int m_nTarget = 0;
};

TEST(ScriptMachine, HostMayRunTheMachineFromInsideAnApiCall)
{
    CReentrantMachine vm;
    // 0: outer(n): return api5(n) + 1       9: inner(n): return n * 2
    std::vector<int32_t> code = {VM::K_LOCAL_PRE, VM::L_ID_GET, 0, VM::K_API, 5, VM::K_PUSH_INT, 1, VM::K_ADD,
                                 VM::RET_INT, VM::L_ID_GET, 0, VM::K_PUSH_INT, 2, VM::K_MUL, VM::RET_INT};
    vm.m_nTarget = 9;
    // The 4 is doubled to 8 by the inner function, the host adds 100, and the outer function adds
    // 1.
    EXPECT_EQ(RunCode(vm, code, {4}), 109);
    EXPECT_EQ(vm.GetFault(), SCRIPT_FAULT_NONE) << vm.GetFaultText();
    EXPECT_EQ(vm.m_stackData.m_nCount, 0);
    EXPECT_EQ(vm.m_stackCall.m_nCount, 0);
}

TEST(ScriptMachine, EndlessHostRecursionIsBounded)
{
    CReentrantMachine vm;
    // The API calls the very function that calls the API.
    std::vector<int32_t> code = {VM::K_LOCAL_PRE, VM::L_ID_GET, 0, VM::K_API, 5, VM::RET_INT};
    vm.m_nTarget = 0;
    // The host adds 100 at each level on the way back, yet the outermost result is 0, because the
    // fault stops the whole chain.
    EXPECT_EQ(RunCode(vm, code, {1}), 0);
    // Each round goes through Execute again on the C++ stack, which the script's own stack limits
    // don't measure, so nesting has a fault of its own.
    EXPECT_EQ(vm.GetFault(), SCRIPT_FAULT_HOST_NESTING) << vm.GetFaultText();
    EXPECT_EQ(vm.m_stackData.m_nCount, 0);
    EXPECT_EQ(vm.m_stackCall.m_nCount, 0);
}

// An API answered without ReturnAPI still leaves exactly one result.
class CSloppyHost : public CMvirtualMachine
{
public:
    // Number 5 is reported as answered with its arguments still on the stack; other numbers behave
    // as in the base class.
    bool CallAPI(int number) override { return number == 5 || CMvirtualMachine::CallAPI(number); }
};

TEST(ScriptMachine, AnswerWithoutReturnLeavesOneResult)
{
    CSloppyHost vm;
    std::vector<int32_t> code = {VM::K_PUSH_INT, 40, VM::K_LOCAL_PRE, VM::K_PUSH_INT, 1, VM::K_PUSH_INT, 2,
                                 VM::K_API, 5, VM::K_POP, VM::RET_INT};
    // The machine must replace 1 and 2 with one result, which K_POP removes to uncover the 40.
    // Were the arguments left there, K_POP would take just the 2 and the function would return 1.
    EXPECT_EQ(RunCode(vm, code), 40);
    EXPECT_EQ(vm.GetFault(), SCRIPT_FAULT_NONE) << vm.GetFaultText();
}

TEST(ScriptMachine, StepLimitBoundsLoopsButNotStraightCode)
{
    CMvirtualMachine vm;
    // Counts backward jumps, not operations. The loop below jumps from 3 back to 0 and leaves the
    // stack as it was, so no other fault can come first.
    vm.SetStepLimit(3);
    // Three backward jumps are allowed, the fourth faults.
    std::vector<int32_t> loop = {VM::K_PUSH_INT, 0, VM::K_POP, VM::K_JUMP, -3};
    RunCode(vm, loop);
    EXPECT_EQ(vm.GetFault(), SCRIPT_FAULT_STEP_LIMIT);
    // With the limit still at 3, five hundred pushes in a row run through, since straight code
    // doesn't use it up.
    EXPECT_EQ(RunCode(vm, Pushes(500)), 499);
    EXPECT_EQ(vm.GetFault(), SCRIPT_FAULT_NONE);
}

} // namespace
