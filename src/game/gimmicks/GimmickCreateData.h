#pragma once
// One gate to place: its type, and where it stands (a distance into a course piece).

namespace forcerun {

class GimmickCreateData {
public:
    GimmickCreateData(int gimmickId, float gimmickLength, int courseIndex)
        : m_GimmickId(gimmickId), m_GimmickLength(gimmickLength), m_CourseIndex(courseIndex) {}

    /// A GimmickParam::GimmickType value.
    int GimmickId() const { return m_GimmickId; }
    /// World units from the start of the piece.
    float GimmickLength() const { return m_GimmickLength; }
    /// Index of the piece in the course list, from 0.
    int CourseIndex() const { return m_CourseIndex; }

private:
    int m_GimmickId;
    float m_GimmickLength;
    int m_CourseIndex;
};

}  // namespace forcerun
