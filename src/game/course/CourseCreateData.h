#pragma once
// One requested course piece: its type and, for straights and cliffs, its length (stage assembly
// lengthens a piece after making it).

#include "game/course/CourseParam.h"

namespace forcerun {

class CourseCreateData {
public:
    CourseCreateData(CourseParam::PartsType partsType, float length)
        : m_PartsType(partsType), m_Length(length) {}

    CourseParam::PartsType PartsType() const { return m_PartsType; }
    /// World units; curves and the goal ignore it.
    float Length() const { return m_Length; }
    void SetLength(float length) { m_Length = length; }

private:
    CourseParam::PartsType m_PartsType;
    float m_Length;
};

}  // namespace forcerun
