/*
 * Looks up a code's operand count or name through switches whose cases are generated from the
 * token table, so a value listed there twice would not compile.
 */
#include "engine/script/opcodes.h"

namespace Vantor3D
{

int ScriptOperandCount(int code)
{
    switch (code)
    {
#define V3D_SCRIPT_OPERANDS(name, value, operands) \
    case value:                                     \
        return operands;
        V3D_SCRIPT_TOKENS(V3D_SCRIPT_OPERANDS)
#undef V3D_SCRIPT_OPERANDS
    default:
        return 0;
    }
}

const char* ScriptTokenName(int code)
{
    switch (code)
    {
#define V3D_SCRIPT_NAME(name, value, operands) \
    case value:                                 \
        return #name;
        V3D_SCRIPT_TOKENS(V3D_SCRIPT_NAME)
#undef V3D_SCRIPT_NAME
    default:
        return nullptr;
    }
}

} // namespace Vantor3D
