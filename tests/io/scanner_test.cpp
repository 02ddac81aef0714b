/*
 * Checks the text scanning and small text and string records of the engine's streams, mostly by
 * laying a CTextStream over a literal. A typical case calls one scan method, then compares its
 * result, the value stored and Rest(), the text still unread, because the next scan starts where
 * the last one stopped. Outputs are often preset to a marker value to show whether a failed scan
 * left them alone. Tests that write use a CIOmemory, and some read the result back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/io/stream.h"
#include "tests/io/io_test_util.h"

using iotest::CTextStream;

TEST(Scanner, TokensAreSeparatedByWhitespaceOnly)
{
    CTextStream in(" *NODE {a,b}\t\"quoted name\"\r\n}\v\f{ \xC2\xA0x");
    char token[256];
    // 0xC2 0xA0 (a UTF-8 no-break space) is not whitespace to the scanner.
    const char* expected[] = {"*NODE", "{a,b}", "\"quoted", "name\"", "}", "{", "\xC2\xA0x"};
    for (const char* want : expected)
    {
        ASSERT_EQ(in.FileScan_str(token), 1);
        EXPECT_STREQ(token, want);
    }
    EXPECT_EQ(in.FileScan_str(token), -1);
    // Asking again at the end gives -1 again, so a loop may rely on it.
    EXPECT_EQ(in.FileScan_str(token), -1);
}

TEST(Scanner, OverlongTokenIsCutAtTheBufferAndConsumedWhole)
{
    std::string longToken(300, 'k');
    CTextStream in(longToken + " next");
    // The 8 bytes past the scanner's 256-byte limit are guard bytes that must keep their '#'. Of
    // the 300 characters, 255 and a terminator are stored. The other 45 are dropped, so the next
    // token is "next" and not a leftover of k's.
    char token[256 + 8];
    memset(token, '#', sizeof(token));
    ASSERT_EQ(in.FileScan_str(token), 1);
    EXPECT_EQ(strlen(token), 255u);
    EXPECT_EQ(token[256], '#') << "wrote past the 256-byte token buffer";
    ASSERT_EQ(in.FileScan_str(token), 1);
    EXPECT_STREQ(token, "next");

    CTextStream small("abcdefgh rest");
    char four[4 + 1];
    memset(four, '#', sizeof(four));
    // The limit counts the terminator, so 4 leaves room for three characters, and four[4] is the
    // guard byte.
    ASSERT_EQ(small.FileScan_str(four, 4), 1);
    EXPECT_STREQ(four, "abc");
    EXPECT_EQ(four[4], '#');
    ASSERT_EQ(small.FileScan_str(four, 4), 1);
    EXPECT_STREQ(four, "res");
}

// One scan and what it must leave behind. A result of 1 means a value was stored, 0 that no number
// was found, and -1 that the text ended before anything but whitespace. On 0 and -1 the value
// keeps its preset of 7.
struct SIntCase
{
    const char* text;
    int result;
    int value;
    const char* rest;
};

TEST(Scanner, DecimalIntegers)
{
    // A sign is consumed even when no digit follows, so "- 5" fails with " 5" left. Only decimal
    // digits belong to the number: "0x1F" reads as 0 and leaves "x1F".
    const SIntCase cases[] = {
        {"  -12abc", 1, -12, "abc"},
        {"abc", 0, 7, "abc"},
        {"+", 0, 7, ""},
        {"- 5", 0, 7, " 5"},
        {"+42 x", 1, 42, " x"},
        {"0x1F", 1, 0, "x1F"},
        {"007", 1, 7, ""},
        {"12.5", 1, 12, ".5"},
        {"   ", -1, 7, ""},
        {"", -1, 7, ""},
    };
    for (const SIntCase& c : cases)
    {
        CTextStream in(c.text);
        int value = 7;
        EXPECT_EQ(in.FileScan_int(&value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(in.Rest(), c.rest) << c.text;
    }
}

TEST(Scanner, CStyleIntegers)
{
    // The prefix picks the base: "0x1F" is 16 + 15 = 31 and "017" is 8 + 7 = 15. In "09" the 9 is
    // not an octal digit, so the scan stores 0 and leaves "9". A sign may come before the prefix.
    const SIntCase cases[] = {
        {"0x1F", 1, 31, ""},
        {"0X1f;", 1, 31, ";"},
        {"017", 1, 15, ""},
        {"09", 1, 0, "9"},
        {"-0x10", 1, -16, ""},
        {"+017 ", 1, 15, " "},
        {"123abc", 1, 123, "abc"},
        {"0", 1, 0, ""},
        {"x", 0, 7, "x"},
        {"-", 0, 7, ""},
        {" \n", -1, 7, ""},
    };
    for (const SIntCase& c : cases)
    {
        CTextStream in(c.text);
        int value = 7;
        EXPECT_EQ(in.FileScan_i(&value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(in.Rest(), c.rest) << c.text;
    }
}

struct SFloatCase
{
    const char* text;
    int result;
    float value;
    const char* rest;
};

TEST(Scanner, Floats)
{
    // One dot is taken, so "1.5.5" stops before the second. An exponent marker needs a number in
    // front of it: "e5" fails and stays unread. On failure the value keeps its preset of 9.
    const SFloatCase cases[] = {
        {"1.5e+2", 1, 150.0f, ""},
        {"-.25", 1, -0.25f, ""},
        {".5", 1, 0.5f, ""},
        {"-3.", 1, -3.0f, ""},
        {"2.5e-3 z", 1, 0.0025f, " z"},
        {"+7", 1, 7.0f, ""},
        {"4E2", 1, 400.0f, ""},
        {"1.5.5", 1, 1.5f, ".5"},
        {"3f", 1, 3.0f, "f"},
        {"e5", 0, 9.0f, "e5"},
        {"x", 0, 9.0f, "x"},
        {"  ", -1, 9.0f, ""},
    };
    for (const SFloatCase& c : cases)
    {
        CTextStream in(c.text);
        float value = 9.0f;
        EXPECT_EQ(in.FileScan_float(&value), c.result) << c.text;
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
        EXPECT_EQ(in.Rest(), c.rest) << c.text;
    }
}

TEST(Scanner, DotAloneAndDanglingExponentAreConsumed)
{
    // The marker counts even without digits: "1e" is one numeric token.
    CTextStream exponent("1e next");
    float value = 0.0f;
    // The result is not checked here; what matters is that the marker does not stay behind for the
    // next scan.
    exponent.FileScan_float(&value);
    EXPECT_EQ(exponent.Rest(), " next");

    CTextStream dot(". next");
    value = 9.0f;
    // The dot is consumed although the scan fails, so a retry would start behind it.
    EXPECT_EQ(dot.FileScan_float(&value), 0);
    EXPECT_EQ(value, 9.0f);
    EXPECT_EQ(dot.Rest(), " next");
}

TEST(Scanner, OverlongNumberIsCutInTheSharedBuffer)
{
    std::string digits(400, '1');
    CTextStream in(digits + " 5");
    int value = 0;
    in.FileScan_int(&value);
    // The digits are gathered in a static buffer shared by the streams, which holds 255 characters
    // and a terminator. Its contents last only until the next number is scanned.
    EXPECT_EQ(strlen(Vantor3D::CIObasic::m_strNumber), 255u);
    // The whole run is consumed: the next number is the 5.
    ASSERT_EQ(in.FileScan_int(&value), 1);
    EXPECT_EQ(value, 5);

    std::string fraction = "0." + std::string(300, '5') + "e1";
    CTextStream f(fraction + " 2.5");
    float number = 0.0f;
    EXPECT_EQ(f.FileScan_float(&number), 1);
    // The token has 2 + 300 + 2 = 304 characters and is cut at 255, which removes the "e1". The
    // value is therefore about 0.5556 and not 5.556.
    EXPECT_NEAR(number, 0.5555f, 1e-3f);
    ASSERT_EQ(f.FileScan_float(&number), 1);
    EXPECT_FLOAT_EQ(number, 2.5f);
}

TEST(Scanner, GroupsStopAtTheFirstFailure)
{
    struct SCase
    {
        const char* text;
        int result;
        const char* rest;
    };
    // The result is the number of values read before the first failure. -1 appears only when the
    // text ends before the first value; "1 2" ends later and gives 2. Whatever stopped the group
    // stays unread.
    const SCase ints[] = {
        {"1 2 3", 3, ""},
        {"1 2 x", 2, "x"},
        {"1 x", 1, "x"},
        {"x", 0, "x"},
        {"", -1, ""},
        {"1 2", 2, ""},
    };
    for (const SCase& c : ints)
    {
        CTextStream in(c.text);
        int a = 0;
        int b = 0;
        int d = 0;
        EXPECT_EQ(in.FileScan_int3(&a, &b, &d), c.result) << c.text;
        EXPECT_EQ(in.Rest(), c.rest) << c.text;
    }
    CTextStream in("1 2 x");
    float a = 0;
    float b = 0;
    float d = -1;
    EXPECT_EQ(in.FileScan_float3(&a, &b, &d), 2);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 2.0f);
    // The value that failed is not written, so d keeps its preset.
    EXPECT_FLOAT_EQ(d, -1.0f);
    EXPECT_EQ(in.Rest(), "x");

    CTextStream two("0.5 -1e1");
    EXPECT_EQ(two.FileScan_float2(&a, &b), 2);
    EXPECT_FLOAT_EQ(b, -10.0f);
    int i = 0;
    int j = 0;
    CTextStream intTwo("4 y");
    EXPECT_EQ(intTwo.FileScan_int2(&i, &j), 1);
    EXPECT_EQ(i, 4);
}

TEST(Scanner, SkipHelpersCountWhatTheyConsume)
{
    CTextStream in("-123abc def");
    EXPECT_EQ(in.SkipSigned(), 1);
    EXPECT_EQ(in.SkipSigned(), 0);
    EXPECT_EQ(in.SkipDigit(), 3);
    EXPECT_EQ(in.SkipString(), 3);
    EXPECT_TRUE(in.NextNonSpace());
    // One sign, three digits, three letters and the space make 8, so the cursor stands on the 'd'
    // and NextNonSpace has not consumed it.
    EXPECT_EQ(in.FileTell(), 8);
    EXPECT_EQ(in.SkipString(), 3);
    EXPECT_FALSE(in.NextNonSpace());
}

TEST(Scanner, ReadNameTakesEverythingBetweenDelimiters)
{
    struct SCase
    {
        const char* text;
        char delim;
        const char* name;
        const char* rest;
    };
    // Text before the first delimiter is thrown away, and line breaks inside the name are kept.
    // Without a closing delimiter the name runs to the end. With no delimiter at all the whole
    // text is consumed and the name becomes empty, replacing the "stale" preset.
    const SCase cases[] = {
        {"  \"two words\" next", '"', "two words", " next"},
        {"junk 'ab\ncd' x", '\'', "ab\ncd", " x"},
        {"\"\"", '"', "", ""},
        {"\"open to the end", '"', "open to the end", ""},
        {"no delimiter at all", '"', "", ""},
    };
    for (const SCase& c : cases)
    {
        CTextStream in(c.text);
        char name[256] = "stale";
        in.ReadName(name, c.delim);
        EXPECT_STREQ(name, c.name) << c.text;
        EXPECT_EQ(in.Rest(), c.rest) << c.text;
    }
}

TEST(Scanner, ReadNameIsCutAtItsBuffer)
{
    CTextStream in("\"" + std::string(40, 'n') + "\" after");
    char name[8 + 4];
    memset(name, '#', sizeof(name));
    // Seven characters and a terminator fit into 8 bytes. The rest of the 40 is still consumed up
    // to the closing quote, so scanning resumes behind it.
    in.ReadName(name, '"', 8);
    EXPECT_STREQ(name, "nnnnnnn");
    EXPECT_EQ(name[8], '#');
    EXPECT_EQ(in.Rest(), " after");
}

TEST(Scanner, FourCharacterIds)
{
    struct SCase
    {
        const char* text;
        char delim;
        unsigned id;
    };
    // The first character sits in the lowest byte: 'n', 'o', 'r', 'm' are 6E, 6F, 72, 6D and give
    // 0x6D726F6E. Shorter names leave the upper bytes zero, and characters after the fourth do not
    // change the id.
    const SCase cases[] = {
        {"\"norm\"", '"', 0x6D726F6Eu},
        {"'ok'", '\'', 0x00006B6Fu},
        {"''", '\'', 0u},
        {"'normal_and_long_beyond_fifteen'", '\'', 0x6D726F6Eu},
        {"", '\'', 0u},
    };
    for (const SCase& c : cases)
    {
        CTextStream in(c.text);
        unsigned id = in.ReadUID(c.delim);
        EXPECT_EQ(id, c.id) << c.text;
        // Whatever the host byte order, the id's bytes in memory spell the name.
        if (c.id == 0x6D726F6Eu)
        {
            EXPECT_EQ(memcmp(&id, "norm", 4), 0);
        }
    }
}

TEST(Scanner, WriteUIDWritesTheIdAsText)
{
    Vantor3D::CIOmemory out(64);
    out.WriteUID("normal", '\'');
    out.WriteUID(0x00006B6Fu, '"');
    out.WriteUID(0u, '\'');
    // The cast selects the text overload. A null text and an id of 0 both write just the two
    // delimiters.
    out.WriteUID(static_cast<const char*>(nullptr), '"');
    // The length comes from the write position, because the stream was created with 64 bytes and
    // only part of them is text.
    std::string text(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.FileTell()));
    EXPECT_EQ(text, "'norm'\"ok\"''\"\"");

    CTextStream back(text);
    EXPECT_EQ(back.ReadUID('\''), 0x6D726F6Eu);
    EXPECT_EQ(back.ReadUID('"'), 0x00006B6Fu);
}

TEST(Scanner, FilePrintFWritesOnlyTextsThatFit)
{
    Vantor3D::CIOmemory out(2048);
    EXPECT_EQ(out.FilePrintF("%d-%s", 12, "ab"), 5);
    EXPECT_EQ(out.FileTell(), 5);
    EXPECT_EQ(out.FilePrintF("%s", ""), 0);
    std::string big(1023, 'x');
    EXPECT_EQ(out.FilePrintF("%s", big.c_str()), 1023);
    // A refused text writes nothing at all, not even the part that would fit, so the position
    // stays at 5 + 1023 = 1028.
    EXPECT_EQ(out.FilePrintF("%s!", big.c_str()), 0);
    EXPECT_EQ(out.FileTell(), 5 + 1023);

    Vantor3D::CIOmemory tiny(3);
    EXPECT_EQ(tiny.FilePrintF("%s", "abcd"), 0) << "a text that does not fit the stream is not written";
    EXPECT_EQ(tiny.FileTell(), 0);
}

TEST(Scanner, NextLineKeepsTheCarriageReturn)
{
    CTextStream in("first\r\nsecond\nlast");
    char line[256];
    EXPECT_TRUE(in.NextLine(line));
    EXPECT_STREQ(line, "first\r");
    // With a null buffer the line "second" is skipped without being stored.
    EXPECT_TRUE(in.NextLine(nullptr));
    EXPECT_TRUE(in.NextLine(line));
    EXPECT_STREQ(line, "last");
    // At the end of the text NextLine still returns true and gives an empty line, so its result
    // cannot be used to end a reading loop.
    EXPECT_TRUE(in.NextLine(line));
    EXPECT_STREQ(line, "");

    CTextStream longLine(std::string(500, 'L') + "\nnext");
    char cut[16];
    longLine.NextLine(cut, sizeof(cut));
    // The limit of 16 stores 15 characters, yet the whole line and its break are consumed.
    EXPECT_EQ(strlen(cut), 15u);
    EXPECT_EQ(longLine.Rest(), "next");
}

TEST(Scanner, SeekAfterTag)
{
    struct SCase
    {
        const char* text;
        const char* tag;
        bool found;
        const char* rest;
    };
    // Matching has to survive a partial match. In "ababac!" the tag "abac" fails at the fourth
    // character, but the "ab" just read already begins the real match; starting over from nothing
    // would miss it. An absent tag consumes the whole text, and an empty one is found at once
    // without moving.
    const SCase cases[] = {
        {"a comment */ after", "*/", true, " after"},
        {"**/x", "*/", true, "x"},
        {"ababac!", "abac", true, "!"},
        {"aaab.", "aab", true, "."},
        {"no end", "*/", false, ""},
        {"xy", "", true, "xy"},
    };
    for (const SCase& c : cases)
    {
        CTextStream in(c.text);
        EXPECT_EQ(in.SeekAfterTag(c.tag), c.found) << c.text;
        EXPECT_EQ(in.Rest(), c.rest) << c.text;
    }
}

