#include "game/ui/StatusUI.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSprite.h"
#include "engine/ui/text/Language.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/ui/GaugeUI.h"
#include "game/ui/GateTexts.h"
#include "game/ui/ScreenAnchor.h"

#include <algorithm>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(StatusUI)

void StatusUI::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_ColorList", m_ColorList);
    v("m_SpriteList", m_SpriteList);
    v("m_Player", m_Player);
    v("m_Graphic", m_Graphic);
    v("m_ForceText", m_ForceText);
    v("m_GaugeUI", m_GaugeUI);
    v("m_GaugeImage", m_GaugeImage);
    v("m_LevelText", m_LevelText);
    v("m_CanvasGroup", m_CanvasGroup);
    v("m_HeadHeight", m_HeadHeight);
    v("m_FootHeight", m_FootHeight);
    v("m_LeaveClearance", m_LeaveClearance);
    v("m_ReturnClearance", m_ReturnClearance);
    v("m_SwapDuration", m_SwapDuration);
    v("m_ScaleCurve", m_ScaleCurve);
    v("m_ColorCurve", m_ColorCurve);
}

// Swaps the reference only. The level listener stays on the experience found by the last Init, so
// Init has to run again for a new player's level changes to arrive.
void StatusUI::SetPlayer(Player* player) {
    m_Player.Reset(player);
}

void StatusUI::SetParts(engine::Graphic* graphic, engine::Image* forceText, GaugeUI* gauge, engine::Image* gaugeImage) {
    m_Graphic.Reset(graphic);
    m_ForceText.Reset(forceText);
    m_GaugeUI.Reset(gauge);
    m_GaugeImage.Reset(gaugeImage);
}

ForceExperiencePoint* StatusUI::Exp() const {
    Player* player = m_Player.Get();
    if (player == nullptr)
        return nullptr;
    // The experience sits on the player's own object; Exp() is filled only by the player's Init.
    if (ForceExperiencePoint* exp = player->Exp())
        return exp;
    return player->GetComponent<ForceExperiencePoint>();
}

void StatusUI::Init() {
    // A template cannot name the scene's player: left empty, it is the scene's one player.
    if (!m_Player)
        m_Player.Reset(Player::Instance());
    m_WorldCamera.Reset(engine::Camera::Main());
    m_CanvasRect.Reset();
    if (engine::Graphic* graphic = m_Graphic.Get())
        if (auto* rect = graphic->GetComponent<engine::RectTransform>())
            if (engine::Canvas* canvas = rect->GetCanvas())
                m_CanvasRect.Reset(canvas->GetComponent<engine::RectTransform>());
    m_IsLevelUp = false;
    m_ElapsedTime = 0.0f;
    m_IsBelowFeet = m_WantsBelowFeet = false;
    m_IsPlaced = false;
    m_SwapElapsed = -1.0f;
    m_SwapAlpha = 1.0f;
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(1.0f);

    // Every force's name picture goes into the UI atlas now, at the stage's start, rather than the
    // first time the force changes in the middle of play.
    if (m_SpriteList)
        for (std::size_t i = 0; i < m_SpriteList->Length(); ++i)
            if (const auto& sprite = (*m_SpriteList)[i]; sprite && sprite->GetTexture()) {
                engine::Vec4 uv;
                engine::UiSpriteAtlas::Instance().Place(sprite->GetTexture(), uv);
            }

    Unsubscribe();
    ForceExperiencePoint* exp = Exp();
    if (exp == nullptr) {
        engine::Log::Error("StatusUI '{}' has no player experience to show", GetSceneObject().Path());
        return;
    }
    exp->OnChangedLevelAction.Add(this, &StatusUI::OnChangedPlayerLevel);
    m_Subscribed.Reset(exp);
    if (GaugeUI* gauge = m_GaugeUI.Get())
        gauge->Init(CalcGaugeValue());
    ShowLevel(exp->Level());
}

void StatusUI::ShowLevel(int level) {
    if (engine::Text* text = m_LevelText.Get())
        text->SetText(engine::Language::Format("status.level", level));
}

void StatusUI::OnDestroy() {
    Unsubscribe();
}

void StatusUI::Unsubscribe() {
    // Uses the stored experience rather than Exp(), which may lead to a different player by now.
    if (ForceExperiencePoint* exp = m_Subscribed.Get())
        exp->OnChangedLevelAction.Remove(this, &StatusUI::OnChangedPlayerLevel);
    m_Subscribed.Reset();
}

float StatusUI::CalcGaugeValue() const {
    const ForceExperiencePoint* exp = Exp();
    if (exp == nullptr)
        return 0.0f;
    // Level 1 has its own scale: 0 experience gives 0.5 and 2 gives 1.0.
    if (exp->Level() == 1)
        return (static_cast<float>(exp->Exp()) + 2.0f) * 0.25f;
    const auto curr = static_cast<float>(exp->CurrLevelRequiredExp());
    const auto next = static_cast<float>(exp->NextLevelRequiredExp());
    // At the top level the span closes up (or a table repeats a requirement): show a full gauge
    // rather than a division by zero.
    const float span = next - curr - 1.0f;
    if (span <= 0.0f)
        return 1.0f;
    // The gauge is full one point before the next level: with requirements 10 and 20 the span is
    // 9, so 10 experience gives 0 and 19 gives 1.
    return (static_cast<float>(exp->Exp()) - curr) / span;
}

void StatusUI::ManagedPrevUpdate() {
    ChaseTarget();
}

