// Check boxes, sliders, progress bars and pies, sprite cells and clones.

#include <cmath>

#include "engine/ui/shape.h"
#include "engine/ui/transition.h"
#include "tests/ui_widgets/widget_fixture.h"

using namespace Vantor3D;

// Drives check boxes, sliders, progress widgets and sprite pictures through their own calls and
// compares the fields with values worked out by hand. Tables of cases are walked with new widgets
// or with one reset before each gesture, so the rows stay independent. Time moves only when a test
// calls Update, so a transition can be started, looked at, and then stepped to its end. A slider
// reports a changed index by adding to the command list of the window it was built with, and the
// clone test follows ownership through the texture's reference count.
TEST_F(WidgetTest, CheckBoxTogglesOnEveryReleaseAndFadesItsMark)
{
    struct
    {
        bool initially;
        int releases;
        bool after;
    } cases[] = {{false, 1, true}, {true, 1, false}, {false, 2, false}, {true, 3, false}, {false, 0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.initially << " x" << c.releases);
        CWidgetCheckbox box;
        box.m_pImage = new CBodyImage(nullptr);
        box.m_pImageCheck = new CBodyImage(nullptr);
        // The mark starts transparent, so the row with no releases can end at alpha 0 without
        // needing a fade.
        box.m_pImageCheck->m_key.m_color = Color4f(0, 0, 0, 0);
        box.SetChecked(c.initially);
        // Runs out any fade that SetChecked started. Without this step the IsTransitKey check
        // below could pass on the setup's fade instead of the one the release starts.
        box.Update(1.0);
        // Each press and release flips the state once, so the row {true, 3} goes false, true,
        // false.
        for (int i = 0; i < c.releases; ++i)
        {
            box.OnMouseDown(1, 1);
            box.OnMouseUp(WIDGET_STATE_STANDARD);
            EXPECT_TRUE(box.m_pImageCheck->IsTransitKey()) << "the mark animates on each toggle";
            box.Update(1.0);
        }
        EXPECT_EQ(box.IsChecked(), c.after);
        EXPECT_EQ(box.GetState(), WIDGET_STATE_STANDARD);
        // Shown and fully opaque when checked, faded to nothing when not.
        EXPECT_FLOAT_EQ(box.m_pImageCheck->m_key.m_color.a, c.after ? 1.0f : 0.0f);
    }
}

// The thumb can travel 100 - 20 = 80 units, and six positions split that into five steps of 16.
// Index i therefore puts the thumb at 100 + 16 * i, which is the base for the numbers in both
// tables.
TEST_F(WidgetTest, SliderIndexesFromTouchPositions)
{
    CCommandWindow window;
    CWidgetSlider* slider = window.Add(new CWidgetSlider(&window));
    slider->m_fX = 100;
    slider->m_fY = 200;
    slider->m_nW = 100;
    slider->m_nH = 20;
    slider->m_button.m_nW = 20;
    slider->m_button.m_nH = 20;
    ASSERT_EQ(slider->m_numX, 6);

    EXPECT_TRUE(slider->SetSliderXY(3, 0));
    EXPECT_FLOAT_EQ(slider->m_button.m_fX, 148.0f) << "index 3 of 6 over 80 units";

    // Dragging the thumb 8 units further: d = 56, index (5 * 56 + 40) / 80 = 4.
    struct
    {
        int dx;
        int index;
    } drags[] = {{8, 4}, {-9, 2}, {7, 3}, {1000, 5}, {-1000, 0}, {0, 3}};
    // The index is rounded to the nearest step. A drag of -9 gives d = 39 and (195 + 40) / 80 = 2,
    // while 7 gives d = 55 and 315 / 80 = 3, one unit short of the next index. The drags of 1000
    // either way are held at the two ends.
    for (const auto& d : drags)
    {
        slider->SetSliderXY(3, 0);
        // Cleared after the reset to index 3, so the count below covers the gesture alone: one
        // command if the index changes, none if it ends where it began.
        window.m_vCommand.clear();
        slider->OnMouseDown(150, 210);
        EXPECT_EQ(slider->m_button.GetState(), WIDGET_STATE_DOWN) << "down on the thumb";
        slider->OnMouseMove(150 + d.dx, 210, nullptr);
        EXPECT_EQ(slider->m_indexX, d.index) << "drag " << d.dx;
        EXPECT_EQ(window.m_vCommand.size(), d.index != 3 ? 1u : 0u);
        slider->OnMouseUp(WIDGET_STATE_STANDARD);
    }

    // A tap beside the thumb steps one position towards the finger.
    struct
    {
        int x;
        int index;
    } taps[] = {{105, 2}, {190, 4}, {150, 3}};
    // At index 3 the thumb covers 148 to 168, so 105 lies before it and 190 after it, and the tap
    // moves one step however far away it is. 150 is on the thumb and only takes hold of it.
    for (const auto& t : taps)
    {
        slider->SetSliderXY(3, 0);
        window.m_vCommand.clear();
        slider->OnMouseDown(t.x, 210);
        EXPECT_EQ(slider->m_indexX, t.index) << "tap at " << t.x;
        EXPECT_EQ(window.m_vCommand.size(), t.index != 3 ? 1u : 0u);
        slider->OnMouseUp(WIDGET_STATE_STANDARD);
    }

    // A drag that starts with a tap on the track goes on from the stepped thumb.
    slider->SetSliderXY(3, 0);
    // The tap moves the thumb to index 4, at 164. The further 16 units then make d = 64 + 16 = 80,
    // and (400 + 40) / 80 gives 5. Measured from the old thumb at 148, d would be 64 and the index
    // would stay 4.
    slider->OnMouseDown(190, 210);
    ASSERT_EQ(slider->m_indexX, 4);
    slider->OnMouseMove(190 + 16, 210, nullptr);
    EXPECT_EQ(slider->m_indexX, 5);
}

