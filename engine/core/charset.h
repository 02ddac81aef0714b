#pragma once
// Text read from layout files, with the encoding it is marked as. This host converts nothing:
// texts are used as stored.

class Charset
{
public:
    enum
    {
        TEXT_SIZE = 780,
    };
    enum ENUM_ENCODING
    {
        ENCODING_NONE = 0,
        ENCODING_UTF8 = 1,
        ENCODING_BIG5 = 2,
    };

    Charset() = default;
    // A copy of text, cut to TEXT_SIZE - 1 bytes.
    explicit Charset(const char* text);
    void SetText(const char* text);

    const char* GetUTF8();
    const char* GetBig5();
    const char* GetWCS() const { return m_text; }
    ENUM_ENCODING GetEncoding() const { return m_encoding; }

private:
    char m_text[TEXT_SIZE] = {};
    ENUM_ENCODING m_encoding = ENCODING_NONE;
};
