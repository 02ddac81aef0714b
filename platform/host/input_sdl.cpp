// SDL's window, mouse, finger and key events on the host's finger road (the browser host feeds
// the same road from its own events).

#include <SDL2/SDL.h>

#include "platform/host/input.h"
#include "platform/host/node.h"

namespace Host
{

// Returns true when the event was used. Mouse events pass on the answer of the mouse methods;
// finger events and the back keys count as used.
bool Input::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
        // Touch screens also send mouse events made from their fingers: those come as fingers.
        if (event.button.which == SDL_TOUCH_MOUSEID)
        {
            return false;
        }
        // Buttons other than left and right share MOUSE_OTHER. Ctrl is read at the moment of the
        // press and is not passed for moves or releases.
        return MouseDown(event.button.button == SDL_BUTTON_LEFT    ? MOUSE_LEFT
                         : event.button.button == SDL_BUTTON_RIGHT ? MOUSE_RIGHT
                                                                   : MOUSE_OTHER,
                         (SDL_GetModState() & KMOD_CTRL) != 0, Vec2{(float)event.button.x, (float)event.button.y});
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
        {
            return false;
        }
        return MouseMoved(Vec2{(float)event.motion.x, (float)event.motion.y});
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID)
        {
            return false;
        }
        return MouseUp(event.button.button == SDL_BUTTON_LEFT    ? MOUSE_LEFT
                       : event.button.button == SDL_BUTTON_RIGHT ? MOUSE_RIGHT
                                                                 : MOUSE_OTHER,
                       Vec2{(float)event.button.x, (float)event.button.y});
    // SDL gives finger positions as fractions of the window, not in its units, so FingerToView
    // converts them. All three finger cases add the same base to the id, so a move or lift names
    // the finger that began.
    case SDL_FINGERDOWN:
        Began(ID_FINGER_BASE + (int)event.tfinger.fingerId, FingerToView(event.tfinger.x, event.tfinger.y));
        return true;
    case SDL_FINGERMOTION:
        Moved(ID_FINGER_BASE + (int)event.tfinger.fingerId, FingerToView(event.tfinger.x, event.tfinger.y));
        return true;
    case SDL_FINGERUP:
        Ended(ID_FINGER_BASE + (int)event.tfinger.fingerId, FingerToView(event.tfinger.x, event.tfinger.y));
        return true;
    // Acts on release, so holding a key down and its repeats don't send back several times.
    // Escape, Backspace and the Android back button all become KEY_BACK.
    case SDL_KEYUP:
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
            event.key.keysym.sym == SDLK_AC_BACK)
        {
            DispatchKeyReleased(Layer::KEY_BACK);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace Host
