#include "FlowTestSupport.h"

#include "ChildProcess.h"

#include "analytics/EventSender.h"
#include "app/AppInitializer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/MainGameScene.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ReadyUI.h"
#include "game/ui/ResultUI.h"
#include "services/ButtonController.h"
#include "services/FadeManager.h"

#include <unistd.h>

#include <functional>
#include <fstream>
#include <sstream>

namespace forcerun::test {

namespace {

fs::path MakeTempDir(const char* prefix) {
    // mkdtemp writes the chosen name over the six X characters in place, so it needs this mutable
    // string, which afterwards holds the folder's path. On failure the caller gets an empty path,
    // which SetUp turns into a fatal failure.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

}  // namespace

AssetsCopy::AssetsCopy() : m_Root(MakeTempDir("forcerun-flow-assets-")) {
    fs::copy(engine::Application::DefaultAssetsRoot(), m_Root, fs::copy_options::recursive);
}

AssetsCopy::~AssetsCopy() {
    // The error_code overload reports a failed removal without throwing, which matters in a
    // destructor, where an escaping exception would end the process.
    std::error_code ignored;
    fs::remove_all(m_Root, ignored);
}

nlohmann::json AssetsCopy::ReadJson(const std::string& relative) const {
    return nlohmann::json::parse(ReadText(m_Root / relative));
}

void AssetsCopy::WriteJson(const std::string& relative, const nlohmann::json& json) const {
    // The temporary stream closes at the end of this statement, so a read that follows sees the
    // whole file.
    std::ofstream(m_Root / relative, std::ios::trunc) << json.dump(1);
}

void AssetsCopy::RemoveFromMainGame(const std::string& name) const {
    nlohmann::json scene = ReadJson("scenes/MainGame.json");
    auto names = [&name](const nlohmann::json& value) {
        return value.is_string() &&
               (value.get<std::string>() == name || value.get<std::string>().starts_with(name + "/"));
    };
    // Fields of components on any object of the tree, and elements of list fields, that name it.
    std::function<void(nlohmann::json&)> forget = [&](nlohmann::json& object) {
        if (object.contains("components"))
            for (auto& component : object["components"])
                for (auto field = component.begin(); field != component.end();) {
                    if (field->is_array()) {
                        auto& list = *field;
                        for (auto element = list.begin(); element != list.end();)
                            element = names(*element) ? list.erase(element) : std::next(element);
                    }
                    field = names(*field) && field.key() != "type" ? component.erase(field) : std::next(field);
                }
        if (object.contains("children"))
            for (auto& child : object["children"])
                forget(child);
    };
    auto& objects = scene["objects"];
    for (auto it = objects.begin(); it != objects.end();) {
        if ((*it)["name"] == name) {
            it = objects.erase(it);
            continue;
        }
        forget(*it);
        ++it;
    }
    WriteJson("scenes/MainGame.json", scene);
}

void FlowWorld::SetUp() {
    // Singletons outlive a test within the process, so state left by the previous one is dropped
    // before anything starts.
    AppInitializer::ResetInstanceForTesting();
    EventSender::ResetInstanceForTesting();
    m_DataDir = MakeTempDir("forcerun-flow-data-");
    ASSERT_FALSE(m_DataDir.empty());
}

void FlowWorld::TearDown() {
    m_App.reset();
    std::error_code ignored;
    fs::remove_all(m_DataDir, ignored);
}

void FlowWorld::Start(const std::string& scene, const fs::path& assets) {
    engine::AppSettings settings;
    settings.dataDir = m_DataDir;
    settings.initialScene = scene;
    settings.assetsRoot = assets;
    settings.seed = 1;
    m_App.reset();  // a restart: the last run ends before the next begins
    m_App = std::make_unique<engine::Application>(settings);
    ASSERT_TRUE(m_App->Start());
}

MainGameStateManager* FlowWorld::Flow() const {
    // Looked up afresh on each call, because a reload replaces the scene and a kept pointer would
    // dangle. Between two flows this gives nullptr, which State reports as None.
    auto* scene = engine::FindFirstObjectOfType<MainGameScene>();
    return scene != nullptr ? scene->StateManager() : nullptr;
}

FlowState FlowWorld::State() const {
    const MainGameStateManager* flow = Flow();
    return flow != nullptr ? static_cast<FlowState>(flow->CurrState()) : FlowState::None;
}

bool FlowWorld::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        // Steps before it checks, so a condition that already holds still costs one frame.
        m_App->Step();
        if (done())
            return true;
    }
    return false;
}

// A failed ASSERT ends only the function it stands in, so callers check HasFatalFailure before
// they go on.
void FlowWorld::BootToReady() {
    Start();
    ASSERT_TRUE(StepUntil([this] { return State() == FlowState::Ready; }, 20))
        << "the boot reaches the ready screen";
}

