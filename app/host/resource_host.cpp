/*
 * Serves the engine's resource requests through the desktop host. The constructor fills in the
 * folders, hooks file reading and copies the window size to the device; the destructor undoes the
 * hook and frees the pixels. Text labels go from an SFont through the host's renderer into a
 * buffer the caller owns, while decoded images stay in buffers this object owns until UnloadImage.
 * All time comes from one clock, which a script can replace. Calls that this host does not carry
 * out return 0 or an empty description.
 */
#include "app/host/resource_host.h"

#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/app_engine.h"
#include "engine/core/controller.h"
#include "engine/core/device.h"
#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "engine/io/localize.h"
#include "platform/host/application.h"
#include "platform/host/device.h"
#include "platform/host/director.h"
#include "platform/host/file_utils.h"
#include "platform/host/image.h"
#include "platform/host/language.h"
#include "platform/host/text_renderer.h"

bool ResourceHost::m_bVerbose = false;

namespace
{

bool ReadThroughHost(const char* path, std::vector<unsigned char>& out)
{
    return Host::FileUtils::GetInstance()->GetDataFromFile(path ? path : "", out);
}

// Cuts one slash at most, so "/home/u/" gives "/home/u" and a lone "/" gives an empty path. Code
// such as the save path adds its own "/" before the file name.
std::string RemoveOneTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() == '/')
    {
        path.pop_back();
    }
    return path;
}

uint8_t ToByte(float v)
{
    // Written as a negated test so that NaN lands here too; converting NaN to an integer is
    // undefined.
    if (!(v > 0.0f))
    {
        return 0;
    }
    if (v >= 1.0f)
    {
        return 255;
    }
    // Adding 0.5 rounds to the nearest step instead of down: 0.5 gives 127.5 + 0.5 = 128.
    return (uint8_t)(v * 255.0f + 0.5f);
}

} // namespace

const char* LanguageCodeFor(int hostLanguage, const char* country)
{
    switch ((Host::LanguageType)hostLanguage)
    {
    case Host::LanguageType::CHINESE:
        // Only "CN" selects simplified script; another country, or null when no controller exists,
        // gives traditional.
        return country && std::strcmp(country, "CN") == 0 ? "zh-Hans" : "zh-Hant";
    case Host::LanguageType::FRENCH:
        return "fr";
    case Host::LanguageType::ITALIAN:
        return "it";
    case Host::LanguageType::GERMAN:
        return "de";
    case Host::LanguageType::SPANISH:
        return "es";
    case Host::LanguageType::DUTCH:
        return "nl";
    case Host::LanguageType::RUSSIAN:
        return "ru";
    case Host::LanguageType::KOREAN:
        return "ko";
    case Host::LanguageType::JAPANESE:
        return "ja";
    case Host::LanguageType::PORTUGUESE:
        return "pt";
    case Host::LanguageType::POLISH:
        return "pl";
    default:
        return "en";
    }
}

ResourceHost::ResourceHost()
{
    m_strHomePath = ".";
    m_strResourcePath = m_strHomePath;
    const std::string writable = Host::FileUtils::GetInstance()->GetWritablePath();
    m_strDocumentsPath = RemoveOneTrailingSlash(writable);
    // The cache path keeps the host's string as it is, while the documents and temporary paths
    // lose a trailing slash; keep that in mind when joining file names.
    m_strCachePath = writable;
    m_strTemporaryPath = RemoveOneTrailingSlash(writable);

    std::string current;
    Vantor3D::CDirectory::GetDirectory(m_strResourcePath.c_str(), current);
    Vantor3D::CDirectory::m_strPathCurrent = current.empty() ? m_strResourcePath : current;
    // Every resource outside a package is read through the host, below its resource root.
    Vantor3D::SetHostFileReader(ReadThroughHost);

    // The size is read once, here, so the director must know its window before this object is
    // built.
    Host::Director* director = Host::Director::GetInstance();
    const Host::Size size = director->GetWinSize();
    Vantor3D::CDevice::m_nDevWidth = (int)size.width;
    Vantor3D::CDevice::m_nDevHeight = (int)size.height;
    Vantor3D::CDevice::m_fScaleForRetina = director->GetContentScaleFactor();
}

ResourceHost::~ResourceHost()
{
    UnloadImage();
    // The reader is one global hook: destroying any ResourceHost removes it, even if another one
    // is still alive.
    Vantor3D::SetHostFileReader(nullptr);
}

double ResourceHost::GetCurrentTime() const
{
    // A scripted run lives on its frame clock from a fixed start, so the random seed, the
    // touch samples and the throws are the same on every run of the script.
    double scripted = 0.0;
    if (Host::Application::GetInstance()->GetScriptClock(scripted))
    {
        // Seconds, as in the branch below: a script clock of 0.5 reads as 1000.5.
        return 1000.0 + scripted;
    }
    timeval tv;
    gettimeofday(&tv, nullptr);
    // Wall-clock seconds with the microseconds as a fraction; they can jump when the system time
    // is set.
    return (double)tv.tv_sec + (double)tv.tv_usec / 1000000.0;
}

