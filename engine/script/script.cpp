/*
 * Drives a script from source text to running code. Compile and CompileSource reset the object,
 * load the main file and hand it to Parse through CompileLoaded; the parser comes back here to
 * store names, append code words and patch jumps. After a success, CallFunction and
 * CallFunctionArgs gather arguments and RunFunction lays them on the data stack above the globals,
 * then runs the code or asks CallAPI. The error flag ties the compiler side together: once Error
 * sets it, inserting, emitting and patching do nothing until Init clears it. A function's number
 * indexes both m_symFunction and m_vFuncEntry, so the two must grow in step.
 */
#include "engine/script/script.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/io/directory.h"

namespace Vantor3D
{

CPackFile* CMscript::m_pPackage = nullptr;

// Init inserts these rows as symbols and the lexer returns m_nCode as the token, so "and", "or"
// and "mod" give the same tokens as "&&", "||" and '%'. The row count must equal NUM_KEYWORDS,
// because an unfilled row would hand InsertName a null name.
const CMscript::SKeyword CMscript::s_keywords[NUM_KEYWORDS] = {
    {"and", K_AND},       {"or", K_OR},
    {"mod", K_MOD},       {"int", K_INT},
    {"float", K_FLOAT},   {"string", K_STRING},
    {"if", K_IF},         {"else", K_ELSE},
    {"do", K_DO},         {"while", K_WHILE},
    {"for", K_FOR},       {"break", K_BREAK},
    {"continue", K_CONTINUE}, {"return", K_RETURN},
    {"true", K_TRUE},     {"false", K_FALSE},
    {"include", K_INCLUDE}, {"extern", K_EXTERN},
};

CMscript::CMscript(const char* path)
{
    memset(m_lexeme, 0, sizeof(m_lexeme));
    memset(m_string, 0, sizeof(m_string));
    m_strErrorText[0] = 0;
    Init();
    // The full name is fixed here from the directory current at construction. Init leaves it
    // alone, so it survives recompiling.
    m_file[0].m_strName = MakeFullName(path);
}

CMscript::~CMscript() = default;

// With "/game/ai" as the current directory, "sub\door" becomes "/game/ai/sub/door". Paths starting
// with a slash, a backslash or "./" get no prefix, while "../x" does. A null or empty path gives
// an empty name, which Compile rejects.
std::string CMscript::MakeFullName(const char* path)
{
    std::string full;
    if (!path || !*path)
    {
        return full;
    }
    bool whole = path[0] == '/' || path[0] == '\\' ||
                 (path[0] == '.' && (path[1] == '/' || path[1] == '\\'));
    if (!whole)
    {
        full = CDirectory::m_strPathCurrent;
        full += '/';
    }
    full += path;
    for (char& c : full)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    return full;
}

void CMscript::Init()
{
    CMvirtualMachine::Init();
    m_pFileCurr = &m_file[0];
    m_vBreak.clear();
    m_vContinue.clear();
    m_vFuncEntry.clear();
    m_pFuncCurr = nullptr;
    m_nParam = 0;
    m_token = K_END;
    m_tokenVal = -1;
    // Symbol names are pointers into the name buffers, so these used counts and the table counts
    // below have to be reset together.
    m_nLexemeUsed = 0;
    m_nStringUsed = 0;
    m_nLocalNameUsed = 0;
    m_symKeyword.m_nCount = 0;
    m_symGlobal.m_nCount = 0;
    m_symFunction.m_nCount = 0;
    m_symLocal.m_nCount = 0;
    // Must be cleared before the inserts below, since InsertName refuses to work while an error is
    // set.
    m_bError = false;
    m_nBlockDepth = 0;
    m_nLoopDepth = 0;
    m_strErrorText[0] = 0;
    for (const SKeyword& keyword : s_keywords)
    {
        SymbolInsert(m_symKeyword, keyword.m_strName, keyword.m_nCode);
    }
    // The built-ins take the first function numbers. Each gets a default entry, whose address of
    // -1 marks it as an API function, so symbol and entry indexes start out equal.
    for (const SFuncAPI& api : s_funcAPIs)
    {
        SymbolInsert(m_symFunction, api.m_strName, api.m_numParam);
        m_vFuncEntry.emplace_back();
    }
}

void CMscript::OutputInfo(const char* text)
{
}

void CMscript::Trace(const char* text)
{
    if (!m_bError)
    {
        OutputInfo(text);
    }
}

// Formats the message with file name and line, passes it to OutputInfo and sets the flag that
// halts the compiler routines. m_nLine counts the newlines already read, hence the + 1; the lexer
// may have read past the statement at fault, so the line is that of the reading position.
void CMscript::Error(const char* format, ...)
{
    // The first error ends the compilation; anything reported after it is a consequence.
    if (m_bError)
    {
        return;
    }
    char message[MESSAGE_SIZE];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    const char* name = m_pFileCurr ? m_pFileCurr->m_strName.c_str() : "";
    int line = m_pFileCurr ? m_pFileCurr->m_nLine + 1 : 0;
    char text[2 * MESSAGE_SIZE + 64];
    snprintf(text, sizeof(text), "\n%s(%d): --- %s\n", name, line, message);
    // Cut to the line length the hosts take.
    size_t length = strlen(text);
    if (length >= sizeof(m_strErrorText))
    {
        length = sizeof(m_strErrorText) - 1;
    }
    memcpy(m_strErrorText, text, length);
    m_strErrorText[length] = 0;
    OutputInfo(m_strErrorText);
    m_bError = true;
}

int CMscript::SymbolInsert(SymbolPackage& package, const char* name, int value)
{
    return InsertName(package, name, value, m_lexeme, m_nLexemeUsed, LEXEME_SIZE, "error : lexemes array full");
}

// Local names have their own buffer and used count, so they can be dropped without touching the
// global and function names in m_lexeme.
int CMscript::SymLocalInsert(SymbolPackage& package, const char* name, int value)
{
    return InsertName(package, name, value, m_localName, m_nLocalNameUsed, LOCAL_NAME_SIZE,
                      "error : localvar array full");
}

// Returns the new symbol's index, which serves as its number: a global's data slot or a function's
// number. Duplicates are not looked for here; the lexer does its lookups before inserting.
int CMscript::InsertName(SymbolPackage& package, const char* name, int value, char* store, int& used, int size,
                         const char* fullText)
{
    if (m_bError)
    {
        return -1;
    }
    if (package.m_nCount > SymbolPackage::MAX_FILLED)
    {
        Error("error : symbol table full");
        return -1;
    }
    int length = static_cast<int>(strlen(name)) + 1;
    if (used + length > size - 1)
    {
        // The text goes through "%s" so that it is not read as a format itself.
        Error("%s", fullText);
        return -1;
    }
    // The stored pointer stays valid while the table grows because the buffers are fixed arrays.
    char* stored = store + used;
    memcpy(stored, name, static_cast<size_t>(length));
    used += length;
    SymbolEntry& entry = package.m_entry[package.m_nCount];
    entry.m_strName = stored;
    entry.m_nValue = value;
    return package.m_nCount++;
}

// Appends one instruction and returns the index of its opcode, which PatchJump takes later. With
// m_nCodeSize at 10, an opcode with an operand fills words 10 and 11 and 10 is returned.
int CMscript::Emitter(int code, int operand)
{
    if (m_bError)
    {
        return -1;
    }
    // Names and ';' only steer the parser.
    if (code == K_FUNCTION || code == K_ARRAY || code == K_GLOBAL || code == K_LOCAL || code == ';')
    {
        return -1;
    }
    int words = 1 + ScriptOperandCount(code);
    // Room for the whole instruction is reserved first, so a failure leaves no opcode without its
    // operand.
    if (!ReserveCode(m_nCodeSize + words))
    {
        Error("error : code too large");
        return -1;
    }
    int position = m_nCodeSize;
    m_pCode[m_nCodeSize++] = code;
    if (words == 2)
    {
        m_pCode[m_nCodeSize++] = operand;
    }
    return position;
}

// Jump offsets count from the opcode, not from the operand: a jump at 20 that should reach 35 gets
// 15 in word 21, and a backward jump gets a negative value. A position of -1, Emitter's answer
// when it wrote nothing, is ignored.
void CMscript::PatchJump(int position, int target)
{
    if (m_bError || position < 0 || position + 1 >= m_nCodeSize)
    {
        return;
    }
    m_pCode[position + 1] = target - position;
}

// Points the pending breaks of one loop level at the current end of the code, so it has to be
// called when the next word emitted is the first one after the loop. Breaks of other levels stay
// listed.
void CMscript::BreakAddress(int level)
{
    if (m_bError)
    {
        return;
    }
    // Walking backwards keeps the indexes still to be visited valid when an entry is erased.
    for (size_t i = m_vBreak.size(); i-- > 0;)
    {
        if (m_vBreak[i].m_nLevel == level)
        {
            PatchJump(m_vBreak[i].m_nPosition, m_nCodeSize);
            m_vBreak.erase(m_vBreak.begin() + static_cast<long>(i));
        }
    }
}

void CMscript::DiscardCompilation()
{
    // Init() clears the flag with everything else; the host still needs to see the failure.
    char text[MESSAGE_SIZE];
    snprintf(text, sizeof(text), "%s", m_strErrorText);
    Init();
    snprintf(m_strErrorText, sizeof(m_strErrorText), "%s", text);
    m_bError = true;
}

bool CMscript::Compile()
{
    // Recompiling starts from nothing: included files are read again and arrays start over.
    Init();
    // Slot 0 is skipped because it holds the script's own name.
    for (int i = 1; i < NUM_FILES; ++i)
    {
        m_file[i].m_strName.clear();
        m_file[i].FileClose();
    }
    m_stackArray.m_nCount = 0;
    for (int g = 0; g < CStackBuffer::SIZE; ++g)
    {
        SetArrayLength(g, 0);
    }
    const std::string& full = m_file[0].m_strName;
    if (full.empty())
    {
        return false;
    }
    std::string saved = CDirectory::m_strPathCurrent;
    std::string dir;
    CDirectory::GetDirectory(full.c_str(), dir);
    // The current directory is shared static state. It is moved to the script's directory so that
    // the bare file name and the includes resolve there, and put back below whether or not
    // compiling succeeds.
    CDirectory::m_strPathCurrent = dir;
    size_t cut = full.find_last_of("/\\");
    std::string name = cut == std::string::npos ? full : full.substr(cut + 1);
    bool ok = false;
    // A load that yields nothing returns false with the error flag still clear, so HasError alone
    // does not tell that Compile failed.
    if (m_file[0].LoadFile(name.c_str(), m_pPackage) > 0)
    {
        ok = CompileLoaded();
    }
    CDirectory::m_strPathCurrent = saved;
    return ok;
}

// The earlier compilation is already gone when the source is checked, so a null or empty source
// also leaves the object without script functions.
bool CMscript::CompileSource(const char* source, int length)
{
    Init();
    for (int i = 1; i < NUM_FILES; ++i)
    {
        m_file[i].m_strName.clear();
        m_file[i].FileClose();
    }
    m_stackArray.m_nCount = 0;
    for (int g = 0; g < CStackBuffer::SIZE; ++g)
    {
        SetArrayLength(g, 0);
    }
    if (!source || length <= 0)
    {
        return false;
    }
    std::string saved = CDirectory::m_strPathCurrent;
    const std::string& full = m_file[0].m_strName;
    // Without a script name, includes resolve against whatever directory is current.
    if (!full.empty())
    {
        std::string dir;
        CDirectory::GetDirectory(full.c_str(), dir);
        CDirectory::m_strPathCurrent = dir;
    }
    bool ok = false;
    if (m_file[0].LoadData(reinterpret_cast<const unsigned char*>(source), static_cast<unsigned>(length)) > 0)
    {
        ok = CompileLoaded();
    }
    CDirectory::m_strPathCurrent = saved;
    return ok;
}

bool CMscript::CompileLoaded()
{
    m_pFileCurr = &m_file[0];
    m_file[0].m_nLine = 0;
    m_file[0].m_pParent = nullptr;
    bool ok = Parse();
    m_file[0].FileClose();
    if (!ok || m_bError)
    {
        DiscardCompilation();
        return false;
    }
    // Globals own the lowest data slots. With 3 globals they are slots 0 to 2, and the first
    // argument of a host call lands in slot 3.
    m_stackData.m_nCount = m_symGlobal.m_nCount;
    m_nLocalBase = m_stackData.m_nCount;
    m_stackCall.m_nCount = 0;
    return true;
}

// The lexer stores a function's name while reading its declaration, before the entry joins
// m_vFuncEntry, so a name without an entry counts as unknown.
int CMscript::FindFunction(const char* name) const
{
    int number = SymbolLookup(m_symFunction, name);
    if (number < 0 || number >= static_cast<int>(m_vFuncEntry.size()))
    {
        return -1;
    }
    return number;
}

// The pointer leads into a vector that compiling clears and refills, so it must not be kept across
// a compilation.
const CFuncEntry* CMscript::GetFuncEntry(int number) const
{
    if (number < 0 || number >= static_cast<int>(m_vFuncEntry.size()))
    {
        return nullptr;
    }
    return &m_vFuncEntry[static_cast<size_t>(number)];
}

const char* CMscript::GetFunctionName(int number) const
{
    if (number < 0 || number >= m_symFunction.m_nCount)
    {
        return nullptr;
    }
    return m_symFunction.m_entry[number].m_strName;
}

// Arrays are entered in the same table as plain globals, so an array's name yields a number too.
int CMscript::FindGlobal(const char* name) const
{
    return SymbolLookup(m_symGlobal, name);
}

const char* CMscript::GetString(int handle) const
{
    if (handle <= 0 || handle > m_nStringUsed)
    {
        return nullptr;
    }
    // A handle is one past the text's first byte, so that 0 can mean "no string".
    int start = handle - 1;
    if (start > 0 && m_string[start - 1] != 0)
    {
        return nullptr;
    }
    return m_string + start;
}

// The declared parameter types decide how the variable arguments are read, so the caller must pass
// a double for a float parameter and an int otherwise; a mismatch cannot be detected here. A
// built-in with a negative count is called without arguments by this route.
int CMscript::CallFunction(void* result, const char* name, ...)
{
    int number = FindFunction(name);
    if (number < 0)
    {
        return -1;
    }
    const CFuncEntry& entry = m_vFuncEntry[static_cast<size_t>(number)];
    int count = static_cast<int>(entry.m_vParamType.size());
    // Built-ins declare a count but no types; their arguments are ints.
    int declared = m_symFunction.m_entry[number].m_nValue;
    bool builtin = number < NUM_BUILTIN_API;
    if (builtin)
    {
        count = declared > 0 ? declared : 0;
    }
    if (count > CStackBuffer::SIZE)
    {
        return -1;
    }
    // Most functions take a few arguments; only long lists go to the heap.
    SScriptArg few[16];
    std::vector<SScriptArg> many;
    SScriptArg* args = few;
    if (count > 16)
    {
        many.resize(static_cast<size_t>(count));
        args = many.data();
    }
    va_list list;
    va_start(list, name);
    for (int i = 0; i < count; ++i)
    {
        bool isFloat = !builtin && entry.m_vParamType[static_cast<size_t>(i)] != 0;
        if (isFloat)
        {
            args[i].m_fValue = va_arg(list, double);
        }
        else
        {
            // A double holds every 32-bit int exactly, so one field can carry both kinds.
            args[i].m_fValue = va_arg(list, int);
        }
        args[i].m_bFloat = isFloat;
    }
    va_end(list);
    return RunFunction(result, number, args, count);
}

int CMscript::CallFunctionArgs(void* result, const char* name, const SScriptArg* args, int count)
{
    int number = FindFunction(name);
    if (number < 0)
    {
        return -1;
    }
    const CFuncEntry& entry = m_vFuncEntry[static_cast<size_t>(number)];
    int expected = static_cast<int>(entry.m_vParamType.size());
    if (number < NUM_BUILTIN_API)
    {
        int declared = m_symFunction.m_entry[number].m_nValue;
        expected = declared >= 0 ? declared : count;
    }
    // A negative count needs its own test, because for a built-in of open length the expected
    // count is the one passed in.
    if (count != expected || count < 0 || (count > 0 && !args))
    {
        return -1;
    }
    return RunFunction(result, number, args, count);
}

// Pushes the converted arguments, runs the function and copies out one 32-bit word. The function's
// number is returned even after a fault, so the host has to ask GetFault to tell a real 0 from a
// failed call.
int CMscript::RunFunction(void* result, int number, const SScriptArg* args, int count)
{
    const CFuncEntry& entry = m_vFuncEntry[static_cast<size_t>(number)];
    ClearFault();
    int base = m_stackData.m_nCount;
    // The first argument's slot becomes the local base, from which FormatArguments also reads.
    m_nLocalBase = base;
    int32_t word = 0;
    bool pushed = true;
    for (int i = 0; i < count && pushed; ++i)
    {
        bool isFloat = i < static_cast<int>(entry.m_vParamType.size()) &&
                       entry.m_vParamType[static_cast<size_t>(i)] != 0;
        if (isFloat)
        {
            pushed = m_stackData.push(static_cast<float>(args[i].m_fValue));
        }
        else if (args[i].m_bFloat)
        {
            pushed = m_stackData.push(static_cast<int>(TruncateToInt(static_cast<float>(args[i].m_fValue))));
        }
        else
        {
            double v = args[i].m_fValue;
            // Clamped because casting an out-of-range double is undefined: 3e9 becomes INT32_MAX
            // and NaN becomes 0.
            int32_t n = v != v ? 0 : v >= 2147483647.0 ? INT32_MAX : (v <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(v));
            pushed = m_stackData.push(static_cast<int>(n));
        }
    }
    if (!pushed)
    {
        // Drops the arguments that did fit, so the stack is back to its height before the call.
        m_stackData.m_nCount = base;
        Fault(SCRIPT_FAULT_DATA_OVERFLOW, entry.m_nAddress, 0);
    }
    else if (entry.m_nAddress < 0)
    {
        // An API function called by the host directly: answered like a K_API without code.
        if (!CallAPI(number))
        {
            Fault(SCRIPT_FAULT_API_UNANSWERED, -1, number);
        }
        // The answer of an API call is read from the base slot, where the first argument stood. If
        // nothing is there, or a fault was raised, the word stays 0.
        if (GetFault() == SCRIPT_FAULT_NONE && m_stackData.m_nCount > base)
        {
            word = m_stackData.m_nValue[base];
        }
        m_stackData.m_nCount = base;
        m_nLocalBase = base;
    }
    else
    {
        word = Execute(entry.m_nAddress);
    }
    if (result)
    {
        memcpy(result, &word, sizeof(word));
    }
    return number;
}

std::string CMscript::FormatArguments() const
{
    std::string out;
    int first = m_nLocalBase;
    int end = m_stackData.m_nCount;
    if (first < 0 || first >= end || end > CStackBuffer::SIZE)
    {
        return out;
    }
    // A float or an int that is no valid string handle means there is no format.
    const char* format = m_stackData.m_bFloat[first] ? nullptr : GetString(m_stackData.m_nValue[first]);
    int next = first + 1;
    if (!format)
    {
        // Without a format the arguments are printed as they are.
        for (int i = first; i < end; ++i)
        {
            char piece[64];
            if (m_stackData.m_bFloat[i])
            {
                snprintf(piece, sizeof(piece), "%s%g", i > first ? " " : "", WordToFloat(m_stackData.m_nValue[i]));
            }
            else
            {
                snprintf(piece, sizeof(piece), "%s%d", i > first ? " " : "", m_stackData.m_nValue[i]);
            }
            out += piece;
        }
        return out;
    }
    for (const char* c = format; *c; ++c)
    {
        if (*c != '%')
        {
            out += *c;
            continue;
        }
        // One conversion: flags, width and precision are kept, length modifiers dropped, and
        // the argument is converted to what the conversion needs.
        char conversionText[32];
        int length = 0;
        conversionText[length++] = '%';
        const char* s = c + 1;
        // strchr also finds the terminating 0, so *s is tested first. The limit of 24 leaves room
        // in the 32 bytes for the conversion letter and the terminator.
        while (*s && strchr("-+ #0123456789.", *s) && length < 24)
        {
            conversionText[length++] = *s++;
        }
        // "%ld" becomes "%d": the values passed below are plain int or double, and a kept modifier
        // would make snprintf read another size.
        while (*s && strchr("hlLqjzt", *s))
        {
            ++s;
        }
        char conversion = *s;
        // A format that ends inside a conversion drops it, so "50%" prints "50".
        if (!conversion)
        {
            break;
        }
        c = s;
        if (conversion == '%')
        {
            out += '%';
            continue;
        }
        char piece[256];
        piece[0] = 0;
        // Conversions without an argument left print 0, or an empty text for 's'.
        bool have = next < end;
        int32_t word = have ? m_stackData.m_nValue[next] : 0;
        bool isFloat = have && m_stackData.m_bFloat[next];
        ++next;
        conversionText[length] = 0;
        switch (conversion)
        {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
        case 'c':
        {
            int value = isFloat ? TruncateToInt(WordToFloat(word)) : word;
            conversionText[length++] = conversion;
            conversionText[length] = 0;
            if (snprintf(piece, sizeof(piece), conversionText, value) < 0)
            {
                piece[0] = 0;
            }
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        {
            double value = isFloat ? WordToFloat(word) : static_cast<double>(word);
            conversionText[length++] = conversion;
            conversionText[length] = 0;
            if (snprintf(piece, sizeof(piece), conversionText, value) < 0)
            {
                piece[0] = 0;
            }
            break;
        }
        case 's':
        {
            const char* text = isFloat ? nullptr : GetString(word);
            conversionText[length++] = 's';
            conversionText[length] = 0;
            if (snprintf(piece, sizeof(piece), conversionText, text ? text : "") < 0)
            {
                piece[0] = 0;
            }
            break;
        }
        default:
            piece[0] = '%';
            piece[1] = conversion;
            piece[2] = 0;
            // An unknown conversion is printed as '%' and its letter, and the argument is given
            // back for the next one.
            --next;
            break;
        }
        // A width or precision too large for the C library fails the conversion; print nothing.
        piece[sizeof(piece) - 1] = 0;
        out += piece;
    }
    return out;
}

} // namespace Vantor3D
