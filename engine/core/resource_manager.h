/*
 * Declares the abstract object the engine asks for time, folders, images, text and logging. The
 * host has to derive from it, because most services have no body here; the folder getters do, and
 * hand out the path strings kept in this base. HostNow and HostLogV cope with a null services
 * object, and CCache::GetCacheKey reads the home path to shorten its keys.
 */
#pragma once
// Host services: clock, folders, language, localised texts, image decoding, text rendering and
// the diagnostic log. Every part of the engine reaches the host through this interface only
// (CAppEngine::m_pResource).

#include <string>

#include "engine/core/font.h"
#include "engine/graphics/texture_description.h"

class IResourceManager
{
public:
    virtual double GetCurrentTime() const = 0;
    virtual double GetAbsoluteTime() const = 0;
    // Points into m_strHomePath, so the result goes stale when that string changes or the object
    // is deleted; the other path getters work alike.
    virtual const char* GetHomePath() const { return m_strHomePath.c_str(); }
    virtual const char* GetResourcePath() const { return m_strResourcePath.c_str(); }
    virtual const char* GetDocumentsPath() const { return m_strDocumentsPath.c_str(); }
    virtual const char* GetCachePath() const { return m_strCachePath.c_str(); }
    virtual const char* GetTemporaryPath() const { return m_strTemporaryPath.c_str(); }
    virtual std::string GetLanguageCode() const = 0;
    virtual const char* GetLocalizable(const char* key) = 0;
    virtual void MessageBox(const char* title, const char* message, const char* button1,
                            const char* button2) const = 0;
    virtual Vantor3D::TextureDescription LoadImageFile(const char* path) = 0;
    virtual Vantor3D::TextureDescription LoadImage_pvr(const char* path) = 0;
    virtual int TextOut(int x, int y, const char* text, Vantor3D::TextureDescription& desc) = 0;
    virtual int OutputView(Vantor3D::TextureDescription& desc) = 0;
    virtual int LoadImage_png(const char* path, Vantor3D::TextureDescription& desc) = 0;
    virtual int OutputTextLabel(const char* text, Vantor3D::TextureDescription& desc, const SFont& font) = 0;
    virtual int LoadImageData(const void* bytes, int size, Vantor3D::TextureDescription& desc) = 0;
    virtual void* GetImageData() = 0;
    virtual void UnloadImage() = 0;
    virtual int GenerateImage(const Vantor3D::TextureDescription& desc) = 0;
    virtual int ResizeImage(const void* pixels, int width, int height) = 0;
    virtual void SaveToAlbum(const Vantor3D::TextureDescription* desc) = 0;
    virtual void ScreenshotToAlbum() = 0;
    // The hidden this is argument 1, so the format counts as 2 and its values start at 3. HostLogV
    // passes "%s" and a finished line, which keeps a percent sign in the text from being read as a
    // format.
    virtual void Log(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual ~IResourceManager() = default;

    std::string m_strHomePath;
    std::string m_strResourcePath;
    std::string m_strDocumentsPath;
    std::string m_strCachePath;
    std::string m_strTemporaryPath;
    std::string m_strLocalized;
};

// Made by the host glue: a new services object, filling CDevice's size and retina factor.
IResourceManager* CreateResourceManager();
