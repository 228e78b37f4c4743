#pragma once
// The status display over the running character's head: the name picture of its force type and
// a gauge of the experience towards the next level. A change of level (or of force) swaps the
// picture, fades the gauge to the force's colour and plays a short scale-and-colour flash.
// The main flow drives it: ManagedPrevUpdate before the stage and player move, ManagedUpdate
// after them.
//
// Above the head is where the next gate's doorways appear on screen, so whenever the display
// there would come near a doorway's caption, icon or label it hangs below the runner's feet
// instead (a quick fade out and in, never a slide across the runner), and goes back once they
// have moved well clear: the doorways stay readable until the runner chooses.

#include "engine/anim/Curve.h"
#include "engine/core/Component.h"
#include "game/ui/GateTexts.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "game/GameDefine.h"
#include "services/ColorList.h"
#include "services/SpriteList.h"

#include <memory>

namespace forcerun {

class ForceExperiencePoint;
class GaugeUI;
class Player;

class StatusUI : public engine::Component {
public:
    /// Seconds of the level-change flash.
    static constexpr float LEVEL_UP_DURATION = 0.75f;
    /// Seconds of the gauge's fade to the new force's colour.
    static constexpr float GAUGE_COLOR_FADE_DURATION = 0.5f;
    /// World units above the character's feet where the display floats (class default).
    static constexpr float HEAD_HEIGHT = 3.5f;

    /// After the player's Init: finds the cameras and canvas, listens to the player's level
    /// changes and starts the gauge at the fresh experience.
    void Init();
    /// Follows the character on the screen.
    void ManagedPrevUpdate();
    /// Gauge and flash.
    void ManagedUpdate();
    /// Puts the display at the screen point above the character.
    void ChaseTarget();
    /// Listener of ForceExperiencePoint.OnChangedLevelAction.
    void OnChangedPlayerLevel(GameDefine::ForceType forceType, int level);

    /// The gauge's target for the experience as it stands.
    float CalcGaugeValue() const;

    /// Whether the display hangs below the feet now (a gate is near).
    bool IsBelowFeet() const { return m_IsBelowFeet; }
    /// The display's alpha while it swaps sides; 1 at rest.
    float SwapAlpha() const { return m_SwapAlpha; }

    bool IsLevelUp() const { return m_IsLevelUp; }
    float ElapsedTime() const { return m_ElapsedTime; }
    engine::Rgba32 LevelUpColor() const { return m_LevelUpColor; }

    void SetPlayer(Player* player);
    void SetLists(std::shared_ptr<ColorList> colors, std::shared_ptr<SpriteList> sprites) {
        m_ColorList = std::move(colors);
        m_SpriteList = std::move(sprites);
    }
    void SetParts(engine::Graphic* graphic, engine::Image* forceText, GaugeUI* gauge, engine::Image* gaugeImage);
    /// The level badge's text ("Lv 3"); optional.
    void SetLevelText(engine::Text* text) { m_LevelText.Reset(text); }
    void SetCurves(engine::Curve scale, engine::Curve color) {
        m_ScaleCurve = std::move(scale);
        m_ColorCurve = std::move(color);
    }

    /// Measures gate texts through `shared` (the in-play screen's one measure a frame) instead of
    /// its own.
    void ShareGateTexts(GateTextsOnScreen* shared) { m_SharedGateTexts = shared; }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnDestroy() override;

private:
    GateTextsOnScreen& GateTexts() { return m_SharedGateTexts != nullptr ? *m_SharedGateTexts : m_OwnGateTexts; }
    GateTextsOnScreen m_OwnGateTexts;
    GateTextsOnScreen* m_SharedGateTexts = nullptr;
    ForceExperiencePoint* Exp() const;
    void Unsubscribe();
    void ShowLevel(int level);

    std::shared_ptr<ColorList> m_ColorList;
    std::shared_ptr<SpriteList> m_SpriteList;
    engine::Ref<Player> m_Player;
    engine::Ref<engine::Graphic> m_Graphic;
    engine::Ref<engine::Image> m_ForceText;
    engine::Ref<GaugeUI> m_GaugeUI;
    engine::Ref<engine::Image> m_GaugeImage;
    engine::Ref<engine::Text> m_LevelText;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;  // faded while the display swaps sides
    float m_HeadHeight = HEAD_HEIGHT;
    /// World units above the feet of the point the display hangs from while a gate is near.
    float m_FootHeight = -0.2f;
    /// Reference units of clearance to a gate's texts under which the display leaves the head,
    /// and over which it comes back (apart, so it never flickers between the two). The leave
    /// margin covers what a doorway's texts close in during the swap's fade-out, with the camera
    /// backed off for a grown runner.
    float m_LeaveClearance = 80.0f;
    float m_ReturnClearance = 120.0f;
    /// Seconds of a swap: half fading out, half fading in at the other side.
    float m_SwapDuration = 0.16f;
    engine::Curve m_ScaleCurve = engine::Curve::Constant(1.0f);
    engine::Curve m_ColorCurve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    engine::Ref<engine::Camera> m_WorldCamera;
    // Screen canvases are drawn without a camera here: the canvas rect's own transform maps
    // drawable pixels, so no UI camera is needed to place the display.
    engine::Ref<engine::RectTransform> m_CanvasRect;

    /// Whether the display above the head, where it would be now, comes too near a gate's texts.
    bool WantsBelowFeet(const engine::Camera& camera, const engine::RectTransform& own);
    void UpdateSide(bool wantsBelowFeet);

    bool m_IsPlaced = false;  // false until the first placement of a stage, which takes its side at once
    bool m_IsBelowFeet = false;
    bool m_WantsBelowFeet = false;
    float m_SwapAlpha = 1.0f;
    float m_SwapElapsed = -1.0f;  // below 0: no swap running

    float m_ElapsedTime = 0.0f;
    bool m_IsLevelUp = false;
    engine::Rgba32 m_LevelUpColor{255, 255, 255, 255};
    // The experience whose event we listen to, to leave it again.
    engine::Ref<ForceExperiencePoint> m_Subscribed;
};

}  // namespace forcerun
