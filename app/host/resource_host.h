#pragma once
// The host services on the desktop host: clock, folders, language, localised texts, image
// decoding, text labels and the log.

#include <vector>

#include "engine/core/resource_manager.h"

class ResourceHost : public IResourceManager
{
public:
    ResourceHost();
    ~ResourceHost() override;

    double GetCurrentTime() const override;
    double GetAbsoluteTime() const override;
    std::string GetLanguageCode() const override;
    const char* GetLocalizable(const char* key) override;
    void MessageBox(const char* title, const char* message, const char* button1,
                    const char* button2) const override;
    Vantor3D::TextureDescription LoadImageFile(const char* path) override;
    Vantor3D::TextureDescription LoadImage_pvr(const char* path) override;
    int TextOut(int x, int y, const char* text, Vantor3D::TextureDescription& desc) override;
    int OutputView(Vantor3D::TextureDescription& desc) override;
    int LoadImage_png(const char* path, Vantor3D::TextureDescription& desc) override;
    int OutputTextLabel(const char* text, Vantor3D::TextureDescription& desc, const SFont& font) override;
    int LoadImageData(const void* bytes, int size, Vantor3D::TextureDescription& desc) override;
    void* GetImageData() override;
    void UnloadImage() override;
    int GenerateImage(const Vantor3D::TextureDescription& desc) override;
    int ResizeImage(const void* pixels, int width, int height) override;
    void SaveToAlbum(const Vantor3D::TextureDescription* desc) override;
    void ScreenshotToAlbum() override;
    void Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));

    // Log lines go to stderr too (the --verbose option).
    static bool m_bVerbose;

    // The pixel copy of the last image LoadImageData decoded; null when none.
    unsigned char* m_pImageData = nullptr;

private:
    // Earlier decodes that nobody unloaded; freed with the last one so none leaks.
    std::vector<unsigned char*> m_vOlderImageData;
};

// Maps a host language and the controller's locale country to the app's language code.
const char* LanguageCodeFor(int hostLanguage, const char* country);
