// The compiler's statements: declarations, functions, externs, includes, assignments and the
// control statements with their patched jumps.

#include <cstring>

#include "engine/io/directory.h"
#include "engine/script/script.h"

namespace Vantor3D
{

// StatementInclude calls this again for an included file, which shares the block depth, loop state
// and current function with the file around it.
bool CMscript::Parse()
{
    if (m_bError)
    {
        return false;
    }
    // An included file is parsed inside whatever blocks include it; only its own braces count.
    int depth = m_nBlockDepth;
    Next();
    while (m_token != K_END && !m_bError)
    {
        Statement();
    }
    if (m_bError)
    {
        return false;
    }
    // A block's loop stops at the end of the file without lowering the depth, so an unclosed '{'
    // shows up here: with depth 2 on entry and one brace left open, the count is 3.
    if (m_nBlockDepth > depth)
    {
        Error("error syntax : missing '}'");
        return false;
    }
    return true;
}

// Compiles one statement in a single pass, emitting code as it reads. On entry m_token is the
// statement's first token; on success it is the first token after it, so callers can simply loop.
void CMscript::Statement()
{
    if (m_bError)
    {
        return;
    }
    if (!m_pFuncCurr && m_token != K_INT && m_token != K_FLOAT && m_token != K_STRING &&
        m_token != '#' && m_token != K_EXTERN)
    {
        Error("error syntax : no such statement outside function");
        return;
    }
    switch (m_token)
    {
    case K_INT:
        Trace("\tint ");
        Next();
        StatementDeclare(false);
        return;
    case K_FLOAT:
        Trace("\tfloat ");
        Next();
        StatementDeclare(true);
        return;
    case K_STRING:
        Trace("\tstring ");
        Next();
        StatementDeclareString();
        return;
    case K_EXTERN:
        StatementExtern();
        return;
    case K_FUNCTION:
        // Nothing takes the result of a call used as a statement, so K_POP drops it; otherwise the
        // stack would grow with each call.
        EmitFunction(m_tokenVal);
        Emitter(K_POP);
        match(';');
        return;
    case K_RETURN:
        Next();
        Expression();
        Emitter(m_pFuncCurr && m_pFuncCurr->m_bFloat ? RET_FLOAT : RET_INT);
        match(';');
        return;
    case K_GLOBAL:
    case K_LOCAL:
    case K_ARRAY:
        if (StatementSimple() == 0)
        {
            Error("error : simple statement (identifier variable assignment)!");
        }
        return;
    case '{':
    {
        Trace("{  // block begin\n");
        // The '}' case lowers m_nBlockDepth, which ends this loop. For a block inside a function
        // body, outer is 1 and the depth becomes 2; its '}' brings back 1, stopping this loop but
        // not the body's, whose outer is 0.
        int outer = m_nBlockDepth;
        ++m_nBlockDepth;
        Next();
        while (!m_bError && m_token != K_END && m_nBlockDepth > outer)
        {
            Statement();
        }
        return;
    }
    case '}':
        --m_nBlockDepth;
        if (m_nBlockDepth < 0)
        {
            Error("syntax error at '}'");
            return;
        }
        Trace("}  // block end\n");
        Next();
        return;
    case '#':
        Next();
        match(K_INCLUDE);
        if (!m_bError && m_token == '"')
        {
            StatementInclude();
        }
        return;
    case K_IF:
        StatementIf();
        return;
    case K_WHILE:
        StatementWhile();
        return;
    case K_DO:
        StatementDo();
        return;
    case K_FOR:
        StatementFor();
        return;
    case K_BREAK:
        if (m_nLoopDepth <= 0)
        {
            Error("error 'break'");
            return;
        }
        Trace("::: LABEL <break> ");
        Trace("\n");
        // The loop's end is not known yet, so the jump goes out with target 0 and its position is
        // kept with the loop level for BreakAddress. A 'continue' has its target already and is
        // patched at once.
        m_vBreak.push_back({m_nLoopDepth, Emitter(K_JUMP, 0)});
        Next();
        match(';');
        return;
    case K_CONTINUE:
        if (m_nLoopDepth <= 0)
        {
            Error("error 'continue' ");
            return;
        }
        if (m_vContinue.empty() || m_vContinue.back().m_nLevel != m_nLoopDepth)
        {
            Error("error 'continue' nest-looping");
            return;
        }
        Trace("::: GOTO loop begin to continue\n");
        PatchJump(Emitter(K_JUMP, 0), m_vContinue.back().m_nPosition);
        Next();
        match(';');
        return;
    default:
        Error("syntax error at (Statement)");
        return;
    }
}

// Compiles assignments separated by commas. It returns 1 after consuming a ';' and 0 when it stops
// at another token, left for the caller: 'i = 0;' gives 1, 'i = i + 1)' gives 0 with ')' current.
// An error also gives 1, so m_bError must be tested as well.
int CMscript::StatementSimple()
{
    if (m_bError)
    {
        return 1;
    }
    for (;;)
    {
        if (m_token == K_GLOBAL || m_token == K_LOCAL)
        {
            int store = m_token == K_GLOBAL ? G_ID_SET : L_ID_SET;
            int number = m_tokenVal;
            Next();
            match(K_ASSIGN);
            Expression();
            Emitter(store, number);
        }
        else if (m_token == K_ARRAY)
        {
            int number = m_tokenVal;
            Next();
            match('[');
            Expression();
            match(']');
            match(K_ASSIGN);
            Expression();
            Emitter(G_PTR_SET, number);
        }
        else
        {
            Error("error : simple statement");
            return 1;
        }
        if (m_bError)
        {
            return 1;
        }
        if (m_token == ',')
        {
            Next();
            continue;
        }
        if (m_token == ';')
        {
            Next();
            return 1;
        }
        return 0;
    }
}

// Empties the local name table for the next function. Clearing m_pFuncCurr also makes Statement
// refuse executable statements again.
void CMscript::EndFunction()
{
    m_pFuncCurr = nullptr;
    m_nParam = 0;
    m_symLocal.m_nCount = 0;
    m_nLocalNameUsed = 0;
}

// Handles what follows 'int' or 'float'. Arrays and variables may form a comma list ended by ';',
// while a function returns straight after its body.
void CMscript::StatementDeclare(bool isFloat)
{
    for (;;)
    {
        if (m_bError)
        {
            return;
        }
        switch (m_token)
        {
        case K_FUNCTION:
        {
            int number = m_tokenVal;
            const char* name = m_symFunction.m_entry[number].m_strName;
            // A function name only comes here when the lexer has just created it.
            if (m_pFuncCurr || number != static_cast<int>(m_vFuncEntry.size()))
            {
                Error("error statement : MUST be an internal function here");
                return;
            }
            Next();
            if (m_token != '(')
            {
                Error("error statement : MUST be an internal function here");
                return;
            }
            m_funcPending = CFuncEntry();
            m_funcPending.m_nAddress = m_nCodeSize;
            m_funcPending.m_bFloat = isFloat ? 1 : 0;
            // StatementParam stores types through m_pFuncCurr, so it must point to the pending
            // entry before the list is read.
            m_pFuncCurr = &m_funcPending;
            m_nParam = 0;
            Next();
            StatementParam();
            match(')');
            if (m_bError)
            {
                return;
            }
            // The entry exists before the body, so the function can call itself.
            m_vFuncEntry.push_back(m_funcPending);
            // This points into m_vFuncEntry, so nothing may be appended while the body compiles. A
            // nested function is refused above, and StatementExtern refuses once an entry has an
            // address other than -1.
            m_pFuncCurr = &m_vFuncEntry.back();
            m_symFunction.m_entry[number].m_nValue = m_nParam;
            if (m_token != '{')
            {
                Error("error statement : declare function '%s'", name);
                return;
            }
            Statement();
            if (isFloat)
            {
                // A body that ends without 'return' gives the caller 0. The word 0 is also the
                // bits of 0.0f, so it serves both types.
                Emitter(K_PUSH_FLOAT, 0);
                Emitter(RET_FLOAT);
            }
            else
            {
                Emitter(K_PUSH_INT, 0);
                Emitter(RET_INT);
            }
            EndFunction();
            return;
        }
        case K_ARRAY:
        {
            int number = m_tokenVal;
            Next();
            match('[');
            if (m_bError)
            {
                return;
            }
            // A size that is not an int constant becomes 0 and fails the check below. The long
            // long sum cannot overflow for a size near INT_MAX. Arrays share m_stackArray up to
            // 1023 slots: with 1000 taken, a size of 23 fits and 24 is refused.
            long long size = m_token == K_PUSH_INT ? m_tokenVal : 0;
            if (m_pFuncCurr || size < 1 || m_stackArray.m_nCount + size > CStackBuffer::SIZE - 1)
            {
                Error("error : array size is below zero or too large");
                return;
            }
            Next();
            match(']');
            if (m_bError)
            {
                return;
            }
            int first = m_stackArray.m_nCount;
            for (int i = 0; i < size; ++i)
            {
                m_stackArray.m_nValue[first + i] = 0;
                m_stackArray.m_bFloat[first + i] = isFloat ? 1 : 0;
            }
            m_stackArray.m_nCount = first + static_cast<int>(size);
            // The array's data slot holds the index of its first element. If 'int a[3], b[2];'
            // comes first in a script, a holds 0, b holds 3 and the count ends at 5.
            m_stackData.m_nValue[number] = first;
            m_stackData.m_bFloat[number] = isFloat ? 1 : 0;
            SetArrayLength(number, static_cast<int>(size));
            break;
        }
        case K_GLOBAL:
        case K_LOCAL:
        {
            int kind = m_token;
            int number = m_tokenVal;
            int value = 0;
            Next();
            if (m_token == K_ASSIGN)
            {
                Next();
                // The token value goes unchanged into a word with the declared tag, so the
                // constant must have the same type: an int constant for a float variable is
                // refused, not converted.
                if (isFloat && m_token != K_PUSH_FLOAT)
                {
                    Error("error statement : must assign const 'float' to variable");
                    return;
                }
                if (!isFloat && m_token != K_PUSH_INT)
                {
                    Error("error statement : must assign const 'int' to variable");
                    return;
                }
                value = m_tokenVal;
                Next();
            }
            if (kind == K_GLOBAL)
            {
                // A global gets its value during compilation, with no code emitted. Length 0 sets
                // it apart from an array, whose length is at least 1.
                m_stackData.m_nValue[number] = value;
                m_stackData.m_bFloat[number] = isFloat ? 1 : 0;
                SetArrayLength(number, 0);
            }
            else
            {
                // The slot is created each time the declaration runs.
                Emitter(isFloat ? K_PUSH_FLOAT : K_PUSH_INT, value);
            }
            break;
        }
        default:
            Error("error statement declare!");
            return;
        }
        if (m_bError)
        {
            return;
        }
        if (m_token == ',')
        {
            Trace(isFloat ? "\tfloat " : "\tint ");
            // The next name is declared as if it followed the type again.
            m_token = isFloat ? K_FLOAT : K_INT;
            Next();
            continue;
        }
        if (m_token == ';')
        {
            Next();
            return;
        }
        Error("error statement : declare variable");
        return;
    }
}

// A string variable is an int word holding a handle, 0 when no literal is given. Only one name is
// taken per statement; a comma is an error.
void CMscript::StatementDeclareString()
{
    if (m_bError)
    {
        return;
    }
    if (m_token != K_GLOBAL && m_token != K_LOCAL)
    {
        Error("error statement declare!");
        return;
    }
    int kind = m_token;
    int number = m_tokenVal;
    int handle = 0;
    Next();
    if (m_token == K_ASSIGN)
    {
        Next();
        if (m_token != '"')
        {
            Error("error statement : declare string");
            return;
        }
        handle = ReadStringLiteral();
        if (m_bError)
        {
            return;
        }
        Next();
        if (m_token != ';')
        {
            Error("error statement : declare string");
            return;
        }
    }
    else if (m_token != ';')
    {
        Error("error statement : declare string");
        return;
    }
    if (kind == K_GLOBAL)
    {
        m_stackData.m_nValue[number] = handle;
        m_stackData.m_bFloat[number] = 0;
        SetArrayLength(number, 0);
    }
    else
    {
        Emitter(K_PUSH_INT, handle);
    }
    Next();
}

// Starts at the token after '(' and leaves the ')' for the caller to match. An empty list is
// accepted, but a comma must be followed by another typed name. No code is emitted, only the types
// and the count are recorded.
void CMscript::StatementParam()
{
    if (m_bError || m_token == ')')
    {
        return;
    }
    for (;;)
    {
        if (m_token != K_INT && m_token != K_FLOAT)
        {
            Error("error : declare function parameter!");
            return;
        }
        bool isFloat = m_token == K_FLOAT;
        Trace(isFloat ? "parameter as float\n" : "parameter as int\n");
        Next();
        if (m_bError)
        {
            return;
        }
        if (m_token != K_LOCAL)
        {
            Error("error : declare function parameter!");
            return;
        }
        m_pFuncCurr->m_vParamType.push_back(isFloat ? 1 : 0);
        ++m_nParam;
        Next();
        if (m_token != ',')
        {
            return;
        }
        Next();
    }
}

void CMscript::StatementExtern()
{
    if (m_bError)
    {
        return;
    }
    Next();
    if (m_token != K_INT && m_token != K_FLOAT)
    {
        Error("error : only for external 'int' or 'float' function API");
        return;
    }
    bool isFloat = m_token == K_FLOAT;
    Trace(isFloat ? "\textern float " : "\textern int ");
    Next();
    if (m_bError)
    {
        return;
    }
    if (m_token != K_FUNCTION || m_tokenVal != static_cast<int>(m_vFuncEntry.size()))
    {
        Error("error : incorrect external-function API");
        return;
    }
    int number = m_tokenVal;
    const char* name = m_symFunction.m_entry[number].m_strName;
    // Address -1 marks an extern, and the first internal function closes the list. Externs
    // therefore hold the lowest numbers, such as 0 and 1 when the first internal function is 2.
    for (const CFuncEntry& entry : m_vFuncEntry)
    {
        if (entry.m_nAddress != -1)
        {
            Error("error : extern function API MUST be in front of internal function '%s'", name);
            return;
        }
    }
    Next();
    if (m_token != '(')
    {
        Error("error statement : MUST be an external-function API here!");
        return;
    }
    m_funcPending = CFuncEntry();
    m_funcPending.m_nAddress = -1;
    m_funcPending.m_bFloat = isFloat ? 1 : 0;
    m_pFuncCurr = &m_funcPending;
    m_nParam = 0;
    Next();
    StatementParam();
    match(')');
    if (m_bError)
    {
        return;
    }
    m_vFuncEntry.push_back(m_funcPending);
    m_symFunction.m_entry[number].m_nValue = m_nParam;
    // This comes before the last match so that the token after ';' is read with no function
    // current.
    EndFunction();
    match(';');
}

void CMscript::StatementInclude()
{
    if (m_bError || !m_pFileCurr)
    {
        return;
    }
    CScriptFile* parent = m_pFileCurr;
    char name[MAX_INCLUDE_NAME + 1];
    int length = 0;
    for (;;)
    {
        int c = parent->Get();
        if (c < 0 || c == '"')
        {
            break;
        }
        // These characters are read past the lexer, so line ends must be counted here to keep
        // m_nLine right.
        if (c == '\n')
        {
            ++parent->m_nLine;
        }
        if (length == MAX_INCLUDE_NAME)
        {
            Error("error : include filename buffer is full");
            return;
        }
        name[length++] = static_cast<char>(c);
    }
    name[length] = 0;
    std::string full = MakeFullName(name);
    CScriptFile* slot = nullptr;
    for (int i = 0; i < NUM_FILES; ++i)
    {
        if (!full.empty() && m_file[i].m_strName == full)
        {
            // Already included: the statement ends here.
            Next();
            return;
        }
    }
    // Slot 0 always belongs to the main script, even one compiled from memory without a name.
    for (int i = 1; i < NUM_FILES; ++i)
    {
        if (m_file[i].m_strName.empty())
        {
            slot = &m_file[i];
            break;
        }
    }
    if (!slot)
    {
        Error("error : include too many files");
        return;
    }
    slot->m_pParent = parent;
    // An empty name marks a free slot, so '?' keeps this one taken when there is no full name.
    // Setting the name before Parse lets a file that includes itself be found by the search above
    // and skipped.
    slot->m_strName = full.empty() ? std::string("?") : full;
    slot->m_nLine = 0;
    m_pFileCurr = slot;
    if (length > 0 && slot->LoadFile(name, m_pPackage) > 0)
    {
        // A failure in Parse stays in m_bError, so its result is not tested. The parent must be
        // current again before Next, which has to read on behind the include.
        Parse();
        slot->FileClose();
        m_pFileCurr = parent;
        Next();
        return;
    }
    slot->FileClose();
    m_pFileCurr = parent;
    Error("error : include file '%s' not found", name);
}

// An 'else' belongs to the nearest 'if', because the inner call tests for K_ELSE before returning
// to the outer one.
void CMscript::StatementIf()
{
    Trace("::: LABEL <if> begin\n");
    Next();
    match('(');
    Expression();
    match(')');
    int skip = Emitter(K_JZ, 0);
    Statement();
    if (m_bError)
    {
        return;
    }
    if (m_token != K_ELSE)
    {
        Trace("::: LABEL <if> end\n");
        PatchJump(skip, m_nCodeSize);
        return;
    }
    // Emitted before skip is patched, so a false condition lands behind this jump, at the 'else'
    // part, while the true branch runs into it and passes over that part.
    int over = Emitter(K_JUMP, 0);
    Trace("::: LABEL <if> end\n");
    PatchJump(skip, m_nCodeSize);
    Trace("::: LABEL <else> begin\n");
    Next();
    Statement();
    Trace("::: LABEL <else> end\n");
    PatchJump(over, m_nCodeSize);
}

void CMscript::StatementWhile()
{
    Trace("::: LABEL <while> begin\n");
    int level = ++m_nLoopDepth;
    int start = m_nCodeSize;
    m_vContinue.push_back({level, start});
    Next();
    match('(');
    Expression();
    match(')');
    int exit = Emitter(K_JZ, 0);
    Statement();
    Trace("::: GOTO <while> begin\n");
    PatchJump(Emitter(K_JUMP, 0), start);
    Trace("::: LABEL <while> end\n");
    // Patched only after the jump back is emitted; any earlier, a false condition would land on
    // that jump and the loop would not end.
    PatchJump(exit, m_nCodeSize);
    // Breaks are settled before the level is lowered, since a later loop at the same depth reuses
    // the number.
    BreakAddress(level);
    if (!m_vContinue.empty())
    {
        m_vContinue.pop_back();
    }
    --m_nLoopDepth;
}

void CMscript::StatementDo()
{
    Trace("::: LABEL <do-while> begin\n");
    int level = ++m_nLoopDepth;
    int start = m_nCodeSize;
    m_vContinue.push_back({level, start});
    Next();
    Statement();
    match(K_WHILE);
    match('(');
    Expression();
    match(')');
    // The test follows the body, so the body runs before the first test. A zero falls through, and
    // no exit jump is needed.
    PatchJump(Emitter(K_JNZ, 0), start);
    match(';');
    Trace("::: LABEL <do-while> end\n");
    BreakAddress(level);
    if (!m_vContinue.empty())
    {
        m_vContinue.pop_back();
    }
    --m_nLoopDepth;
}

// The step stands before the body in the source but runs after it, so jumps reorder the code:
// init, condition, K_JZ to the end, jump to body, step, jump to condition, body, jump to step.
// With 'i = 0; i < 2; i = i + 1' and a body that leaves i alone, the condition runs three times,
// body and step twice.
void CMscript::StatementFor()
{
    Trace("::: LABEL <for> begin\n");
    int level = ++m_nLoopDepth;
    Next();
    match('(');
    if (StatementSimple() != 1)
    {
        Error("error at init-statement of 'for'");
    }
    if (m_bError)
    {
        return;
    }
    int condition = m_nCodeSize;
    m_vContinue.push_back({level, condition});
    Trace("::: LABEL <for> 'expr' here\n");
    Expression();
    match(';');
    int exit = Emitter(K_JZ, 0);
    Trace("::: GOTO <for> 'inner' statement\n");
    int toBody = Emitter(K_JUMP, 0);
    int step = m_nCodeSize;
    Trace("::: LABEL <for> 'over' statement here\n");
    // The step has to stop at ')' and so return 0; a ';' there is an error. Init and step cannot
    // be empty, as StatementSimple needs an assignment.
    if (StatementSimple() != 0)
    {
        Error("error at over-statement of 'for'");
    }
    Trace("::: GOTO <for> 'expr'\n");
    PatchJump(Emitter(K_JUMP, 0), condition);
    match(')');
    PatchJump(toBody, m_nCodeSize);
    Trace("::: LABEL <for> inner-statement here\n");
    Statement();
    Trace("::: GOTO <for> 'over-stat'\n");
    PatchJump(Emitter(K_JUMP, 0), step);
    Trace("::: LABEL <for> end\n");
    PatchJump(exit, m_nCodeSize);
    BreakAddress(level);
    if (!m_vContinue.empty())
    {
        m_vContinue.pop_back();
    }
    --m_nLoopDepth;
}

} // namespace Vantor3D
