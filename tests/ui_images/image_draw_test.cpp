// Images and shapes drawn through the ES2 render engine on a headless context: the colour
// rule of parents and windows read back as pixels, bad textures, and two reference frames.

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/app_engine.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/texture.h"
#include "engine/io/stream.h"
#include "engine/ui/body_image.h"
#include "engine/ui/group_image.h"
#include "engine/ui/shape.h"
#include "engine/ui/window.h"
#include "tests/render/render_fixture.h"
#include "tests/render/scene_builder.h"

using namespace Vantor3D;

namespace
{

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFF2020E0;
constexpr uint32_t kCream = 0xFFD0F0FF;

class ImageDraw : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        if (!m_bReady)
        {
            return;
        }
        CAppEngine::m_pRenderEngine = m_pEngine;
        m_pEngine->Pre2D(Matrix4::orthographic(0.0f, float(kWidth), float(kHeight), 0.0f, -1.0f, 1.0f));
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        CWinUI::m_pDrawingUI = nullptr;
        CAppEngine::m_pRenderEngine = nullptr;
        for (CTexture* texture : m_vTexture)
        {
            delete texture;
        }
        m_vTexture.clear();
        RenderTest::TearDown();
    }
    CTexture* Keep(CTexture* texture)
    {
        m_vTexture.push_back(texture);
        return texture;
    }
    static CAnimKey2D Key(const char* block)
    {
        CIOmemory stream;
        stream.LoadData(reinterpret_cast<const unsigned char*>(block), unsigned(strlen(block)));
        CAnimKey2D key;
        EXPECT_TRUE(key.ReadData(stream)) << block;
        return key;
    }
    static void Place(CBodyImage& image, float x, float y)
    {
        image.m_fPosX = x;
        image.m_fPosY = y;
        image.RefreshMatrix();
    }

    std::vector<CTexture*> m_vTexture;
};

TEST_F(ImageDraw, ParentColourReachesTheChildButNotTheGrandchild)
{
    CTexture* white = Keep(RenderScenes::MakeFlat(16, kWhite));
    CBodyImage parent(white);
    CBodyImage child(white);
    CBodyImage grandchild(white);
    parent.m_key = Key("{ *ALPHA 0.5 }");
    child.SetParent(&parent);
    grandchild.SetParent(&child);
    Place(parent, 10, 10);
    Place(child, 40, 10);
    Place(grandchild, 70, 10);
    child.RefreshMatrixByParent();
    grandchild.RefreshMatrixByParent();
    parent.Draw(nullptr);
    child.Draw(nullptr);
    grandchild.Draw(nullptr);
    // Premultiplied blending over black: half alpha shows as half brightness.
    EXPECT_NEAR(PixelAt(18, 18).r, 128, 2);
    EXPECT_NEAR(PixelAt(48, 18).r, 128, 2);
    EXPECT_EQ(PixelAt(78, 18).r, 255);
    // Each image stays on its own place.
    EXPECT_EQ(PixelAt(30, 18).r, 0);
    EXPECT_EQ(PixelAt(87, 18).r, 0);

    // The drawing window's alpha multiplies every image.
    CWinUI window;
    window.m_fAlpha = 0.5f;
    CWinUI::m_pDrawingUI = &window;
    Place(grandchild, 100, 10);
    grandchild.RefreshMatrixByParent();
    grandchild.Draw(nullptr);
    EXPECT_NEAR(PixelAt(108, 18).r, 128, 2);
    Place(child, 130, 10);
    child.RefreshMatrixByParent();
    child.Draw(nullptr);
    EXPECT_NEAR(PixelAt(138, 18).r, 64, 2);
}

TEST_F(ImageDraw, MissingTextureDrawsNothingAndShapesFallBackToWhite)
{
    CTexture* missing = CCache::LoadTexture("no/such/picture.png", false, true);
    EXPECT_EQ(missing, nullptr);
    CBodyImage image(missing);
    Place(image, 0, 0);
    image.Draw(nullptr);
    image.DrawDebug();
    for (int x : {0, 5, 40, 120})
    {
        EXPECT_EQ(PixelAt(x, 3).r, 0);
    }
    CShape shape(4, GL_TRIANGLE_FAN);
    shape.SetRect(20, 20, 10, 10, 0);
    shape.SetRectUV(0, 0, 1, 1);
    image.Draw(&shape);
    EXPECT_EQ(PixelAt(25, 25).r, 255);
    EXPECT_EQ(PixelAt(35, 25).r, 0);
}

