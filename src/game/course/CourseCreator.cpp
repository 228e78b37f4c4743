#include "game/course/CourseCreator.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/course/CoursePieces.h"
#include "game/player/PlayerParam.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(CourseCreator)

using engine::Quat;
using engine::Vec3;
using PartsType = CourseParam::PartsType;

// ---- CourseData

CourseCreator::CourseData::CourseData(CourseParam::PartsType partsType, CourseMovePath& movePath,
                                      float lengthMag)
    : m_LengthMag(lengthMag),
      m_MovePath(&movePath),
      m_PartsType(partsType),
      m_StartPosition(movePath.GetTransform().Position()),
      m_Rotation(movePath.GetTransform().Rotation()),
      m_Length(movePath.Length() * lengthMag) {
}

Vec3 CourseCreator::CourseData::GetPosition(float distanceWalked) const {
    const CourseMovePath* path = m_MovePath.Get();
    if (path == nullptr)
        return m_StartPosition;
    // A piece laid 0 long (a 0 s record) is only its start: there is nothing to scale.
    if (m_LengthMag == 0.0f)
        return m_StartPosition;
    const Vec3 local = path->GetPosition(distanceWalked / m_LengthMag);
    return m_StartPosition + (m_Rotation * local) * m_LengthMag;
}

Vec3 CourseCreator::CourseData::GetPosition(int laneIndex, float distanceWalked) const {
    // The entry's right axis for the whole piece, also on curves: lanes keep their spacing at the
    // start and bend with the centre line, which is what item placement was designed against.
    const Vec3 right = m_Rotation * engine::math::Right;
    // Lanes lie half a unit apart around the centre: index 0 gives -4.5, index 9 gives 0 and index
    // 18 gives +4.5. The index is not range-checked.
    const float offset = static_cast<float>(laneIndex) * 0.5f - 4.5f;
    return GetPosition(distanceWalked) + right * offset;
}

// ---- the creator

void CourseCreator::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_CourseParam", m_CourseParam);
    v("m_PlayerParam", m_PlayerParam);
}

void CourseCreator::Init() {
    // A new list replaces the old one rather than clearing it, so whoever still shares the old
    // list keeps its records.
    m_CourseDatas = std::make_shared<CourseDataList>();
}

// Uses up the distance piece by piece until the rest fits inside one. With lengths 10 and 20, a
// distance of 25 leaves 15 and is read from the second piece. A distance exactly on a joint, here
// 10, belongs to the earlier piece. An empty list or a distance past the end gives no value.
std::optional<engine::Vec3> CourseCreator::CenterAt(const CourseDataList& courseDatas, float distance) {
    for (const CourseData& data : courseDatas) {
        if (distance <= data.Length())
            return data.GetPosition(distance);
        distance -= data.Length();
    }
    return std::nullopt;
}

// The units covered in `duration` seconds at the player's move speed: 2.5 seconds at speed 8 give
// 20. Without a player param the result is 0, which a caller cannot tell from a true zero length.
float CourseCreator::CalcLength(float duration) const {
    if (!m_PlayerParam) {
        engine::Log::Error("CourseCreator '{}' has no m_PlayerParam", GetSceneObject().Path());
        return 0.0f;
    }
    return m_PlayerParam->MoveSpeed() * duration;
}

void CourseCreator::Create(const std::vector<CourseCreateData>& courseDatas) {
    if (!m_CourseParam) {
        engine::Log::Error("CourseCreator '{}' has no m_CourseParam", GetSceneObject().Path());
        return;
    }
    Quat direction = engine::math::Identity();
    Vec3 position{0.0f};

    // The run-up ends at the origin, so distance 0 of the course is the origin heading +z. Its
    // record is dropped: the run-up is not part of the course the game walks.
    const float runUp = m_CourseParam->StartOffsetLength();
    CreateStraight((direction * Vec3(0.0f, 0.0f, -1.0f)) * runUp, direction, runUp, position);
    // Set outright instead of trusting the exit the run-up reported: if the run-up could not be
    // made, the cursor would still be at its start, `runUp` units behind the origin.
    position = Vec3(0.0f);

    auto& records = *m_CourseDatas;
    records.reserve(records.size() + courseDatas.size());
    for (const CourseCreateData& request : courseDatas) {
        std::optional<CourseData> record;
        switch (request.PartsType()) {
            case PartsType::Straight:
                // `position` is both the entry and the output for the exit, and for curves
                // `direction` is too. The parameters therefore alias, and a piece's Init must
                // finish reading its entry before it writes its exit.
                record = CreateStraight(position, direction, request.Length(), position);
                break;
            case PartsType::LeftCurve:
                record = CreateLeftCurve(position, direction, position, direction);
                break;
            case PartsType::RightCurve:
                record = CreateRightCurve(position, direction, position, direction);
                break;
            case PartsType::Cliff:
                record = CreateCliff(position, direction, request.Length(), position);
                break;
            case PartsType::Goal:
                // The goal has no exit: the cursor stays at its entry, so a piece requested after
                // it would be laid on the same spot.
                record = CreateGoal(position, direction);
                break;
            default:
                break;  // None and unknown values lay nothing
        }
        if (record)
            records.push_back(*record);
    }
}

