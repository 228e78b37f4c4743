#pragma once
// The shipped character and boss on a laid course, driven as the main game drives them: a driver
// calls the player's and then the boss's ManagedUpdate in every frame's update, after the physics
// step has delivered the triggers. The experience table and the effect service are the shipped ones.

#include "PlayerTestSupport.h"

#include "data/ExpTable.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/boss/Boss.h"
#include "game/course/CourseManager.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/player/PlayerGoalProduction.h"
#include "game/player/PlayerModel.h"
#include "game/player/PlayerModelChanger.h"
#include "game/player/PlayerModelGroup.h"
#include "game/player/PlayerMover.h"
#include "services/EffectManager.h"

#include <map>
#include <string>
#include <vector>

namespace forcerun::test {

/// What the main game's play state does each frame with the two.
class FightDriver : public engine::Component {
public:
    engine::Ref<Player> player;
    engine::Ref<Boss> boss;
    bool running = true;

protected:
    void OnUpdate() override {
        if (!running)
            return;
        if (Player* p = player.Get())
            p->ManagedUpdate();
        if (Boss* b = boss.Get())
            b->ManagedUpdate();
    }
};

/// One effect started in a frame.
struct PlayedEffect {
    EffectParam::EffectType type;
    engine::Vec3 position;
    int frame;
};

class FightWorld : public PlayerWorld {
protected:
    /// `host` draws the frames when given (pictures); headless otherwise.
    explicit FightWorld(engine::IFrameHost* host = nullptr) : PlayerWorld(host) {
        Touch();
        m_Table = engine::SceneObject::Create("ExpTable")->AddComponent<ExpTable>();
        m_Table->Init();
        m_Table->LoadTable();
        for (int frame = 0; frame < 10 && !m_Table->IsLoaded(); ++frame) {
            m_Table->ManagedUpdate();
            App().Step();
        }
        EXPECT_TRUE(m_Table->IsLoaded());
        m_Effects = engine::SceneObject::Create("EffectManager")->AddComponent<EffectManager>();
        m_Effects->SetEffectParam(engine::Assets::Load<EffectParam>("params/EffectParam"));
    }

    static engine::SceneObject& Make(const char* name) {
        auto tmpl = engine::Resources::LoadTemplate(name);
        EXPECT_NE(tmpl, nullptr) << name;
        return *engine::Instantiate(*tmpl);
    }

    /// The shipped character and boss on a straight of `straight` units and the goal, set up as
    /// the main game's Init state does it (course, player, course to the player, boss).
    void SetUpStage(float straight = 20.0f) {
        m_Player = Make("Player").GetComponent<Player>();
        m_Boss = Make("Boss").GetComponent<Boss>();
        ASSERT_NE(m_Player, nullptr);
        ASSERT_NE(m_Boss, nullptr);
        CourseCreator& creator = NewCreator();
        creator.Create({{CourseParam::PartsType::Straight, straight}, {CourseParam::PartsType::Goal, 1.0f}});
        m_Player->Init();
        m_Player->SetCourseData(creator.GetCourseData());
        m_Boss->Init();
        m_Driver = engine::SceneObject::Create("Driver")->AddComponent<FightDriver>();
        m_Driver->player.Reset(m_Player);
        m_Driver->boss.Reset(m_Boss);
    }

    /// Passes `gates` doorways of `force` (as a gate's doorway does it).
    void Evolve(GameDefine::ForceType force, int gates) {
        for (int i = 0; i < gates; ++i)
            m_Player->Exp()->Evolution(force);
    }

    /// One frame; effects started in it are added to Played().
    void Frame() {
        App().Step();
        ++m_Frame;
        for (const auto& [type, pool] : m_Effects->PoolEffect()) {
            // A pooled effect is handed out again only once it has gone inactive, so a play is
            // an effect that is new or has come back to life since the last frame.
            for (const auto& ref : pool) {
                const Effect* effect = ref.Get();
                if (effect == nullptr)
                    continue;
                const bool active = effect->GetSceneObject().ActiveSelf();
                auto seen = m_WasActive.find(effect);
                if (active && (seen == m_WasActive.end() || !seen->second))
                    m_Played.push_back({type, effect->GetTransform().Position(), m_Frame});
                m_WasActive[effect] = active;
            }
        }
    }

    /// Frames until the player reports an outcome (at most `limit`); false when it never does.
    bool RunToOutcome(int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (m_Player->IsWin() || m_Player->IsLose())
                return true;
            Frame();
        }
        return m_Player->IsWin() || m_Player->IsLose();
    }

    /// The type of every effect played since the last call, in order.
    std::vector<EffectParam::EffectType> TakePlayedTypes() {
        std::vector<EffectParam::EffectType> types;
        for (const PlayedEffect& e : m_Played)
            types.push_back(e.type);
        m_Played.clear();
        return types;
    }

    /// The renderers of `model` are on.
    static bool Shown(const PlayerModel* model) {
        return model != nullptr && !model->Renderers().empty() && model->Renderers().front()->IsEnabled();
    }
    /// "Fire 2": the one model of the character on show, or "none" / "several".
    std::string ShownModel() const {
        std::string shown = "none";
        const auto& groups = m_Player->ModelChanger()->ModelGroups();
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const auto& models = groups[g]->Models();
            for (std::size_t m = 0; m < models.size(); ++m) {
                if (!Shown(models[m].Get()))
                    continue;
                if (shown != "none")
                    return "several";
                shown =
                    engine::EnumToString(static_cast<GameDefine::ForceType>(g)) + " " + std::to_string(m + 1);
            }
        }
        return shown;
    }
    /// The force type whose boss model is on show, or "none" / "several".
    std::string ShownBoss() const {
        std::string shown = "none";
        const auto& groups = m_Boss->ModelGroups();
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (!groups[g])
                continue;
            for (const auto& model : groups[g]->Models()) {
                if (!Shown(model.Get()))
                    continue;
                if (shown != "none")
                    return "several";
                shown = engine::EnumToString(static_cast<GameDefine::ForceType>(g));
            }
        }
        return shown;
    }

    ExpTable* m_Table = nullptr;
    EffectManager* m_Effects = nullptr;
    Player* m_Player = nullptr;
    Boss* m_Boss = nullptr;
    FightDriver* m_Driver = nullptr;
    std::vector<PlayedEffect> m_Played;
    int m_Frame = 0;

private:
    std::map<const Effect*, bool> m_WasActive;
};

}  // namespace forcerun::test