bool StatusUI::WantsBelowFeet(const engine::Camera& camera, const engine::RectTransform& own) {
    const Player* player = m_Player.Get();
    const engine::Canvas* canvas = own.GetCanvas();
    if (player == nullptr || canvas == nullptr || canvas->ScaleFactor() <= 0.0f)
        return false;
    const engine::Vec3 head = player->GetTransform().Position() + engine::Vec3(0.0f, m_HeadHeight, 0.0f);
    const engine::Vec3 point = GateTexts().ViewOf(camera).WorldToScreenPoint(head);
    if (point.z <= 0.0f)
        return false;
    // The display's box above the head in screen pixels: it stands on its anchor (pivot at the
    // bottom centre), its size scaled as the canvas draws it.
    const float scale = canvas->ScaleFactor();
    const engine::Rect rect = own.GetRect();
    ScreenBox box;
    box.Add(point.x - rect.width * scale * 0.5f, point.y);
    box.Add(point.x + rect.width * scale * 0.5f, point.y + rect.height * scale);
    const float clearance = GateTexts().ClearanceTo(camera, box) / scale;
    return clearance < (m_WantsBelowFeet ? m_ReturnClearance : m_LeaveClearance);
}

void StatusUI::UpdateSide(bool wants) {
    if (!m_IsPlaced) {
        m_IsPlaced = true;
        m_IsBelowFeet = m_WantsBelowFeet = wants;
    }
    if (wants != m_WantsBelowFeet) {
        m_WantsBelowFeet = wants;
        if (m_SwapElapsed < 0.0f)
            m_SwapElapsed = 0.0f;
    }
    if (m_SwapElapsed >= 0.0f) {
        const float half = std::max(m_SwapDuration * 0.5f, 1e-4f);
        // A change of mind while fading in at the new side fades out again from where it is.
        if (m_SwapElapsed >= half && m_IsBelowFeet != m_WantsBelowFeet)
            m_SwapElapsed = half * (1.0f - m_SwapAlpha);
        m_SwapElapsed += engine::Time::DeltaTime();
        if (m_SwapElapsed < half) {
            m_SwapAlpha = 1.0f - m_SwapElapsed / half;
        } else {
            // Out of sight: change sides, then come back in.
            m_IsBelowFeet = m_WantsBelowFeet;
            m_SwapAlpha = std::min((m_SwapElapsed - half) / half, 1.0f);
            if (m_SwapAlpha >= 1.0f)
                m_SwapElapsed = -1.0f;
        }
    }
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(m_SwapAlpha);
}

void StatusUI::ChaseTarget() {
    engine::Camera* camera = m_WorldCamera.Get();
    engine::RectTransform* canvasRect = m_CanvasRect.Get();
    Player* player = m_Player.Get();
    auto* own = GetComponent<engine::RectTransform>();
    if (camera == nullptr || canvasRect == nullptr || player == nullptr || own == nullptr)
        return;
    UpdateSide(WantsBelowFeet(*camera, *own));
    const float height = m_IsBelowFeet ? m_FootHeight : m_HeadHeight;
    const engine::Vec3 anchor = player->GetTransform().Position() + engine::Vec3(0.0f, 1.0f, 0.0f) * height;
    const std::optional<engine::Vec2> local = ProjectToParent(*camera, *own, *canvasRect, anchor);
    if (!local)
        return;
    // The display stands on its anchor above the head and hangs from it below the feet.
    const float drop = m_IsBelowFeet ? own->GetRect().height : 0.0f;
    GetTransform().SetLocalPosition(engine::Vec3(local->x, local->y - drop, 0.0f));
}

void StatusUI::ManagedUpdate() {
    if (GaugeUI* gauge = m_GaugeUI.Get()) {
        gauge->SetValue(CalcGaugeValue());
        gauge->ManagedUpdate();
    }
    if (!m_IsLevelUp)
        return;
    m_ElapsedTime += engine::Time::DeltaTime();
    // The clamp makes the last step evaluate both curves at exactly 1, however long the frame. At
    // 0.3 s, t is 0.4, which the default colour curve turns into a 40% blend from white to the
    // level colour.
    const float t = std::clamp(m_ElapsedTime / LEVEL_UP_DURATION, 0.0f, 1.0f);
    if (engine::Image* text = m_ForceText.Get()) {
        const float scale = m_ScaleCurve.Evaluate(t);
        text->GetTransform().SetLocalScale(engine::Vec3(scale));
        const engine::Vec4 white(1.0f);
        const engine::Vec4 color = glm::mix(white, m_LevelUpColor.ToVec4(), m_ColorCurve.Evaluate(t));
        text->SetColor(engine::Rgba32::FromVec4(color));
    }
    // Cleared only after the final scale and colour are applied, so they stay on the picture.
    if (t >= 1.0f)
        m_IsLevelUp = false;
}

void StatusUI::OnChangedPlayerLevel(GameDefine::ForceType forceType, int level) {
    ShowLevel(level);
    const auto index = static_cast<std::size_t>(forceType);
    // A missing picture is logged but does not stop the colour change below; a missing colour does
    // return early, with no flash started.
    if (m_SpriteList && index < m_SpriteList->Length()) {
        if (engine::Image* text = m_ForceText.Get())
            text->SetSprite((*m_SpriteList)[index]);
    } else {
        engine::Log::Error("無効な番号です。ForceType[{}]", engine::EnumToString(forceType));
    }
    const engine::Rgba32* color = m_ColorList ? (*m_ColorList)[index] : nullptr;
    if (color == nullptr) {
        engine::Log::Error("無効な番号です。ForceType[{}]", engine::EnumToString(forceType));
        return;
    }
    if (engine::Image* gauge = m_GaugeImage.Get())
        gauge->CrossFadeColor(*color, GAUGE_COLOR_FADE_DURATION, false, false);
    m_LevelUpColor = *color;
    m_IsLevelUp = true;
    // A level change during a flash restarts it from the beginning with the new colour.
    m_ElapsedTime = 0.0f;
}

}  // namespace forcerun