// With a single position there is no step to divide the travel by, so the thumb goes to the
// middle: 10 + (100 - 20) / 2 = 50. The last argument of SetSliderNumXY decides whether the thumb
// is resized to one share of the track.
TEST_F(WidgetTest, SliderWithOnePositionCentresItsThumbAndCountsResizeIt)
{
    CWidgetSlider slider;
    slider.m_fX = 10;
    slider.m_nW = 100;
    slider.m_nH = 30;
    slider.m_button.m_nW = 20;
    // The result tells whether the index changed. It was 0 and stays 0, so the call returns false
    // although the number of positions drops.
    EXPECT_FALSE(slider.SetSliderNumXY(1, 1, false));
    EXPECT_FLOAT_EQ(slider.m_button.m_fX, 10.0f + 40.0f);
    EXPECT_EQ(slider.m_indexX, 0);
    EXPECT_FALSE(slider.SetSliderXY(7, -3)) << "clamped to the only position";

    struct
    {
        int nx;
        int ny;
        int w;
        int h;
    } sizes[] = {{4, 1, 25, 30}, {10, 2, 16, 16}, {0, 1, 0, 30}, {-2, 0, 0, 0}};
    // A thumb side is the track side divided by the count, with a floor of 16: 100 / 4 = 25, but
    // 100 / 10 = 10 and 30 / 2 = 15 are both raised to 16. A count of zero or less gives a side of
    // 0 instead of a division.
    for (const auto& s : sizes)
    {
        slider.SetSliderNumXY(s.nx, s.ny, true);
        EXPECT_EQ(slider.m_button.m_nW, s.w) << s.nx;
        EXPECT_EQ(slider.m_button.m_nH, s.h) << s.ny;
        EXPECT_GE(slider.m_indexX, 0);
    }
}

