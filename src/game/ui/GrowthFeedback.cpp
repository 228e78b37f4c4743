#include "game/ui/GrowthFeedback.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/text/Language.h"
#include "game/gimmicks/DoorwayLabel.h"
#include "game/player/Player.h"
#include "game/ui/ScreenAnchor.h"
#include "services/EffectManager.h"

#include <algorithm>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GrowthFeedback)

void GrowthFeedback::VisitFields(engine::FieldVisitor& v) {
    RunnerGrowthWatcher::VisitFields(v);
    v("m_Param", m_Param);
    v("m_ColorList", m_ColorList);
    v("m_Popups", m_Popups);
    v("m_BannerGroup", m_BannerGroup);
    v("m_Banner", m_Banner);
    v("m_SubBanner", m_SubBanner);
    v("m_PopupHeight", m_PopupHeight);
    v("m_PopupSide", m_PopupSide);
    v("m_PopupRise", m_PopupRise);
    v("m_PopupDuration", m_PopupDuration);
    v("m_BannerDuration", m_BannerDuration);
    v("m_LevelUpSize", m_LevelUpSize);
    v("m_LevelDownSize", m_LevelDownSize);
    v("m_ForceChangeSize", m_ForceChangeSize);
    v("m_BannerHeight", m_BannerHeight);
    v("m_BannerHeightWithSub", m_BannerHeightWithSub);
    v("m_LevelUpColor", m_LevelUpColor);
    v("m_LevelDownColor", m_LevelDownColor);
    v("m_BannerScaleCurve", m_BannerScaleCurve);
}

void GrowthFeedback::Init() {
    m_WorldCamera.Reset(engine::Camera::Main());
    Player* player = Player::FindInstance();
    Watch(player != nullptr ? player->Exp() : nullptr);
    m_Live.clear();
    for (const auto& text : m_Popups) {
        if (engine::Text* t = text.Get()) {
            t->GetSceneObject().SetActive(false);
            m_Live.push_back(Popup{text});
        }
    }
    m_BannerType = BannerType::None;
    // The banners' words are laid out once now, so their glyphs are in the atlas before the
    // first level up instead of being drawn into it in the middle of play.
    if (engine::Text* banner = m_Banner.Get()) {
        const std::pair<const char*, float> words[] = {{"banner.level_up", m_LevelUpSize},
                                                       {"banner.level_down", m_LevelDownSize}};
        for (const auto& [key, size] : words) {
            banner->SetText(engine::Language::Get(key));
            banner->SetFontSize(size);
            banner->GetTextGenerator();
        }
        // So is every force's line, as the title of a change of force and as the line under a
        // change of level (the first gate's frame, the busiest of a stage, drew them otherwise).
        engine::Text* sub = m_SubBanner.Get();
        for (int force = 0; force <= static_cast<int>(GameDefine::ForceType::Monster); ++force) {
            const std::string line =
                engine::Language::Format("banner.force_change", ForceName(static_cast<GameDefine::ForceType>(force)));
            banner->SetText(line);
            banner->SetFontSize(m_ForceChangeSize);
            banner->GetTextGenerator();
            if (sub != nullptr) {
                sub->SetText(line);
                sub->GetTextGenerator();
            }
        }
    }
    if (engine::CanvasGroup* group = m_BannerGroup.Get())
        group->GetSceneObject().SetActive(false);
}

std::vector<const engine::Text*> GrowthFeedback::LivePopups() const {
    std::vector<const Popup*> live;
    for (const Popup& p : m_Live)
        if (p.elapsed >= 0.0f && p.text)
            live.push_back(&p);
    std::sort(live.begin(), live.end(), [](const Popup* a, const Popup* b) { return a->elapsed > b->elapsed; });
    std::vector<const engine::Text*> texts;
    for (const Popup* p : live)
        texts.push_back(p->text.Get());
    return texts;
}

void GrowthFeedback::OnGrown(GrowthCause cause, const GrowthState& before, const GrowthState& after) {
    if (cause == GrowthCause::Reset)
        return;
    const GrowthEffect effect = DescribeGrowth(before, after);
    if (cause == GrowthCause::Item)
        ShowPopup(effect);
    if (effect.levelChange > 0)
        ShowBanner(BannerType::LevelUp, after, effect.forceChanged);
    else if (effect.levelChange < 0)
        ShowBanner(BannerType::LevelDown, after, effect.forceChanged);
    else if (effect.forceChanged)
        ShowBanner(BannerType::ForceChange, after, true);
}

void GrowthFeedback::ShowPopup(const GrowthEffect& effect) {
    if (m_Live.empty())
        return;
    // The free pop-up, or the oldest one when all are in flight.
    auto slot = std::find_if(m_Live.begin(), m_Live.end(), [](const Popup& p) { return p.elapsed < 0.0f; });
    if (slot == m_Live.end())
        slot = std::max_element(m_Live.begin(), m_Live.end(),
                                [](const Popup& a, const Popup& b) { return a.elapsed < b.elapsed; });
    engine::Text* text = slot->text.Get();
    const ForceExperiencePoint* runner = Runner();
    if (text == nullptr || runner == nullptr)
        return;
    slot->elapsed = 0.0f;
    text->SetText(SignedNumber(effect.expChange));
    if (m_Param)
        text->SetColor(m_Param->ColorOf(effect.verdict));
    text->GetSceneObject().SetActive(true);
    PlacePopup(*slot);
}

