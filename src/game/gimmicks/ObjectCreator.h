#pragma once
// Makes grow items from their templates on the lanes the placement orders name.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/course/CourseCreator.h"
#include "game/gimmicks/ObjectCreateData.h"
#include "game/gimmicks/ObjectManager.h"
#include "game/gimmicks/ObjectParam.h"

#include <memory>
#include <optional>
#include <vector>

namespace forcerun {

class ForceExperiencePoint;

class ObjectCreator : public engine::Component {
public:
    /// Nothing to ready.
    void Init() {}
    /// One item for each order, in order, on its lane at its distance into its piece. The first
    /// order whose piece lies past the course's end stops the list.
    std::vector<ObjectManager::ObjectData> Create(const std::vector<ObjectCreateData>& objectCreateDatas,
                                                  const CourseCreator::CourseDataList& courseDatas);
    /// An item of `objectType` under this node, showing its level-1 model; nothing (logged) when
    /// its entry, its template or the template's GrowItem is missing.
    std::optional<ObjectManager::ObjectData> CreateGrowItem(ObjectParam::ObjectType objectType,
                                                            const engine::Vec3& position,
                                                            const engine::Quat& rotation);

    /// The experience whose level the made items show: the Player's when unset. Set in code by
    /// scenes and tests that run without a Player.
    void SetLevelSource(ForceExperiencePoint* levelSource);

    const std::shared_ptr<ObjectParam>& GetObjectParam() const { return m_ObjectParam; }
    void SetObjectParam(std::shared_ptr<ObjectParam> param) { m_ObjectParam = std::move(param); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_ObjectParam", m_ObjectParam);
    }

private:
    std::shared_ptr<ObjectParam> m_ObjectParam;
    engine::Ref<ForceExperiencePoint> m_LevelSource;
};

}  // namespace forcerun
