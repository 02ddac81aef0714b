// The compiler's expressions, loosest binding first, and the calls inside them.

#include "engine/script/script.h"

namespace Vantor3D
{

// Parses one expression starting at m_token and leaves m_token on the first token after it. The
// ExprPrior levels call one another from loosest to tightest, and operators are emitted after
// their operands, so "a - b - c" becomes a, b, SUB, c, SUB and groups from the left.
void CMscript::Expression()
{
    ExprPrior1();
}

// "and" and "or" share one level: "a or b and c" is "(a or b) and c". No jump is emitted, so the
// right side is evaluated whatever the left side gives.
void CMscript::ExprPrior1()
{
    ExprPrior2();
    while (!m_bError && (m_token == K_AND || m_token == K_OR))
    {
        int op = m_token;
        Next();
        ExprPrior2();
        Emitter(op);
    }
}

// These bind more loosely than comparisons, so "a & b == c" means "a & (b == c)". The three signs
// share one level and group from the left.
void CMscript::ExprPrior2()
{
    ExprPrior3();
    while (!m_bError && (m_token == K_BITAND || m_token == K_BITXOR || m_token == K_BITOR))
    {
        int op = m_token;
        Next();
        ExprPrior3();
        Emitter(op);
    }
}

void CMscript::ExprPrior3()
{
    ExprPrior4();
    // The range test relies on the comparison codes lying together between K_EQ and K_GE; a new
    // code placed among them would be parsed as a comparison.
    while (!m_bError && m_token >= K_EQ && m_token <= K_GE)
    {
        int op = m_token;
        Next();
        ExprPrior4();
        Emitter(op);
    }
}

void CMscript::ExprPrior4()
{
    ExprPrior5();
    while (!m_bError && (m_token == K_ADD || m_token == K_SUB))
    {
        int op = m_token;
        Next();
        ExprPrior5();
        Emitter(op);
    }
}

void CMscript::ExprPrior5()
{
    ExprPrior6();
    while (!m_bError && (m_token == K_MUL || m_token == K_DIV || m_token == K_MOD))
    {
        int op = m_token;
        Next();
        ExprPrior6();
        Emitter(op);
    }
}

// Recursion instead of a loop applies stacked signs from the inside out: "!~x" emits x, BITNOT,
// NOT. The minus of a literal such as "-5" does not arrive here when the lexer has already folded
// it into the constant.
void CMscript::ExprPrior6()
{
    if (m_bError)
    {
        return;
    }
    if (m_token == K_NOT || m_token == K_NEG || m_token == K_BITNOT)
    {
        int op = m_token;
        Next();
        ExprPrior6();
        Emitter(op);
        return;
    }
    ExprPrior7();
}

void CMscript::ExprPrior7()
{
    factor();
}

// Handles a single operand. Like the levels above, it starts on the operand's first token and ends
// on the token following it.
void CMscript::factor()
{
    if (m_bError)
    {
        return;
    }
    switch (m_token)
    {
    case '(':
        Next();
        Expression();
        match(')');
        return;
    case K_PUSH_INT:
    case K_PUSH_FLOAT:
        // The emit has to precede Next, which overwrites m_tokenVal. For a float the value is its
        // bit pattern.
        Emitter(m_token, m_tokenVal);
        Next();
        return;
    case K_TRUE:
        Emitter(K_PUSH_INT, 1);
        Next();
        return;
    case K_FALSE:
        Emitter(K_PUSH_INT, 0);
        Next();
        return;
    case K_GLOBAL:
        Emitter(G_ID_GET, m_tokenVal);
        Next();
        return;
    case K_LOCAL:
        Emitter(L_ID_GET, m_tokenVal);
        Next();
        return;
    case K_ARRAY:
    {
        // The array's number is saved because reading the index replaces m_tokenVal. The index
        // code comes first, so its value is computed before G_PTR_GET runs.
        int number = m_tokenVal;
        Next();
        match('[');
        Expression();
        match(']');
        Emitter(G_PTR_GET, number);
        return;
    }
    case K_FUNCTION:
        EmitFunction(m_tokenVal);
        return;
    default:
        Error("error syntax : (factor) === %d, %d ===", m_token, m_tokenVal);
        return;
    }
}

// Compiles a call with m_token still on the function's name: argument code first, then K_API or
// K_CALL. Too few or too many arguments are compile errors.
void CMscript::EmitFunction(int number)
{
    if (m_bError)
    {
        return;
    }
    // A name can be in the symbol table before its entry exists; such a function has no address to
    // call yet.
    if (number < 0 || number >= static_cast<int>(m_vFuncEntry.size()))
    {
        Error("error : undefine identifier '%s'",
              number >= 0 && number < m_symFunction.m_nCount ? m_symFunction.m_entry[number].m_strName : "?");
        return;
    }
    const char* name = m_symFunction.m_entry[number].m_strName;
    int count = m_symFunction.m_entry[number].m_nValue;
    Next();
    match('(');
    Emitter(K_LOCAL_PRE);
    if (m_bError)
    {
        return;
    }
    if (count < 0)
    {
        // "printf": one or more arguments of any type.
        if (m_token == ')')
        {
            Error("error parameter at '%s' function", name);
            return;
        }
        for (;;)
        {
            Expression();
            if (m_bError || m_token != ',')
            {
                break;
            }
            Next();
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            if (i > 0)
            {
                if (m_token != ',')
                {
                    Error("error parameter at '%s' function", name);
                    return;
                }
                Next();
            }
            // Catches a missing argument, as in "f(1,)", so that the message names the function
            // rather than coming from factor.
            if (m_token == ')')
            {
                Error("error parameter at '%s' function", name);
                return;
            }
            Expression();
            if (m_bError)
            {
                return;
            }
            // Script functions and externs get their arguments in the declared types; the
            // built-ins take them as they come.
            if (number >= NUM_BUILTIN_API)
            {
                const CFuncEntry& entry = m_vFuncEntry[static_cast<size_t>(number)];
                bool isFloat = static_cast<size_t>(i) < entry.m_vParamType.size() &&
                               entry.m_vParamType[static_cast<size_t>(i)] != 0;
                // Emitted right after the argument's code, so the conversion applies to that
                // argument before the next one is evaluated.
                Emitter(isFloat ? K_PARAM_FLOAT : K_PARAM_INT);
            }
        }
    }
    if (m_bError)
    {
        return;
    }
    // A surplus argument shows up here, with ',' in place of the closing parenthesis.
    if (m_token != ')')
    {
        Error("error parameter at '%s' function", name);
        return;
    }
    Next();
    const CFuncEntry& entry = m_vFuncEntry[static_cast<size_t>(number)];
    // The address is copied into the code, so an entry must have its final address before a call
    // to it is compiled.
    if (entry.m_nAddress == -1)
    {
        Emitter(K_API, number);
    }
    else
    {
        Emitter(K_CALL, entry.m_nAddress);
    }
}

} // namespace Vantor3D
