#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/io/stream.h"

using Vantor3D::CIOmemory;

namespace
{

// A memory stream over a text, as every loader sees it.
struct CTextStream : CIOmemory
{
    explicit CTextStream(const std::string& text)
    {
        LoadData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
    }

    std::string Rest()
    {
        std::string rest;
        for (int c = FileGetC(); c >= 0; c = FileGetC())
        {
            rest += static_cast<char>(c);
        }
        return rest;
    }
};

} // namespace

TEST(Scanner, TokensAreSeparatedByWhitespaceOnly)
{
    CTextStream in(" *NODE {a,b}\t\"quoted name\"\r\n}");
    char token[256];
    const char* expected[] = {"*NODE", "{a,b}", "\"quoted", "name\"", "}"};
    for (const char* want : expected)
    {
        ASSERT_EQ(in.FileScan_str(token), 1);
        EXPECT_STREQ(token, want);
    }
    EXPECT_EQ(in.FileScan_str(token), -1);
}
