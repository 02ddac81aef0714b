#pragma once
// Images drawn together: updated as one, drawn from the last added to the first, placed by
// the key offset of the root (the last image added without a parent).

#include <vector>

namespace Vantor3D
{

class CBodyImage;

class CGroupImage
{
public:
    CGroupImage() = default;
    CGroupImage(const CGroupImage&) = delete;
    CGroupImage& operator=(const CGroupImage&) = delete;
    ~CGroupImage();

    // Takes ownership; false for null or an image already in the group.
    bool AddImage(CBodyImage* image);
    // Destroys every image.
    void ClearImage();
    // Every image's update, then every image's parent combination.
    void Update(double seconds);
    void Draw() const;
    // The root's key offset.
    void SetPos(float x, float y);

    CBodyImage* m_pRoot = nullptr;
    std::vector<CBodyImage*> m_vImage;
};

} // namespace Vantor3D
