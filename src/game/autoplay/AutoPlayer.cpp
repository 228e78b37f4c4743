#include "game/autoplay/AutoPlayer.h"

#include "data/TimeTable.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/MainGameScene.h"
#include "game/flow/MainGameStateManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerMover.h"
#include "game/player/PlayerParam.h"
#include "game/solver/AutoPlayParam.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ReadyUI.h"
#include "game/ui/ResultUI.h"
#include "services/ButtonController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

ENGINE_REGISTER_COMPONENT_AS(forcerun::AutoPlayer, "AutoPlayer")

namespace forcerun {

namespace {

// Injected finger numbers: one for taps, one for steering (they never overlap, but a tap must
// never be taken for the steering finger's move).
constexpr int kTapFinger = 7;
constexpr int kSteerFinger = 8;
// A tap holds the finger this many frames: a press and its release never share a frame.
constexpr int kTapFrames = 2;
// Frames before a tap the screen did not take is tried again (the screen may still be fading in).
constexpr int kTapRetryFrames = 20;

bool IsInside(const engine::Graphic* hit, const engine::SceneObject& target) {
    for (const engine::SceneObject* o = hit != nullptr ? &hit->GetSceneObject() : nullptr; o != nullptr;
         o = o->Parent())
        if (o == &target)
            return true;
    return false;
}

}  // namespace

std::optional<AutoPlayer::Policy> AutoPlayer::ParsePolicy(std::string_view name) {
    if (name == "best")
        return Policy::Best;
    if (name == "worst")
        return Policy::Worst;
    if (name == "random")
        return Policy::Random;
    return std::nullopt;
}

std::string_view AutoPlayer::PolicyName(Policy policy) {
    switch (policy) {
        case Policy::Best:
            return "best";
        case Policy::Worst:
            return "worst";
        case Policy::Random:
            return "random";
    }
    return "best";
}

AutoPlayer* AutoPlayer::Find() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? world->FindFirstObjectOfType<AutoPlayer>() : nullptr;
}

AutoPlayer* AutoPlayer::Install(Policy policy) {
    engine::World* world = engine::World::Current();
    if (world == nullptr)
        return nullptr;
    if (AutoPlayer* bot = Find())
        return bot;  // its policy is its own: whoever made it, or SetPolicy since, chose it
    engine::SceneObject* object = world->CreateObject("AutoPlayer");
    world->DontDestroyOnLoad(*object);
    AutoPlayer* bot = object->AddComponent<AutoPlayer>();
    bot->SetPolicy(policy);
    engine::Log::Info("autoplay: {} choices", PolicyName(policy));
    return bot;
}

void AutoPlayer::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_AutoPlayParam", m_AutoPlayParam);
}

const AutoPlayParam& AutoPlayer::Param() const {
    static const AutoPlayParam defaults;
    return m_AutoPlayParam ? *m_AutoPlayParam : defaults;
}

void AutoPlayer::SetEnabled(bool enabled) {
    if (m_IsEnabled == enabled)
        return;
    m_IsEnabled = enabled;
    if (!enabled) {
        // A stage not played whole by the bot gets no line: its counts would be half the story.
        m_Report.Stop();
        LiftSteeringFinger();
        if (m_TapFramesLeft > 0) {
            engine::Input::InjectFingerUp(kTapFinger, m_TapPosition);
            m_TapFramesLeft = 0;
        }
    }
}

void AutoPlayer::OnDisable() {
    LiftSteeringFinger();
}

void AutoPlayer::BeginStage(MainGameScene* scene) {
    // The old stage's fingers went with its scene (the input system keeps them, though: lift).
    LiftSteeringFinger();
    m_Scene.Reset(scene);
    m_MainGameUI.Reset(engine::FindFirstObjectOfType<MainGameUI>());
    m_Plan.reset();
    m_PlannedStageId = 0;
    m_Report.Stop();
    m_IsRunDone = false;
    m_TapCooldown = 0;
    m_TapSeenFor = 0.0f;
}

