#pragma once
// What the player feels of a change of growth, on the in-play screen: a pickup pops its
// experience change over the runner ("+2" in the gain colour, "−2" in the loss colour, "±0" when
// the item changed nothing), a level up shows a big LEVEL UP banner with a burst at the runner, a
// level down a smaller banner of its own, and a change of force names the new force. Everything
// is read from the runner's one growth event, never worked out a second time.

#include "engine/anim/Curve.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "game/gimmicks/GrowthLabelParam.h"
#include "game/player/RunnerGrowthWatcher.h"
#include "services/ColorList.h"

#include <memory>
#include <vector>

namespace forcerun {

class GrowthFeedback : public RunnerGrowthWatcher {
public:
    enum class BannerType { None, LevelUp, LevelDown, ForceChange };

    /// Follows the scene's runner and clears whatever is showing (once per stage).
    void Init();
    /// Moves the pop-ups and the banner; called with the in-play screen's update.
    void ManagedUpdate();

    BannerType ShownBanner() const { return m_BannerType; }
    /// The pop-ups still on screen, oldest first.
    std::vector<const engine::Text*> LivePopups() const;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void Redraw(const ForceExperiencePoint&) override {}
    void OnGrown(GrowthCause cause, const GrowthState& before, const GrowthState& after) override;

private:
    struct Popup {
        engine::Ref<engine::Text> text;
        float elapsed = -1.0f;  // below 0: free
    };

    void ShowPopup(const GrowthEffect& effect);
    void ShowBanner(BannerType type, const GrowthState& after, bool forceChanged);
    void PlacePopup(Popup& popup);

    std::shared_ptr<GrowthLabelParam> m_Param;
    std::shared_ptr<ColorList> m_ColorList;  // the forces' colours, for a change of force
    std::vector<engine::Ref<engine::Text>> m_Popups;
    // The banner's plate: shown, scaled and faded as one; its texts sit on it.
    engine::Ref<engine::CanvasGroup> m_BannerGroup;
    engine::Ref<engine::Text> m_Banner;
    engine::Ref<engine::Text> m_SubBanner;
    /// World units above the runner's feet where a pop-up starts; it rides along with the runner.
    float m_PopupHeight = 1.2f;
    /// Reference units beside the runner's centre, to its right: clear of the display over its head
    /// or under its feet.
    float m_PopupSide = 130.0f;
    /// Reference units a pop-up rises over its life.
    float m_PopupRise = 90.0f;
    float m_PopupDuration = 0.9f;
    float m_BannerDuration = 1.4f;
    float m_LevelUpSize = 84.0f;
    float m_LevelDownSize = 60.0f;
    float m_ForceChangeSize = 64.0f;
    /// The plate's height in reference units, alone and with the line under the title.
    float m_BannerHeight = 124.0f;
    float m_BannerHeightWithSub = 176.0f;
    engine::Rgba32 m_LevelUpColor{255, 214, 64, 255};
    engine::Rgba32 m_LevelDownColor{255, 110, 110, 255};
    /// Scale of the banner over its life, t in [0, 1].
    engine::Curve m_BannerScaleCurve = engine::Curve::Constant(1.0f);

    std::vector<Popup> m_Live;
    BannerType m_BannerType = BannerType::None;
    float m_BannerElapsed = 0.0f;
    engine::Rgba32 m_BannerColor{255, 255, 255, 255};
    engine::Ref<engine::Camera> m_WorldCamera;
};

}  // namespace forcerun
