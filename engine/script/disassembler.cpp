/*
 * Walks word code from position 0 and prints a line per operation, taking names and operand counts
 * from the token table. Null or empty code gives an empty string.
 */
#include "engine/script/disassembler.h"

#include <cstdio>

#include "engine/script/opcodes.h"
#include "engine/script/virtual_machine.h"

namespace Vantor3D
{

std::string DisassembleCode(const int32_t* code, int size)
{
    std::string out;
    if (!code || size <= 0)
    {
        return out;
    }
    int ip = 0;
    while (ip < size)
    {
        int op = code[ip];
        const char* name = ScriptTokenName(op);
        int operands = ScriptOperandCount(op);
        char line[96];
        if (!name)
        {
            snprintf(line, sizeof(line), "%6d  .word %d\n", ip, op);
        }
        else if (operands == 0 || ip + 1 >= size)
        {
            snprintf(line, sizeof(line), "%6d  %s\n", ip, name);
        }
        else if (op == CMvirtualMachine::K_JUMP || op == CMvirtualMachine::K_JZ ||
                 op == CMvirtualMachine::K_JNZ)
        {
            // The offset counts from the jump's own position: -5 at position 20 prints 15. long
            // long keeps the sum from overflowing.
            long long target = static_cast<long long>(ip) + code[ip + 1];
            snprintf(line, sizeof(line), "%6d  %-14s %d  -> %lld\n", ip, name, code[ip + 1], target);
        }
        else if (op == CMvirtualMachine::K_PUSH_FLOAT)
        {
            snprintf(line, sizeof(line), "%6d  %-14s %g\n", ip, name, WordToFloat(code[ip + 1]));
        }
        else
        {
            snprintf(line, sizeof(line), "%6d  %-14s %d\n", ip, name, code[ip + 1]);
        }
        out += line;
        // A word without a name moves on by one, an operation with one operand by two.
        ip += 1 + (name ? operands : 0);
    }
    return out;
}

} // namespace Vantor3D
