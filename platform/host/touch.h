#pragma once
// One host touch as a layer receives it: an id that stays the same while the finger is down,
// and its current and previous location in view coordinates (origin top left, y downwards).

#include <vector>

#include "platform/host/geometry.h"

namespace Host
{

class Touch
{
public:
    Touch(int id, Vec2 location, Vec2 previous) : m_id(id), m_location(location), m_previous(previous) {}

    int GetId() const { return m_id; }
    Vec2 GetLocationInView() const { return m_location; }
    Vec2 GetPreviousLocationInView() const { return m_previous; }

private:
    int m_id;
    Vec2 m_location;
    Vec2 m_previous;
};

using TouchList = std::vector<Touch*>;

} // namespace Host
