#pragma once
// Shared by the widget tests: a window that records the commands its widgets send, layout
// text as a stream, and textures that exist in the texture cache by name without a GL
// context (the logic tests never draw).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/cache.h"
#include "engine/graphics/texture.h"
#include "engine/io/stream.h"
#include "engine/ui/anim_key.h"
#include "engine/ui/body_image.h"
#include "engine/ui/widget_kinds.h"
#include "engine/ui/window.h"
#include "tests/support/test_resource.h"

class CCommandWindow : public Vantor3D::CWinUI
{
public:
    void DoCommand(Vantor3D::CWidget* widget) override
    {
        m_vCommand.push_back(widget);
    }
    // Takes ownership, appended at the back.
    template <typename T>
    T* Add(T* widget)
    {
        m_vWidget.push_back(widget);
        return widget;
    }

    std::vector<Vantor3D::CWidget*> m_vCommand;
};

// Layout text as a stream positioned at its start.
inline void SetText(Vantor3D::CIOmemory& stream, const std::string& text)
{
    stream.LoadData(reinterpret_cast<const unsigned char*>(text.data()), (unsigned)text.size());
}

// What remains of a stream: the next token, "" at the end.
inline std::string NextToken(Vantor3D::CIObasic& stream)
{
    char token[Vantor3D::CIObasic::TOKEN_SIZE] = {};
    if (stream.FileScan_str(token, sizeof(token)) <= 0)
    {
        return "";
    }
    return token;
}

// A texture of that size registered in the cache under name; no GL object behind it.
inline Vantor3D::CTexture* CacheFakeTexture(const char* name, int w, int h, bool flipY = false)
{
    using namespace Vantor3D;
    CTexture* texture = new CTexture();
    texture->m_nWidth = w;
    texture->m_nHeight = h;
    texture->m_bFlipY = flipY;
    texture->m_strName = CCache::GetCacheKey(name, nullptr);
    CCache::m_vCacheTexture.push_back(texture);
    return texture;
}

class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A down scale other than 1, so the down and click keys differ from the standard key
        // in scale as well as in colour.
        Vantor3D::CWidget::InitDefaultStateKey(true, 0.9f);
    }
    void TearDown() override
    {
        Vantor3D::CWidget::InitDefaultStateKey(true, 1.0f);
        Vantor3D::CCache::DeleteCache(Vantor3D::CCache::m_vCacheTexture, false);
    }

    CScopedTestResource m_res;
};
