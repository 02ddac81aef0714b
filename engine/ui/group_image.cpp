/*
 * Runs a flat list of owned images as one unit. Parent links live in the images themselves; the
 * group reads them only to pick the root that SetPos moves.
 */
#include "engine/ui/group_image.h"

#include <algorithm>

#include "engine/ui/body_image.h"

namespace Vantor3D
{

CGroupImage::~CGroupImage()
{
    ClearImage();
}

bool CGroupImage::AddImage(CBodyImage* image)
{
    if (!image || std::find(m_vImage.begin(), m_vImage.end(), image) != m_vImage.end())
    {
        return false;
    }
    m_vImage.push_back(image);
    // The parent is looked at just once, here, so it has to be set before the image is added.
    if (!image->m_pParent)
    {
        m_pRoot = image;
    }
    return true;
}

void CGroupImage::ClearImage()
{
    for (CBodyImage* image : m_vImage)
    {
        delete image;
    }
    m_vImage.clear();
    m_pRoot = nullptr;
}

void CGroupImage::Update(double seconds)
{
    for (CBodyImage* image : m_vImage)
    {
        image->Update(seconds);
    }
    // A second pass, so that no image is combined with a parent from this group that has yet to be
    // updated.
    for (CBodyImage* image : m_vImage)
    {
        image->RefreshMatrixByParent();
    }
}

void CGroupImage::Draw() const
{
    for (auto it = m_vImage.rbegin(); it != m_vImage.rend(); ++it)
    {
        (*it)->Draw(nullptr);
    }
}

void CGroupImage::SetPos(float x, float y)
{
    if (m_pRoot)
    {
        m_pRoot->m_key.m_xy = Vert2(x, y);
    }
}

} // namespace Vantor3D
