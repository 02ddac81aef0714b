// vscript: how a game developer tries a script. Compiles FILE, calls FUNCTION with the given
// int or float arguments, and prints the result; compile errors are printed as the compiler
// forms them. The built-in "printf" prints here.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/script/disassembler.h"
#include "engine/script/script.h"

namespace
{

// Connects the script engine to the console: the compiler's messages go to stderr and the script's
// own output to stdout, so the two can be redirected apart.
class CScriptRunner : public Vantor3D::CMscript
{
public:
    explicit CScriptRunner(const char* path) : CMscript(path) {}

    // Without the trace, only text holding the "): --- " mark of a compile error gets through; all
    // other compiler output is dropped.
    void OutputInfo(const char* text) override
    {
        if (m_bTrace)
        {
            fputs(text, stderr);
        }
        else if (HasErrorText(text))
        {
            fputs(text, stderr);
        }
    }

    bool CallAPI(int number) override
    {
        // Number 2 is the script's printf. Its result is the length in bytes of the formatted
        // text, and other numbers go to the base class.
        if (number == 2)
        {
            std::string text = FormatArguments();
            fputs(text.c_str(), stdout);
            ReturnAPI(static_cast<int>(text.size()));
            return true;
        }
        return CMscript::CallAPI(number);
    }

    bool m_bTrace = false;

private:
    static bool HasErrorText(const char* text) { return strstr(text, "): --- ") != nullptr; }
};

void Usage()
{
    fprintf(stderr,
            "usage: vscript [-d] [-t] FILE FUNCTION [ARG...]\n"
            "  compiles FILE and calls FUNCTION; an ARG with '.', 'e' or 'E' is a float,\n"
            "  any other an int (converted to the parameter's type)\n"
            "  -d  list the compiled code\n"
            "  -t  show the compiler's trace\n");
}

// Text with '.', 'e' or 'E' is a float unless it starts with 0x, where 'e' is a hex digit: "1e3"
// gives the float 1000, "0x1e" the int 30. Base 0 also reads a leading 0 as octal, so "010" is 8.
bool ParseNumber(const char* text, Vantor3D::SScriptArg& out)
{
    char* end = nullptr;
    bool isFloat = strpbrk(text, ".eE") != nullptr && strncmp(text, "0x", 2) != 0 && strncmp(text, "0X", 2) != 0;
    if (isFloat)
    {
        out.m_fValue = strtod(text, &end);
    }
    else
    {
        out.m_fValue = static_cast<double>(strtoll(text, &end, 0));
    }
    out.m_bFloat = isFloat;
    // Rejects empty text and trailing characters, as in "12abc".
    return end && end != text && *end == 0;
}

} // namespace

// Exit codes: 0 for success or help, 1 when compiling fails, 2 for a bad command line, unknown
// function or refused call, 3 for a run-time fault.
int main(int argc, char** argv)
{
    bool listing = false;
    bool trace = false;
    int arg = 1;
    // A lone "-" or a dash before a digit ends the options, so "-5" is never taken for one.
    for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] != 0 && !(argv[arg][1] >= '0' && argv[arg][1] <= '9'); ++arg)
    {
        if (strcmp(argv[arg], "-d") == 0)
        {
            listing = true;
        }
        else if (strcmp(argv[arg], "-t") == 0)
        {
            trace = true;
        }
        else if (strcmp(argv[arg], "-h") == 0 || strcmp(argv[arg], "--help") == 0)
        {
            Usage();
            return 0;
        }
        else
        {
            Usage();
            return 2;
        }
    }
    if (argc - arg < 2)
    {
        Usage();
        return 2;
    }
    const char* file = argv[arg];
    const char* function = argv[arg + 1];
    std::vector<Vantor3D::SScriptArg> args;
    for (int i = arg + 2; i < argc; ++i)
    {
        Vantor3D::SScriptArg value;
        if (!ParseNumber(argv[i], value))
        {
            fprintf(stderr, "vscript: '%s' is not a number\n", argv[i]);
            return 2;
        }
        args.push_back(value);
    }

    CScriptRunner script(file);
    // Must be set before Compile, whose messages OutputInfo filters by this flag.
    script.m_bTrace = trace;
    if (!script.Compile())
    {
        // Compile errors were already printed through OutputInfo; a failure without one is
        // reported as an unreadable file.
        if (!script.HasError())
        {
            fprintf(stderr, "vscript: cannot read '%s'\n", script.GetScriptName().c_str());
        }
        return 1;
    }
    // The listing comes before the function lookup, so it appears even if FUNCTION doesn't exist.
    if (listing)
    {
        fputs(Vantor3D::DisassembleCode(script.m_pCode, script.m_nCodeSize).c_str(), stdout);
    }
    int number = script.FindFunction(function);
    const Vantor3D::CFuncEntry* entry = script.GetFuncEntry(number);
    if (!entry)
    {
        fprintf(stderr, "vscript: no function '%s'\n", function);
        return 2;
    }
    int32_t word = 0;
    if (script.CallFunctionArgs(&word, function, args.data(), static_cast<int>(args.size())) < 0)
    {
        fprintf(stderr, "vscript: '%s' takes %d argument(s)\n", function,
                static_cast<int>(entry->m_vParamType.size()));
        return 2;
    }
    // Checked before printing, so a faulted call never shows a result.
    if (script.GetFault() != Vantor3D::SCRIPT_FAULT_NONE)
    {
        fprintf(stderr, "vscript: run-time error: %s\n", script.GetFaultText());
        return 3;
    }
    fflush(stdout);
    // The result arrives as one 32-bit word for either type; the function's entry tells how to
    // read it.
    if (entry->m_bFloat)
    {
        printf("%g\n", Vantor3D::WordToFloat(word));
    }
    else
    {
        printf("%d\n", word);
    }
    return 0;
}
