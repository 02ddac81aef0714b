#pragma once
// Buttons (a look for each state, a blink on release) and check boxes (a check mark over the
// button, toggled on release).

#include "engine/ui/widget_picture.h"

namespace Vantor3D
{

class CWidgetButton : public CWidgetPicture
{
public:
    explicit CWidgetButton(CWinUI* owner = nullptr);
    CWidgetButton(const CWidgetButton&) = delete;
    // The picture's copy and deep copies of the over, down and disabled images.
    CWidgetButton& operator=(const CWidgetButton& other);
    ~CWidgetButton() override;

    CWidget* CloneWidget(uint32_t newId) const override;
    void Update(double seconds) override;
    void Draw() const override;
    // The state, then the click look: the image jumps to the click key and blinks back.
    bool OnMouseUp(ENUM_WIDGET_STATE state) override;
    CAnimKey2D* GetStateKey(float* duration) const override;
    void SetXY(float x, float y) override;
    // The image of the current state, falling back to the standard one.
    CBodyImage* GetImage() const override;
    bool ReadData(CIObasic& stream, const char* keyword) override;

    CBodyImage* m_pImageOver = nullptr;
    CBodyImage* m_pImageDown = nullptr;
    CBodyImage* m_pImageDisable = nullptr;
};

class CWidgetCheckbox : public CWidgetButton
{
public:
    explicit CWidgetCheckbox(CWinUI* owner = nullptr);
    CWidgetCheckbox(const CWidgetCheckbox&) = delete;
    CWidgetCheckbox& operator=(const CWidgetCheckbox& other);
    ~CWidgetCheckbox() override;

    CWidget* CloneWidget(uint32_t newId) const override;
    void Update(double seconds) override;
    void Draw() const override;
    // Toggles, then clicks like a button.
    bool OnMouseUp(ENUM_WIDGET_STATE state) override;
    bool SetState(ENUM_WIDGET_STATE state) override;
    void SetChecked(bool checked) override;
    void SetShow(bool show, float fadeSeconds = 0.0f) override;
    void SetXY(float x, float y) override;
    CBodyImage* GetImageChecked() const override;
    bool ReadData(CIObasic& stream, const char* keyword) override;

    CBodyImage* m_pImageCheck = nullptr;

private:
    // The check mark's parent becomes the current image unless that closes a cycle.
    void LinkCheckToImage();
    // The mark fades to its current key with colour 0.
    void FadeCheckOut(float seconds, int interpolation);
};

} // namespace Vantor3D