void GrowthFeedback::ShowBanner(BannerType type, const GrowthState& after, bool forceChanged) {
    engine::Text* banner = m_Banner.Get();
    if (banner == nullptr)
        return;
    m_BannerType = type;
    m_BannerElapsed = 0.0f;
    const engine::Rgba32* forceColor =
        m_ColorList ? (*m_ColorList)[static_cast<std::size_t>(after.forceType)] : nullptr;
    const std::string forceLine = engine::Language::Format("banner.force_change", ForceName(after.forceType));
    std::string sub;
    if (type == BannerType::LevelUp || type == BannerType::LevelDown) {
        // A change of level is the title; a change of force that came with it, the line below.
        const bool up = type == BannerType::LevelUp;
        banner->SetText(engine::Language::Get(up ? "banner.level_up" : "banner.level_down"));
        banner->SetFontSize(up ? m_LevelUpSize : m_LevelDownSize);
        m_BannerColor = up ? m_LevelUpColor : m_LevelDownColor;
        if (forceChanged)
            sub = forceLine;
    } else {
        banner->SetText(forceLine);
        banner->SetFontSize(m_ForceChangeSize);
        m_BannerColor = forceColor != nullptr ? *forceColor : m_LevelUpColor;
    }
    banner->SetColor(m_BannerColor);
    if (engine::CanvasGroup* group = m_BannerGroup.Get()) {
        group->GetSceneObject().SetActive(true);
        group->SetAlpha(1.0f);
    }
    if (engine::Text* subBanner = m_SubBanner.Get()) {
        subBanner->SetText(sub);
        if (forceColor != nullptr)
            subBanner->SetColor(*forceColor);
        subBanner->GetSceneObject().SetActive(!sub.empty());
    }
    if (engine::CanvasGroup* group = m_BannerGroup.Get())
        if (auto* plate = group->GetComponent<engine::RectTransform>())
            plate->SetSizeDelta({plate->SizeDelta().x, sub.empty() ? m_BannerHeight : m_BannerHeightWithSub});
    if (type == BannerType::LevelUp)
        if (EffectManager* effects = EffectManager::Instance())
            if (const ForceExperiencePoint* runner = Runner())
                effects->PlayEffect(EffectParam::EffectType::GimmickSuccess,
                                    runner->GetTransform().Position() + engine::Vec3(0.0f, 1.6f, 0.0f),
                                    &runner->GetSceneObject(), 0.0f);
}

void GrowthFeedback::PlacePopup(Popup& popup) {
    engine::Text* text = popup.text.Get();
    engine::Camera* camera = m_WorldCamera.Get();
    const ForceExperiencePoint* runner = Runner();
    if (text == nullptr || camera == nullptr || runner == nullptr)
        return;
    const engine::Vec3 world = runner->GetTransform().Position() + engine::Vec3(0.0f, m_PopupHeight, 0.0f);
    auto* rect = text->GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rect != nullptr ? rect->GetCanvas() : nullptr;
    auto* canvasRect = canvas != nullptr ? canvas->GetComponent<engine::RectTransform>() : nullptr;
    if (canvasRect == nullptr)
        return;
    const std::optional<engine::Vec2> local = ProjectToParent(*camera, *rect, *canvasRect, world);
    if (!local)
        return;
    const float t = std::clamp(popup.elapsed / std::max(m_PopupDuration, 1e-3f), 0.0f, 1.0f);
    // Rises fast, then eases: the number is read in its first half and gone by its end.
    const float rise = m_PopupRise * (1.0f - (1.0f - t) * (1.0f - t));
    text->GetTransform().SetLocalPosition(engine::Vec3(local->x + m_PopupSide, local->y + rise, 0.0f));
    engine::Rgba32 color = text->Color();
    color.a = static_cast<std::uint8_t>(255.0f * std::clamp((1.0f - t) * 2.5f, 0.0f, 1.0f));
    text->SetColor(color);
}

void GrowthFeedback::ManagedUpdate() {
    const float dt = engine::Time::DeltaTime();
    for (Popup& popup : m_Live) {
        if (popup.elapsed < 0.0f)
            continue;
        popup.elapsed += dt;
        if (popup.elapsed >= m_PopupDuration) {
            popup.elapsed = -1.0f;
            if (engine::Text* text = popup.text.Get())
                text->GetSceneObject().SetActive(false);
            continue;
        }
        PlacePopup(popup);
    }
    if (m_BannerType == BannerType::None)
        return;
    m_BannerElapsed += dt;
    const float t = std::clamp(m_BannerElapsed / std::max(m_BannerDuration, 1e-3f), 0.0f, 1.0f);
    if (engine::CanvasGroup* group = m_BannerGroup.Get()) {
        group->GetTransform().SetLocalScale(engine::Vec3(m_BannerScaleCurve.Evaluate(t)));
        group->SetAlpha(std::clamp((1.0f - t) * 4.0f, 0.0f, 1.0f));  // holds, then fades in its last quarter
        if (t >= 1.0f)
            group->GetSceneObject().SetActive(false);
    }
    if (t >= 1.0f)
        m_BannerType = BannerType::None;
}

}  // namespace forcerun
