// The ".ui2" layout reader on arbitrary bytes: whatever the file says, the window ends with a
// list of live widgets that it owns, a name that fits its buffer, and it can be touched, sized,
// updated and freed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/io/host_file.h"
#include "engine/io/stream.h"
#include "engine/ui/window.h"

namespace
{

// Image names come from the input: the fuzzer reads no file at all.
bool NoFiles(const char*, std::vector<unsigned char>&)
{
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
    {
        return 0;
    }
    static const bool once = (Vantor3D::SetHostFileReader(NoFiles), true);
    (void)once;
    Vantor3D::CIOmemory stream;
    stream.LoadData(data, unsigned(size));
    Vantor3D::CWinUI window;
    const int count = window.LoadFile_ui2(stream);
    if (count < -1 || (count == -1 && !window.m_vWidget.empty()) ||
        (count >= 0 && (size_t)count != window.m_vWidget.size()))
    {
        abort();
    }
    if (std::memchr(window.m_szName, 0, sizeof(window.m_szName)) == nullptr)
    {
        abort();
    }
    for (const Vantor3D::CWidget* widget : window.m_vWidget)
    {
        if (!widget || widget->m_pBelongUI != &window)
        {
            abort();
        }
    }
    // A window read from anything still places, hit-tests and updates.
    window.OnSize();
    window.FindWidgetAtPos(10.0f, 10.0f);
    window.FindWidgetAtPos(-1e9f, 1e9f);
    window.Update(0.25);
    return 0;
}