TEST(Scanner, CommentsBeginTokens)
{
    struct SCase
    {
        const char* text;
        bool remark;
        const char* next;
    };
    // Each text is scanned from its first token; next is the token the parser sees after it.
    const SCase cases[] = {
        {"// line comment\nA", true, "A"},
        {"//glued\nA", true, "A"},
        {"/* spaced out */ A", true, "A"},
        {"/*glued*/ B */ A", true, "A"},
        {"/* never closed", false, ""},
        {"/x A", false, "A"},
        {"*/ A", false, "A"},
    };
    for (const SCase& c : cases)
    {
        CTextStream in(c.text);
        char token[256];
        ASSERT_EQ(in.FileScan_str(token), 1);
        EXPECT_EQ(in.CheckRemark(token), c.remark) << c.text;
        char next[256] = "";
        in.FileScan_str(next);
        EXPECT_STREQ(next, c.next) << c.text;
    }
    CTextStream in("x");
    EXPECT_FALSE(in.CheckRemark(nullptr));
}

TEST(Scanner, ReadOptionalText)
{
    CTextStream in("  (hello world) rest");
    char text[64] = "";
    EXPECT_TRUE(in.ReadOptionalText(text, sizeof(text), '(', ')'));
    EXPECT_STREQ(text, "hello world");
    // When the opening character is missing, only whitespace is skipped. The 'r' stays unread, so
    // the caller can go on as if the option had not been asked for.
    EXPECT_FALSE(in.ReadOptionalText(text, sizeof(text), '(', ')'));
    EXPECT_EQ(in.Rest(), "rest");

    CTextStream cut("[0123456789] z");
    char small[5];
    EXPECT_TRUE(cut.ReadOptionalText(small, sizeof(small), '[', ']'));
    EXPECT_STREQ(small, "0123");
    // The cut text is still consumed through its closing bracket.
    EXPECT_EQ(cut.Rest(), " z");

    CTextStream empty("   ");
    EXPECT_FALSE(empty.ReadOptionalText(text, sizeof(text), '(', ')'));
}

