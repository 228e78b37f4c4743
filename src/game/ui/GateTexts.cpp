#include "game/ui/GateTexts.h"

#include "engine/core/SceneObject.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/DoorwayLabel.h"
#include "game/gimmicks/GimmickManager.h"

#include <limits>

namespace forcerun {

float ClearanceToGateTexts(const engine::Camera& camera, const ScreenBox& box) {
    float nearest = std::numeric_limits<float>::infinity();
    const GimmickManager* gimmicks = GimmickManager::FindInstance();
    if (gimmicks == nullptr)
        return nearest;
    for (const auto& data : gimmicks->GimmickDatas()) {
        const engine::SceneObject* gate = data.Obj();
        const auto* choice = gate != nullptr && gate->ActiveInHierarchy() ? gate->GetComponent<ChoiceGate>() : nullptr;
        if (choice == nullptr || choice->IsUsed())
            continue;
        for (const auto& door : choice->Gates())
            if (const auto* label = door ? door->GetComponent<DoorwayLabel>() : nullptr)
                for (engine::Renderer* part : label->ReadableParts())
                    if (const auto partBox = OnScreen(camera, *part))
                        nearest = std::min(nearest, partBox->GapTo(box));
    }
    return nearest;
}

}  // namespace forcerun
