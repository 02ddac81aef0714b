/*
 * Keeps a terminated copy of a text in a fixed buffer, empty for null; the UTF-8 and Big5 getters
 * only set the encoding mark.
 */
#include "engine/core/charset.h"

#include <cstring>

Charset::Charset(const char* text)
{
    SetText(text);
}

void Charset::SetText(const char* text)
{
    if (!text)
    {
        m_text[0] = '\0';
        return;
    }
    std::strncpy(m_text, text, TEXT_SIZE - 1);
    m_text[TEXT_SIZE - 1] = '\0';
}

const char* Charset::GetUTF8()
{
    m_encoding = ENCODING_UTF8;
    return m_text;
}

const char* Charset::GetBig5()
{
    m_encoding = ENCODING_BIG5;
    return m_text;
}
