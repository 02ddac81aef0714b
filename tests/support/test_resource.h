/*
 * Gives engine code a host to call when no platform is behind it. The image, text-drawing and
 * album calls do nothing and return zero, null or an empty description, so a test that needs one
 * of them to act derives from the class and overrides it. The scoped holder owns one instance,
 * points CAppEngine::m_pResource at it for its lifetime and then puts the earlier pointer back.
 * Nested holders must therefore end in reverse order of creation.
 */
#pragma once
// A host-services double for tests: a fixed clock that tests can move, and every log line kept
// so that tests can check what the engine reported.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/app_engine.h"
#include "engine/core/resource_manager.h"

class CTestResource : public IResourceManager
{
public:
    // Both clocks read m_fNow, so a test that moves it moves them together.
    double GetCurrentTime() const override { return m_fNow; }
    double GetAbsoluteTime() const override { return m_fNow; }
    std::string GetLanguageCode() const override { return m_strLanguage; }
    // The result points into m_strLocalized and lasts until the next call. A null key gives an
    // empty string.
    const char* GetLocalizable(const char* key) override
    {
        m_strLocalized = key ? key : "";
        return m_strLocalized.c_str();
    }
    void MessageBox(const char*, const char*, const char*, const char*) const override {}
    Vantor3D::TextureDescription LoadImageFile(const char*) override { return {}; }
    Vantor3D::TextureDescription LoadImage_pvr(const char*) override { return {}; }
    int TextOut(int, int, const char*, Vantor3D::TextureDescription&) override { return 0; }
    int OutputView(Vantor3D::TextureDescription&) override { return 0; }
    int LoadImage_png(const char*, Vantor3D::TextureDescription&) override { return 0; }
    int OutputTextLabel(const char*, Vantor3D::TextureDescription&, const SFont&) override { return 0; }
    int LoadImageData(const void*, int, Vantor3D::TextureDescription&) override { return 0; }
    void* GetImageData() override { return nullptr; }
    void UnloadImage() override {}
    int GenerateImage(const Vantor3D::TextureDescription&) override { return 0; }
    int ResizeImage(const void*, int, int) override { return 0; }
    void SaveToAlbum(const Vantor3D::TextureDescription*) override {}
    void ScreenshotToAlbum() override {}
    void Log(const char* format, ...) override
    {
        // A line keeps at most 259 characters plus the terminator; vsnprintf cuts the rest, and
        // HasLog cannot find text beyond that.
        char line[260];
        va_list args;
        va_start(args, format);
        vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        m_vLog.emplace_back(line);
    }

    // Matches a substring, case included, in a line logged at any time since construction.
    bool HasLog(const std::string& part) const
    {
        for (const std::string& line : m_vLog)
        {
            if (line.find(part) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    double m_fNow = 1000.0;
    std::string m_strLanguage = "en";
    std::vector<std::string> m_vLog;
};

// Installs a CTestResource as the engine's host services for the life of a test.
class CScopedTestResource
{
public:
    // The earlier pointer is saved before the body overwrites it.
    CScopedTestResource() : m_pPrev(Vantor3D::CAppEngine::m_pResource)
    {
        Vantor3D::CAppEngine::m_pResource = &m_res;
    }
    ~CScopedTestResource() { Vantor3D::CAppEngine::m_pResource = m_pPrev; }
    CTestResource* operator->() { return &m_res; }
    CTestResource& get() { return m_res; }

private:
    CTestResource m_res;
    IResourceManager* m_pPrev;
};