// Makes the piece under this creator's node and returns its component, with its path in
// `movePath`. Either both are set or both are null, so callers need to test only the returned
// pointer.
template <class Piece>
Piece* CourseCreator::InstantiatePiece(PartsType type, CourseMovePath*& movePath) {
    movePath = nullptr;
    if (!m_CourseParam)
        return nullptr;
    const CourseParam::PartsData* data = m_CourseParam->GetData(type);
    if (data == nullptr)
        return nullptr;
    if (!data->Template()) {
        engine::Log::Error("CourseParam: PartsType[{}] has no template", engine::EnumToString(type));
        return nullptr;
    }
    engine::SceneObject* object = engine::Instantiate(*data->Template(), &GetSceneObject());
    if (object == nullptr)
        return nullptr;
    auto* piece = object->GetComponent<Piece>();
    movePath = object->GetComponent<CourseMovePath>();
    if (piece == nullptr || movePath == nullptr) {
        engine::Log::Error("course piece '{}' of PartsType[{}] lacks its {} on the root", object->Name(),
                           engine::EnumToString(type),
                           piece == nullptr ? "piece component" : "CourseMovePath");
        // The object is already in the scene by now, so it has to be removed, or a piece without a
        // record would remain. The path may have been found even though the piece component was
        // not, hence the reset after it.
        engine::Destroy(*object);
        movePath = nullptr;
        return nullptr;
    }
    return piece;
}

// What a piece that cannot be laid does: it is skipped. The error is in the log, no record is
// added and the cursor stays, so the pieces after it join up and the stage stays playable (the
// goal is still laid). Stopping instead would leave a course without a goal.

template <class Piece>
std::optional<CourseCreator::CourseData> CourseCreator::CreateWithLength(PartsType type, const Vec3& position,
                                                                         const Quat& directionOfTravel,
                                                                         float length, Vec3& nextPosition) {
    CourseMovePath* path = nullptr;
    auto* piece = InstantiatePiece<Piece>(type, path);
    if (piece == nullptr) {
        nextPosition = position;
        return std::nullopt;
    }
    piece->Init(position, directionOfTravel, length, nextPosition);
    // Built only after Init, because CourseData copies the path's world position and rotation when
    // constructed and would otherwise keep those from before the piece was placed. `length` serves
    // as the scale factor, so the record is exactly `length` long when the path itself measures 1.
    return CourseData(type, *path, length);
}

std::optional<CourseCreator::CourseData> CourseCreator::CreateStraight(const Vec3& position,
                                                                       const Quat& directionOfTravel,
                                                                       float length, Vec3& nextPosition) {
    return CreateWithLength<CourseStraight>(PartsType::Straight, position, directionOfTravel, length,
                                            nextPosition);
}

std::optional<CourseCreator::CourseData> CourseCreator::CreateCurve(PartsType type, const Vec3& position,
                                                                    const Quat& directionOfTravel,
                                                                    Vec3& nextPosition,
                                                                    Quat& nextDirectionOfTravel) {
    CourseMovePath* path = nullptr;
    auto* piece = InstantiatePiece<CourseCurve>(type, path);
    if (piece == nullptr) {
        nextPosition = position;
        nextDirectionOfTravel = directionOfTravel;
        return std::nullopt;
    }
    piece->Init(position, directionOfTravel, nextPosition, nextDirectionOfTravel);
    // A factor of 1 keeps the path's own length and shape, since a curve's size comes from its
    // template and not from the request.
    return CourseData(type, *path, 1.0f);
}

std::optional<CourseCreator::CourseData> CourseCreator::CreateLeftCurve(const Vec3& position,
                                                                        const Quat& directionOfTravel,
                                                                        Vec3& nextPosition,
                                                                        Quat& nextDirectionOfTravel) {
    return CreateCurve(PartsType::LeftCurve, position, directionOfTravel, nextPosition,
                       nextDirectionOfTravel);
}

std::optional<CourseCreator::CourseData> CourseCreator::CreateRightCurve(const Vec3& position,
                                                                         const Quat& directionOfTravel,
                                                                         Vec3& nextPosition,
                                                                         Quat& nextDirectionOfTravel) {
    return CreateCurve(PartsType::RightCurve, position, directionOfTravel, nextPosition,
                       nextDirectionOfTravel);
}

std::optional<CourseCreator::CourseData> CourseCreator::CreateCliff(const Vec3& position,
                                                                    const Quat& directionOfTravel,
                                                                    float length, Vec3& nextPosition) {
    return CreateWithLength<CourseCliff>(PartsType::Cliff, position, directionOfTravel, length, nextPosition);
}

std::optional<CourseCreator::CourseData> CourseCreator::CreateGoal(const Vec3& position,
                                                                   const Quat& directionOfTravel) {
    CourseMovePath* path = nullptr;
    auto* piece = InstantiatePiece<CourseGoal>(PartsType::Goal, path);
    if (piece == nullptr)
        return std::nullopt;
    piece->Init(position, directionOfTravel);
    return CourseData(PartsType::Goal, *path, 1.0f);
}

}  // namespace forcerun