void AutoPlayer::MakePlan(int stageId) {
    m_PlannedStageId = stageId;
    const TimeTable* table = TimeTable::Instance();
    const TimeTable::Data* record = table != nullptr ? table->GetData(stageId) : nullptr;
    if (record == nullptr) {
        engine::Log::Error("autoplay: stage {} is not in the time table; the runner is not steered", stageId);
        return;
    }
    if (!m_AutoPlayParam)
        m_AutoPlayParam = engine::Assets::Load<AutoPlayParam>("params/AutoPlayParam");
    std::string error;
    const auto solver = StageSolver::FromAssets(&error);
    if (!solver) {
        engine::Log::Error("autoplay: cannot plan stage {}: {}", stageId, error);
        return;
    }
    if (m_Policy == Policy::Random) {
        // Through the engine's generator, so --seed gives the same choices again.
        m_Plan = solver->PickPlan(solver->Choices(*record), [](int count) { return engine::Random::Range(0, count); });
    } else {
        StageSolver::Result result = solver->Solve(*record);
        m_Plan = m_Policy == Policy::Best ? std::move(result.best) : std::move(result.worst);
    }
    // One log line per line of the plan: the log keeps each message on one line.
    std::istringstream plan(StageSolver::Describe(*m_Plan));
    std::string line;
    std::getline(plan, line);
    engine::Log::Info("autoplay: stage {}, {} plan: {}", stageId, PolicyName(m_Policy), line);
    while (std::getline(plan, line))
        if (!line.empty())
            engine::Log::Info("autoplay: {}", line);
}

bool AutoPlayer::TapWhereShown(ButtonController* button) {
    if (button == nullptr || !button->GetSceneObject().ActiveInHierarchy())
        return false;
    const auto* rect = button->GetSceneObject().GetComponent<engine::RectTransform>();
    if (rect == nullptr)
        return false;
    const auto corners = rect->GetWorldCorners();
    const engine::Vec2 middle((corners[0] + corners[2]) * 0.5f);
    // Only where a finger would reach the button: it shows there and nothing covers it.
    if (!IsInside(engine::UiSystem::Instance().Events().Raycast(middle), button->GetSceneObject())) {
        m_TapSeenFor = 0.0f;
        return false;
    }
    // A look at the button first; the wait starts again whenever it goes out of reach.
    m_TapSeenFor += engine::Time::UnscaledDeltaTime();
    if (m_TapSeenFor < Param().TapDelay())
        return false;
    m_TapSeenFor = 0.0f;
    engine::Input::InjectFingerDown(kTapFinger, middle);
    m_TapPosition = middle;
    m_TapFramesLeft = kTapFrames;
    m_TapCooldown = kTapRetryFrames;
    return true;
}

void AutoPlayer::UpdateTap() {
    if (m_TapFramesLeft > 0 && --m_TapFramesLeft == 0)
        engine::Input::InjectFingerUp(kTapFinger, m_TapPosition);
    if (m_TapCooldown > 0)
        --m_TapCooldown;
}

void AutoPlayer::LiftSteeringFinger() {
    if (!m_IsSteering)
        return;
    engine::Input::InjectFingerUp(kSteerFinger, SteerFingerPosition());
    m_IsSteering = false;
}

engine::Vec2 AutoPlayer::SteerFingerPosition() const {
    // The drag is planned in the touch's reference units; the finger lands in pixels.
    return m_SteerLanding + engine::Vec2(m_SteerUnits / engine::Input::ReferenceUnitsPerPixel(), 0.0f);
}

