#include "game/ui/GateTexts.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/DoorwayLabel.h"
#include "game/gimmicks/GimmickManager.h"

#include <limits>

namespace forcerun {

void GateTextsOnScreen::Measure(const engine::Camera& camera) {
    m_MeasuredFrame = engine::Time::FrameCount();
    m_Camera = &camera;
    m_View = camera.CurrentProjection();
    m_Boxes.clear();
    const GimmickManager* gimmicks = GimmickManager::FindInstance();
    if (gimmicks == nullptr)
        return;
    for (const auto& data : gimmicks->GimmickDatas()) {
        const engine::SceneObject* gate = data.Obj();
        const auto* choice = gate != nullptr && gate->ActiveInHierarchy() ? gate->GetComponent<ChoiceGate>() : nullptr;
        if (choice == nullptr || choice->IsUsed())
            continue;
        for (const auto& door : choice->Gates())
            if (auto* label = door ? door->GetComponent<DoorwayLabel>() : nullptr)
                for (const engine::Bounds& part : label->ReadableBounds())
                    if (const auto box = OnScreen(m_View, part))
                        m_Boxes.push_back(*box);
    }
}

const engine::Camera::Projection& GateTextsOnScreen::ViewOf(const engine::Camera& camera) {
    if (m_MeasuredFrame != engine::Time::FrameCount() || m_Camera != &camera)
        Measure(camera);
    return m_View;
}

float GateTextsOnScreen::ClearanceTo(const engine::Camera& camera, const ScreenBox& box) {
    ViewOf(camera);
    float nearest = std::numeric_limits<float>::infinity();
    for (const ScreenBox& part : m_Boxes)
        nearest = std::min(nearest, part.GapTo(box));
    return nearest;
}

}  // namespace forcerun
