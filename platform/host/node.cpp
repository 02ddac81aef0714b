/*
 * Keeps the scene tree: a parent deletes its children in its destructor, and the base visit walks
 * them in the order they were added, skipping a hidden node's whole subtree.
 */
#include "platform/host/node.h"

namespace Host
{

Node::~Node()
{
    for (Node* child : m_vChildren)
    {
        delete child;
    }
}

void Node::Visit(Renderer* renderer, const Mat4& transform, unsigned flags)
{
    if (!m_bVisible)
    {
        return;
    }
    for (Node* child : m_vChildren)
    {
        child->Visit(renderer, transform, flags);
    }
}

void Node::AddChild(Node* child)
{
    // Null is dropped here, so the loops over children need no check.
    if (child)
    {
        m_vChildren.push_back(child);
    }
}

Scene* Scene::Create()
{
    Scene* scene = new Scene();
    scene->Init();
    return scene;
}

bool Layer::Init()
{
    return Node::Init();
}

} // namespace Host
