// The language as a script writer sees it: every file in cases/ is a script with its expected
// results written beside the code.
//
//   // call: NAME(ARG, ...) expect: VALUE          the call returns VALUE (int, or float with '.')
//   // call: NAME(ARG, ...) expect: ~VALUE         a float within 1e-6
//   // call: NAME(ARG, ...) expect bits: 0xWORD    the result's 32-bit word
//   // call: NAME(ARG, ...) expect fault: TEXT     the run stops with a fault naming TEXT
//   // call: NAME(ARG, ...) expect output: TEXT    what "printf" printed (\n, \t, \\ escapes)
//   // call: NAME expect missing                   no function has that name
//   // expect error: TEXT                          compilation fails with TEXT; written after
//                                                  code on a line, the error is on that line;
//                                                  a TEXT with "NAME(LINE): --- " names the file
//
// Externs the cases may declare and this runner answers: depth() gives the data-stack height
// below the call, add3(a, b, c), scale(float x) gives x * 2.5, strbyte(handle, i) a byte of a
// string constant (-1 past its end).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/script/script.h"

namespace
{

using Vantor3D::CMscript;
using Vantor3D::SScriptArg;

// Replays the script files of the cases folder and checks them against the expectations written in
// their own comments. ListCases supplies the file names as test parameters, ReadCase turns the
// comments of one file into an SCase, and RunCase compiles the file and compares. A file is run
// twice, on a fresh script object each time, first with fusion and then without. Within one run
// the calls go in file order on the same script, so state left by one call is there for the next.
// CCaseScript is the host side: it answers the externs and gathers printed text for the output
// checks.
class CCaseScript : public CMscript
{
public:
    explicit CCaseScript(const char* path) : CMscript(path) {}

    bool CallAPI(int number) override
    {
        if (number == 2)
        {
            // The text has to be built before ReturnAPI, which replaces the arguments on the stack
            // with the result.
            m_strOutput += FormatArguments();
            ReturnAPI(0);
            return true;
        }
        // The remaining built-in numbers go to the base class; the lookup by name below is for
        // functions declared in the script.
        if (number < NUM_BUILTIN_API)
        {
            return CMscript::CallAPI(number);
        }
        const char* name = m_symFunction.m_entry[number].m_strName;
        int base = m_nLocalBase;
        // The arguments lie between the local base and the stack top: with base 5 and a count of 8
        // there are three, in slots 5 to 7.
        int args = m_stackData.m_nCount - base;
        if (strcmp(name, "depth") == 0)
        {
            // The base is the stack height under the arguments, so a case can see whether earlier
            // statements left words behind.
            ReturnAPI(base);
            return true;
        }
        // Name and argument count must both fit. Otherwise the function ends in false, and the
        // call counts as unanswered.
        if (strcmp(name, "add3") == 0 && args == 3)
        {
            ReturnAPI(m_stackData.m_nValue[base] + m_stackData.m_nValue[base + 1] + m_stackData.m_nValue[base + 2]);
            return true;
        }
        // The tag is checked too, because the word of an int read as float bits would give a
        // meaningless number.
        if (strcmp(name, "scale") == 0 && args == 1 && m_stackData.m_bFloat[base])
        {
            ReturnAPI(Vantor3D::WordToFloat(m_stackData.m_nValue[base]) * 2.5f);
            return true;
        }
        if (strcmp(name, "strbyte") == 0 && args == 2)
        {
            const char* text = GetString(m_stackData.m_nValue[base]);
            int index = m_stackData.m_nValue[base + 1];
            int result = -1;
            // An index equal to the length is allowed and reads the closing zero: for "ab", index
            // 2 gives 0 and index 3 gives -1.
            if (text && index >= 0 && index <= static_cast<int>(strlen(text)))
            {
                // Going through unsigned char keeps bytes above 127 positive, so they can't be
                // confused with the -1 for a bad index.
                result = static_cast<unsigned char>(text[index]);
            }
            ReturnAPI(result);
            return true;
        }
        return false;
    }

