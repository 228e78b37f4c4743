/*
 * Turns the course list into rows of paired scenery models. Create joins neighbouring straights
 * and cliffs into one run and, when another kind of piece ends it, passes the run's start,
 * rotation and summed length to CreateBackgroundModels, which lays as many whole pairs as fit.
 */
#include "game/camera/BackgroundManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <cmath>
#include <limits>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(BackgroundManager)

using engine::Quat;
using engine::Vec3;
using PartsType = CourseParam::PartsType;

namespace {

bool IsStretchPiece(PartsType type) {
    return type == PartsType::Straight || type == PartsType::Cliff;
}

}  // namespace

void BackgroundManager::Create(const CourseCreator::CourseDataList& courseDatas) {
    bool inRun = false;
    Vec3 runPosition{0.0f};
    Quat runRotation = engine::math::Identity();
    float runLength = 0.0f;
    for (const CourseCreator::CourseData& data : courseDatas) {
        if (IsStretchPiece(data.PartsType())) {
            if (!inRun) {
                inRun = true;
                // The first piece's position and rotation stand for the whole run, which holds
                // because its pieces continue in one straight line.
                runPosition = data.StartPosition();
                runRotation = data.Rotation();
                runLength = 0.0f;
            }
            runLength += data.Length();
        } else if (inRun) {
            inRun = false;
            CreateBackgroundModels(runPosition, runRotation, kCourseWidth, runLength);
        }
    }
    // A run the list leaves open ends at no curve or goal: it gets nothing.
}

void BackgroundManager::CreateBackgroundModels(const Vec3& position, const Quat& rotation, float courseWidth,
                                               float courseLength) {
    // Zero, negative and NaN depths lay nothing (a division would give no usable count).
    if (!(m_BackgroundModelDepth > 0.0f))
        return;
    // Only whole models are laid, and the rest of the run stays bare. Pieces of 6 and 7 units make
    // a run of 13, which holds one model of depth 10; taken singly, neither would hold any.
    const float count = std::trunc(courseLength / m_BackgroundModelDepth);
    // Written as a negated comparison so that a NaN length also ends here.
    if (!(count >= 1.0f))
        return;
    // An endless or absurd length is broken course data; turning it into an int would be undefined.
    if (!(count <= static_cast<float>(std::numeric_limits<int>::max() / 2))) {
        engine::Log::Error("BackgroundManager '{}': stretch length {} cannot be laid",
                           GetSceneObject().Path(), courseLength);
        return;
    }
    if (!m_BackgroundModel) {
        engine::Log::Error("BackgroundManager '{}' has no m_BackgroundModel", GetSceneObject().Path());
        return;
    }

    const int n = static_cast<int>(count);
    const float halfWidth = courseWidth * 0.5f;
    const Vec3 forward = rotation * engine::math::Forward;
    const Vec3 side = (rotation * engine::math::Right) * halfWidth;
    engine::SceneObject* parent = &GetSceneObject();
    for (int i = 0; i < n; ++i) {
        const Vec3 base = position + forward * (m_BackgroundModelDepth * static_cast<float>(i));
        engine::Instantiate(*m_BackgroundModel, base + side, rotation, parent);
        engine::SceneObject* left = engine::Instantiate(*m_BackgroundModel, base - side, rotation, parent);
        if (left != nullptr) {
            engine::Transform& t = left->GetTransform();
            Vec3 scale = t.LocalScale();
            // Flipping the sign mirrors the model and keeps whatever size the template gave it;
            // writing -1 would lose that size.
            scale.x = -scale.x;
            t.SetLocalScale(scale);
        }
    }
}

}  // namespace forcerun
