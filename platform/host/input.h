#pragma once
// Turns SDL input into the host's touches and key releases and hands them to the touch- and
// keypad-enabled layers of the running scene.
//
// Mouse: the left button is the first finger. The right button puts a second finger down at
// the pressed point; it follows the mouse while the right button is held and lifts when it is
// released. Ctrl + left click parks a second finger at the clicked point (for one-button
// pointers); the next Ctrl + left click lifts it. Real touch screens deliver SDL finger events,
// which take the same road. Escape and Backspace are the host's back key.

#include <map>

#include "platform/host/geometry.h"

union SDL_Event;

namespace Host
{

class Layer;

class Input
{
public:
    enum Phase
    {
        PHASE_BEGAN,
        PHASE_MOVED,
        PHASE_ENDED,
        PHASE_CANCELLED,
    };

    enum
    {
        ID_MOUSE_FIRST = 0,
        ID_MOUSE_SECOND = 1,
        // Scripted fingers 2 to 9.
        ID_SCRIPT_FINGERS = 8,
        // SDL finger ids are mapped from here up.
        ID_FINGER_BASE = 16,
    };

    enum MouseButton
    {
        MOUSE_LEFT,
        MOUSE_RIGHT,
        MOUSE_OTHER,
    };

    // Sees every finger, cancel and key release the layers are handed (the game recorder).
    class Observer
    {
    public:
        virtual ~Observer() = default;
        virtual void OnInputTouch(Phase phase, int id, Vec2 at) = 0;
        virtual void OnInputCancel() = 0;
        virtual void OnInputKey(int code) = 0;
    };
    void SetObserver(Observer* observer) { m_pObserver = observer; }

    // True when the event was a pointer or key event that was handled.
    bool HandleEvent(const SDL_Event& event);
    // A mouse of any source, in view coordinates; true when the event moved a finger.
    bool MouseDown(MouseButton button, bool ctrl, Vec2 at);
    bool MouseMoved(Vec2 at);
    bool MouseUp(MouseButton button, Vec2 at);
    // Ends every finger as cancelled (the window lost focus or went away).
    void CancelAll();
    // Scripted play takes the same road as the mouse: finger 0 is the left button's finger,
    // 1 the second finger, higher numbers touch-screen fingers.
    void ScriptTouch(Phase phase, int finger, Vec2 at);
    void ScriptKeyReleased(int code) { DispatchKeyReleased(code); }
    int GetNumDown() const { return (int)m_down.size(); }

    // The finger road every event source feeds, in view coordinates; a begin of a finger that
    // is still down ends it first, moves and ends of a finger that is not down are dropped.
    void Began(int id, Vec2 at);
    void Moved(int id, Vec2 at);
    void Ended(int id, Vec2 at);
    void DispatchKeyReleased(int code);
    // A point given as fractions of the view (touch screens) in view coordinates.
    Vec2 FingerToView(float nx, float ny) const;

private:
    void Dispatch(Phase phase, int id, Vec2 at, Vec2 previous);

    // Fingers that are down and their last location in view.
    std::map<int, Vec2> m_down;
    Observer* m_pObserver = nullptr;
    bool m_bSecondParked = false;
    bool m_bRightHeld = false;
    bool m_bLeftHeld = false;
};

} // namespace Host