// GetCurrBar narrows the rectangle it is given in place. Directions 0 and 2 keep the far edge, so
// a quarter of 200 starts at 150 and a quarter of 80 starts at 60; 1 and 3 keep the near edge.
// Values are held within 0 to 1, and direction 4 leaves the rectangle whole.
TEST_F(WidgetTest, ProgressBarFractionsByDirection)
{
    struct
    {
        int dir;
        float value;
        float x;
        float y;
        float w;
        float h;
    } cases[] = {
        {0, 0.25f, 150, 0, 50, 80},  {1, 0.25f, 0, 0, 50, 80},   {2, 0.25f, 0, 60, 200, 20},
        {3, 0.25f, 0, 0, 200, 20},   {1, 1.0f, 0, 0, 200, 80},   {0, 0.0f, 200, 0, 0, 80},
        {1, 1.7f, 0, 0, 200, 80},    {1, -0.5f, 0, 0, 0, 80},    {4, 0.5f, 0, 0, 200, 80},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dir " << c.dir << " value " << c.value);
        CWidgetProgress bar;
        bar.m_dirProgress = c.dir;
        // A duration of 0 makes the value current at once, so no Update is needed before the bar
        // is read.
        bar.SetProgress(c.value, 0.0f);
        float x = 0;
        float y = 0;
        float w = 200;
        float h = 80;
        bar.GetCurrBar(x, y, w, h);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        EXPECT_FLOAT_EQ(w, c.w);
        EXPECT_FLOAT_EQ(h, c.h);
    }
}

TEST_F(WidgetTest, ProgressAnimatesFromTheOldValueAndStartsAtTwoThirds)
{
    CWidgetProgress bar;
    EXPECT_FLOAT_EQ(bar.GetCurrValue(), 0.666f);
    bar.SetProgress(0.25f, 1.0f);
    // The target is stored as soon as the transition starts, while GetCurrValue still has to
    // travel from 0.666.
    EXPECT_FLOAT_EQ(bar.m_transitBar.m_fValue, 0.25f);
    bar.Update(0.5);
    EXPECT_NEAR(bar.GetCurrValue(), (0.666f + 0.25f) / 2, 1e-5);
    bar.Update(0.5);
    EXPECT_FLOAT_EQ(bar.GetCurrValue(), 0.25f);
    // A value past full is held at full on the way too, not only at the end.
    bar.SetProgress(3.0f, 1.0f);
    // Without the limit, nine tenths of the way from 0.25 to 3 would read about 2.7.
    bar.Update(0.9);
    EXPECT_LE(bar.GetCurrValue(), 1.0f);
}

// Vertex 0 is the centre, vertex 1 the top middle, and the other five follow the rim through each
// corner passed. Rim vertices left over repeat the end point, so the vertex count stays the same
// for every value. Mirroring replaces x by 200 - x.
TEST_F(WidgetTest, PieVerticesSweepClockwiseFromTwelve)
{
    struct SPoint
    {
        float x;
        float y;
    };
    struct
    {
        const char* name;
        float value;
        bool mirrored;
        SPoint rim[5];
    } cases[] = {
        // Half: right corners, then the bottom middle repeated.
        {"half", 0.5f, false, {{200, 0}, {200, 100}, {100, 100}, {100, 100}, {100, 100}}},
        // Before the first corner: the top edge right of the middle.
        {"a tenth", 0.1f, false, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {"three quarters", 0.75f, false, {{200, 0}, {200, 100}, {0, 100}, {0, 50}, {0, 50}}},
        {"full", 1.0f, false, {{200, 0}, {200, 100}, {0, 100}, {0, 0}, {100, 0}}},
        {"half mirrored", 0.5f, true, {{0, 0}, {0, 100}, {100, 100}, {100, 100}, {100, 100}}},
    };
    // The top-edge crossing of a tenth: x = (w + h tan(0.2 pi)) / 2.
    const float tenth = (200.0f + 100.0f * std::tan(0.2f * 3.14159265f)) / 2.0f;
    for (auto& c : cases)
    {
        // The exact comparison holds because both sides come from the same float literal. This
        // row's zeros are placeholders, replaced here by the crossing at about x = 136.3.
        if (c.value == 0.1f)
        {
            for (SPoint& p : c.rim)
            {
                p = {tenth, 0};
            }
        }
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CShape pie(7, 0);
        CWidgetProgress::MakePie(pie, c.value, 200, 100, c.mirrored);
        EXPECT_FLOAT_EQ(pie.m_pVertex[0].x, 100);
        EXPECT_FLOAT_EQ(pie.m_pVertex[0].y, 50);
        EXPECT_FLOAT_EQ(pie.m_pVertex[1].x, 100);
        EXPECT_FLOAT_EQ(pie.m_pVertex[1].y, 0);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(pie.m_pVertex[2 + i].x, c.rim[i].x, 1e-3) << i;
            EXPECT_NEAR(pie.m_pVertex[2 + i].y, c.rim[i].y, 1e-3) << i;
        }
    }
}