double ResourceHost::GetAbsoluteTime() const
{
    return GetCurrentTime();
}

std::string ResourceHost::GetLanguageCode() const
{
    const Host::LanguageType language = Host::GetCurrentLanguage();
    std::string country;
    if (Vantor3D::CAppEngine::m_pController)
    {
        country = Vantor3D::CAppEngine::m_pController->GetLocaleCountry();
    }
    return LanguageCodeFor((int)language, Vantor3D::CAppEngine::m_pController ? country.c_str() : nullptr);
}

// The result points into m_strLocalized, so it holds only until the next call; copy it to keep two
// texts at once. Without a loaded table the key itself comes back.
const char* ResourceHost::GetLocalizable(const char* key)
{
    const char* k = key ? key : "";
    if (Vantor3D::CLocalizeFile::m_pLocalizable)
    {
        m_strLocalized = Vantor3D::CLocalizeFile::m_pLocalizable->LocalizedString(k);
    }
    else
    {
        m_strLocalized = k;
    }
    return m_strLocalized.c_str();
}

void ResourceHost::MessageBox(const char* title, const char* message, const char*, const char*) const
{
    // The host takes the message first and the title second. The button labels are not passed on.
    Host::Device::MessageBox(message ? message : "", title ? title : "");
}

Vantor3D::TextureDescription ResourceHost::LoadImageFile(const char*)
{
    return Vantor3D::TextureDescription();
}

Vantor3D::TextureDescription ResourceHost::LoadImage_pvr(const char*)
{
    return Vantor3D::TextureDescription();
}

int ResourceHost::TextOut(int, int, const char*, Vantor3D::TextureDescription&)
{
    return 0;
}

int ResourceHost::OutputView(Vantor3D::TextureDescription&)
{
    return 0;
}

int ResourceHost::LoadImage_png(const char*, Vantor3D::TextureDescription&)
{
    return 0;
}

// Renders the text to a bitmap of the host's choosing and copies the part that overlaps desc.
// Pixels outside the overlap keep their old content, so the caller clears the buffer first. The
// result is 0 whether or not anything was drawn.
int ResourceHost::OutputTextLabel(const char* text, Vantor3D::TextureDescription& desc, const SFont& font)
{
    // The label is copied as 4 bytes a pixel: any other buffer would be written past its end.
    const bool rgba = desc.bitsPerPixel == 32 || (desc.bitsPerPixel == 0 && desc.format == Vantor3D::PF_RGBA);
    if (!text || !desc.buffer || desc.width <= 0 || desc.height <= 0 || !rgba)
    {
        return 0;
    }
    Host::TextDefinition def;
    // The length is bounded by the array, so a font name that fills it without a terminator is not
    // read past its end.
    def.fontName.assign(font.m_strFont, strnlen(font.m_strFont, sizeof(font.m_strFont)));
    def.fontSize = font.m_fSize;
    def.color[0] = ToByte(font.m_color.r);
    def.color[1] = ToByte(font.m_color.g);
    def.color[2] = ToByte(font.m_color.b);
    def.color[3] = ToByte(font.m_color.a);
    if (font.m_nMode & SModeText::MODE_CENTER)
    {
        def.alignH = Host::TextAlignH::CENTER;
    }
    else if (font.m_nMode & SModeText::MODE_RIGHT)
    {
        def.alignH = Host::TextAlignH::RIGHT;
    }
    // Shadow wins when both mode bits are set; an outline is drawn only without it.
    if (font.m_nMode & SModeText::MODE_SHADOW)
    {
        def.shadow = true;
        // The host's y axis points up; the bitmap's points down, so -y there is +y here.
        def.shadowX = font.m_fShadowX;
        def.shadowY = font.m_fShadowY;
        def.shadowBlur = 1.0f;
        def.shadowOpacity = font.m_color2.a;
        def.shadowColor[0] = ToByte(font.m_color2.r);
        def.shadowColor[1] = ToByte(font.m_color2.g);
        def.shadowColor[2] = ToByte(font.m_color2.b);
        // The alpha of the second colour travels in shadowOpacity, so the colour itself stays
        // opaque.
        def.shadowColor[3] = 255;
    }
    else if (font.m_nMode & SModeText::MODE_OUTLINE)
    {
        def.outline = true;
        // The outline has no width field of its own: the shadow's x offset serves, with its sign
        // dropped, so -1 and 1 both give 2.
        def.outlineWidth = std::fabs(font.m_fShadowX) + 1.0f;
        def.outlineColor[0] = ToByte(font.m_color2.r);
        def.outlineColor[1] = ToByte(font.m_color2.g);
        def.outlineColor[2] = ToByte(font.m_color2.b);
        def.outlineColor[3] = 255;
    }
    def.boxWidth = desc.width;
    def.boxHeight = desc.height;
    if (font.m_numLine > 1)
    {
        def.wrap = true;
    }
    else if (font.m_numLine == 1 && (font.m_nMode & SModeText::MODE_SHRINK))
    {
        def.overflow = Host::TextOverflow::SHRINK;
    }
    Host::TextBitmap bitmap;
    if (!Host::RenderTextToBitmap(text, def, bitmap))
    {
        return 0;
    }
    const int w = bitmap.width;
    const int h = bitmap.height;
    int srcX = 0;
    // A negative srcX means the bitmap is narrower than the label. Centred in 100 pixels, a 60
    // wide bitmap gives -20 and fills columns 20 to 79; a 120 wide one gives 10 and loses 10
    // columns on each side.
    if (def.alignH == Host::TextAlignH::CENTER)
    {
        srcX = (w - desc.width) / 2;
    }
    else if (def.alignH == Host::TextAlignH::RIGHT)
    {
        srcX = w - desc.width;
    }
    const int srcY = (h - desc.height) / 2;
    // Destination pixel (x, y) takes source (x + srcX, y + srcY) where both exist.
    for (int y = 0; y < desc.height; ++y)
    {
        const int sy = y + srcY;
        if (sy < 0 || sy >= h)
        {
            continue;
        }
        const int x0 = srcX < 0 ? -srcX : 0;
        const int x1 = std::min(desc.width, w - srcX);
        // An empty range must not reach memcpy, where a negative count would turn into a huge
        // size_t.
        if (x1 <= x0)
        {
            continue;
        }
        std::memcpy(desc.buffer + ((size_t)y * desc.width + x0) * 4,
                    &bitmap.pixels[((size_t)sy * w + (size_t)(x0 + srcX)) * 4], (size_t)(x1 - x0) * 4);
    }
    return 0;
}

