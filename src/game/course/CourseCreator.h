#pragma once
// The course generator: lays one piece template after another, each where the previous one
// ended and facing where it left off, and keeps a record of every listed piece. The records are
// the course as the rest of the game knows it: the mover walks them, gates and items are placed
// by index into them, the background is laid along them.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/course/CourseCreateData.h"
#include "game/course/CourseMovePath.h"
#include "game/course/CourseParam.h"

#include <memory>
#include <optional>
#include <vector>

namespace forcerun {

class PlayerParam;

class CourseCreator : public engine::Component {
public:
    /// One laid piece: where it starts, which way it faces and how long it is, and the points
    /// along it. Start and rotation are taken once, when the record is made.
    class CourseData {
    public:
        /// `lengthMag` stretches the piece's path uniformly: the piece length for straights and
        /// cliffs (whose paths are one unit long), 1 for curves and the goal.
        CourseData(CourseParam::PartsType partsType, CourseMovePath& movePath, float lengthMag);

        CourseParam::PartsType PartsType() const { return m_PartsType; }
        const engine::Vec3& StartPosition() const { return m_StartPosition; }
        const engine::Quat& Rotation() const { return m_Rotation; }
        /// World units: the path's length times the magnification.
        float Length() const { return m_Length; }

        /// The centre-line point `distanceWalked` world units into the piece.
        engine::Vec3 GetPosition(float distanceWalked) const;
        /// The point on a lane: lanes lie 0.5 apart along the piece's entry right axis, lane 9 on
        /// the centre line, lane 0 4.5 to the left. Lanes outside 0..18 are not clamped.
        engine::Vec3 GetPosition(int laneIndex, float distanceWalked) const;

    private:
        float m_LengthMag;
        engine::Ref<CourseMovePath> m_MovePath;  // empty once the piece is gone: the start is answered
        CourseParam::PartsType m_PartsType;
        engine::Vec3 m_StartPosition;
        engine::Quat m_Rotation;
        float m_Length;
    };
    using CourseDataList = std::vector<CourseData>;
    /// The centre-line point `distance` into the course: the records are walked in order, each
    /// taking the distance that is left (a negative distance lands on the first one's start).
    /// nullopt past the last record.
    static std::optional<engine::Vec3> CenterAt(const CourseDataList& courseDatas, float distance);

    /// A new, empty list of records; holders of the old list keep theirs.
    void Init();
    /// Lays the run-up and then every listed piece, appending a record for each piece laid.
    void Create(const std::vector<CourseCreateData>& courseDatas);
    /// The list itself (not a copy), shared with the mover, the gimmick creators and the background.
    std::shared_ptr<const CourseDataList> GetCourseData() const { return m_CourseDatas; }
    /// A time-table duration as a course length.
    float CalcLength(float duration) const;

    // The piece family. Each lays one piece at the cursor and returns its record; nothing (with
    // an error logged) when the piece cannot be laid, and then the cursor stays where it was.
    std::optional<CourseData> CreateStraight(const engine::Vec3& position,
                                             const engine::Quat& directionOfTravel, float length,
                                             engine::Vec3& nextPosition);
    std::optional<CourseData> CreateLeftCurve(const engine::Vec3& position,
                                              const engine::Quat& directionOfTravel,
                                              engine::Vec3& nextPosition,
                                              engine::Quat& nextDirectionOfTravel);
    std::optional<CourseData> CreateRightCurve(const engine::Vec3& position,
                                               const engine::Quat& directionOfTravel,
                                               engine::Vec3& nextPosition,
                                               engine::Quat& nextDirectionOfTravel);
    std::optional<CourseData> CreateCliff(const engine::Vec3& position, const engine::Quat& directionOfTravel,
                                          float length, engine::Vec3& nextPosition);
    std::optional<CourseData> CreateGoal(const engine::Vec3& position, const engine::Quat& directionOfTravel);

    const std::shared_ptr<CourseParam>& GetCourseParam() const { return m_CourseParam; }
    void SetCourseParam(std::shared_ptr<CourseParam> param) { m_CourseParam = std::move(param); }
    void SetPlayerParam(std::shared_ptr<PlayerParam> param) { m_PlayerParam = std::move(param); }

    void VisitFields(engine::FieldVisitor& v) override;

private:
    /// Step 1 to 3 of every member: the template's copy under this node and its piece component
    /// and move path; nullptr (logged, the copy removed) when any of them is missing.
    template <class Piece>
    Piece* InstantiatePiece(CourseParam::PartsType type, CourseMovePath*& movePath);
    /// Straights and cliffs: laid at the cursor, the next piece `length` further on.
    template <class Piece>
    std::optional<CourseData> CreateWithLength(CourseParam::PartsType type, const engine::Vec3& position,
                                               const engine::Quat& directionOfTravel, float length,
                                               engine::Vec3& nextPosition);
    std::optional<CourseData> CreateCurve(CourseParam::PartsType type, const engine::Vec3& position,
                                          const engine::Quat& directionOfTravel, engine::Vec3& nextPosition,
                                          engine::Quat& nextDirectionOfTravel);

    std::shared_ptr<CourseParam> m_CourseParam;
    std::shared_ptr<PlayerParam> m_PlayerParam;
    std::shared_ptr<CourseDataList> m_CourseDatas = std::make_shared<CourseDataList>();
};

}  // namespace forcerun