void FlowWorld::Tap(ButtonController* button) {
    ASSERT_NE(button, nullptr);
    Tap(button->GetSceneObject());
}

void FlowWorld::Tap(const engine::SceneObject& object) {
    auto* rect = object.GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << object.Path();
    const auto corners = rect->GetWorldCorners();
    const engine::Vec2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    engine::Input::InjectFingerDown(7, at);
    m_App->Step();
    engine::Input::InjectFingerUp(7, at);
    m_App->Step();
}

void FlowWorld::TapStart() {
    auto* ui = engine::FindFirstObjectOfType<MainGameUI>();
    ASSERT_NE(ui, nullptr);
    // The fade-in must be over: the cover swallows touches while the screen is not clear.
    ASSERT_TRUE(StepUntil(
        [] {
            const FadeManager* fade = FadeManager::Instance();
            // A finished fade is not enough: one that ended with the screen covered is no longer
            // fading but keeps its progress above 0.
            return fade == nullptr || (!fade->IsFading() && fade->Progress() <= 0.0f);
        },
        60));
    Tap(ui->GetReadyUI()->StartButton());
}

void FlowWorld::TapNext() {
    auto* ui = engine::FindFirstObjectOfType<MainGameUI>();
    ASSERT_NE(ui, nullptr);
    ResultUI* result = ui->GetResultUI();
    ASSERT_TRUE(StepUntil([result] { return result->IsDisplayedButton(); }, 600)) << "the next button shows";
    Tap(result->NextButton());
}

int FlowWorld::PlayToOutcome(bool win) {
    int frames = 0;
    auto* player = Player::Instance();
    EXPECT_NE(player, nullptr);
    // An ASSERT cannot be used in a function that returns a value, hence the EXPECT followed by an
    // explicit return.
    if (player == nullptr)
        return 0;
    TapStart();
    EXPECT_TRUE(StepUntil([this] { return State() == FlowState::Play; }, 120))
        << "the ready screen gives way";
    // Counts the frames spent in Play only, not those of the tap or the ready screen. The level is
    // corrected before each step and left alone once the goal is entered.
    for (; frames < 6000 && State() == FlowState::Play; ++frames) {
        ForceExperiencePoint* exp = player->Exp();
        if (!player->IsGoal() && exp != nullptr) {
            // Hold the level where the outcome wants it, whatever the course hands out.
            using F = GameDefine::ForceType;
            // Read again each frame, because an Evolution below or an item on the course can
            // change the force.
            const F force = exp->ForceType();
            if (win && exp->Level() < 5) {
                if (force == F::Robot || force == F::Monster)
                    exp->Evolution(force);
                else
                    // Negative forces grow by their own items, the rest by the positive one.
                    exp->Grow(force == F::Dark || force == F::Poison ? force : F::Fire, 40);
            }
            // Levels 1 and 2 are left alone. From 3 on the runner is switched to another force:
            // Fire goes to Dark, and whatever else it has goes to Fire.
            if (!win && exp->Level() >= 3)
                exp->Evolution(force == F::Fire ? F::Dark : F::Fire);
        }
        m_App->Step();
    }
    EXPECT_EQ(State(), FlowState::Result) << "the stage ended";
    return frames;
}

void FlowWorld::NextToReload() {
    TapNext();
    ASSERT_TRUE(StepUntil([this] { return State() == FlowState::Ready; }, 120))
        << "the main game loads again";
}

std::optional<std::string> FlowWorld::ReadSave() const {
    // Keeps a save that was never written apart from one that is empty.
    if (!fs::exists(SavePath()))
        return std::nullopt;
    return ReadText(SavePath());
}

void FlowWorld::WriteSave(const std::string& text) const {
    std::ofstream(SavePath(), std::ios::trunc) << text;
}

std::vector<std::string> FlowWorld::OutboxEvents() const {
    std::vector<std::string> events;
    std::istringstream in(ReadText(m_DataDir / "analytics_outbox.jsonl"));
    for (std::string line; std::getline(in, line);) {
        // With exceptions turned off, a malformed line yields a discarded value, which is not an
        // object and is skipped by the next check.
        const auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_object() && json.contains("service") && json.contains("event"))
            events.push_back(json["service"].get<std::string>() + "/" + json["event"].get<std::string>());
    }
    return events;
}

// Counts only what the capture saw, so it must exist before the first load that should count. The
// whole line has to match.
int CountMainGameLoads(const engine::LogCapture& log) {
    int loads = 0;
    for (const auto& line : log.Texts(engine::LogLevel::Info))
        loads += line == "scene 'MainGame' loaded" ? 1 : 0;
    return loads;
}

}  // namespace forcerun::test