void AutoPlayer::UpdateSteering() {
    Player* player = Player::Instance();
    PlayerMover* mover = player != nullptr ? player->Mover() : nullptr;
    if (mover == nullptr || !m_Plan)
        return;
    if (player->IsGoal()) {
        if (m_IsSteering || !m_IsRunDone)
            ++m_FinishedRuns;
        LiftSteeringFinger();
        m_IsRunDone = true;
        return;
    }
    const PlayerParam* param = player->GetPlayerParam().get();
    const float swipe = param != nullptr ? param->MoveXSwipeDistance() : 0.0f;
    if (m_IsRunDone || !(swipe > 0.0f) || mover->CurrSpeed() <= 0.0f)
        return;  // before the run starts, the screens may still catch a finger

    if (!m_IsSteering) {
        // Low in the middle of the screen, away from the corner's menu button; never on UI,
        // which would keep the finger from steering.
        const engine::Vec2 landing(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.3f);
        if (engine::UiSystem::Instance().Events().Raycast(landing) != nullptr)
            return;
        // Where the runner is across the road now: the drag moves it from there.
        const engine::Vec3 travel = mover->TravelDirection();
        const engine::Vec3 flat(travel.x, 0.0f, travel.z);
        const float length = std::sqrt(flat.x * flat.x + flat.z * flat.z);
        const engine::Vec3 right = length > 0.0f ? engine::Vec3(flat.z, 0.0f, -flat.x) / length
                                                 : engine::Vec3(1.0f, 0.0f, 0.0f);
        const engine::Vec3 off = mover->GetTransform().Position() - mover->CurrPosition();
        m_OffsetAtLanding = off.x * right.x + off.z * right.z;
        engine::Input::InjectFingerDown(kSteerFinger, landing);
        m_SteerLanding = landing;
        m_SteerUnits = 0.0f;
        m_IsSteering = true;
        return;
    }

    // Aim where the runner will be next frame: the drag is read then.
    const float dt = engine::Time::DeltaTime();
    const float ahead = mover->TravelDistance() + mover->CurrSpeed() * dt;
    const float aim = std::clamp(m_Plan->AimAt(ahead), -PlayerMover::kMoveXLimit, PlayerMover::kMoveXLimit);
    const float offset = m_OffsetAtLanding + m_SteerUnits / swipe;
    const float maxStep = Param().DragSpeed() * dt;
    const float step = std::clamp((aim - offset) * swipe, -maxStep, maxStep);
    if (step == 0.0f)
        return;
    m_SteerUnits += step;
    engine::Input::InjectFingerMove(kSteerFinger, SteerFingerPosition());
}

void AutoPlayer::ReportStage(int stageId) {
    if (!m_Report.IsCounting()) {
        Player* player = Player::Instance();
        const PlayerMover* mover = player != nullptr ? player->Mover() : nullptr;
        // Only from before the runner sets off, so every gate and item of the stage is counted.
        if (mover == nullptr || player->IsGoal() || mover->CurrSpeed() > 0.0f || m_IsRunDone)
            return;
        m_Report.Begin(stageId, *player);
    }
    if (const auto summary = m_Report.Update(engine::Time::DeltaTime())) {
        // Standard output rather than the log: it is what the run has to say, whatever the
        // log's level.
        fmt::print(stdout, "{}\n", FormatStageSummary(*summary));
        std::fflush(stdout);
    }
}

void AutoPlayer::OnUpdate() {
    if (!m_IsEnabled)
        return;
    UpdateTap();
    MainGameScene* scene = m_Scene.Get();
    if (scene == nullptr) {
        // The last stage's scene is gone (or none was played yet): look for the next one.
        engine::World* world = engine::World::Current();
        scene = world != nullptr ? world->FindFirstObjectOfType<MainGameScene>() : nullptr;
        if (scene == nullptr)
            return;  // boot, or another scene: nothing to play
        BeginStage(scene);
    }
    const MainGameStateManager* flow = scene->StateManager();
    if (flow == nullptr || flow->StageId() <= 0)
        return;
    if (m_PlannedStageId != flow->StageId())
        MakePlan(flow->StageId());

    ReportStage(flow->StageId());
    UpdateSteering();
    if (m_TapFramesLeft > 0 || m_TapCooldown > 0 || m_IsSteering)
        return;
    MainGameUI* ui = m_MainGameUI.Get();
    if (ui == nullptr)
        return;
    const Player* player = Player::Instance();
    const bool running = player != nullptr && player->Mover() != nullptr && player->Mover()->CurrSpeed() > 0.0f;
    if (!running && !m_IsRunDone) {
        if (ReadyUI* ready = ui->GetReadyUI(); ready != nullptr && !ready->IsEnd())
            TapWhereShown(ready->StartButton());
    } else if (m_IsRunDone) {
        if (ResultUI* result = ui->GetResultUI(); result != nullptr && result->IsDisplayedButton() && !result->IsEnd())
            TapWhereShown(result->NextButton());
    }
}

}  // namespace forcerun
