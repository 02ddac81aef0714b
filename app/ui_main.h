#pragma once
// The main screen: the title, "Normal Dice", the sound switch and help. It also owns the 2D
// pieces with which die faces are drawn in the history rows: a rounded face shape whose
// texture coordinates are pointed at one face cell at a time, and an image over the dice
// texture.

#include "app/app_dice.h"
#include "engine/ui/window.h"

namespace Vantor3D
{
class CAnimKey2D;
class CBodyImage;
class CShape;
} // namespace Vantor3D

class CUIHelp;

class CUIMain : public Vantor3D::CWinUI
{
public:
    CUIMain();
    ~CUIMain() override;

    void Draw() const override;
    void DoCommand(Vantor3D::CWidget* widget) override;

    // Points the face shape's texture coordinates at the picture of face in the dice texture.
    void MappingShapeFace(int face);
    // Draws one face picture with key's position, scale and colour.
    void DrawDiceFace(const Vantor3D::CAnimKey2D& key, int face, ENUM_DICE_TEX kind);

    // The size of the hidden "p_FB" label's texture: the reference for cutting faces.
    float GetFaceSheetWidth() const;
    float GetFaceSheetHeight() const;

    Vantor3D::CBodyImage* m_pImageFace = nullptr;
    Vantor3D::CBodyImage* m_pImageDice = nullptr;
    Vantor3D::CShape* m_pShapeFace = nullptr;
    CUIHelp* m_puiHelp = nullptr;
};