TEST(Scanner, LengthPrefixedStringsRoundTrip)
{
    Vantor3D::CIOmemory out(64);
    EXPECT_TRUE(out.WriteLengthString("dice"));
    EXPECT_TRUE(out.WriteLengthString(""));
    // Each string is stored as a two-byte count, low byte first, then its characters and a
    // terminator that the count includes. "dice" takes 2 + 5 bytes and the empty string 2 + 1,
    // which puts the first terminator at byte 6.
    EXPECT_EQ(out.FileTell(), 2 + 5 + 2 + 1);
    const unsigned char* bytes = out.GetData();
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[6], 0);

    out.FileRewind();
    char text[16];
    EXPECT_EQ(out.ReadLengthString(text, sizeof(text)), 5);
    EXPECT_STREQ(text, "dice");
    EXPECT_EQ(out.ReadLengthString(text, sizeof(text)), 1);
    EXPECT_STREQ(text, "");

    out.FileRewind();
    // Four bytes cannot hold the five that were announced, so the string is refused before its
    // characters are read.
    EXPECT_EQ(out.ReadLengthString(text, 4), -1);
    EXPECT_EQ(out.FileTell(), 2) << "the count stays consumed";
}

TEST(Scanner, DamagedLengthPrefixesAreRefused)
{
    struct SCase
    {
        std::string bytes;
        int result;
        const char* text;
    };
    // -1 means the count was unusable or incomplete, and the buffer is left alone. 0 means no
    // usable text, and the buffer is emptied, as when 5 bytes are announced and 2 exist. In the
    // third case the last byte is no terminator, so it is overwritten with one and "abc" becomes
    // "ab". Explicit lengths keep the zero bytes in the strings, and the split literal keeps "ab"
    // out of the hex escape.
    const SCase cases[] = {
        {std::string("\xFF\xFF", 2) + "abc", -1, "stale"},
        {std::string("\x05\x00" "ab", 4), 0, ""},
        {std::string("\x03\x00" "abc", 5), 3, "ab"},
        {std::string("\x05", 1), -1, "stale"},
        {std::string("\x00\x00", 2), 0, ""},
    };
    for (const SCase& c : cases)
    {
        CTextStream in(c.bytes);
        char text[16] = "stale";
        EXPECT_EQ(in.ReadLengthString(text, sizeof(text)), c.result);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(Scanner, ReadTextStopsAtZeroEndOrLimit)
{
    CTextStream in(std::string("one\0two", 7));
    char text[8];
    EXPECT_TRUE(in.ReadText(text, sizeof(text)));
    EXPECT_STREQ(text, "one");
    // True means that a zero byte ended the text. At the end of the data or at the limit the
    // result is false, but what was read is still stored and terminated.
    EXPECT_FALSE(in.ReadText(text, sizeof(text)));
    EXPECT_STREQ(text, "two");

    CTextStream longer("abcdefghij");
    char small[4];
    EXPECT_FALSE(longer.ReadText(small, sizeof(small)));
    EXPECT_STREQ(small, "abc");
}

TEST(Scanner, ByteOrderMarkIsSkippedOnlyWhenPresent)
{
    CTextStream marked("\xEF\xBB\xBFkey");
    // Moving to position 2 first shows that the mark is looked for at the start of the stream,
    // wherever the cursor stands. Afterwards the cursor is at 3 behind a mark, or at 0 when there
    // is none or it is incomplete.
    marked.FileSeek(2, 0);
    EXPECT_TRUE(marked.SkipHeaderUTF8());
    EXPECT_EQ(marked.FileTell(), 3);

    CTextStream plain("key");
    plain.FileSeek(2, 0);
    EXPECT_FALSE(plain.SkipHeaderUTF8());
    EXPECT_EQ(plain.FileTell(), 0);

    CTextStream shortData("\xEF\xBB");
    EXPECT_FALSE(shortData.SkipHeaderUTF8());
    EXPECT_EQ(shortData.FileTell(), 0);
}

TEST(Scanner, LayoutLikeTextScansAsTheLoadersExpectIt)
{
    CTextStream in("*WIDGET 'btn1' {\n  *RECT 10 20 0x1F\t-3.5 // trailing note\n"
                   "  /* a block\n comment */ *TEXT \"Play now\"\n}\n");
    char token[256];
    int x = 0;
    int y = 0;
    int flags = 0;
    float scale = 0;
    ASSERT_EQ(in.FileScan_str(token), 1);
    EXPECT_STREQ(token, "*WIDGET");
    // 'b', 't', 'n', '1' are 62, 74, 6E, 31, lowest byte first.
    EXPECT_EQ(in.ReadUID('\''), 0x316E7462u);
    ASSERT_EQ(in.FileScan_str(token), 1);
    EXPECT_STREQ(token, "{");
    ASSERT_EQ(in.FileScan_str(token), 1);
    EXPECT_STREQ(token, "*RECT");
    EXPECT_EQ(in.FileScan_int2(&x, &y), 2);
    // The flags need the C-style scan; FileScan_int would stop after the 0 and leave "x1F" for the
    // float that follows.
    EXPECT_EQ(in.FileScan_i(&flags), 1);
    EXPECT_EQ(in.FileScan_float(&scale), 1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(flags, 31);
    EXPECT_FLOAT_EQ(scale, -3.5f);
    ASSERT_EQ(in.FileScan_str(token), 1);
    EXPECT_TRUE(in.CheckRemark(token));
    ASSERT_EQ(in.FileScan_str(token), 1);
    EXPECT_TRUE(in.CheckRemark(token));
    ASSERT_EQ(in.FileScan_str(token), 1);
    EXPECT_STREQ(token, "*TEXT");
    char name[256];
    in.ReadName(name, '"');
    EXPECT_STREQ(name, "Play now");
    ASSERT_EQ(in.FileScan_str(token), 1);
    EXPECT_STREQ(token, "}");
    EXPECT_EQ(in.FileScan_str(token), -1);
}

TEST(Scanner, ConversionsAgreeWithTheCLibraryFormats)
{
    // Numeric tokens as the scanner gathers them, each converted the way "%d", "%i" and "%f"
    // would convert that same token.
    const char* tokens[] = {"0", "-0", "+12", "2147483647", "2147483648", "-2147483649", "99999999999",
                            "0x", "-0x", "0xFFFFFFFF", "0xff00ff00", "0x7fffffffff", "017", "0777777777777",
                            "1e", "1e+", ".5", "-3.", "2.5e-3", "1e39", "-1e-50", "123456789.125"};
    for (const char* token : tokens)
    {
        // Expected values come from sscanf at run time, so out-of-range tokens are held to
        // whatever the C library in use does with them. They start at 0 like the scanned values,
        // which makes a failed conversion compare as 0.
        int expectedInt = 0;
        int expectedC = 0;
        float expectedFloat = 0;
        int rd = sscanf(token, "%d", &expectedInt);
        int ri = sscanf(token, "%i", &expectedC);
        int rf = sscanf(token, "%f", &expectedFloat);
        {
            CTextStream in(token);
            int value = 0;
            // Despite its name, before holds the scan's result. The comparison runs only when the
            // scanner took the whole token; where it stops early, as FileScan_int does in "0x",
            // the two have not converted the same text.
            int before = in.FileScan_int(&value);
            if (in.FileEOF())
            {
                EXPECT_EQ(before, rd) << token;
                EXPECT_EQ(value, rd == 1 ? expectedInt : 0) << token;
            }
        }
        {
            CTextStream in(token);
            int value = 0;
            int result = in.FileScan_i(&value);
            if (in.FileEOF())
            {
                EXPECT_EQ(result, ri) << token;
                EXPECT_EQ(value, ri == 1 ? expectedC : 0) << token;
            }
        }
        {
            CTextStream in(token);
            float value = 0;
            int result = in.FileScan_float(&value);
            if (in.FileEOF())
            {
                EXPECT_EQ(result, rf) << token;
                // An exact comparison is right here because both sides convert the same
                // characters. It also works for "1e39", which is beyond the range of a float.
                EXPECT_EQ(value, rf == 1 ? expectedFloat : 0.0f) << token;
            }
        }
    }
}

TEST(Scanner, HexFlagsKeepTheirBitPattern)
{
    CTextStream in("0xFFFFFFFF 0xFF00FF00 99999999999");
    int value = 0;
    ASSERT_EQ(in.FileScan_i(&value), 1);
    EXPECT_EQ(static_cast<unsigned>(value), 0xFFFFFFFFu);
    ASSERT_EQ(in.FileScan_i(&value), 1);
    EXPECT_EQ(static_cast<unsigned>(value), 0xFF00FF00u);
    ASSERT_EQ(in.FileScan_int(&value), 1);
    // Values too large for an int are not clamped but keep their low 32 bits: 99999999999 is
    // 0x174876E7FF, which leaves 0x4876E7FF, or 1215752191.
    EXPECT_EQ(value, static_cast<int>(99999999999LL & 0xFFFFFFFF));
}
