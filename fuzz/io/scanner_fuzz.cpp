// Every scanning operation over arbitrary bytes. The first byte says how many of the following
// bytes form the program of operations; the rest is the data they scan. Buffers are exactly as
// large as the operation is told, so any write past them shows under AddressSanitizer. The same
// program also runs on a stream that scans through the virtual byte operations only, and both
// must agree on every result and position.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/io/stream.h"
#include "fuzz/fuzz_check.h"

using Vantor3D::CIObasic;
using Vantor3D::CIOmemory;

namespace
{

// The memory stream with its direct-buffer scanning switched back to the generic rules.
class CGenericScan : public CIOmemory
{
public:
    // The qualified call bypasses virtual dispatch, so the base class version runs here instead of
    // the memory stream's own.
    int FileScan_str(char* out) override { return CIObasic::FileScan_str(out); }
    int FileScan_i(int* out) override { return CIObasic::FileScan_i(out); }
    int FileScan_int(int* out) override { return CIObasic::FileScan_int(out); }
    int FileScan_float(float* out) override { return CIObasic::FileScan_float(out); }
};

// What one operation produced, to compare the two streams.
unsigned long long g_nDigest = 0;

// Folds one value into the digest by xor, then multiply, so the order of values counts as well as
// the values. Unsigned overflow simply wraps.
void Mix(unsigned long long value)
{
    g_nDigest = (g_nDigest ^ value) * 1099511628211ull;
}

void MixText(const char* text)
{
    for (; *text; ++text)
    {
        Mix(static_cast<unsigned char>(*text));
    }
    // 0x100 is outside the range of a byte, so it marks the end of a text: "ab" then "c" digests
    // differently from "a" then "bc".
    Mix(0x100);
}

void MixFloat(float value)
{
    // Comparing bits is stricter than comparing values: 0.0f and -0.0f are equal as floats but
    // give different digests.
    unsigned bits = 0;
    memcpy(&bits, &value, sizeof(bits));
    // All NaNs are one value.
    Mix(value != value ? 0x7FC00000u : bits);
}

void CheckTerminated(const char* text, int size)
{
    // The search stops at size, so a missing terminator fails the check without a read past the
    // buffer.
    Check(memchr(text, 0, static_cast<size_t>(size)) != nullptr);
}

// Runs one operation on one stream and leaves its results and final position in g_nDigest. The
// meaning of arg depends on the operation, and several sizes are derived from it. op wraps at 26,
// so 26 is case 0 again, and 25 falls to the default.
void RunOp(CIOmemory& in, uint8_t op, uint8_t arg)
{
    const long before = in.FileTell();
    switch (op % 26)
    {
    case 0:
    {
        std::unique_ptr<char[]> token(new char[CIObasic::TOKEN_SIZE]);
        int r = in.FileScan_str(token.get());
        Check(r == -1 || r == 1);
        Mix(static_cast<unsigned>(r));
        // The buffer starts uninitialised, so its text is examined only after a successful scan.
        if (r == 1)
        {
            CheckTerminated(token.get(), CIObasic::TOKEN_SIZE);
            MixText(token.get());
        }
        break;
    }
    case 1:
    {
        // Sizes run from 1 to 8, and 1 leaves room for the terminator alone.
        int size = 1 + arg % 8;
        std::unique_ptr<char[]> token(new char[size]);
        if (in.FileScan_str(token.get(), size) == 1)
        {
            CheckTerminated(token.get(), size);
        }
        break;
    }
    case 2:
    {
        // Starting from zero keeps the digest defined even when the scan fails and stores nothing.
        int v = 0;
        int r = in.FileScan_i(&v);
        Check(r >= -1 && r <= 1);
        Mix(static_cast<unsigned>(r));
        Mix(static_cast<unsigned>(v));
        break;
    }
    case 3:
    {
        int v = 0;
        int r = in.FileScan_int(&v);
        Check(r >= -1 && r <= 1);
        Mix(static_cast<unsigned>(r));
        Mix(static_cast<unsigned>(v));
        break;
    }
    case 4:
    {
        int a = 0;
        int b = 0;
        int r = in.FileScan_int2(&a, &b);
        Check(r >= -1 && r <= 2);
        break;
    }
    case 5:
    {
        int a = 0;
        int b = 0;
        int c = 0;
        int r = in.FileScan_int3(&a, &b, &c);
        Check(r >= -1 && r <= 3);
        Mix(static_cast<unsigned>(r));
        Mix(static_cast<unsigned>(a ^ b ^ c));
        break;
    }
    case 6:
    {
        float v = 0;
        int r = in.FileScan_float(&v);
        Check(r >= -1 && r <= 1);
        Mix(static_cast<unsigned>(r));
        MixFloat(v);
        break;
    }
    case 7:
    {
        float a = 0;
        float b = 0;
        in.FileScan_float2(&a, &b);
        break;
    }
    case 8:
    {
        float a = 0;
        float b = 0;
        float c = 0;
        Mix(static_cast<unsigned>(in.FileScan_float3(&a, &b, &c)));
        MixFloat(a);
        MixFloat(b);
        MixFloat(c);
        break;
    }
    case 9:
    {
        int size = 1 + arg % 16;
        std::unique_ptr<char[]> name(new char[size]);
        // The same arg sets size and quote: 5 gives a 6-byte buffer and a double quote.
        in.ReadName(name.get(), (arg & 1) ? '"' : '\'', size);
        CheckTerminated(name.get(), size);
        break;
    }
    case 10:
        Mix(in.ReadUID(static_cast<char>(arg)));
        break;
    case 11:
    {
        int size = 1 + arg % 32;
        std::unique_ptr<char[]> line(new char[size]);
        Check(in.NextLine(line.get(), size));
        CheckTerminated(line.get(), size);
        break;
    }
    case 12:
        in.NextLine(nullptr);
        break;
    case 13:
    {
        // "abac" and "aab" repeat their own beginning, so a failed partial match can overlap the
        // real one, as with "aab" in "aaab".
        const char* tags[] = {"*/", "abac", "aab", "\n", "", "*"};
        in.SeekAfterTag(tags[arg % 6]);
        break;
    }
    case 14:
    {
        std::unique_ptr<char[]> token(new char[CIObasic::TOKEN_SIZE]);
        if (in.FileScan_str(token.get()) == 1)
        {
            in.CheckRemark(token.get());
        }
        break;
    }
    case 15:
    {
        int size = 1 + arg % 16;
        std::unique_ptr<char[]> text(new char[size]);
        if (in.ReadOptionalText(text.get(), size, '(', ')'))
        {
            CheckTerminated(text.get(), size);
        }
        break;
    }
    case 16:
    {
        // max may be 0, hence the extra byte allocated. The terminator is then not checked, but
        // the result must still not exceed 0.
        int max = arg % 64;
        std::unique_ptr<char[]> text(new char[max + 1]);
        int r = in.ReadLengthString(text.get(), max);
        Check(r <= max);
        if (r >= 0 && max > 0)
        {
            CheckTerminated(text.get(), max);
        }
        break;
    }
    case 17:
    {
        int max = 1 + arg % 16;
        std::unique_ptr<char[]> text(new char[max]);
        in.ReadText(text.get(), max);
        CheckTerminated(text.get(), max);
        break;
    }
    case 18:
        in.SkipHeaderUTF8();
        break;
    case 19:
    {
        // With size 0 the call has to fail, because a success would search zero bytes for a
        // terminator and abort.
        int size = arg % 24;
        std::unique_ptr<char[]> line(new char[size + 1]);
        if (in.FileGetS(line.get(), size))
        {
            CheckTerminated(line.get(), size);
        }
        break;
    }
    case 20:
        // Offsets span -4736 to 4699, so seeks can aim beyond either end: arg 200 is -56 as a
        // signed byte, giving -2072 from origin 2.
        in.FileSeek(static_cast<long>(static_cast<int8_t>(arg)) * 37, arg % 3);
        break;
    case 21:
    {
        // The largest request is 4 * 8 = 32 bytes, exactly this buffer.
        unsigned char buf[32];
        in.FileRead(buf, 1 + arg % 4, arg % 9);
        break;
    }
    case 22:
        in.NextNonSpace();
        break;
    case 23:
        in.SkipString();
        in.SkipSigned();
        in.SkipDigit();
        break;
    case 24:
        in.FileUngetC(arg);
        break;
    default:
        in.FileGetC();
        break;
    }
    const long after = in.FileTell();
    (void)before;
    Check(after >= 0 && after <= in.FileSize());
    // The position is mixed in for every operation, so those that record no result are still
    // compared by where they stop.
    Mix(static_cast<unsigned long long>(after));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    // Up to 32 operations, each an op byte and an arg byte.
    size_t programLength = data[0] % 33;
    if (programLength * 2 + 1 > size)
    {
        // Too short an input keeps the whole pairs it has: 10 bytes give 4 operations and 1 byte
        // of text. This also keeps textLength from wrapping below zero.
        programLength = (size - 1) / 2;
    }
    const uint8_t* program = data + 1;
    const uint8_t* text = program + programLength * 2;
    size_t textLength = size - 1 - programLength * 2;

    CIOmemory in(0);
    in.LoadData(text, static_cast<unsigned>(textLength));
    CGenericScan generic;
    generic.LoadData(text, static_cast<unsigned>(textLength));
    // An empty program means plain token reading with remark handling, and must return here
    // because the loop below takes a remainder by programLength.
    if (programLength == 0)
    {
        std::unique_ptr<char[]> token(new char[CIObasic::TOKEN_SIZE]);
        while (in.FileScan_str(token.get()) == 1)
        {
            in.CheckRemark(token.get());
        }
        return 0;
    }
    // Cycling through the program until the data ends, with a bound since some operations
    // consume nothing.
    size_t steps = textLength * 2 + 64;
    for (size_t i = 0; i < steps && !in.FileEOF(); ++i)
    {
        size_t at = (i % programLength) * 2;
        // Cleared before each run so that the digest covers a single operation on a single stream.
        g_nDigest = 0;
        RunOp(in, program[at], program[at + 1]);
        unsigned long long fast = g_nDigest;
        g_nDigest = 0;
        RunOp(generic, program[at], program[at + 1]);
        // Comparing after every step stops at the first operation where the streams part, before
        // later ones build on the difference.
        Check(fast == g_nDigest);
    }
    return 0;
}
