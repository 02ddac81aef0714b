/*
 * Holds one past throw as a result text and four face numbers, and draws it at a size the caller
 * chooses. The faces themselves are drawn by the main screen, so without that screen only the text
 * appears.
 */
#include "app/ui_history.h"

#include <cstring>

#include "app/app_dice.h"
#include "app/ui_main.h"
#include "engine/graphics/render_flag.h"
#include "engine/ui/anim_key.h"
#include "engine/ui/widget_kinds.h"

using namespace Vantor3D;

CUIHistory::CUIHistory() : CWinUI("data_dice/ui/history.ui2")
{
    FitByWidth(false);
    if (CWidgetText* text = FindWidgetText(MakeFourCC('t', '_', 'p', 't')))
    {
        SFont& font = text->GetFont();
        std::strncpy(font.m_strFont, "Palatino-Bold", sizeof(font.m_strFont) - 1);
        font.m_strFont[sizeof(font.m_strFont) - 1] = '\0';
        font.m_color = Color4f::m_yellow;
        text->RefreshText(nullptr);
    }
}

void CUIHistory::SetDiceData(const CFlag& flag)
{
    const uint32_t bits = flag.GetFlag();
    // Copied in memory order, so entry 0 is the lowest byte, the first die, on a little-endian
    // machine.
    std::memcpy(m_faceData, &bits, sizeof(m_faceData));
}

// At scale 0.5 the faces stand 55 apart and face 1 lies at (129, 50); at 0.32 the step is 37.
void CUIHistory::GetFacePos(int i, float scale, float& x, float& y)
{
    x = 74.0f + (float)i * (scale * 100.0f + 5.0f);
    y = scale * 100.0f * 0.5f + 25.0f;
}

void CUIHistory::DrawDice(float scale) const
{
    CWinUI::Draw();
    CUIMain* main = g_pAppDice ? g_pAppDice->m_puiMain : nullptr;
    if (!main)
    {
        return;
    }
    for (int i = 0; i < 4; ++i)
    {
        const int face = m_faceData[i];
        // An absent die leaves its place empty; the others do not move up.
        if (face == 0)
        {
            continue;
        }
        CAnimKey2D key;
        GetFacePos(i, scale, key.m_xy.x, key.m_xy.y);
        // The negative vertical scale undoes the texture's upward v axis.
        key.m_scale = Vert2{scale, -scale};
        key.m_scalePost = Vert2{1.0f, 1.0f};
        key.m_color = Color4f(1.0f, 1.0f, 1.0f, 1.0f);
        key.m_fRotate = 0.0f;
        main->DrawDiceFace(key, face, DICE_TEX_PLAIN);
    }
}
