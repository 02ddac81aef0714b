// Widget keywords from arbitrary streams: the first byte picks the kind, the rest is read as
// the inside of a layout section, every token offered to the widget's ReadData. Then the
// operations that use what was read run without drawing: sprite cells, slider positions,
// progress bars and pies, parents, clones, updates and the press/release cycle. Nothing may
// read or write outside its buffers, whatever the numbers and names.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/app_engine.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/texture.h"
#include "engine/io/host_file.h"
#include "engine/io/stream.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"
#include "engine/ui/widget_kinds.h"
#include "engine/ui/window.h"
#include "tests/support/test_resource.h"

using namespace Vantor3D;

namespace
{

class CFuzzWindow : public CWinUI
{
public:
    void DoCommand(CWidget* widget) override
    {
        ++m_numCommand;
    }
    int m_numCommand = 0;
};

bool NoFiles(const char*, std::vector<unsigned char>&)
{
    return false;
}

void Setup()
{
    SetHostFileReader(&NoFiles);
    // Images the inputs can name; no GL object behind them, only sizes.
    const struct
    {
        const char* name;
        int w;
        int h;
        bool flip;
    } textures[] = {{"a.png", 64, 32, false}, {"b.png", 48, 48, true}, {"font.png", 256, 144, false}, {"z.png", 0, 0, false}};
    for (const auto& t : textures)
    {
        CTexture* texture = new CTexture();
        texture->m_nWidth = t.w;
        texture->m_nHeight = t.h;
        texture->m_bFlipY = t.flip;
        texture->m_strName = CCache::GetCacheKey(t.name, nullptr);
        CCache::m_vCacheTexture.push_back(texture);
    }
    CWidget::InitDefaultStateKey(true, 1.0f);
    // Freed before the cache's own list goes at exit, so the leak checker sees none left.
    atexit([] { CCache::DeleteCache(CCache::m_vCacheTexture, false); });
}

CWidget* Make(int kind, CWinUI* owner)
{
    switch (kind % 8)
    {
    case 0:
        return new CWidgetPicture(owner);
    case 1:
        return new CWidgetButton(owner);
    case 2:
        return new CWidgetCheckbox(owner);
    case 3:
        return new CWidgetSlider(owner);
    case 4:
        return new CWidgetAscii(owner);
    case 5:
        return new CWidgetFrame(owner);
    case 6:
        return new CWidgetProgress(owner);
    default:
        return new CWidgetText(owner);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (Setup(), true);
    (void)ready;
    static CTestResource* host = new CTestResource();
    CAppEngine::m_pResource = host;
    if (size < 2)
    {
        return 0;
    }
    CFuzzWindow window;
    CWidget* widget = Make(data[0], &window);
    CWidget* other = Make(data[1], &window);
    widget->m_id = MakeFourCC('w', 'i', 'd', 'g');
    other->m_id = MakeFourCC('o', 't', 'h', 'r');
    window.m_vWidget.push_back(widget);
    window.m_vWidget.push_back(other);

    CIOmemory stream;
    stream.LoadData(data + 2, (unsigned)(size - 2));
    char token[CIObasic::TOKEN_SIZE];
    int guard = 0;
    while (stream.FileScan_str(token, sizeof(token)) > 0 && ++guard < 4096)
    {
        CWidget* reader = (guard & 1) ? widget : other;
        if (!reader->ReadData(stream, token))
        {
            stream.CheckRemark(token);
        }
    }

    for (CWidget* w : window.m_vWidget)
    {
        if (w->m_idParent)
        {
            w->SetParent(w->m_idParent);
        }
        w->SetParent("othr");
        if (CWidgetPicture* picture = dynamic_cast<CWidgetPicture*>(w))
        {
            picture->MappingSprite(data[0]);
        }
        if (CWidgetSlider* slider = dynamic_cast<CWidgetSlider*>(w))
        {
            slider->SetSliderXY(0, 0);
            slider->SetSliderNumXY(slider->m_numX, slider->m_numY, true);
            slider->OnMouseDown(CWidget::ToLayoutInt(slider->m_fX) / 2 + data[1], CWidget::ToLayoutInt(slider->m_fY) / 2);
            slider->OnMouseMove(CWidget::ToLayoutInt(slider->m_fX) / 2 + data[0] * 3, CWidget::ToLayoutInt(slider->m_fY) / 2 + data[1], w);
        }
        if (CWidgetProgress* progress = dynamic_cast<CWidgetProgress*>(w))
        {
            progress->SetProgress((float)data[1] / 128.0f, 0.5f);
            progress->Update(0.25);
            float x = 0;
            float y = 0;
            float bw = (float)w->m_nW;
            float bh = (float)w->m_nH;
            progress->GetCurrBar(x, y, bw, bh);
            CShape pie(7, 0);
            CWidgetProgress::MakePie(pie, progress->GetCurrValue(), (float)w->m_nW, (float)w->m_nH, data[0] & 1);
        }
        if (CWidgetText* text = dynamic_cast<CWidgetText*>(w))
        {
            text->RefreshText(nullptr);
        }
        w->m_flag |= CWidget::FLAG_LONG_PRESS_START | CWidget::FLAG_LONG_PRESS_REPEAT;
        w->OnMouseDown(1, 1);
        w->Update(1.5);
        w->OnMouseMove(2, 2, nullptr);
        w->OnMouseUp(WIDGET_STATE_STANDARD);
        w->SetShow(false, 0.1f);
        w->SetShow(true, 0.1f);
        w->SetChecked(!w->IsChecked());
        w->SetXY(w->m_fX + 3, w->m_fY - 3);
        w->SetLayoutAlignment(data[0] & 6, data[1] & 6);
        w->Update(0.3);
    }
    CWidget* copy = widget->CloneWidget(MakeFourCC('c', 'o', 'p', 'y'));
    copy->Update(0.1);
    delete copy;
    host->m_vLog.clear();
    return 0;
}
