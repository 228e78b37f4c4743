#pragma once
// Base of what shows the player what the course would do to the runner (doorway labels, item
// marks): while enabled it follows the runner's growth and the language, and redraws at once on
// every change, so what it shows is never a frame behind the runner.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/ForceExperiencePoint.h"

namespace forcerun {

class RunnerGrowthWatcher : public engine::Component {
public:
    /// The runner's growth being followed, or nullptr (no runner in the scene).
    ForceExperiencePoint* Runner() const { return m_Runner.Get(); }
    /// Follows `runner` instead of the scene's player (tests, previews).
    void Watch(ForceExperiencePoint* runner);

protected:
    /// Draw what the runner, as it is now, would get.
    virtual void Redraw(const ForceExperiencePoint& runner) = 0;
    /// Every change of growth; by default a redraw.
    virtual void OnGrown(GrowthCause cause, const GrowthState& before, const GrowthState& after);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnLanguageChanged();
    void Subscribe();
    void Unsubscribe();

    engine::Ref<ForceExperiencePoint> m_Runner;
    bool m_IsWatching = false;
};

}  // namespace forcerun
