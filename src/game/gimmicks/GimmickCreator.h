#pragma once
// Makes gates from their templates where the placement orders say, and numbers them in the order
// made: gate k shows caption and picture k of its doorways' lists.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/course/CourseCreator.h"
#include "game/gimmicks/GimmickCreateData.h"
#include "game/gimmicks/GimmickManager.h"
#include "game/gimmicks/GimmickParam.h"

#include <memory>
#include <optional>
#include <vector>

namespace forcerun {

class GimmickCreator : public engine::Component {
public:
    /// Nothing to ready.
    void Init() {}
    /// One gate for each order, in order, at its distance into its piece, facing the piece's
    /// entry direction. The first order whose piece lies past the course's end stops the list.
    std::vector<GimmickManager::GimmickData> Create(const std::vector<GimmickCreateData>& gimmickCreateDatas,
                                                    const CourseCreator::CourseDataList& courseDatas);
    /// A gate of `gimmickType` under this node; nothing (logged, count unchanged) when its entry,
    /// its template or the template's ChoiceGate is missing.
    std::optional<GimmickManager::GimmickData> CreateGate(GimmickParam::GimmickType gimmickType,
                                                          const engine::Vec3& position,
                                                          const engine::Quat& rotation);

    /// Gates made so far in this scene.
    int GateInstanceCount() const { return m_GateInstanceCount; }
    const std::shared_ptr<GimmickParam>& GetGimmickParam() const { return m_GimmickParam; }
    void SetGimmickParam(std::shared_ptr<GimmickParam> param) { m_GimmickParam = std::move(param); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_GimmickParam", m_GimmickParam);
    }

private:
    std::shared_ptr<GimmickParam> m_GimmickParam;
    int m_GateInstanceCount = 0;
};

}  // namespace forcerun
