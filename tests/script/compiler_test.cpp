// The compiler from the host's side: calling by name, the code it emits, its limits and error
// form, loading through packages, recompiling.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/directory.h"
#include "engine/io/package.h"
#include "engine/script/disassembler.h"
#include "engine/script/script.h"

namespace
{

using namespace Vantor3D;
using VM = CMvirtualMachine;

// Keeps everything the compiler says.
class CRecordingScript : public CMscript
{
public:
    // The path names the script in error messages and is what Compile loads. Tests that use Source
    // never read it, so the default need not exist.
    explicit CRecordingScript(const char* path = "memory.vs") : CMscript(path) {}
    // Trace pieces and error texts both arrive here, in order. The list is not cleared between
    // compilations.
    void OutputInfo(const char* text) override { m_vInfo.emplace_back(text); }
    // Compiles straight from memory. The length is passed along, so a zero byte inside the text
    // does not cut it short.
    bool Source(const std::string& text) { return CompileSource(text.data(), static_cast<int>(text.size())); }
    // Copies the emitted words into a vector, so a test can compare the whole program at once.
    std::vector<int32_t> Code() const { return std::vector<int32_t>(m_pCode, m_pCode + m_nCodeSize); }
    std::vector<std::string> m_vInfo;
};

// Creates the folder under the build tree if it is not there yet and returns its path. The tests
// share it, so each must use file names of its own.
std::string TempDir()
{
    std::string dir = std::string(V3D_BINARY_DIR) + "/test-tmp/script";
    std::string cmd = "mkdir -p '" + dir + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
    return dir;
}

// Binary mode keeps every byte as given, which the archive written by WriteTar depends on. The
// stream closes on return, so the file is complete when the caller reads it.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// CallFunction returns the function's number, or -1 for an unknown name. Script functions start at
// 5 because built-ins take lower numbers, such as 2 for printf and 4 for sin_deg.
TEST(ScriptCompiler, CallsAFunctionByNameAndReportsItsNumber)
{
    CRecordingScript script;
    ASSERT_TRUE(script.Source("int twice(int a) { return a * 2; }")) << script.GetErrorText();
    int result = 0;
    EXPECT_EQ(script.CallFunction(&result, "twice", 21), 5);
    EXPECT_EQ(result, 42);
    // A value no call here would produce, to show that a failed lookup leaves the result alone.
    result = 77;
    EXPECT_EQ(script.CallFunction(&result, "thrice", 21), -1);
    EXPECT_EQ(result, 77);
}

// A float passed through "..." reaches the callee as a double, so the call has to convert each
// argument by the declared parameter type. A float result comes back as its bits in an integer
// word, hence WordToFloat.
TEST(ScriptCompiler, VariadicCallTakesDoublesForFloatParameters)
{
    CRecordingScript script;
    ASSERT_TRUE(script.Source("float f(int a, float b) { return a + b; }\nfloat half(int a) { return a / 2.0; }"))
        << script.GetErrorText();
    int32_t word = 0;
    EXPECT_EQ(script.CallFunction(&word, "f", 2, 0.25), 5);
    EXPECT_EQ(WordToFloat(word), 2.25f);
    EXPECT_EQ(script.CallFunction(&word, "half", 7), 6);
    EXPECT_EQ(WordToFloat(word), 3.5f);
    // The host may call a built-in by name too.
    EXPECT_EQ(script.CallFunction(&word, "sin_deg", 90), 4);
    EXPECT_NEAR(WordToFloat(word), 1.0f, 1e-6f);
    // No globals are declared here, so an empty data stack means the calls cleaned up their
    // arguments and results.
    EXPECT_EQ(script.m_stackData.m_nCount, 0);
}

// Pins the exact words emitted for a call between two script functions. The caller opens with
// K_LOCAL_PRE, pushes each argument followed by K_PARAM_INT, then calls; the callee reads its
// parameters as locals from index 0.
TEST(ScriptCompiler, EmitsTheCallingConvention)
{
    CRecordingScript script;
    ASSERT_TRUE(script.Source("int sq(int a) { return a * a; }\n"
                              "float g(float x) { return sq(3) + x; }"))
        << script.GetErrorText();
    // Each function ends with a push of 0 and a return even after an explicit return, so control
    // that reaches the end of a body returns 0. That makes sq nine words long and puts g at 9.
    std::vector<int32_t> expected = {
        // sq at 0
        VM::L_ID_GET, 0, VM::L_ID_GET, 0, VM::K_MUL, VM::RET_INT, VM::K_PUSH_INT, 0, VM::RET_INT,
        // g at 9
        VM::K_LOCAL_PRE, VM::K_PUSH_INT, 3, VM::K_PARAM_INT, VM::K_CALL, 0, VM::L_ID_GET, 0, VM::K_ADD,
        VM::RET_FLOAT, VM::K_PUSH_FLOAT, 0, VM::RET_FLOAT};
    EXPECT_EQ(script.Code(), expected) << DisassembleCode(script.m_pCode, script.m_nCodeSize);
    EXPECT_EQ(script.GetFuncEntry(5)->m_nAddress, 0);
    EXPECT_EQ(script.GetFuncEntry(6)->m_nAddress, 9);
    EXPECT_EQ(script.GetFuncEntry(6)->m_bFloat, 1);
}

// Unlike calls to script functions and externs, a built-in's arguments get no K_PARAM word after
// them: the int stays an int and 1.5 stays a float.
TEST(ScriptCompiler, BuiltInsTakeTheirArgumentsAsTheyCome)
{
    CRecordingScript script;
    ASSERT_TRUE(script.Source("int f(int a) { printf(a, 1.5); return 0; }")) << script.GetErrorText();
    // K_API carries printf's number 2. The call stands as a statement, so K_POP discards its
    // result.
    std::vector<int32_t> expected = {VM::K_LOCAL_PRE, VM::L_ID_GET, 0, VM::K_PUSH_FLOAT, FloatToWord(1.5f),
                                     VM::K_API, 2, VM::K_POP, VM::K_PUSH_INT, 0, VM::RET_INT,
                                     VM::K_PUSH_INT, 0, VM::RET_INT};
    EXPECT_EQ(script.Code(), expected) << DisassembleCode(script.m_pCode, script.m_nCodeSize);
}

// The step comes before the body in the source and is emitted in that order, so the code jumps
// over it to the body and back to it afterwards.
TEST(ScriptCompiler, ForLoopLayout)
{
    CRecordingScript script;
    ASSERT_TRUE(script.Source("int f() { int i; for (i = 0; i < 3; i = i + 1) { } return i; }"))
        << script.GetErrorText();
    // A jump's operand is the distance from the jump word itself to its target. The jump at 22
    // back to the condition at 6 holds 6 - 22 = -16.
    std::vector<int32_t> expected = {
        VM::K_PUSH_INT, 0,                                   // 0: int i
        VM::K_PUSH_INT, 0, VM::L_ID_SET, 0,                  // 2: init
        VM::L_ID_GET, 0, VM::K_PUSH_INT, 3, VM::K_LT,        // 6: condition
        VM::K_JZ, 26 - 11,                                   // 11: to the end
        VM::K_JUMP, 24 - 13,                                 // 13: to the body
        VM::L_ID_GET, 0, VM::K_PUSH_INT, 1, VM::K_ADD, VM::L_ID_SET, 0,  // 15: step
        VM::K_JUMP, 6 - 22,                                  // 22: back to the condition
        VM::K_JUMP, 15 - 24,                                 // 24: the empty body, back to the step
        VM::L_ID_GET, 0, VM::RET_INT,                        // 26: the end
        VM::K_PUSH_INT, 0, VM::RET_INT};
    EXPECT_EQ(script.Code(), expected) << DisassembleCode(script.m_pCode, script.m_nCodeSize);
    int result = 0;
    script.CallFunction(&result, "f");
    EXPECT_EQ(result, 3);
}

TEST(ScriptCompiler, ErrorTextNamesFileAndLine)
{
    CRecordingScript script("/some/where/bad.vs");
    EXPECT_FALSE(script.Source("int f() {\n  return 1;\n}\nint g() { return y; }\n"));
    EXPECT_STREQ(script.GetErrorText(), "\n/some/where/bad.vs(4): --- error : undefine identifier 'y'\n");
    ASSERT_FALSE(script.m_vInfo.empty());
    // The same text goes out through OutputInfo as the last thing said.
    EXPECT_EQ(script.m_vInfo.back(), script.GetErrorText());
    // f compiled without fault before the error in g, yet its code is dropped as well.
    EXPECT_EQ(script.m_nCodeSize, 0);
    EXPECT_TRUE(script.HasError());
    // Nothing of the failed script can be called.
    int result = 5;
    EXPECT_EQ(script.CallFunction(&result, "f"), -1);
    EXPECT_EQ(result, 5);
}

// Both x and y are undefined. Compiling stops at x, so one piece of output carries the "): --- "
// mark of an error.
TEST(ScriptCompiler, OnlyTheFirstErrorIsReported)
{
    CRecordingScript script;
    EXPECT_FALSE(script.Source("int f() { return x + y; }"));
    int errors = 0;
    for (const std::string& line : script.m_vInfo)
    {
        errors += line.find("): --- ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
}

// A relative name is joined to the current directory and backslashes become slashes. An absolute
// name, or one starting with a dot, is not joined, and an empty or null name gives an empty one.
TEST(ScriptCompiler, FullNamesOfTheMainScript)
{
    // The current directory is a static shared with other tests, so it is put back at the end. The
    // checks between are EXPECTs, which do not return early and skip that.
    std::string saved = CDirectory::m_strPathCurrent;
    CDirectory::m_strPathCurrent = "/base";
    EXPECT_EQ(CMscript("a.vs").GetScriptName(), "/base/a.vs");
    EXPECT_EQ(CMscript("sub\\b.vs").GetScriptName(), "/base/sub/b.vs");
    EXPECT_EQ(CMscript("/abs/c.vs").GetScriptName(), "/abs/c.vs");
    EXPECT_EQ(CMscript(".\\d.vs").GetScriptName(), "./d.vs");
    EXPECT_EQ(CMscript("").GetScriptName(), "");
    EXPECT_EQ(CMscript(nullptr).GetScriptName(), "");
    CDirectory::m_strPathCurrent = saved;
}

// A script that cannot be loaded is told apart from one that does not compile: Compile returns
// false, but nothing is said and HasError stays false.
TEST(ScriptCompiler, MissingScriptFailsWithoutAMessage)
{
    std::string saved = CDirectory::m_strPathCurrent;
    CRecordingScript script((TempDir() + "/no_such_script.vs").c_str());
    EXPECT_FALSE(script.Compile());
    EXPECT_TRUE(script.m_vInfo.empty());
    EXPECT_FALSE(script.HasError());
    EXPECT_EQ(CDirectory::m_strPathCurrent, saved);
    CRecordingScript unnamed("");
    EXPECT_FALSE(unnamed.Compile());
}

TEST(ScriptCompiler, CompileFindsIncludesBesideTheScriptAndRestoresTheDirectory)
{
    std::string dir = TempDir();
    WriteFile(dir + "/inc_helper.vs", "int helper() { return 11; }\n");
    // The include gives a bare file name, so it is found only if the search starts from the main
    // script's folder.
    WriteFile(dir + "/inc_main.vs", "#include \"inc_helper.vs\"\nint main() { return helper() * 2; }\n");
    std::string saved = CDirectory::m_strPathCurrent;
    CRecordingScript script((dir + "/inc_main.vs").c_str());
    ASSERT_TRUE(script.Compile()) << script.GetErrorText();
    // Compile may change the directory while it works, but the caller must find it unchanged
    // afterwards.
    EXPECT_EQ(CDirectory::m_strPathCurrent, saved);
    int result = 0;
    script.CallFunction(&result, "main");
    EXPECT_EQ(result, 22);

    // Recompiling gives the same code and reads the include again.
    int sum = script.CheckSumCode();
    int size = script.m_nCodeSize;
    ASSERT_TRUE(script.Compile()) << script.GetErrorText();
    // If the first compilation's code were kept and added to, both the size and the checksum would
    // differ.
    EXPECT_EQ(script.CheckSumCode(), sum);
    EXPECT_EQ(script.m_nCodeSize, size);
}

// Array words live on a stack of their own. If the second compilation did not clear it, the count
// would be 1200 instead of 600.
TEST(ScriptCompiler, RecompilingDoesNotLeakArrayWords)
{
    CRecordingScript script;
    std::string text = "int a[600];\nint f() { a[599] = 3; return a[599]; }\n";
    ASSERT_TRUE(script.Source(text)) << script.GetErrorText();
    ASSERT_TRUE(script.Source(text)) << script.GetErrorText();
    EXPECT_EQ(script.m_stackArray.m_nCount, 600);
    int result = 0;
    script.CallFunction(&result, "f");
    EXPECT_EQ(result, 3);
}

// A plain ustar archive, enough for the package reader.
void WriteTar(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files)
{
    std::string tar;
    for (const auto& file : files)
    {
        // Starts zeroed, so unused fields and the ends of short strings are already zero.
        char header[512] = {};
        snprintf(header, 100, "%s", file.first.c_str());
        snprintf(header + 100, 8, "0000644");
        snprintf(header + 108, 8, "0000000");
        snprintf(header + 116, 8, "0000000");
        // Numbers in a tar header are octal text: 11 digits and a closing zero fill the 12 bytes.
        snprintf(header + 124, 12, "%011o", static_cast<unsigned>(file.second.size()));
        snprintf(header + 136, 12, "%011o", 0u);
        header[156] = '0';
        memcpy(header + 257, "ustar", 6);
        memcpy(header + 263, "00", 2);
        // The checksum is taken with its own field read as eight blanks, so this must follow the
        // other fields and come before the sum.
        memset(header + 148, ' ', 8);
        unsigned sum = 0;
        for (unsigned char c : header)
        {
            sum += c;
        }
        // Six digits and a zero replace the first seven blanks; the eighth blank stays, as the
        // format has it.
        snprintf(header + 148, 8, "%06o", sum);
        tar.append(header, 512);
        tar += file.second;
        // Pads the content to a whole block: 50 bytes get 462 more. The outer remainder keeps a
        // size that is already a multiple of 512, or 0, from gaining an extra block.
        tar.append((512 - file.second.size() % 512) % 512, '\0');
    }
    // Two zero blocks mark the end of the archive.
    tar.append(1024, '\0');
    WriteFile(path, tar);
}

// The archive is mounted at a folder that need not exist on disk, so
// "/virtual/pkg/scripts/main.vs" is found as "scripts/main.vs" inside it, and the include is
// looked up beside it in the same way.
TEST(ScriptCompiler, ScriptsAndIncludesLoadFromThePackageFirst)
{
    std::string tarPath = TempDir() + "/scripts.tar";
    WriteTar(tarPath, {{"scripts/main.vs", "#include \"lib.vs\"\nint main() { return lib() + 1; }\n"},
                       {"scripts/lib.vs", "int lib() { return 99; }\n"}});
    CPackFile* package = CPackFile::OpenPackage(tarPath.c_str(), "/virtual/pkg");
    ASSERT_NE(package, nullptr);
    CPackFile* saved = CMscript::m_pPackage;
    CMscript::m_pPackage = package;
    CRecordingScript script("/virtual/pkg/scripts/main.vs");
    bool compiled = script.Compile();
    // The static pointer is put back and the package deleted before the ASSERT, so a failure
    // cannot leave later tests with a pointer to a deleted package.
    CMscript::m_pPackage = saved;
    delete package;
    ASSERT_TRUE(compiled) << script.GetErrorText();
    int result = 0;
    script.CallFunction(&result, "main");
    EXPECT_EQ(result, 100);
}

// g0 to g498 fill the table, and the last of them must still work as a variable. The function f
// takes no place in it, while one more global overflows it.
TEST(ScriptCompiler, SymbolTableHolds499Globals)
{
    std::string fits;
    for (int i = 0; i < 499; ++i)
    {
        fits += "int g" + std::to_string(i) + ";\n";
    }
    CRecordingScript script;
    ASSERT_TRUE(script.Source(fits + "int f() { g498 = 4; return g498; }")) << script.GetErrorText();
    EXPECT_EQ(script.GetNumGlobals(), 499);
    int result = 0;
    script.CallFunction(&result, "f");
    EXPECT_EQ(result, 4);
    EXPECT_FALSE(script.Source(fits + "int g499;\n"));
    EXPECT_NE(std::string(script.GetErrorText()).find("error : symbol table full"), std::string::npos);
}

TEST(ScriptCompiler, NameBuffersHaveLimits)
{
    std::string longName(120, 'n');
    std::string globals;
    // Forty names stay far below the 499 globals allowed, so it is their text, 4870 characters in
    // all, that runs out of room.
    for (int i = 0; i < 40; ++i)
    {
        globals += "int " + longName + std::to_string(i) + ";\n";
    }
    CRecordingScript script;
    EXPECT_FALSE(script.Source(globals));
    EXPECT_NE(std::string(script.GetErrorText()).find("error : lexemes array full"), std::string::npos);

    std::string locals = "int f() {\n";
    // Local names have a smaller buffer: nine names of 121 characters overflow it, while seven
    // fit.
    for (int i = 0; i < 9; ++i)
    {
        locals += "int " + longName + std::to_string(i) + ";\n";
    }
    EXPECT_FALSE(script.Source(locals + "return 0; }"));
    EXPECT_NE(std::string(script.GetErrorText()).find("error : localvar array full"), std::string::npos);
    // The buffer empties with each function.
    std::string twoFunctions;
    // Three functions hold 21 long local names together, more than the nine that failed above, so
    // this compiles only if the space is reused.
    for (int f = 0; f < 3; ++f)
    {
        twoFunctions += "int f" + std::to_string(f) + "() {\n";
        for (int i = 0; i < 7; ++i)
        {
            twoFunctions += "int " + longName + std::to_string(i) + ";\n";
        }
        twoFunctions += "return 0; }\n";
    }
    EXPECT_TRUE(script.Source(twoFunctions)) << script.GetErrorText();
}

TEST(ScriptCompiler, StringBufferHasALimit)
{
    std::string literal(1000, 'x');
    std::string text;
    for (int i = 0; i < 11; ++i)
    {
        text += "string s" + std::to_string(i) + " = \"" + literal + "\";\n";
    }
    CRecordingScript script;
    EXPECT_FALSE(script.Source(text));
    EXPECT_NE(std::string(script.GetErrorText()).find("error : string buffer is full"), std::string::npos);
    // Ten fit, and each handle names its own text.
    text.clear();
    // The digit in front makes each text different, so a handle that points to the wrong string
    // shows up.
    for (int i = 0; i < 10; ++i)
    {
        text += "string s" + std::to_string(i) + " = \"" + std::to_string(i) + literal + "\";\n";
    }
    ASSERT_TRUE(script.Source(text)) << script.GetErrorText();
    for (int i = 0; i < 10; ++i)
    {
        // A string global holds a handle, not the text. FindGlobal gives its place on the data
        // stack, and GetString turns the value there into the text.
        int g = script.FindGlobal(("s" + std::to_string(i)).c_str());
        const char* stored = script.GetString(script.m_stackData.m_nValue[g]);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(std::string(stored), std::to_string(i) + literal);
    }
    // Numbers that are no string's handle, whether zero, negative, between handles or far too
    // large, give null instead of a pointer into the buffer.
    EXPECT_EQ(script.GetString(0), nullptr);
    EXPECT_EQ(script.GetString(2), nullptr);
    EXPECT_EQ(script.GetString(-4), nullptr);
    EXPECT_EQ(script.GetString(1 << 20), nullptr);
}

TEST(ScriptCompiler, StringLiteralByteRules)
{
    CRecordingScript script;
    // A byte of 0x80 or above brings the next byte along, even a quote; a zero byte ends the text.
    std::string text = "string a = \"x\xC3\"\";\nstring b = \"ab";
    // Added as a single character, because a zero inside a C string literal would end the text
    // handed to std::string.
    text += '\0';
    text += "cd\";\n";
    ASSERT_TRUE(script.Source(text)) << script.GetErrorText();
    // The byte 0xC3 takes the first quote with it as text, so the second quote closes the literal.
    EXPECT_EQ(std::string(script.GetString(script.m_stackData.m_nValue[script.FindGlobal("a")])), "x\xC3\"");
    // The compiler still reads on to the closing quote, so "cd" is skipped without an error.
    EXPECT_EQ(std::string(script.GetString(script.m_stackData.m_nValue[script.FindGlobal("b")])), "ab");
}

TEST(ScriptCompiler, LiteralsThatTheDataEndsInside)
{
    // The text stops in plain characters, after a backslash, after a byte that wants a partner, in
    // a character constant and in an include name. Each must end in an error rather than a read
    // past the data.
    const char* cases[] = {"string s = \"abc", "string s = \"abc\\", "string s = \"ab\xC3", "int f() { return 'ab",
                           "#include \"never closed"};
    for (const char* text : cases)
    {
        CRecordingScript script;
        EXPECT_FALSE(script.Source(text)) << text;
        EXPECT_TRUE(script.HasError()) << text;
    }
}

TEST(ScriptCompiler, CodeGrowsPastItsFirstCapacity)
{
    std::string body = "int f() { int s = 0;\n";
    // Each statement emits seven words, as the step in ForLoopLayout does, so 400 of them give
    // 2800 words.
    for (int i = 0; i < 400; ++i)
    {
        body += "s = s + 1;\n";
    }
    body += "return s; }";
    CRecordingScript script;
    ASSERT_TRUE(script.Source(body)) << script.GetErrorText();
    EXPECT_GT(script.m_nCodeSize, 2048);
    // The buffer keeps room for at least two words beyond the code in use.
    EXPECT_GE(script.m_nCodeCapacity, script.m_nCodeSize + 2);
    int result = 0;
    script.CallFunction(&result, "f");
    EXPECT_EQ(result, 400);
}

// The whole list is compared, so any new trace piece fails this test. Three "\tint " pieces come
// for x, y and f, though y shares its type word with x.
TEST(ScriptCompiler, TraceMarksTheStructure)
{
    CRecordingScript script;
    ASSERT_TRUE(script.Source("int x = 1, y;\nint f(int a, float b) { while (a) { a = a - 1; } return 0; }"))
        << script.GetErrorText();
    std::vector<std::string> expected = {"\tint ", "\tint ", "\tint ", "parameter as int\n",
                                         "parameter as float\n", "{  // block begin\n",
                                         "::: LABEL <while> begin\n", "{  // block begin\n",
                                         "}  // block end\n", "::: GOTO <while> begin\n",
                                         "::: LABEL <while> end\n", "}  // block end\n"};
    EXPECT_EQ(script.m_vInfo, expected);
}

// Externs and script functions share one numbering, so c follows as 7. An extern has no code,
// which its address -1 shows, and its parameter types are kept as 1 for float and 0 for int.
TEST(ScriptCompiler, ExternsNumberFromFiveInDeclarationOrder)
{
    CRecordingScript script;
    ASSERT_TRUE(script.Source("extern int a(int x);\nextern float b(float y, int z);\nint c() { return a(1); }"))
        << script.GetErrorText();
    EXPECT_EQ(script.FindFunction("a"), 5);
    EXPECT_EQ(script.FindFunction("b"), 6);
    EXPECT_EQ(script.FindFunction("c"), 7);
    const CFuncEntry* b = script.GetFuncEntry(6);
    EXPECT_EQ(b->m_nAddress, -1);
    EXPECT_EQ(b->m_bFloat, 1);
    EXPECT_EQ(b->m_vParamType, (std::vector<uint8_t>{1, 0}));
    // An extern call marks its arguments like a script call, with K_PARAM_INT, but goes out to the
    // host through K_API with the extern's number 5.
    std::vector<int32_t> expected = {VM::K_LOCAL_PRE, VM::K_PUSH_INT, 1, VM::K_PARAM_INT, VM::K_API, 5,
                                     VM::RET_INT, VM::K_PUSH_INT, 0, VM::RET_INT};
    EXPECT_EQ(script.Code(), expected) << DisassembleCode(script.m_pCode, script.m_nCodeSize);
}

TEST(ScriptCompiler, HostPrintfFormatsItsArguments)
{
    class CPrinter : public CRecordingScript
    {
    public:
        // Handles number 2, printf, by collecting the text, and leaves other numbers to the base
        // class. ReturnAPI supplies the result that the calling statement then pops.
        bool CallAPI(int number) override
        {
            if (number != 2)
            {
                return CMscript::CallAPI(number);
            }
            m_strOut += FormatArguments();
            ReturnAPI(0);
            return true;
        }
        std::string m_strOut;
    };
    CPrinter script;
    // Arguments are converted to suit the format: the int 2 prints as 2.0 and 7.9 is cut to 7.
    // When the first argument is not a string, as in printf(3, 1.5), the values are printed with a
    // blank between them.
    ASSERT_TRUE(script.Source("string f = \"[%5.1f|%-3d|%x|%c|%s|%k|%d]\";\nstring w = \"hi\";\n"
                              "int p() { printf(f, 2, 7.9, 255, 'A', w); printf(3, 1.5); return 0; }"))
        << script.GetErrorText();
    int result = 0;
    script.CallFunction(&result, "p");
    // Missing arguments print as 0; an unknown conversion prints as written.
    EXPECT_EQ(script.m_strOut, "[  2.0|7  |ff|A|hi|%k|0]3 1.5");
    // A width the C library cannot take prints nothing rather than failing the call.
    script.m_strOut.clear();
    // Compiling again on the same object replaces the earlier script, so f and p can be declared
    // anew.
    ASSERT_TRUE(script.Source("string f = \"<%99999999999d>\";\nint p() { printf(f, 5); return 0; }"))
        << script.GetErrorText();
    script.CallFunction(&result, "p");
    EXPECT_EQ(script.m_strOut, "<>");
}

} // namespace