    std::string m_strOutput;
};

std::string CasesDir()
{
    return std::string(V3D_SOURCE_DIR) + "/tests/script/cases";
}

std::vector<std::string> ListCases()
{
    std::vector<std::string> names;
    DIR* dir = opendir(CasesDir().c_str());
    if (!dir)
    {
        // A folder that can't be opened gives an empty list here; FolderIsFound is the test that
        // fails on it.
        return names;
    }
    while (dirent* entry = readdir(dir))
    {
        std::string name = entry->d_name;
        // The size test keeps the comparison in range and drops a file called just ".vs", whose
        // test name would be empty.
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".vs") == 0)
        {
            names.push_back(name.substr(0, name.size() - 3));
        }
    }
    closedir(dir);
    // readdir promises no order; sorting keeps the order of the tests the same on all machines.
    std::sort(names.begin(), names.end());
    return names;
}

// Strips blanks at both ends. A carriage return counts as one because the case files are read in
// binary mode, which leaves it at the end of a line.
std::string Trim(const std::string& s)
{
    size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
    {
        return "";
    }
    size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (s[i] == '\\' && i + 1 < s.size())
        {
            char c = s[++i];
            // Besides n and t, a character after a backslash stands for itself, which is how a
            // double backslash becomes one.
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        else
        {
            out += s[i];
        }
    }
    return out;
}

struct SCall
{
    int m_nLine;
    std::string m_strName;
    std::vector<SScriptArg> m_vArgs;
    // One of "value", "bits", "fault", "output" or "missing"; it decides how RunCase reads
    // m_strExpect, which stays empty for "missing".
    std::string m_strKind;
    std::string m_strExpect;
};

struct SCase
{
    std::vector<SCall> m_vCalls;
    bool m_bExpectError = false;
    std::string m_strError;
    // Zero means that the error may be reported on whatever line.
    int m_nErrorLine = 0;
};

bool ParseArgs(const std::string& text, std::vector<SScriptArg>& out)
{
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
    {
        item = Trim(item);
        // Empty items are skipped, so "NAME()" gives no arguments instead of a parse error.
        if (item.empty())
        {
            continue;
        }
        SScriptArg arg;
        char* end = nullptr;
        // The point alone decides the type: "2.0" is passed as a float and "2" as an int. Base 0
        // lets ints be written in hex, so "0x10" is 16.
        arg.m_bFloat = item.find('.') != std::string::npos;
        arg.m_fValue = arg.m_bFloat ? strtod(item.c_str(), &end) : static_cast<double>(strtoll(item.c_str(), &end, 0));
        // The number must use up the whole item; "12abc" stops at the 'a' and is refused.
        if (!end || *end)
        {
            return false;
        }
        out.push_back(arg);
    }
    return true;
}