// A sheet of 4 by 2 cells is numbered row by row, so cell 6 is column 2, row 1, and spans u 0.5 to
// 0.75 and v 0.5 to 1. Indexes 8 and -1 fall outside and make MappingSprite return false.
TEST_F(WidgetTest, SpriteCellsMapTextureCoordinatesAndRefuseCellsOutsideTheSheet)
{
    struct
    {
        int index;
        bool flip;
        bool ok;
        float u0;
        float v0;
        float u1;
        float v1;
    } cases[] = {
        {0, false, true, 0.0f, 0.0f, 0.25f, 0.5f},
        {6, false, true, 0.5f, 0.5f, 0.75f, 1.0f},
        {7, false, true, 0.75f, 0.5f, 1.0f, 1.0f},
        // A texture stored bottom-up counts rows from the other end.
        {0, true, true, 0.0f, 1.0f, 0.25f, 0.5f},
        {8, false, false, 0, 0, 0, 0},
        {-1, false, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cell " << c.index << (c.flip ? " flipped" : ""));
        CTexture texture;
        texture.m_nWidth = 128;
        texture.m_nHeight = 64;
        texture.m_bFlipY = c.flip;
        CWidgetPicture picture;
        picture.m_nW = 32;
        picture.m_nH = 32;
        picture.m_numSpriteX = 4;
        picture.m_numSpriteY = 2;
        picture.SetImage(&texture);
        EXPECT_EQ(picture.MappingSprite(c.index), c.ok);
        // Checked for refused cells too: the shape has to exist even when no coordinates are
        // mapped.
        ASSERT_NE(picture.m_pRect, nullptr);
        if (c.ok)
        {
            const Vert2* uv = picture.m_pRect->m_pUV;
            EXPECT_FLOAT_EQ(uv[0].x, c.u0);
            EXPECT_FLOAT_EQ(uv[0].y, c.v0);
            EXPECT_FLOAT_EQ(uv[2].x, c.u1);
            EXPECT_FLOAT_EQ(uv[2].y, c.v1);
        }
        // The image goes while the local texture it refers to still exists, and the pointer is
        // cleared so that the picture is not destroyed with a dangling one.
        delete picture.m_pImage;
        picture.m_pImage = nullptr;
    }
}

TEST_F(WidgetTest, ClonesCopyImagesButNotTheTextAndKeepTheirOwnShapes)
{
    CCommandWindow window;
    CTexture* tex = CacheFakeTexture("clone.png", 64, 32);
    CWidgetCheckbox* box = window.Add(new CWidgetCheckbox(&window));
    box->m_nW = 64;
    box->m_nH = 32;
    box->m_fX = 5;
    box->m_strText = "comment";
    box->m_idSound = MakeFourCC('s', 'n', 'd', '1');
    box->SetImage(tex);
    box->m_pImageDown = box->m_pImage->CloneImage();
    box->m_pImageCheck = box->m_pImage->CloneImage();
    box->CreateRect(4, 0);
    box->SetChecked(true);
    // Taken once the box has its three images, so that later differences come from the clone
    // alone.
    const int refs = tex->m_nRef;

    CWidget* copy = box->CloneWidget(MakeFourCC('c', 'o', 'p', 'y'));
    CWidgetCheckbox* clone = dynamic_cast<CWidgetCheckbox*>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_id, MakeFourCC('c', 'o', 'p', 'y'));
    EXPECT_EQ(clone->m_pBelongUI, &window);
    EXPECT_EQ(clone->m_style, WIDGET_STYLE_CHECKBOX);
    EXPECT_TRUE(clone->IsChecked());
    EXPECT_EQ(clone->m_idSound, box->m_idSound);
    EXPECT_TRUE(clone->m_strText.empty());
    ASSERT_NE(clone->m_pImage, nullptr);
    EXPECT_NE(clone->m_pImage, box->m_pImage);
    EXPECT_EQ(clone->m_pImage->m_pTexture, tex);
    EXPECT_NE(clone->m_pImageDown, nullptr);
    ASSERT_NE(clone->m_pImageCheck, nullptr);
    EXPECT_EQ(clone->m_pImageCheck->m_pParent, clone->m_pImage) << "the mark follows the clone's own box";
    ASSERT_NE(clone->m_pRect, nullptr);
    EXPECT_NE(clone->m_pRect, box->m_pRect);
    // One reference for each of the clone's three images: standard, down and check. Deleting the
    // clone has to give all three back.
    EXPECT_EQ(tex->m_nRef, refs + 3);
    delete copy;
    EXPECT_EQ(tex->m_nRef, refs);
}

