// The ".ui2" layout reader: the window section, one section per widget, images through the
// texture cache. A broken file never stops the load: every complaint names the file and the
// line, and the reader goes on with the next section.
#include "engine/ui/layout_ui2.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/device.h"
#include "engine/core/host_services.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/texture.h"
#include "engine/io/directory.h"
#include "engine/io/stream.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"
#include "engine/ui/widget_kinds.h"
#include "engine/ui/window.h"

namespace Vantor3D
{

namespace
{

struct SSection
{
    const char* keyword;
    ENUM_WIDGET_STYLE style;
};

// Each style named here needs a case in CreateWidgetOfStyle, because the reader uses the new
// widget without a null test. A new widget kind therefore means a change in both places.
const SSection kSections[] = {
    {"*WIDGET_BUTTON", WIDGET_STYLE_BUTTON},     {"*WIDGET_CHECKBOX", WIDGET_STYLE_CHECKBOX},
    {"*WIDGET_SLIDER", WIDGET_STYLE_SLIDER},     {"*WIDGET_PICTURE", WIDGET_STYLE_PICTURE},
    {"*WIDGET_ASCII", WIDGET_STYLE_ASCII},       {"*WIDGET_FRAME", WIDGET_STYLE_FRAME},
    {"*WIDGET_PROGRESS", WIDGET_STYLE_PROGRESS}, {"*WIDGET_TEXT_DC", WIDGET_STYLE_TEXT},
};

const char* const kWinSection = "*WIN_UI";
// Longest id text a layout may give (ReadUID's buffer less its terminator).
const size_t UID_TEXT_MAX = CIObasic::UID_NAME_SIZE - 1;

// The file being read, for complaints; LoadFile_ui2 on a bare stream says so.
const char* g_layoutFile = "(stream)";

CWidget* CreateWidgetOfStyle(uint32_t style, CWinUI* owner)
{
    switch (style)
    {
    case WIDGET_STYLE_BUTTON:
        return new CWidgetButton(owner);
    case WIDGET_STYLE_CHECKBOX:
        return new CWidgetCheckbox(owner);
    case WIDGET_STYLE_SLIDER:
        return new CWidgetSlider(owner);
    case WIDGET_STYLE_PICTURE:
        return new CWidgetPicture(owner);
    case WIDGET_STYLE_ASCII:
        return new CWidgetAscii(owner);
    case WIDGET_STYLE_FRAME:
        return new CWidgetFrame(owner);
    case WIDGET_STYLE_PROGRESS:
        return new CWidgetProgress(owner);
    case WIDGET_STYLE_TEXT:
        return new CWidgetText(owner);
    default:
        return nullptr;
    }
}

// Marks the keywords whose quoted name the reader remembers, so that it can report an image that
// did not load.
bool IsImageKeyword(const char* token)
{
    return std::strncmp(token, "*IMG_", 5) == 0;
}

// The quoted name that follows, read ahead and put back.
void PeekQuotedName(CIObasic& stream, char* out, int size)
{
    const long pos = stream.FileTell();
    stream.ReadName(out, '"', size);
    stream.FileSeek(pos, 0);
}

// What a widget section's keywords did to the widget: after its block, by kind.
void FinishWidget(CWidget& widget)
{
    switch (widget.m_style)
    {
    case WIDGET_STYLE_PICTURE:
    case WIDGET_STYLE_ASCII:
    case WIDGET_STYLE_CHECKBOX:
    case WIDGET_STYLE_FRAME:
    case WIDGET_STYLE_BUTTON:
    case WIDGET_STYLE_PROGRESS:
        // A widget of these kinds that ended its block without an image gets an outline and a
        // fill, so that it still shows something.
        if (CBodyImage* image = widget.GetImage())
        {
            const float scale = CDevice::m_fScaleLoadedImage;
            // A rectangle that already exists is left alone. Otherwise the size is worked back
            // from the texture: 64 pixels loaded at scale 0.5 give a rectangle 128 wide. At scale
            // 1 or above no rectangle is made.
            if (!widget.m_pRect && scale > 0.0f && scale < 1.0f && image->m_pTexture)
            {
                // Images loaded at a reduced scale keep their design size.
                CShape* rect = widget.CreateRect(4, 0.0f);
                if (rect)
                {
                    rect->SetRect(0.0f, 0.0f, (float)image->m_pTexture->m_nWidth / scale,
                                  (float)image->m_pTexture->m_nHeight / scale, 0.0f);
                }
            }
        }
        else
        {
            widget.SetDefaultDraw(CWidget::FLAG_DRAW_OUTLINE | CWidget::FLAG_DRAW_FILL, 1.0f, 1.0f, 1.0f);
        }
        break;
    case WIDGET_STYLE_SLIDER:
        static_cast<CWidgetSlider&>(widget).SetSliderXY(0, 0);
        break;
    case WIDGET_STYLE_TEXT:
        static_cast<CWidgetText&>(widget).RefreshText(nullptr);
        break;
    default:
        break;
    }
}

} // namespace

// The result 0 doubles as "not a widget section", so a style in the table must not have the value
// 0. The comparison is exact and case matters.
uint32_t LayoutSectionStyle(const char* keyword)
{
    if (!keyword)
    {
        return 0;
    }
    for (const SSection& section : kSections)
    {
        if (std::strcmp(keyword, section.keyword) == 0)
        {
            return section.style;
        }
    }
    return 0;
}

bool IsLayoutSection(const char* keyword)
{
    return keyword && (std::strcmp(keyword, kWinSection) == 0 || LayoutSectionStyle(keyword) != 0);
}

// Counts the newlines before the current position and adds one: in "a\nb\n" position 3 has one
// newline before it, so the line is 2. A stream that cannot tell its position gives 0. The cost
// grows with the position, which is fine for complaints but not for a call per token.
int LayoutLineOf(CIObasic& stream)
{
    const long pos = stream.FileTell();
    if (pos < 0)
    {
        return 0;
    }
    int line = 1;
    // A memory stream is counted straight from its bytes, without moving its position. Other
    // streams are read again from the start and then put back.
    if (CIOmemory* memory = dynamic_cast<CIOmemory*>(&stream))
    {
        const unsigned char* data = memory->GetData();
        // The position is held to the data's length so that the count cannot run past the buffer.
        const long end = pos < memory->GetLength() ? pos : memory->GetLength();
        for (long i = 0; data && i < end; ++i)
        {
            line += data[i] == '\n';
        }
        return line;
    }
    stream.FileRewind();
    for (long i = 0; i < pos; ++i)
    {
        const int c = stream.FileGetC();
        if (c < 0)
        {
            break;
        }
        line += c == '\n';
    }
    stream.FileSeek(pos, 0);
    return line;
}

// The line reported is where the stream stands at the time of the call, so a complaint should be
// logged before anything more is read. The message is cut to 199 characters; the file name is not
// part of that limit.
void LayoutLog(CIObasic& stream, const char* file, const char* format, ...)
{
    char message[200];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    HostLog("%s:%d: %s", file ? file : "(stream)", LayoutLineOf(stream), message);
}

// Returns the number of widgets made, or -1 when the name is null, the file cannot be read or the
// format marker is missing. The current directory and the file name for complaints are swapped for
// the length of the load and put back afterwards, whatever the result.
int CWinUI::LoadFile(const char* name)
{
    if (!name)
    {
        return -1;
    }
    const std::string path = CDirectory::GetFullname(name, true);
    CIOmemory stream;
    if (path.empty() || stream.LoadFile(path.c_str(), m_pPackage) == 0)
    {
        HostLog("%s: the layout cannot be read", name);
        return -1;
    }
    const std::string saved = CDirectory::m_strPathCurrent;
    std::string directory;
    const size_t cut = path.find_last_of('/');
    // The folder part of the path, without its slash: "ui/menu.ui2" gives "ui", and a path without
    // a slash gives an empty string.
    directory = cut == std::string::npos ? std::string() : path.substr(0, cut);
    CDirectory::m_strPathCurrent = directory;
    CTexture::m_pPackage = m_pPackage;
    const char* savedFile = g_layoutFile;
    // This points into the local path string, so it must be put back before the function returns.
    // Restoring the saved value, not the default, keeps the name right if one load runs inside
    // another.
    g_layoutFile = path.c_str();
    const int result = LoadFile_ui2(stream);
    g_layoutFile = savedFile;
    CDirectory::m_strPathCurrent = saved;
    return result;
}

void CWinUI::ReadWindowSection(CIObasic& stream, const char* file)
{
    // Read whole (up to a bound far past the buffer) so that the complaint can say how long.
    char name[CIObasic::PRINTF_SIZE];
    stream.ReadName(name, '"', (int)sizeof(name));
    if (std::strlen(name) >= sizeof(m_szName))
    {
        LayoutLog(stream, file, "window name of %zu bytes cut to %zu", std::strlen(name), sizeof(m_szName) - 1);
    }
    std::snprintf(m_szName, sizeof(m_szName), "%s", name);
    char token[CIObasic::TOKEN_SIZE];
    if (!stream.SeekAfterTag("{"))
    {
        LayoutLog(stream, file, "window section \"%s\" has no '{'", m_szName);
        return;
    }
    while (stream.FileScan_str(token, (int)sizeof(token)) > 0)
    {
        if (std::strcmp(token, "}") == 0)
        {
            // Taken at the end of the block, since the keywords that set the position may stand
            // anywhere in it. The same is done below when the file ends before the '}'.
            m_fBaseX = m_fX;
            m_fBaseY = m_fY;
            return;
        }
        // The window is a widget too, so the common widget keywords are tried first; what follows
        // handles just those that a window adds. The call names the base class to get that reader
        // whatever the object's own type.
        if (CWidget::ReadData(stream, token))
        {
            continue;
        }
        if (std::strcmp(token, "*FULLSCREEN_WH") == 0)
        {
            stream.FileScan_int2(&m_nLayoutW, &m_nLayoutH);
        }
        else if (std::strcmp(token, "*PIVOT") == 0)
        {
            stream.FileScan_float2(&m_fPivotX, &m_fPivotY);
        }
        else if (!stream.CheckRemark(token) && token[0] == '*')
        {
            LayoutLog(stream, file, "unknown window keyword %s", token);
        }
    }
    LayoutLog(stream, file, "window section \"%s\" has no '}'", m_szName);
    m_fBaseX = m_fX;
    m_fBaseY = m_fY;
}

// Reads tokens in one loop, where each round handles a window section, a widget section or a word
// to skip. The result counts the widgets made, including those with a repeated id or a broken
// block. Only a missing format marker makes it fail, with -1 and nothing created.
int CWinUI::LoadFile_ui2(CIObasic& stream)
{
    const char* file = g_layoutFile;
    char token[CIObasic::TOKEN_SIZE];
    stream.SkipHeaderUTF8();
    if (stream.FileScan_str(token, (int)sizeof(token)) <= 0 || std::strcmp(token, "*UI2_FORMAT") != 0)
    {
        HostLog("%s: not a layout (it must begin with *UI2_FORMAT)", file);
        return -1;
    }
    int version = 0;
    stream.FileScan_int(&version);

    int count = 0;
    // A section keyword found where a '}' was due belongs to the next section.
    bool pending = false;
    // Braces met between sections: the block of an unknown section, whose keywords are skipped
    // without a complaint each.
    int strayDepth = 0;
    for (;;)
    {
        // With pending set, the token buffer still holds a section keyword met inside the previous
        // widget, and reading on would lose that section.
        if (!pending && stream.FileScan_str(token, (int)sizeof(token)) <= 0)
        {
            break;
        }
        pending = false;
        if (std::strcmp(token, kWinSection) == 0)
        {
            ReadWindowSection(stream, file);
            continue;
        }
        const uint32_t style = LayoutSectionStyle(token);
        if (style == 0)
        {
            if (std::strcmp(token, "{") == 0)
            {
                ++strayDepth;
            }
            else if (std::strcmp(token, "}") == 0)
            {
                // Held at 0: a lone '}' would otherwise leave the depth at -1, and the test for 0
                // below would then silence complaints about unknown sections.
                strayDepth = strayDepth > 0 ? strayDepth - 1 : 0;
            }
            else if (!stream.CheckRemark(token) && token[0] == '*' && strayDepth == 0)
            {
                LayoutLog(stream, file, "unknown section %s", token);
            }
            continue;
        }
        // A known section ends the skipping even when the unknown block before it never had its
        // '}'.
        strayDepth = 0;
        CWidget* widget = CreateWidgetOfStyle(style, this);
        ++count;
        char idText[CIObasic::TOKEN_SIZE];
        stream.ReadName(idText, '\'', (int)sizeof(idText));
        if (std::strlen(idText) > UID_TEXT_MAX)
        {
            LayoutLog(stream, file, "widget id of %zu bytes: only its first four count", std::strlen(idText));
        }
        const uint32_t id = CWidget::MakeIdFromText(idText);
        // The search has to come before the new widget joins the list with its id, or it would
        // find itself. A repeated id is reported, but the widget is still added.
        if (const CWidget* existing = FindWidget(id))
        {
            char text[5];
            CWidget::IdToText(existing->m_id, text);
            std::printf("\t*** Warning Load UI2: UID(%s) already exsited!\n", text);
            LayoutLog(stream, file, "widget id '%s' is used twice; lookups find the first", text);
        }
        m_vWidget.push_back(widget);
        widget->m_id = id;

        // Up to the block's '{'; a section keyword first means the brace is missing.
        bool open = false;
        while (stream.FileScan_str(token, (int)sizeof(token)) > 0)
        {
            if (std::strcmp(token, "{") == 0)
            {
                open = true;
                break;
            }
            if (IsLayoutSection(token))
            {
                pending = true;
                break;
            }
            // The result does not matter here: whatever stands between the id and the brace is
            // dropped without a complaint.
            stream.CheckRemark(token);
        }
        if (!open)
        {
            LayoutLog(stream, file, "widget '%s' has no '{'", idText);
            // The widget is already in the list, so it is finished with its defaults and stays in
            // the window. If a section keyword ended the search, the next round takes it from the
            // token buffer.
            FinishWidget(*widget);
            continue;
        }
        bool closed = false;
        while (stream.FileScan_str(token, (int)sizeof(token)) > 0)
        {
            if (std::strcmp(token, "}") == 0)
            {
                closed = true;
                break;
            }
            char image[CIObasic::TOKEN_SIZE] = {};
            const bool imageKeyword = IsImageKeyword(token);
            if (imageKeyword)
            {
                // The name must be copied before ReadData, which reads it from the stream as the
                // keyword's value. Afterwards it serves to look the texture up in the cache: a
                // name that is not there is reported as not loaded. An empty name is not looked
                // up.
                PeekQuotedName(stream, image, (int)sizeof(image));
            }
            if (widget->ReadData(stream, token))
            {
                if (imageKeyword && image[0] &&
                    !CCache::FindInCache(CCache::m_vCacheTexture, CCache::GetCacheKey(image, nullptr)))
                {
                    LayoutLog(stream, file, "image \"%s\" of widget '%s' cannot be loaded", image, idText);
                }
                continue;
            }
            // A section keyword here means that the '}' was forgotten. With "*WIDGET_BUTTON 'a' {
            // *WIDGET_SLIDER" the button is reported and finished, and the slider is then read as
            // a section of its own.
            if (IsLayoutSection(token))
            {
                pending = true;
                break;
            }
            if (!stream.CheckRemark(token) && token[0] == '*')
            {
                LayoutLog(stream, file, "keyword %s is not one of widget '%s'", token, idText);
            }
        }
        if (!closed)
        {
            LayoutLog(stream, file, "widget '%s' has no '}'", idText);
        }
        // This waits for the end of the block because it depends on what the keywords left behind,
        // such as an image or a rectangle, and they may come in any order.
        FinishWidget(*widget);
    }
    // Parents are linked after the whole file has been read, so a widget may name a parent that is
    // defined further down. An id of 0 means no parent.
    for (CWidget* widget : m_vWidget)
    {
        if (widget->m_idParent != 0)
        {
            widget->SetParent(widget->m_idParent);
        }
    }
    return count;
}

} // namespace Vantor3D