// Returns false with a text in problem at the first malformed call line. Comments that start with
// neither keyword are skipped as ordinary remarks.
bool ReadCase(const std::string& path, SCase& out, std::string& problem)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        problem = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line))
    {
        ++number;
        size_t at = line.find("// ");
        if (at == std::string::npos)
        {
            continue;
        }
        std::string comment = line.substr(at + 3);
        bool afterCode = !Trim(line.substr(0, at)).empty();
        if (comment.compare(0, 14, "expect error: ") == 0)
        {
            // There is room for one expected error; a later such line in the file replaces the
            // earlier one.
            out.m_bExpectError = true;
            out.m_strError = Trim(comment.substr(14));
            out.m_nErrorLine = afterCode ? number : 0;
            continue;
        }
        if (comment.compare(0, 6, "call: ") != 0)
        {
            continue;
        }
        SCall call;
        call.m_nLine = number;
        std::string rest = comment.substr(6);
        // The line is cut at the first " expect", seven characters long. "f(1) expect bits: 0x10"
        // gives the head "f(1)" and the tail " bits: 0x10", while a plain "expect: 3" leaves ":
        // 3".
        size_t expect = rest.find(" expect");
        if (expect == std::string::npos)
        {
            problem = "line " + std::to_string(number) + ": call without expect";
            return false;
        }
        std::string head = Trim(rest.substr(0, expect));
        std::string tail = rest.substr(expect + 7);
        size_t open = head.find('(');
        // Without a parenthesis open is npos and the whole head is the name, the form used with
        // "expect missing".
        call.m_strName = head.substr(0, open);
        if (open != std::string::npos)
        {
            size_t close = head.rfind(')');
            if (close == std::string::npos || !ParseArgs(head.substr(open + 1, close - open - 1), call.m_vArgs))
            {
                problem = "line " + std::to_string(number) + ": bad arguments";
                return false;
            }
        }
        if (tail.compare(0, 2, ": ") == 0)
        {
            call.m_strKind = "value";
            call.m_strExpect = Trim(tail.substr(2));
        }
        else if (Trim(tail) == "missing")
        {
            call.m_strKind = "missing";
        }
        else
        {
            size_t colon = tail.find(':');
            if (colon == std::string::npos)
            {
                problem = "line " + std::to_string(number) + ": bad expect";
                return false;
            }
            call.m_strKind = Trim(tail.substr(0, colon));
            call.m_strExpect = tail.substr(colon + 1);
            // Just the one space after the colon is removed, since blanks at either end of printed
            // text are part of what is compared.
            if (!call.m_strExpect.empty() && call.m_strExpect[0] == ' ')
            {
                call.m_strExpect.erase(0, 1);
            }
        }
        out.m_vCalls.push_back(call);
    }
    return true;
}

void RunCase(const std::string& path, const SCase& expected, bool fusion);

class ScriptCase : public ::testing::TestWithParam<std::string>
{
};

TEST_P(ScriptCase, RunsAsExpected)
{
    std::string path = CasesDir() + "/" + GetParam() + ".vs";
    SCase expected;
    std::string problem;
    ASSERT_TRUE(ReadCase(path, expected, problem)) << problem;
    // A file without a recognised expectation fails here, so a mistyped comment can't turn a case
    // into one that passes without checking.
    ASSERT_TRUE(expected.m_bExpectError || !expected.m_vCalls.empty()) << path << " expects nothing";

    // Every case runs on the machine as it is and with plain operations only.
    for (bool fusion : {true, false})
    {
        SCOPED_TRACE(fusion ? "fused handlers" : "plain operations");
        RunCase(path, expected, fusion);
    }
}

