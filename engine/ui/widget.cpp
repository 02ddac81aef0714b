// Placeholder until widgets are built.
#include "engine/ui/widget.h"

namespace Vantor3D
{

bool CWidget::m_bStateChangeColor = false;
float CWidget::m_fStateDownScale = 1.0f;

void CWidget::InitDefaultStateKey(bool changeColor, float downScale)
{
    m_bStateChangeColor = changeColor;
    m_fStateDownScale = downScale;
}

} // namespace Vantor3D
