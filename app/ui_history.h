#pragma once
// One row of the dice screen's history: the result text and up to four small die faces.

#include <cstdint>

#include "engine/ui/window.h"

namespace Vantor3D
{
class CFlag;
}

class CUIHistory : public Vantor3D::CWinUI
{
public:
    CUIHistory();

    // The four faces of the throw (byte i: die i + 1; 0 for a die that was not on the table).
    void SetDiceData(const Vantor3D::CFlag& flag);
    // The row's widgets (its text), then each face at scale (faces are scale x 100 wide).
    void DrawDice(float scale) const;
    // Where face i of the row is drawn at scale: the position DrawDice gives its key.
    static void GetFacePos(int i, float scale, float& x, float& y);

    uint8_t m_faceData[4] = {};
};