// Rounded rectangles with the radius limit, a marker, a disc, an outline and a line, filled
// with their own colours or mapped over a checker.
TEST_F(ImageDraw, ShapesGolden)
{
    CTexture* checker = Keep(RenderScenes::MakeChecker(32, 8, kRed, kCream));
    CBodyImage plain(CTexture::m_pTexDefaultWhite);
    CBodyImage mapped(checker);
    plain.RefreshMatrix();
    mapped.RefreshMatrix();

    CShape rounded12(12, GL_TRIANGLE_FAN);
    rounded12.SetRect(8, 8, 60, 30, 10);
    plain.m_key.m_color = Color4f(rounded12.m_colorFill.ToPacked());
    plain.Draw(&rounded12);

    // Radius 40 on a 30-high box is cut to 15: the ends become half discs.
    CShape capsule(32, GL_TRIANGLE_FAN);
    capsule.SetRect(76, 8, 76, 30, 40);
    plain.m_key.m_color = Color4f(0.3f, 0.7f, 1.0f, 1.0f);
    plain.Draw(&capsule);
    capsule.m_modeGL = GL_LINE_LOOP;
    plain.m_key.m_color = Color4f(capsule.m_colorLine.ToPacked());
    plain.Draw(&capsule);

    CShape card(16, GL_TRIANGLE_FAN);
    card.SetRect(8, 50, 50, 50, 12);
    card.MappingUV(-8, -50, 50, 50);
    mapped.Draw(&card);

    // A marker: a degenerate (zero-height) rectangle drawn as a flag under its point.
    CShape marker(8, GL_TRIANGLE_FAN);
    marker.SetRect(70, 60, 30, 0, 20);
    plain.m_key.m_color = Color4f(1.0f, 0.3f, 0.3f, 1.0f);
    plain.Draw(&marker);

    CShape disc(24, GL_TRIANGLE_FAN);
    disc.SetCircle(130, 80, 18);
    plain.m_key.m_color = Color4f(0.3f, 0.9f, 0.3f, 1.0f);
    plain.Draw(&disc);

    CShape line(2, GL_LINES);
    line.SetLine(4, 112, 156, 104);
    plain.m_key.m_color = Color4f::m_white;
    plain.Draw(&line);
    m_pEngine->EndGLSL();
    ExpectGolden("ui/images/shapes.png");
}

// Keys on a checker: plain, scaled about its centre, turned, faded, tinted, and a child that
// scales and fades with its parent.
TEST_F(ImageDraw, KeyedImagesGolden)
{
    CTexture* checker = Keep(RenderScenes::MakeChecker(32, 8, kRed, kCream));
    CTexture* flat = Keep(RenderScenes::MakeFlat(8, 0xFFFF8040));
    std::vector<CBodyImage*> images;
    auto add = [&](CTexture* texture, float x, float y, const char* key) {
        CBodyImage* image = new CBodyImage(texture);
        image->m_fPivotX = image->GetWidth() / 2.0f;
        image->m_fPivotY = image->GetHeight() / 2.0f;
        image->m_key = Key(key);
        Place(*image, x, y);
        images.push_back(image);
        return image;
    };
    add(checker, 8, 8, "{ }");
    add(checker, 64, 8, "{ *SCALE 1.5 0.75 }");
    add(checker, 116, 8, "{ *ROT 30 }");
    add(checker, 8, 64, "{ *ALPHA 0.5 }");
    add(checker, 64, 64, "{ *RGB 0.3 1 0.3 *SCALE_POST 1.25 1.25 }");
    CBodyImage* parent = add(checker, 116, 64, "{ *SCALE 0.75 0.75 *ROT -20 *ALPHA 0.75 }");
    CBodyImage* child = add(flat, 136, 84, "{ }");
    child->SetParent(parent);
    child->RefreshMatrix();
    child->RefreshMatrixByParent();
    for (CBodyImage* image : images)
    {
        image->Draw(nullptr);
    }
    m_pEngine->EndGLSL();
    ExpectGolden("ui/images/keyed_images.png");
    for (CBodyImage* image : images)
    {
        delete image;
    }
}

TEST_F(ImageDraw, GroupDrawsTheLastAddedFirst)
{
    CTexture* red = Keep(RenderScenes::MakeFlat(16, 0xFF0000FF));
    CTexture* green = Keep(RenderScenes::MakeFlat(16, 0xFF00FF00));
    CGroupImage group;
    CBodyImage* front = new CBodyImage(red);
    CBodyImage* back = new CBodyImage(green);
    front->m_fPosX = 20.0f;
    front->m_fPosY = 20.0f;
    back->m_fPosX = 28.0f;
    back->m_fPosY = 20.0f;
    group.AddImage(front);
    group.AddImage(back);
    group.Update(0.0);
    group.Draw();
    // The first image added is drawn last and covers the second where they overlap.
    ColorRGBA over = PixelAt(30, 25);
    EXPECT_EQ(over.r, 255);
    EXPECT_EQ(over.g, 0);
    EXPECT_EQ(PixelAt(40, 25).g, 255);
    // The root (the last image added without a parent) is the one SetPos moves.
    glClear(GL_COLOR_BUFFER_BIT);
    group.SetPos(0, 40);
    group.Update(0.0);
    group.Draw();
    EXPECT_EQ(PixelAt(40, 65).g, 255);
    EXPECT_EQ(PixelAt(40, 25).g, 0);
    EXPECT_EQ(PixelAt(25, 25).r, 255);
}

} // namespace