void RunCase(const std::string& path, const SCase& expected, bool fusion)
{
    CCaseScript script(path.c_str());
    script.SetFusion(fusion);
    bool compiled = script.Compile();
    if (expected.m_bExpectError)
    {
        // A case that expects an error ends in this branch, so call lines in the same file are not
        // run.
        ASSERT_FALSE(compiled) << path << " compiled but should report: " << expected.m_strError;
        std::string text = script.GetErrorText();
        // A text that names its own file and line is matched as it stands.
        std::string want = expected.m_strError.find("): --- ") != std::string::npos ? expected.m_strError
                                                                                   : "--- " + expected.m_strError;
        EXPECT_NE(text.find(want), std::string::npos) << "got: " << text;
        if (expected.m_nErrorLine > 0)
        {
            EXPECT_NE(text.find("(" + std::to_string(expected.m_nErrorLine) + "): ---"), std::string::npos)
                << "got: " << text;
        }
        // A failed compilation must not leave part of its code in the machine.
        EXPECT_EQ(script.m_nCodeSize, 0);
        return;
    }
    ASSERT_TRUE(compiled) << script.GetErrorText();

    for (const SCall& call : expected.m_vCalls)
    {
        SCOPED_TRACE("line " + std::to_string(call.m_nLine) + ": " + call.m_strName);
        int number = script.FindFunction(call.m_strName.c_str());
        if (call.m_strKind == "missing")
        {
            // The odd start value shows that a call to an unknown name doesn't write to the
            // result.
            int32_t untouched = 12345;
            EXPECT_EQ(script.CallFunction(&untouched, call.m_strName.c_str()), -1);
            EXPECT_EQ(untouched, 12345);
            continue;
        }
        ASSERT_GE(number, 0) << "no function " << call.m_strName;
        const Vantor3D::CFuncEntry* entry = script.GetFuncEntry(number);
        // The height needn't be zero, because globals live at the bottom of the data stack. What
        // counts is that it is the same after the call.
        int dataBefore = script.m_stackData.m_nCount;
        int callBefore = script.m_stackCall.m_nCount;
        script.m_strOutput.clear();
        int32_t word = 0;
        // The function's number is expected back even when the run faults, as calls that expect a
        // fault pass through here as well.
        ASSERT_EQ(script.CallFunctionArgs(&word, call.m_strName.c_str(), call.m_vArgs.data(),
                                          static_cast<int>(call.m_vArgs.size())),
                  number);
        // Whatever happened, the host gets its stacks back as they were.
        EXPECT_EQ(script.m_stackData.m_nCount, dataBefore);
        EXPECT_EQ(script.m_stackCall.m_nCount, callBefore);
        if (call.m_strKind == "fault")
        {
            EXPECT_NE(script.GetFault(), Vantor3D::SCRIPT_FAULT_NONE);
            EXPECT_NE(std::string(script.GetFaultText()).find(call.m_strExpect), std::string::npos)
                << "got: " << script.GetFaultText();
            EXPECT_EQ(word, 0);
            continue;
        }
        // Checked before the result, since a stopped run gives 0 and could match an expected 0 by
        // accident.
        ASSERT_EQ(script.GetFault(), Vantor3D::SCRIPT_FAULT_NONE) << script.GetFaultText();
        if (call.m_strKind == "output")
        {
            EXPECT_EQ(script.m_strOutput, Unescape(call.m_strExpect));
        }
        else if (call.m_strKind == "bits")
        {
            EXPECT_EQ(static_cast<uint32_t>(word), static_cast<uint32_t>(strtoul(call.m_strExpect.c_str(), nullptr, 0)));
        }
        else if (call.m_strKind == "value")
        {
            const std::string& e = call.m_strExpect;
            // The function's declared type picks the comparison, and the point in the expected
            // text must agree with it, so a change of return type is noticed.
            if (entry->m_bFloat)
            {
                ASSERT_NE(e.find('.'), std::string::npos) << "a float function's result is written with '.'";
                bool near = e[0] == '~';
                float want = strtof(e.c_str() + (near ? 1 : 0), nullptr);
                float got = Vantor3D::WordToFloat(word);
                if (near)
                {
                    EXPECT_NEAR(got, want, 1e-6f);
                }
                else
                {
                    // Without the tilde the float must be equal exactly, to the value strtof makes
                    // of the text.
                    EXPECT_EQ(got, want);
                }
            }
            else
            {
                ASSERT_EQ(e.find('.'), std::string::npos) << "an int function's result is written without '.'";
                // Parsed in 64 bits and then cut to 32, so an int result of -1 may also be written
                // as 0xFFFFFFFF.
                EXPECT_EQ(word, static_cast<int32_t>(strtoll(e.c_str(), nullptr, 0)));
            }
        }
        else
        {
            // Reached by a misspelt kind such as "expect bit: 1", which ReadCase lets through.
            ADD_FAILURE() << "unknown expectation " << call.m_strKind;
        }
    }
}

// The file name without its ending becomes the test name, so case files may use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptCase, ::testing::ValuesIn(ListCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(ScriptCases, FolderIsFound)
{
    EXPECT_GT(ListCases().size(), 20u);
}

} // namespace