TEST_F(WidgetTest, MovingAWidgetMovesEveryImageItOwns)
{
    CWidgetCheckbox box;
    box.m_pImage = new CBodyImage(nullptr);
    box.m_pImageOver = new CBodyImage(nullptr);
    box.m_pImageCheck = new CBodyImage(nullptr);
    // A starting offset of 3 shows that SetXY shifts images by the distance moved: the mark ends
    // at 13, not at 10.
    box.m_pImageCheck->m_fPosX = 3;
    box.SetXY(10, 20);
    for (CBodyImage* image : {box.m_pImage, box.m_pImageOver})
    {
        EXPECT_FLOAT_EQ(image->m_fPosX, 10);
        EXPECT_FLOAT_EQ(image->m_fPosY, 20);
    }
    EXPECT_FLOAT_EQ(box.m_pImageCheck->m_fPosX, 13);

    CWidgetSlider slider;
    slider.m_nW = 100;
    slider.m_button.m_nW = 20;
    // Puts the thumb at the end of its travel, 100 - 20 = 80, before the move, so the offset must
    // survive SetXY.
    slider.SetSliderXY(5, 0);
    slider.SetXY(50, 60);
    EXPECT_FLOAT_EQ(slider.m_button.m_fX, 50 + 80);
    EXPECT_FLOAT_EQ(slider.m_button.m_fY, 60);
}

TEST_F(WidgetTest, SlidersFarOutOrHugeStayWithinTheirNumbers)
{
    // Positions and sizes no layout should have: the thumb's offset saturates, the drag
    // arithmetic is done wide, and the indexes stay in range.
    struct
    {
        float x;
        int w;
        int thumb;
        int positions;
    } cases[] = {
        {6.6e17f, 200, 28, 6},
        {-3e38f, 100, 20, 2147483647},
        {0.0f, 2147483647, -2147483647, 3},
        {1e9f, -50, 20, 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        CCommandWindow window;
        CWidgetSlider* slider = window.Add(new CWidgetSlider(&window));
        slider->m_fX = c.x;
        slider->m_nW = c.w;
        slider->m_nH = 20;
        slider->m_button.m_nW = c.thumb;
        slider->m_numX = c.positions;
        // The count itself is one past the last valid index, so this call has to clamp.
        slider->SetSliderXY(c.positions, 0);
        slider->OnMouseDown(2147483647, 10);
        // From the largest int to the smallest is a distance of 4294967295, which does not fit in
        // an int.
        slider->OnMouseMove(-2147483647 - 1, 10, nullptr);
        slider->OnMouseMove(2147483647, 10, nullptr);
        EXPECT_GE(slider->m_indexX, 0);
        EXPECT_LT(slider->m_indexX, c.positions);
        EXPECT_EQ(slider->m_indexY, 0);
    }
    // Values beyond int stop at its limits, NaN becomes 0, and fractions are cut towards zero, so
    // -12.7 gives -12 and not -13.
    EXPECT_EQ(CWidget::ToLayoutInt(6.6e17f), 2147483647);
    EXPECT_EQ(CWidget::ToLayoutInt(-6.6e17f), -2147483647 - 1);
    EXPECT_EQ(CWidget::ToLayoutInt(std::nanf("")), 0);
    EXPECT_EQ(CWidget::ToLayoutInt(-12.7f), -12);
}
