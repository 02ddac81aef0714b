#pragma once
// Device services of the host: screen density and the message box.

#include <string>

namespace Host
{

class Device
{
public:
    // Dots per inch of the display the window is on; 96 when unknown (offscreen).
    static int GetDPI();
    // Shown to the user without waiting when a real window exists; otherwise written to
    // stderr. The title and message are used as they are.
    static void MessageBox(const std::string& message, const std::string& title);
};

} // namespace Host
