/*
 * Turns placement orders into live gates. Create checks each order's piece and gate id and works
 * out its position, then CreateGate copies the type's template there, numbers the doorways and
 * wraps the object for the manager. A bad id or an unusable template costs one gate, while a piece
 * outside the course ends the whole run. The gate count lives in the component, so numbering
 * carries on from one Create call to the next.
 */
#include "game/gimmicks/GimmickCreator.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/CourseObjectTemplate.h"

#include <string>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GimmickCreator)

std::vector<GimmickManager::GimmickData> GimmickCreator::Create(
    const std::vector<GimmickCreateData>& gimmickCreateDatas,
    const CourseCreator::CourseDataList& courseDatas) {
    std::vector<GimmickManager::GimmickData> result;
    result.reserve(gimmickCreateDatas.size());
    for (std::size_t i = 0; i < gimmickCreateDatas.size(); ++i) {
        const GimmickCreateData& order = gimmickCreateDatas[i];
        // On a 3-piece course the indices 0 to 2 pass. If order 4 of 10 names piece 3, the warning
        // counts 10 - 4 - 1 = 5 orders after it.
        if (order.CourseIndex() < 0 || static_cast<std::size_t>(order.CourseIndex()) >= courseDatas.size()) {
            // The orders come in course order, so nothing after this one can be placed either.
            // Designers must hear that their data lost entries.
            engine::Log::Warning(
                "gate order {} (id {}) stands on piece {} of a {}-piece course: it and the {} "
                "orders after it are not placed",
                i, order.GimmickId(), order.CourseIndex(), courseDatas.size(),
                gimmickCreateDatas.size() - i - 1);
            break;
        }
        const CourseCreator::CourseData& piece = courseDatas[static_cast<std::size_t>(order.CourseIndex())];
        const engine::Vec3 position = piece.GetPosition(order.GimmickLength());
        const int id = order.GimmickId();
        // The raw number is tested before the cast to the enum: 1 to 6 pass, while 0 (None) and 7
        // are refused. Later orders are still tried.
        if (id < static_cast<int>(GimmickParam::GimmickType::Gate) ||
            id > static_cast<int>(GimmickParam::GimmickType::Fairy_Poison_GateRevers)) {
            engine::Log::Error("gate order {}: id {} is no gate type; nothing is made", i, id);
            continue;
        }
        // A failed gate adds no placeholder, so the result can be shorter than the orders and its
        // indices need not match theirs.
        if (auto data = CreateGate(static_cast<GimmickParam::GimmickType>(id), position, piece.Rotation()))
            result.push_back(*data);
    }
    return result;
}

std::optional<GimmickManager::GimmickData> GimmickCreator::CreateGate(GimmickParam::GimmickType gimmickType,
                                                                      const engine::Vec3& position,
                                                                      const engine::Quat& rotation) {
    if (!m_GimmickParam) {
        engine::Log::Error("GimmickCreator '{}' has no m_GimmickParam: set it in the scene",
                           GetSceneObject().Path());
        return std::nullopt;
    }
    const GimmickParam::GimmickData* data = m_GimmickParam->GetData(gimmickType);  // logs a missing entry
    if (data == nullptr)
        return std::nullopt;
    static constexpr CourseObjectKind kGate{"gate", "GimmickParam", "ChoiceGate"};
    auto* choiceGate = InstantiateCourseObject<ChoiceGate>(
        data->Template(), kGate, engine::EnumToString(gimmickType), position, rotation, GetSceneObject());
    if (choiceGate == nullptr)
        return std::nullopt;
    // The count rises only once every early return is passed, so failures leave no gap: if the
    // second of three orders fails, the gates made get 0 and 1. The doorways are numbered before
    // GimmickData's constructor runs the initialisers found in the gate.
    choiceGate->Init(m_GateInstanceCount);
    m_GateInstanceCount += 1;
    return GimmickManager::GimmickData(choiceGate->GetSceneObject());
}

}  // namespace forcerun
