#pragma once
// The script compiler: one pass from source text to the word code of CMvirtualMachine, from
// which it derives. A host creates a CMscript for a script path, calls Compile(), and then calls
// script functions by name with CallFunction. Functions declared "extern" in a script are
// answered by the host's override of CallAPI (numbers 5 and up, in declaration order).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/script/script_file.h"
#include "engine/script/symbol_table.h"
#include "engine/script/virtual_machine.h"

namespace Vantor3D
{

class CPackFile;

class CFuncEntry
{
public:
    // Code index of the first word; -1 for an API function.
    int m_nAddress = -1;
    // One entry per parameter: 0 int, 1 float.
    std::vector<uint8_t> m_vParamType;
    // The result type: 0 int, 1 float.
    uint8_t m_bFloat = 0;
};

struct JumpEntry
{
    int m_nLevel;
    int m_nPosition;
};

// One argument handed to CallFunctionArgs; it is converted to the parameter's type.
struct SScriptArg
{
    double m_fValue;
    bool m_bFloat;
};

class CMscript : public CMvirtualMachine
{
public:
    enum
    {
        NUM_FILES = 12,
        LEXEME_SIZE = 4096,
        STRING_SIZE = 10240,
        MAX_IDENTIFIER = 128,
        MAX_INCLUDE_NAME = 259,
        MESSAGE_SIZE = 260,
        NUM_KEYWORDS = 18,
    };

    struct SKeyword
    {
        const char* m_strName;
        int m_nCode;
    };
    static const SKeyword s_keywords[NUM_KEYWORDS];

    explicit CMscript(const char* path);
    ~CMscript() override;

    // Back to the state before any compilation (the include slots' names and the array store
    // are reset by Compile itself).
    void Init() override;
    // Receives error messages and the compiler's trace; the base drops them.
    virtual void OutputInfo(const char* text);

    // Compiles the script named at construction, with its includes. False (and no code) after
    // an error or when the script cannot be loaded.
    bool Compile();
    // The same over source text held by the caller; includes still resolve beside the script
    // named at construction.
    bool CompileSource(const char* source, int length);

    // Calls the named function with one argument per parameter: int parameters take int
    // arguments, float parameters double arguments. The function's number, or -1 when no
    // function has that name (nothing runs, result untouched). The result's word (an int, or a
    // float's bits) is written to result; after a run-time fault it is 0 and GetFault() says why.
    int CallFunction(void* result, const char* name, ...);
    // The same with the arguments in an array (count must match the parameters, else -1).
    int CallFunctionArgs(void* result, const char* name, const SScriptArg* args, int count);

    // The function's number, -1 when unknown; its entry, or null.
    int FindFunction(const char* name) const;
    const CFuncEntry* GetFuncEntry(int number) const;
    int GetNumFunctions() const { return static_cast<int>(m_vFuncEntry.size()); }
    // The name of function number, or null.
    const char* GetFunctionName(int number) const;
    // The global's number (its data slot), -1 when unknown.
    int FindGlobal(const char* name) const;
    int GetNumGlobals() const { return m_symGlobal.m_nCount; }
    // The text a string variable's handle names; null for 0 or a handle that names none.
    const char* GetString(int handle) const;
    // The last error as passed to OutputInfo ("" after a clean compilation).
    const char* GetErrorText() const { return m_strErrorText; }
    bool HasError() const { return m_bError; }
    const std::string& GetScriptName() const { return m_file[0].m_strName; }

    // printf-style formatting of an API call's arguments (the data slots from m_nLocalBase):
    // the first is a string handle with the format, the others fill its conversions in order.
    // Hosts that want "printf" to print call this from CallAPI.
    std::string FormatArguments() const;

    static CPackFile* m_pPackage;

protected:
    // Compiler routines; each returns at once while an error is set.
    int LexerAnalyzer();
    int LexerDigit(bool negative);
    void match(int token);
    bool Parse();
    void Statement();
    int StatementSimple();
    void StatementDeclare(bool isFloat);
    void StatementDeclareString();
    void StatementParam();
    void StatementExtern();
    void StatementInclude();
    void StatementIf();
    void StatementWhile();
    void StatementDo();
    void StatementFor();
    void Expression();
    void ExprPrior1();
    void ExprPrior2();
    void ExprPrior3();
    void ExprPrior4();
    void ExprPrior5();
    void ExprPrior6();
    void ExprPrior7();
    void factor();
    void EmitFunction(int number);
    // The position of the emitted code, -1 when nothing was emitted.
    int Emitter(int code, int operand = 0);
    void BreakAddress(int level);
    int SymbolInsert(SymbolPackage& package, const char* name, int value);
    int SymLocalInsert(SymbolPackage& package, const char* name, int value);
    // Both inserts: the name is copied into store (used bytes of size), fullText is the error
    // when it does not fit.
    int InsertName(SymbolPackage& package, const char* name, int value, char* store, int& used, int size,
                   const char* fullText);
    void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Trace(const char* text);

    // Reads the next token into m_token / m_tokenVal.
    void Next();
    // Sets the offset of the jump at position so that it continues at target.
    void PatchJump(int position, int target);
    // Copies a string literal (the opening quote already read) into m_string; its handle.
    int ReadStringLiteral();
    // A name relative to the current directory as the constructor forms it.
    static std::string MakeFullName(const char* path);
    // Runs the loaded main file through the parser and finishes the compilation.
    bool CompileLoaded();
    // Ends a compilation that failed: no code, no functions but the built-ins.
    void DiscardCompilation();
    void EndFunction();

    CScriptFile m_file[NUM_FILES];
    CScriptFile* m_pFileCurr = nullptr;
    std::vector<JumpEntry> m_vBreak;
    std::vector<JumpEntry> m_vContinue;
    std::vector<CFuncEntry> m_vFuncEntry;
    CFuncEntry* m_pFuncCurr = nullptr;
    int m_nParam = 0;
    int m_token = K_END;
    int m_tokenVal = -1;
    char m_lexeme[LEXEME_SIZE];
    int m_nLexemeUsed = 0;
    char m_string[STRING_SIZE];
    int m_nStringUsed = 0;
    SymbolPackage m_symKeyword;
    SymbolPackage m_symGlobal;
    SymbolPackage m_symFunction;
    SymbolPackage m_symLocal;
    bool m_bError = false;
    int m_nBlockDepth = 0;
    int m_nLoopDepth = 0;

private:
    int RunFunction(void* result, int number, const SScriptArg* args, int count);

    // The entry being declared before it joins m_vFuncEntry.
    CFuncEntry m_funcPending;
    char m_strErrorText[MESSAGE_SIZE];
};

} // namespace Vantor3D
