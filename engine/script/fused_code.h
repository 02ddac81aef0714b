#pragma once
// The machine does not run the word code one word at a time: before a run it gives every code
// position a handler id, either the plain operation found there or a fused one that does the
// work of a common run of operations in one step (two loads, a load and an operation, a
// compare and its jump, a counter step, the back edge of a "for" loop). The word code itself
// is never changed, so checksums, listings and jumps into the middle of a fused run keep
// working: every position has its own entry, as if execution started there.

#include <cstdint>
#include <vector>

namespace Vantor3D
{

// Compare kinds in the order of the codes K_EQ to K_GE.
#define V3D_SCRIPT_COMPARES(X) X(EQ, ==) X(NE, !=) X(LT, <) X(LE, <=) X(GT, >) X(GE, >=)

// Two constant operations in a row ("x * 31 + 7", "(x + 3) mod m"): the first one of K_ADD,
// K_SUB, K_MUL, the second any of K_ADD to K_MOD, in code order (first * 5 + second).
#define V3D_SCRIPT_CONST_PAIRS(X)                                                           \
    X(ADD, ADD) X(ADD, SUB) X(ADD, MUL) X(ADD, DIV) X(ADD, MOD)                             \
    X(SUB, ADD) X(SUB, SUB) X(SUB, MUL) X(SUB, DIV) X(SUB, MOD)                             \
    X(MUL, ADD) X(MUL, SUB) X(MUL, MUL) X(MUL, DIV) X(MUL, MOD)

enum ENUM_FUSED_OP
{
    // 0 to 53: the plain operations K_PUSH_INT to K_JNZ; then anything else.
    FUSED_PLAIN_COUNT = 54,
    FUSED_OTHER = FUSED_PLAIN_COUNT,
    // L_ID_GET a; L_ID_GET b
    FUSED_LOAD2,
    // L_ID_GET a; K_ADD / K_SUB / K_MUL
    FUSED_LOCAL_ADD,
    FUSED_LOCAL_SUB,
    FUSED_LOCAL_MUL,
    // K_PUSH_INT k; K_ADD / K_SUB / K_MUL / K_DIV / K_MOD
    FUSED_CONST_ADD,
    FUSED_CONST_SUB,
    FUSED_CONST_MUL,
    FUSED_CONST_DIV,
    FUSED_CONST_MOD,
    // K_PUSH_INT k; K_ADD / K_SUB / K_MUL / K_DIV / K_MOD; L_ID_SET x
    FUSED_CONST_ADD_STORE,
    FUSED_CONST_SUB_STORE,
    FUSED_CONST_MUL_STORE,
    FUSED_CONST_DIV_STORE,
    FUSED_CONST_MOD_STORE,
    // L_ID_GET a; K_PUSH_INT k (or L_ID_GET c); K_ADD; L_ID_SET b
    FUSED_STEP_CONST,
    FUSED_STEP_LOCAL,
    // L_ID_GET i; G_PTR_GET g
    FUSED_LOCAL_INDEX,
    // K_ADD / K_SUB / K_MUL; L_ID_SET x
    FUSED_ADD_STORE,
    FUSED_SUB_STORE,
    FUSED_MUL_STORE,
    // L_ID_GET i; K_PUSH_INT k; G_PTR_SET g
    FUSED_STORE_CONST_AT_LOCAL,
    // L_ID_GET a; L_ID_GET i; G_PTR_GET g; K_ADD; L_ID_SET b: "b = a + g[i];"
    FUSED_ADD_ELEMENT,
    // L_ID_GET a; L_ID_GET b; L_ID_GET c; K_MUL; K_ADD: "a + b * c"
    FUSED_MULTIPLY_ADD,
    // K_PUSH_FLOAT k; K_ADD / K_SUB / K_MUL / K_DIV: "v - 0.0625", "x * 0.5"
    FUSED_FCONST_ADD,
    FUSED_FCONST_SUB,
    FUSED_FCONST_MUL,
    FUSED_FCONST_DIV,
    // K_PUSH_INT k1; op1; K_PUSH_INT k2; op2, on an int; then the same followed by L_ID_SET x.
#define V3D_FUSED_ENUM(a, b) FUSED_CONST2_##a##_##b,
    V3D_SCRIPT_CONST_PAIRS(V3D_FUSED_ENUM)
#undef V3D_FUSED_ENUM
#define V3D_FUSED_ENUM(a, b) FUSED_CONST2_STORE_##a##_##b,
    V3D_SCRIPT_CONST_PAIRS(V3D_FUSED_ENUM)
#undef V3D_FUSED_ENUM
    // L_ID_GET a; L_ID_GET b (or K_PUSH_INT k); compare; K_JZ d
#define V3D_FUSED_ENUM(name, op) FUSED_TEST_LOCAL_##name,
    V3D_SCRIPT_COMPARES(V3D_FUSED_ENUM)
#undef V3D_FUSED_ENUM
#define V3D_FUSED_ENUM(name, op) FUSED_TEST_CONST_##name,
    V3D_SCRIPT_COMPARES(V3D_FUSED_ENUM)
#undef V3D_FUSED_ENUM
    // K_JUMP to a step (constant or local), whose K_JUMP goes to a test (local or constant),
    // whose K_JUMP goes to the body: the back edge of a "for" loop.
#define V3D_FUSED_ENUM(name, op) FUSED_FOR_CC_##name, FUSED_FOR_CL_##name, FUSED_FOR_LC_##name, FUSED_FOR_LL_##name,
    V3D_SCRIPT_COMPARES(V3D_FUSED_ENUM)
#undef V3D_FUSED_ENUM
    FUSED_COUNT
};

// What a fused "for" back edge needs, worked out once from its three jumps and its step and
// test: the slots (numbers below the stack size), the constants, where the body and the exit
// are, and how many of the jumps on each way go backward (and so spend the step budget).
struct SLoopEdge
{
    int32_t m_nFrom;
    // The constant step, or the local that holds it.
    int32_t m_nStep;
    int32_t m_nTo;
    int32_t m_nTested;
    // The constant tested against, or the local that holds it.
    int32_t m_nAgainst;
    int32_t m_nBody;
    int32_t m_nExit;
    // The highest of the locals taken part: every one is a slot number and the local base is
    // never negative, so base + m_nHigh below the stack top puts them all on the stack.
    int32_t m_nHigh;
    uint8_t m_nCostEdge;
    uint8_t m_nCostBody;
    uint8_t m_nCostExit;
    // The budget spent on the way into the body and on the way out (edge plus that jump).
    uint8_t m_nCostTaken;
    uint8_t m_nCostLeave;
};

// One handler id per position of code, plus two for the end guards. Positions with a fused
// "for" back edge get the index of their SLoopEdge in loopAt (else -1).
void BuildFusedCode(const int32_t* code, int size, bool fuse, std::vector<uint8_t>& out,
                    std::vector<SLoopEdge>& loops, std::vector<int32_t>& loopAt);
// The same when only the ids are wanted.
void BuildFusedCode(const int32_t* code, int size, bool fuse, std::vector<uint8_t>& out);

} // namespace Vantor3D
