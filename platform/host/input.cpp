/*
 * Funnels mouse buttons and scripted fingers into Began, Moved and Ended, which keep m_down as the
 * one record of fingers on the view. They update that map before they call Dispatch, which tells
 * the observer first and then the running scene's touch layers. The held and parked flags sit
 * beside the map and say which mouse gesture owns a finger. CancelAll bypasses that path: it
 * empties the map and hands over all fingers in one call.
 */
#include "platform/host/input.h"

#include "platform/host/director.h"
#include "platform/host/gl_view.h"
#include "platform/host/node.h"

namespace Host
{

namespace
{

// Reads the keypad or touch flag just before each call, so a layer disabled by an earlier handler
// in the same pass is skipped.
template <typename Fn> void ForEachLayer(bool keypad, Fn fn)
{
    Scene* scene = Director::GetInstance()->GetRunningScene();
    if (!scene)
    {
        return;
    }
    // A handler may not add or remove layers, but copy anyway so one that does cannot crash.
    std::vector<Node*> children = scene->GetChildren();
    for (Node* node : children)
    {
        Layer* layer = dynamic_cast<Layer*>(node);
        if (layer && (keypad ? layer->IsKeypadEnabled() : layer->IsTouchEnabled()))
        {
            fn(layer);
        }
    }
}

} // namespace

bool Input::MouseDown(MouseButton button, bool ctrl, Vec2 at)
{
    if (button == MOUSE_LEFT && ctrl)
    {
        if (m_bSecondParked)
        {
            m_bSecondParked = false;
            // The lift is reported where the finger was parked, not where this click landed; the
            // click point serves only if the finger is already gone, and then Ended drops it.
            Ended(ID_MOUSE_SECOND, m_down.count(ID_MOUSE_SECOND) ? m_down[ID_MOUSE_SECOND] : at);
        }
        else if (!m_down.count(ID_MOUSE_SECOND))
        {
            m_bSecondParked = true;
            Began(ID_MOUSE_SECOND, at);
        }
        // When the second finger is down but not parked, the click changes nothing and still
        // counts as handled.
        return true;
    }
    if (button == MOUSE_LEFT)
    {
        m_bLeftHeld = true;
        Began(ID_MOUSE_FIRST, at);
        return true;
    }
    if (button == MOUSE_RIGHT)
    {
        if (m_bSecondParked)
        {
            // Began would lift the parked finger by itself, but the flag has to go too: left set,
            // the next Ctrl + left click would lift the finger the right button holds.
            m_bSecondParked = false;
            Ended(ID_MOUSE_SECOND, m_down[ID_MOUSE_SECOND]);
        }
        m_bRightHeld = true;
        Began(ID_MOUSE_SECOND, at);
        return true;
    }
    return false;
}

bool Input::MouseMoved(Vec2 at)
{
    bool handled = false;
    if (m_bLeftHeld)
    {
        Moved(ID_MOUSE_FIRST, at);
        handled = true;
    }
    if (m_bRightHeld)
    {
        Moved(ID_MOUSE_SECOND, at);
        handled = true;
    }
    return handled;
}

bool Input::MouseUp(MouseButton button, Vec2 at)
{
    // Once CancelAll has cleared the held flags, a late release ends nothing and returns false.
    if (button == MOUSE_LEFT && m_bLeftHeld)
    {
        m_bLeftHeld = false;
        Ended(ID_MOUSE_FIRST, at);
        return true;
    }
    if (button == MOUSE_RIGHT && m_bRightHeld)
    {
        m_bRightHeld = false;
        Ended(ID_MOUSE_SECOND, at);
        return true;
    }
    return false;
}

void Input::CancelAll()
{
    if (m_down.empty())
    {
        return;
    }
    std::vector<Touch> touches;
    for (const auto& entry : m_down)
    {
        touches.emplace_back(entry.first, entry.second, entry.second);
    }
    m_down.clear();
    if (m_pObserver)
    {
        m_pObserver->OnInputCancel();
    }
    m_bLeftHeld = false;
    m_bRightHeld = false;
    m_bSecondParked = false;
    TouchList list;
    // Pointers are taken only once touches is full, since growing the vector could move its
    // elements.
    for (Touch& t : touches)
    {
        list.push_back(&t);
    }
    ForEachLayer(false, [&](Layer* layer) { layer->OnTouchesCancelled(list); });
}

void Input::ScriptTouch(Phase phase, int finger, Vec2 at)
{
    // Fingers 2 to 9 become ids 8 to 15, just below ID_FINGER_BASE at 16.
    const int id = finger == 0 ? ID_MOUSE_FIRST : (finger == 1 ? ID_MOUSE_SECOND : ID_SCRIPT_FINGERS + finger - 2);
    switch (phase)
    {
    case PHASE_BEGAN:
        Began(id, at);
        break;
    case PHASE_MOVED:
        Moved(id, at);
        break;
    case PHASE_ENDED:
    case PHASE_CANCELLED:
        Ended(id, at);
        break;
    }
}

void Input::Began(int id, Vec2 at)
{
    // A finger that is somehow still down ends first, so every begin has a matching end.
    auto it = m_down.find(id);
    if (it != m_down.end())
    {
        Ended(id, it->second);
    }
    m_down[id] = at;
    Dispatch(PHASE_BEGAN, id, at, at);
}

void Input::Moved(int id, Vec2 at)
{
    auto it = m_down.find(id);
    if (it == m_down.end())
    {
        return;
    }
    const Vec2 previous = it->second;
    if (previous.x == at.x && previous.y == at.y)
    {
        return;
    }
    it->second = at;
    Dispatch(PHASE_MOVED, id, at, previous);
}

void Input::Ended(int id, Vec2 at)
{
    auto it = m_down.find(id);
    if (it == m_down.end())
    {
        return;
    }
    const Vec2 previous = it->second;
    m_down.erase(it);
    Dispatch(PHASE_ENDED, id, at, previous);
}

void Input::Dispatch(Phase phase, int id, Vec2 at, Vec2 previous)
{
    if (m_pObserver)
    {
        m_pObserver->OnInputTouch(phase, id, at);
    }
    // The touch lives only for this call, so a handler must not keep the pointer.
    Touch touch(id, at, previous);
    TouchList list{&touch};
    ForEachLayer(false, [&](Layer* layer) {
        switch (phase)
        {
        case PHASE_BEGAN:
            layer->OnTouchesBegan(list);
            break;
        case PHASE_MOVED:
            layer->OnTouchesMoved(list);
            break;
        case PHASE_ENDED:
            layer->OnTouchesEnded(list);
            break;
        case PHASE_CANCELLED:
            layer->OnTouchesCancelled(list);
            break;
        }
    });
}

void Input::DispatchKeyReleased(int code)
{
    if (m_pObserver)
    {
        m_pObserver->OnInputKey(code);
    }
    ForEachLayer(true, [&](Layer* layer) { layer->OnKeyReleased(code); });
}

// For a 540 x 960 frame, the fractions 0.5 and 0.25 give 270, 240.
Vec2 Input::FingerToView(float nx, float ny) const
{
    const GLView* view = Director::GetInstance()->GetOpenGLView();
    const Size size = view ? view->GetFrameSize() : Size();
    return Vec2{nx * size.width, ny * size.height};
}

} // namespace Host
