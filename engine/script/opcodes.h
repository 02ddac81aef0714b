#pragma once
// The script language's token codes, listed once. The lexer returns them as tokens and the same
// numbers are the operation codes of the word code, so the lexer, the emitter, the machine and
// the disassembler all read this one table.
//
// X(name, code, operands): operands is the number of words that follow the code when it is
// emitted as an operation (0 for tokens that never reach the code).

// Codes 256 to 309, contiguous and in order: the machine indexes its dispatch table by them.
#define V3D_SCRIPT_WORD_CODES(X) \
    X(K_PUSH_INT, 256, 1)      \
    X(K_PUSH_FLOAT, 257, 1)    \
    X(K_POP, 258, 0)           \
    X(K_API, 259, 1)           \
    X(K_CALL, 260, 1)          \
    X(K_LOCAL_PRE, 261, 0)     \
    X(K_PARAM_INT, 262, 0)     \
    X(K_PARAM_FLOAT, 263, 0)   \
    X(K_FUNCTION, 264, 0)      \
    X(K_RETURN, 265, 0)        \
    X(RET_INT, 266, 0)         \
    X(RET_FLOAT, 267, 0)       \
    X(K_ARRAY, 268, 0)         \
    X(G_PTR_SET, 269, 1)       \
    X(G_PTR_GET, 270, 1)       \
    X(K_GLOBAL, 271, 0)        \
    X(G_ID_SET, 272, 1)        \
    X(G_ID_GET, 273, 1)        \
    X(K_LOCAL, 274, 0)         \
    X(L_ID_SET, 275, 1)        \
    X(L_ID_GET, 276, 1)        \
    X(K_ASSIGN, 277, 0)        \
    X(K_ADD, 278, 0)           \
    X(K_SUB, 279, 0)           \
    X(K_MUL, 280, 0)           \
    X(K_DIV, 281, 0)           \
    X(K_MOD, 282, 0)           \
    X(K_EQ, 283, 0)            \
    X(K_NE, 284, 0)            \
    X(K_LT, 285, 0)            \
    X(K_LE, 286, 0)            \
    X(K_GT, 287, 0)            \
    X(K_GE, 288, 0)            \
    X(K_AND, 289, 0)           \
    X(K_OR, 290, 0)            \
    X(K_NOT, 291, 0)           \
    X(K_NEG, 292, 0)           \
    X(K_BITNOT, 293, 0)        \
    X(K_BITAND, 294, 0)        \
    X(K_BITXOR, 295, 0)        \
    X(K_BITOR, 296, 0)         \
    X(K_INT, 297, 0)           \
    X(K_FLOAT, 298, 0)         \
    X(K_STRING, 299, 0)        \
    X(K_IF, 300, 0)            \
    X(K_ELSE, 301, 0)          \
    X(K_DO, 302, 0)            \
    X(K_WHILE, 303, 0)         \
    X(K_FOR, 304, 0)           \
    X(K_BREAK, 305, 0)         \
    X(K_CONTINUE, 306, 0)      \
    X(K_JUMP, 307, 1)          \
    X(K_JZ, 308, 1)            \
    X(K_JNZ, 309, 1)

// Tokens that never reach the code, and the end marker.
#define V3D_SCRIPT_OTHER_CODES(X) \
    X(K_FALSE, 1000, 0)        \
    X(K_TRUE, 1001, 0)         \
    X(K_END, 1023, 0)          \
    X(K_INCLUDE, 2000, 0)      \
    X(K_EXTERN, 2001, 0)

#define V3D_SCRIPT_TOKENS(X) V3D_SCRIPT_WORD_CODES(X) V3D_SCRIPT_OTHER_CODES(X)

#define V3D_SCRIPT_FIRST_WORD_CODE 256
#define V3D_SCRIPT_LAST_WORD_CODE 309

namespace Vantor3D
{

// Words that follow code when it is emitted (0 for any code the table does not list).
int ScriptOperandCount(int code);

// The table name of a code ("K_ADD"), or null for a code the table does not list.
const char* ScriptTokenName(int code);

} // namespace Vantor3D
