/*
 * Runs the main menu and also owns the pieces from which single die faces are drawn for the
 * history rows. The menu part opens the dice or help screen, fading this one out, and switches the
 * sound. The drawing part keeps one shape and one dice image for all faces: DrawDiceFace has the
 * shape's cut set by MappingShapeFace, then places the image and draws it at once.
 */
#include "app/ui_main.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "app/host/game_controller.h"
#include "app/ui_help.h"
#include "app/world_dice.h"
#include "engine/audio/audio.h"
#include "engine/core/resource_manager.h"
#include "engine/graphics/texture.h"
#include "engine/ui/anim_key.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"
#include "engine/ui/widget_kinds.h"

using namespace Vantor3D;

namespace
{

constexpr uint32_t ID_NORM = MakeFourCC('n', 'o', 'r', 'm');
constexpr uint32_t ID_CAPTION = MakeFourCC('t', '_', 'p', 't');
constexpr uint32_t ID_SOUND = MakeFourCC('_', 's', 'n', 'd');
constexpr uint32_t ID_HELP = MakeFourCC('h', 'e', 'l', 'p');
constexpr uint32_t ID_FACE_SHEET = MakeFourCC('p', '_', 'F', 'B');
constexpr uint32_t ID_SOUND_CAPTION = MakeFourCC('t', 's', 'n', 'd');
constexpr uint32_t ID_HELP_CAPTION = MakeFourCC('t', 'h', 'l', 'p');

// Controls of other editions (social login, game services) that this one never shows.
const char* const kHiddenIds[] = {"l_GC", "a_GC", "fb_c", "meFB", "n_FB", "t_fa", "pick", "t_FB", "loFB", "toFB"};

std::string Localized(const char* key)
{
    IResourceManager* res = CAppEngine::m_pResource;
    // The host hands out a shared buffer: copied at once.
    return res ? std::string(res->GetLocalizable(key)) : std::string(key);
}

} // namespace

CUIMain::CUIMain() : CWinUI("data_dice/ui/main.ui2")
{
    FitByWidth(false);
    SetWidgetText(ID_CAPTION, Localized("Normal Dice").c_str());
    SetWidgetText(ID_SOUND_CAPTION, Localized("Sound").c_str());
    SetWidgetText(ID_HELP_CAPTION, Localized("Help").c_str());
    // The widgets are disabled as well as hidden, so they can take no touch either.
    for (const char* id : kHiddenIds)
    {
        const uint32_t fourcc = CWidget::MakeIdFromText(id);
        SetWidgetShow(fourcc, false, 0.0f);
        SetWidgetEnable(fourcc, false);
    }
    // The sheet widget is never shown; it is looked up for its texture, whose size
    // MappingShapeFace measures the faces by.
    CBodyImage* sheet = FindImageInWidget(ID_FACE_SHEET);
    SetWidgetShow(ID_FACE_SHEET, false, 0.0f);

    m_pImageFace = new CBodyImage(sheet ? sheet->m_pTexture : nullptr);
    // The world should exist before this screen is built: otherwise the dice image starts without
    // a texture, and DrawDiceFace draws nothing until it gets one.
    CTexture* dice = g_pWorldDice ? g_pWorldDice->m_pTexDice[0] : nullptr;
    m_pImageDice = new CBodyImage(dice);
    m_pShapeFace = new CShape(16, GL_TRIANGLE_FAN);
    m_pShapeFace->m_colorFill = ColorRGBA(Color4f::m_yellow);
    m_pShapeFace->m_colorLine = ColorRGBA(Color4f::m_blue);
    // The square is 100 units wide, so the scale in a key gives the drawn size directly: 0.5 makes
    // a face 50 wide.
    m_pShapeFace->SetRect(0.0f, 0.0f, 100.0f, 100.0f, 10.0f);

    const float volume = g_pAppDice ? g_pAppDice->m_dataSetting.m_fVolumeSound : 1.0f;
    SetWidgetCheck(ID_SOUND, volume > 0.0f);
    m_puiHelp = nullptr;
}

