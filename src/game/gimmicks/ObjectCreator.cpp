/*
 * Turns placement orders into grow items standing on the course. Create checks an order's piece
 * and type, works out its position from lane and distance, and hands it to CreateGrowItem, which
 * finds the type's template, instantiates it and has the item follow a level source. An order that
 * fails by its type or template is skipped, while one off the course ends the run. The result
 * holds just the items made, so its indexes need not match those of the orders.
 */
#include "game/gimmicks/ObjectCreator.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/gimmicks/CourseObjectTemplate.h"
#include "game/gimmicks/GrowItem.h"
#include "game/player/ForceExperiencePoint.h"

#include <string>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(ObjectCreator)

void ObjectCreator::SetLevelSource(ForceExperiencePoint* levelSource) {
    m_LevelSource.Reset(levelSource);
}

std::vector<ObjectManager::ObjectData> ObjectCreator::Create(
    const std::vector<ObjectCreateData>& objectCreateDatas,
    const CourseCreator::CourseDataList& courseDatas) {
    std::vector<ObjectManager::ObjectData> result;
    result.reserve(objectCreateDatas.size());
    for (std::size_t i = 0; i < objectCreateDatas.size(); ++i) {
        const ObjectCreateData& order = objectCreateDatas[i];
        // On a 5-piece course indexes 0 to 4 pass, while -1 and 5 end the loop. If that happens at
        // i = 6 of 10 orders, the warning counts 10 - 6 - 1 = 3 orders after it.
        if (order.CourseIndex() < 0 || static_cast<std::size_t>(order.CourseIndex()) >= courseDatas.size()) {
            // The orders come in course order, so nothing after this one can be placed either.
            engine::Log::Warning(
                "item order {} (id {}) stands on piece {} of a {}-piece course: it and the {} "
                "orders after it are not placed",
                i, order.ObjectId(), order.CourseIndex(), courseDatas.size(),
                objectCreateDatas.size() - i - 1);
            break;
        }
        const CourseCreator::CourseData& piece = courseDatas[static_cast<std::size_t>(order.CourseIndex())];
        const engine::Vec3 position = piece.GetPosition(order.LaneIndex(), order.ObjectLength());
        const int id = order.ObjectId();
        // Ids 1 to 6 pass; 0 is None, which has no item. A bad id costs its own order alone, so
        // the loop goes on.
        if (id < static_cast<int>(ObjectParam::ObjectType::RobotGrowItem) ||
            id > static_cast<int>(ObjectParam::ObjectType::PoisonGrowItem)) {
            engine::Log::Error("item order {}: id {} is no item type; nothing is made", i, id);
            continue;
        }
        if (auto data = CreateGrowItem(static_cast<ObjectParam::ObjectType>(id), position, piece.Rotation()))
            result.push_back(*data);
    }
    return result;
}

std::optional<ObjectManager::ObjectData> ObjectCreator::CreateGrowItem(ObjectParam::ObjectType objectType,
                                                                       const engine::Vec3& position,
                                                                       const engine::Quat& rotation) {
    if (!m_ObjectParam) {
        engine::Log::Error("ObjectCreator '{}' has no m_ObjectParam: set it in the scene",
                           GetSceneObject().Path());
        return std::nullopt;
    }
    const ObjectParam::ObjectData* data = m_ObjectParam->GetData(objectType);
    // GetData has already logged the bad type.
    if (data == nullptr)
        return std::nullopt;
    static constexpr CourseObjectKind kItem{"item", "ObjectParam", "GrowItem"};
    auto* item = InstantiateCourseObject<GrowItem>(data->Template(), kItem, engine::EnumToString(objectType),
                                                   position, rotation, GetSceneObject());
    if (item == nullptr)
        return std::nullopt;
    // A source set in code wins while it exists. When it is unset or gone the reference is empty,
    // and Init() looks for the Player instead.
    if (ForceExperiencePoint* source = m_LevelSource.Get())
        item->Init(source);
    else
        item->Init();
    // The record searches the object for an IDisposable, which GrowItem is, so the manager can
    // release the item without knowing its type.
    return ObjectManager::ObjectData(item->GetSceneObject());
}

}  // namespace forcerun
