#pragma once
// The host's scene graph: nodes with children, a scene at the root, and layers that receive
// touches and key releases.

#include <vector>

#include "platform/host/geometry.h"
#include "platform/host/touch.h"

namespace Host
{

// Carries nothing on the desktop: the engine does its own drawing; kept so that the per-frame
// call has the same shape as on a phone host.
struct Renderer
{
};

class Node
{
public:
    Node() = default;
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual bool Init() { return true; }
    // Draws the node and its children; hidden nodes draw nothing.
    virtual void Visit(Renderer* renderer, const Mat4& transform, unsigned flags);

    // Takes ownership of child.
    void AddChild(Node* child);
    const std::vector<Node*>& GetChildren() const { return m_vChildren; }
    bool IsVisible() const { return m_bVisible; }
    void SetVisible(bool visible) { m_bVisible = visible; }

private:
    std::vector<Node*> m_vChildren;
    bool m_bVisible = true;
};

class Scene : public Node
{
public:
    static Scene* Create();
};

class Layer : public Node
{
public:
    bool Init() override;

    void SetTouchEnabled(bool enabled) { m_bTouchEnabled = enabled; }
    bool IsTouchEnabled() const { return m_bTouchEnabled; }
    void SetKeypadEnabled(bool enabled) { m_bKeypadEnabled = enabled; }
    bool IsKeypadEnabled() const { return m_bKeypadEnabled; }

    // All touches of one event are delivered together.
    virtual void OnTouchesBegan(const TouchList& touches) {}
    virtual void OnTouchesMoved(const TouchList& touches) {}
    virtual void OnTouchesEnded(const TouchList& touches) {}
    virtual void OnTouchesCancelled(const TouchList& touches) {}
    // Host key codes; the back key is KEY_BACK.
    virtual void OnKeyReleased(int code) {}

    enum
    {
        KEY_BACK = 6,
    };

private:
    bool m_bTouchEnabled = false;
    bool m_bKeypadEnabled = false;
};

} // namespace Host