// The images, the shape and the help screen belong to this object. The help screen may never have
// been opened, and deleting its null pointer does nothing.
CUIMain::~CUIMain()
{
    delete m_pImageFace;
    m_pImageFace = nullptr;
    delete m_pShapeFace;
    m_pShapeFace = nullptr;
    delete m_pImageDice;
    m_pImageDice = nullptr;
    delete m_puiHelp;
    m_puiHelp = nullptr;
}

void CUIMain::Draw() const
{
    CWinUI::Draw();
}

void CUIMain::DoCommand(CWidget* widget)
{
    if (!widget)
    {
        return;
    }
    CAppEngine* app = dynamic_cast<CAppEngine*>(g_pApp);
    if (app)
    {
        app->CommandSound(widget);
        app->ResetAllTouch(nullptr);
    }
    switch (widget->m_id)
    {
    case ID_NORM:
        if (g_pAppDice)
        {
            g_pAppDice->ChangeDiceTexture(DICE_TEX_PLAIN);
            // The dice screen is popped up before this one closes, so there is a screen below the
            // fade.
            g_pAppDice->PopupDice();
        }
        CGameController::SetSendGAI("Dice-Normal");
        SetTransitUI_Fade(1.0f, 0.0f, 0.6f, 0);
        CloseUI(UI_RETURN_OK, true);
        break;
    case ID_SOUND:
    {
        // Only full volume or silence. The value goes to the settings, from which the constructor
        // sets the box, and to the audio, which makes it heard at once.
        const float volume = widget->IsChecked() ? 1.0f : 0.0f;
        if (g_pAppDice)
        {
            g_pAppDice->m_dataSetting.m_fVolumeSound = volume;
        }
        CMaudio::SetVolumeSound(volume);
        break;
    }
    case ID_HELP:
        // Built on the first request and kept for later ones, until the destructor deletes it.
        if (!m_puiHelp)
        {
            m_puiHelp = new CUIHelp();
        }
        m_puiHelp->PopupUI(true, true, true);
        m_puiHelp->SetTransitUI_Fade(0.0f, 1.0f, 0.6f, 0);
        SetTransitUI_Fade(1.0f, 0.0f, 0.6f, 0);
        CloseUI(UI_RETURN_OK, true);
        break;
    default:
        break;
    }
}

float CUIMain::GetFaceSheetWidth() const
{
    return m_pImageFace ? m_pImageFace->GetWidth() : 0.0f;
}

float CUIMain::GetFaceSheetHeight() const
{
    return m_pImageFace ? m_pImageFace->GetHeight() : 0.0f;
}

// Cuts one 100 x 100 face out of the sheet. On a sheet 512 high, a face at y 100 from the top has
// its bottom edge at 512 - 100 - 100 = 312 from the bottom. The size comes from the face sheet
// although the dice texture is drawn, so both must have their faces at the same relative places.
void CUIMain::MappingShapeFace(int face)
{
    int x = 0;
    int y = 0;
    CAppDice::GetSubTexFacePos(face, x, y);
    const float w = GetFaceSheetWidth();
    const float h = GetFaceSheetHeight();
    if (w <= 0.0f || h <= 0.0f)
    {
        // Without the reference size the cut would divide by zero: the faces keep the last cut.
        return;
    }
    // Texture v points up: the square's bottom edge is H - 100 - y from the bottom.
    m_pShapeFace->MappingUV((float)x, h - 100.0f - (float)y, w, h);
}

// The shape is shared, so its cut must be set before every draw; otherwise the face of the
// previous call would appear.
void CUIMain::DrawDiceFace(const CAnimKey2D& key, int face, ENUM_DICE_TEX kind)
{
    (void)kind;
    if (!m_pImageDice || !m_pImageDice->m_pTexture)
    {
        return;
    }
    MappingShapeFace(face);
    m_pImageDice->m_key = key;
    // The matrix is rebuilt from the key just assigned; without this the face would be drawn where
    // the last one was.
    m_pImageDice->RefreshMatrix();
    m_pImageDice->Draw(m_pShapeFace);
}