// Returns 1 with desc filled, or 0 with its size and buffer cleared. A failed decode leaves the
// previous image in place.
int ResourceHost::LoadImageData(const void* bytes, int size, Vantor3D::TextureDescription& desc)
{
    Host::Image image;
    if (!bytes || size <= 0 || !image.InitWithImageData(bytes, (size_t)size))
    {
        desc.width = 0;
        desc.height = 0;
        desc.buffer = nullptr;
        return 0;
    }
    if (m_pImageData)
    {
        // Earlier descriptions may still point at this buffer, so it is set aside instead of
        // freed.
        m_vOlderImageData.push_back(m_pImageData);
    }
    m_pImageData = new unsigned char[image.GetDataLength()];
    std::memcpy(m_pImageData, image.GetData(), image.GetDataLength());
    desc.format = image.HasAlpha() ? Vantor3D::PF_RGBA : Vantor3D::PF_RGB;
    desc.width = image.GetWidth();
    desc.height = image.GetHeight();
    desc.bitsPerPixel = (int16_t)image.GetBitsPerPixel();
    // Four channels with alpha, three without: 32 / 4 and 24 / 3 both give 8.
    desc.bitsPerComponent = (int16_t)(image.GetBitsPerPixel() / (image.HasAlpha() ? 4 : 3));
    desc.buffer = m_pImageData;
    desc.ownsBuffer = false;
    return 1;
}

void* ResourceHost::GetImageData()
{
    return m_pImageData;
}

// Frees every decode so far, which ends the buffers of all descriptions LoadImageData filled.
// Calling it again is harmless, as the destructor may do.
void ResourceHost::UnloadImage()
{
    for (unsigned char* older : m_vOlderImageData)
    {
        delete[] older;
    }
    m_vOlderImageData.clear();
    delete[] m_pImageData;
    m_pImageData = nullptr;
}

int ResourceHost::GenerateImage(const Vantor3D::TextureDescription&)
{
    return 0;
}

int ResourceHost::ResizeImage(const void*, int, int)
{
    return 0;
}

void ResourceHost::SaveToAlbum(const Vantor3D::TextureDescription*)
{
}

void ResourceHost::ScreenshotToAlbum()
{
}

void ResourceHost::Log(const char* format, ...)
{
    char line[260];
    va_list args;
    va_start(args, format);
    // Longer lines are cut to 259 characters and the terminator.
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (!m_bVerbose)
    {
        return;
    }
    size_t len = strnlen(line, sizeof(line));
    // Trailing newlines go because the print below adds exactly one.
    while (len > 0 && line[len - 1] == '\n')
    {
        line[--len] = '\0';
    }
    std::fprintf(stderr, "%s\n", line);
}

// The caller owns the new object. Its constructor reads the window size, so call this once the
// director has one.
IResourceManager* CreateResourceManager()
{
    return new ResourceHost();
}
