// The compiler's lexer: bytes of the current file to tokens, with the context rules that the
// language's signs, '=' and names depend on.

#include <cstdlib>
#include <cstring>

#include "engine/script/script.h"

namespace Vantor3D
{

namespace
{

// Get and Peek return -1 at the end of the data. It lies outside the ranges tested here, so loops
// over digits or name bytes stop there by themselves.
bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool IsNameStart(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsNameByte(int c)
{
    return IsNameStart(c) || IsDigit(c);
}

// Returns -1 for anything that is not a hexadecimal digit, the end of the data included, which
// ends the reading loop in LexerDigit.
int HexValue(int c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

// A sign after one of these is an operator; anywhere else it belongs to what follows.
bool EndsOperand(int token)
{
    // So "a -1" gives a K_SUB and the constant 1, while "(-1" gives the constant -1.
    return token == ')' || token == ']' || token == CMvirtualMachine::K_PUSH_INT ||
           token == CMvirtualMachine::K_PUSH_FLOAT || token == CMvirtualMachine::K_GLOBAL ||
           token == CMvirtualMachine::K_LOCAL;
}

} // namespace

// m_token is assigned after the call returns, so LexerAnalyzer still sees the previous token in
// it. Calling the analyzer without storing its result would break the context rules.
void CMscript::Next()
{
    m_token = LexerAnalyzer();
}

// Requires the given token and moves on to the next. On a mismatch nothing is consumed and the
// error stops the rest of the parse.
void CMscript::match(int token)
{
    if (m_bError)
    {
        return;
    }
    if (m_token != token)
    {
        Error("error syntax : (match)");
        return;
    }
    Next();
}

// Reads one token, returning its code and leaving its value in m_tokenVal: a constant, or an index
// into a symbol table. Reading a name after a type keyword also declares it, so a declaration must
// be lexed exactly once.
int CMscript::LexerAnalyzer()
{
    if (m_bError || !m_pFileCurr)
    {
        m_tokenVal = 1023;
        return K_END;
    }
    CScriptFile& file = *m_pFileCurr;
    // m_token still holds the token before the one being read.
    const int previous = m_token;
    m_tokenVal = 1023;
    for (;;)
    {
        int c = file.Get();
        switch (c)
        {
        case -1:
            return K_END;
        case ' ':
        case '\t':
        case '\r':
            continue;
        case '\n':
            ++file.m_nLine;
            continue;
        case '/':
            if (file.Peek() == '/')
            {
                while ((c = file.Get()) >= 0 && c != '\n')
                {
                }
                if (c < 0)
                {
                    return K_END;
                }
                // The loop above has consumed the newline that ends the comment, so it is counted
                // here.
                ++file.m_nLine;
                continue;
            }
            if (file.Peek() == '*')
            {
                file.Get();
                for (;;)
                {
                    c = file.Get();
                    if (c < 0)
                    {
                        return K_END;
                    }
                    if (c == '\n')
                    {
                        ++file.m_nLine;
                    }
                    else if (c == '*' && file.Peek() == '/')
                    {
                        file.Get();
                        break;
                    }
                }
                continue;
            }
            return K_DIV;
        case '=':
            if (file.Peek() == '=')
            {
                file.Get();
                return K_EQ;
            }
            // Assignment is accepted after a variable name or the ']' of an array element; "3 = x"
            // is refused already in the lexer.
            if (previous == K_GLOBAL || previous == K_LOCAL || previous == ']')
            {
                return K_ASSIGN;
            }
            Error("error '=' : left operand must be l-value");
            return K_END;
        case '!':
            if (file.Peek() == '=')
            {
                file.Get();
                return K_NE;
            }
            return K_NOT;
        case '<':
            if (file.Peek() == '=')
            {
                file.Get();
                return K_LE;
            }
            return K_LT;
        case '>':
            if (file.Peek() == '=')
            {
                file.Get();
                return K_GE;
            }
            return K_GT;
        case '&':
            if (file.Peek() == '&')
            {
                file.Get();
                return K_AND;
            }
            return K_BITAND;
        case '|':
            if (file.Peek() == '|')
            {
                file.Get();
                return K_OR;
            }
            return K_BITOR;
        case '^':
            return K_BITXOR;
        case '~':
            return K_BITNOT;
        case '*':
            return K_MUL;
        case '%':
            return K_MOD;
        case '+':
        case '-':
            if (EndsOperand(previous))
            {
                return c == '+' ? K_ADD : K_SUB;
            }
            // The digit must follow the sign directly. "-5" is one constant, while "- 5" becomes
            // K_NEG and then 5.
            if (IsDigit(file.Peek()))
            {
                return LexerDigit(c == '-');
            }
            if (c == '-')
            {
                return K_NEG;
            }
            // A '+' in front of anything but a number means nothing.
            continue;
        // Packs up to four bytes into an int, the first in the lowest byte: 'ab' is 0x61 | 0x62 <<
        // 8, or 0x6261. Two quotes with nothing between them give 0, and a fifth byte is an error.
        case '\'':
        {
            uint32_t packed = 0;
            int count = 0;
            for (;;)
            {
                c = file.Get();
                if (c == '\'')
                {
                    break;
                }
                if (c < 0 || count == 4)
                {
                    Error("error : wrong '____' token");
                    return K_END;
                }
                packed |= static_cast<uint32_t>(c) << (8 * count);
                ++count;
            }
            m_tokenVal = static_cast<int>(packed);
            return K_PUSH_INT;
        }
        default:
            break;
        }

        if (IsDigit(c))
        {
            // LexerDigit reads the first digit itself.
            file.Unget();
            return LexerDigit(false);
        }
        if (!IsNameStart(c))
        {
            // Parentheses, brackets, braces, ',', ';', '"', '#' and any other byte.
            return c;
        }

        char name[MAX_IDENTIFIER + 1];
        int length = 0;
        name[length++] = static_cast<char>(c);
        while (IsNameByte(file.Peek()))
        {
            // Exactly 128 bytes are accepted; the error comes when another name byte follows. The
            // array's extra byte holds the terminator.
            if (length == MAX_IDENTIFIER)
            {
                Error("error : identifier too long");
                return K_END;
            }
            name[length++] = static_cast<char>(file.Get());
        }
        name[length] = 0;

        // A name right after a type keyword is being declared; elsewhere it has to exist already.
        bool declaring = previous == K_INT || previous == K_FLOAT || previous == K_STRING;
        // Keywords are looked up first, so none can be redeclared. Inside a function, locals come
        // next, then globals, then functions.
        int number = SymbolLookup(m_symKeyword, name);
        if (number >= 0)
        {
            m_tokenVal = number;
            return m_symKeyword.m_entry[number].m_nValue;
        }
        int global = SymbolLookup(m_symGlobal, name);
        int function = SymbolLookup(m_symFunction, name);
        if (m_pFuncCurr)
        {
            number = SymbolLookup(m_symLocal, name);
            if (number >= 0)
            {
                if (declaring)
                {
                    Error("error : redefine identifier '%s'", name);
                    return K_END;
                }
                m_tokenVal = number;
                return K_LOCAL;
            }
            // A local may not hide a global or a function. Such a name falls through to the
            // redefinition errors below.
            if (declaring && global < 0 && function < 0)
            {
                number = SymLocalInsert(m_symLocal, name, K_LOCAL);
                if (number < 0)
                {
                    return K_END;
                }
                m_tokenVal = number;
                return K_LOCAL;
            }
        }
        if (global >= 0)
        {
            if (declaring)
            {
                Error("error : redefine identifier '%s'", name);
                return K_END;
            }
            m_tokenVal = global;
            // The stored value is the kind, K_GLOBAL or K_ARRAY, and doubles as the token.
            return m_symGlobal.m_entry[global].m_nValue;
        }
        if (function >= 0)
        {
            if (declaring)
            {
                Error("error : redefine identifier '%s'", name);
                return K_END;
            }
            m_tokenVal = function;
            return K_FUNCTION;
        }
        if (declaring)
        {
            // Looks past spaces and tabs without consuming them to tell a function, an array or a
            // plain variable from the following sign. A line break stops the search, so '(' or '['
            // must stand on the same line as the name.
            int ahead = 0;
            int next = file.Peek(ahead);
            while (next == ' ' || next == '\t')
            {
                next = file.Peek(++ahead);
            }
            int kind = K_GLOBAL;
            SymbolPackage* table = &m_symGlobal;
            if (next == '(')
            {
                kind = K_FUNCTION;
                table = &m_symFunction;
            }
            else if (next == '[')
            {
                kind = K_ARRAY;
            }
            // For a function the value is its parameter count, which starts at 0; for a variable
            // it is the kind.
            number = SymbolInsert(*table, name, kind == K_FUNCTION ? 0 : kind);
            if (number < 0)
            {
                return K_END;
            }
            m_tokenVal = number;
            return kind;
        }
        Error("error : undefine identifier '%s'", name);
        return K_END;
    }
}

// Reads a number whose sign, if it had one, is already consumed. A float needs a '.', so "1e5" is
// the int 1 followed by the name e5.
int CMscript::LexerDigit(bool negative)
{
    if (m_bError || !m_pFileCurr)
    {
        return K_END;
    }
    CScriptFile& file = *m_pFileCurr;
    int c = file.Get();
    // Every int constant wraps at 32 bits, so '-2147483648' and '0xFFFFFFFF' mean what they say.
    if (c == '0' && (file.Peek() == 'x' || file.Peek() == 'X'))
    {
        file.Get();
        uint32_t value = 0;
        int digit;
        while ((digit = HexValue(file.Peek())) >= 0)
        {
            file.Get();
            value = (value << 4) | static_cast<uint32_t>(digit);
        }
        m_tokenVal = static_cast<int>(negative ? 0u - value : value);
        return K_PUSH_INT;
    }
    char text[64];
    int length = 0;
    // Digits beyond the buffer are not stored, but the callers still consume them, so the numeral
    // does not split into two tokens.
    auto keep = [&](int byte) {
        if (length < static_cast<int>(sizeof(text)) - 1)
        {
            text[length++] = static_cast<char>(byte);
        }
    };
    uint32_t value = 0;
    while (IsDigit(c))
    {
        keep(c);
        // Unsigned arithmetic makes the wrap well defined: 4294967295 ends up as -1, and
        // 2147483648 with a minus as INT32_MIN.
        value = value * 10u + static_cast<uint32_t>(c - '0');
        c = file.Get();
    }
    if (c != '.')
    {
        // The byte that ended the digits goes back for the next token. At the end of the data Get
        // did not advance, so stepping back would read the last digit twice.
        if (c >= 0)
        {
            file.Unget();
        }
        m_tokenVal = static_cast<int>(negative ? 0u - value : value);
        return K_PUSH_INT;
    }
    keep(c);
    while (IsDigit(file.Peek()))
    {
        keep(file.Get());
    }
    if (file.Peek() == 'e' || file.Peek() == 'E')
    {
        keep(file.Get());
        if (file.Peek() == '+' || file.Peek() == '-')
        {
            keep(file.Get());
        }
        while (IsDigit(file.Peek()))
        {
            keep(file.Get());
        }
    }
    text[length] = 0;
    float number = strtof(text, nullptr);
    int32_t word = FloatToWord(number);
    if (negative)
    {
        // Flipping the top bit negates the float in its stored form, and "-0.0" keeps its sign.
        word = static_cast<int32_t>(static_cast<uint32_t>(word) ^ 0x80000000u);
    }
    m_tokenVal = word;
    return K_PUSH_FLOAT;
}

// Appends the literal to m_string and returns its handle, or 0 after an error. With an empty
// buffer "hi" takes three bytes and gets handle 1, and the next literal gets 4. Equal literals are
// stored again.
int CMscript::ReadStringLiteral()
{
    if (m_bError || !m_pFileCurr)
    {
        return 0;
    }
    CScriptFile& file = *m_pFileCurr;
    int start = m_nStringUsed;
    bool ended = false;
    auto store = [&](int byte) {
        if (ended || m_bError)
        {
            return;
        }
        // Even when the buffer is full, the loop below goes on to the closing quote; the error is
        // checked after it.
        if (m_nStringUsed >= STRING_SIZE - 1)
        {
            Error("error : string buffer is full");
            return;
        }
        m_string[m_nStringUsed++] = static_cast<char>(byte);
    };
    for (;;)
    {
        int c = file.Get();
        if (c < 0)
        {
            Error("error : string constant without its closing '\"'");
            return 0;
        }
        if (c == '"')
        {
            break;
        }
        if (c >= 0x80)
        {
            // The first byte of a two-byte character brings the second one whatever it is.
            int second = file.Get();
            // The second byte may have the value of a quote or a backslash. Reading it together
            // with the first keeps it from ending the literal or starting an escape.
            if (second < 0)
            {
                Error("error : string constant without its closing '\"'");
                return 0;
            }
            store(c);
            store(second);
            continue;
        }
        // A literal may run over several lines; the line break is counted but not stored.
        if (c == '\n')
        {
            ++file.m_nLine;
            continue;
        }
        if (c == '\\')
        {
            int escaped = file.Get();
            switch (escaped)
            {
            case -1:
                Error("error : string constant without its closing '\"'");
                return 0;
            case '"':
                store('"');
                continue;
            case '\\':
                store('\\');
                continue;
            case 'n':
                store('\n');
                continue;
            case 't':
                store('\t');
                continue;
            default:
                // The backslash goes; the byte after it is read as if it stood alone.
                file.Unget();
                continue;
            }
        }
        if (c == 0)
        {
            // The text ends here but reading continues to the closing quote. Storing the 0 would
            // make the bytes behind it look like a separate string to GetString.
            ended = true;
            continue;
        }
        store(c);
    }
    if (m_bError)
    {
        return 0;
    }
    // Has to be reset, or store would drop the terminator after an embedded 0.
    ended = false;
    store(0);
    if (m_bError)
    {
        return 0;
    }
    // The handle is one past the start index, which leaves 0 free to mean no string.
    return start + 1;
}

} // namespace Vantor3D
