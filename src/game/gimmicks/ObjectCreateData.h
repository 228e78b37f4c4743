#pragma once
// One grow item to place: its type, its lane and where it stands (a distance into a course piece).

namespace forcerun {

class ObjectCreateData {
public:
    ObjectCreateData(int objectId, int laneIndex, float objectLength, int courseIndex)
        : m_ObjectId(objectId),
          m_LaneIndex(laneIndex),
          m_ObjectLength(objectLength),
          m_CourseIndex(courseIndex) {}

    /// An ObjectParam::ObjectType value.
    int ObjectId() const { return m_ObjectId; }
    /// The lane: 9 is the centre line, lanes 0.5 apart.
    int LaneIndex() const { return m_LaneIndex; }
    /// World units from the start of the piece.
    float ObjectLength() const { return m_ObjectLength; }
    /// Index of the piece in the course list, from 0.
    int CourseIndex() const { return m_CourseIndex; }

private:
    int m_ObjectId;
    int m_LaneIndex;
    float m_ObjectLength;
    int m_CourseIndex;
};

}  // namespace forcerun
