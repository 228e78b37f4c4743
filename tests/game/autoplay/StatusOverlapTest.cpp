// The in-play screen never covers what the player must read before a gate: over whole stages
// played by the built-in player, on an upright phone, a notched tall one and a landscape window,
// the status display's screen rectangle (while it shows) never meets the rectangle of any
// doorway's caption, icon or label of a gate still ahead (however far, so the two seconds before
// each gate with them), and
// the top bar, while it shows, never lies over them at all; no gate's labels lie over another's;
// a gate's hint has faded out before the screen's edge could cut it.

#include "PhoneScreens.h"

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/DoorwayLabel.h"
#include "game/gimmicks/GimmickHint.h"
#include "game/gimmicks/GimmickManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerMover.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ScreenAnchor.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace forcerun::test {
namespace {

using StatusOverlap = PhoneWorld;

// Seconds before a gate counted as its approach: most frames of play, so the display was put
// to the test.
constexpr float kApproachSeconds = 2.0f;

// Every readable part of every doorway of the gates not yet passed, with its gate.
template <class Visit>
void ForEachDoorwayPartAhead(const GimmickManager& gimmicks, Visit&& visit) {
    for (const auto& data : gimmicks.GimmickDatas()) {
        const auto* choice = data.Obj() != nullptr ? data.Obj()->GetComponent<ChoiceGate>() : nullptr;
        if (choice == nullptr || choice->IsUsed())
            continue;
        for (const auto& door : choice->Gates())
            for (engine::Renderer* part : door->GetComponent<DoorwayLabel>()->ReadableParts())
                visit(*choice, *part);
    }
}

TEST_P(StatusOverlap, TheDisplayAndTheTopBarNeverCoverWhatADoorwaySays) {
    const Phone& phone = GetParam();
    StartOnPhone();
    AutoPlayer* bot = AutoPlayer::Install(AutoPlayer::Policy::Best);
    ASSERT_NE(bot, nullptr);

    int framesChecked = 0;
    int framesShown = 0;
    // Stage 1 played to win, then stage 2 (its cliff and three gates) played to lose.
    for (const int stageId : {1, 2}) {
        bot->SetPolicy(stageId == 1 ? AutoPlayer::Policy::Best : AutoPlayer::Policy::Worst);
        ASSERT_TRUE(
            StepUntil([&] { return State() == FlowState::Play && Flow()->StageId() == stageId; }, 6000));
        const bool reachedGoal = StepUntil(
            [&] {
                const Player* player = Player::FindInstance();
                const GimmickManager* gimmicks = GimmickManager::FindInstance();
                const engine::Camera* camera = engine::Camera::Main();
                const MainGameUI* ui = engine::FindFirstObjectOfType<MainGameUI>();
                const StatusUI* status =
                    ui && ui->GetGamePlayUI() ? ui->GetGamePlayUI()->StatusUI() : nullptr;
                if (!player || !gimmicks || !camera || !status || !player->Mover())
                    return false;
                if (player->IsGoal())
                    return true;
                const float approach = player->Mover()->MaxSpeed() * kApproachSeconds;
                for (const auto& data : gimmicks->GimmickDatas()) {
                    engine::SceneObject* gate = data.Obj();
                    const auto* choice = gate != nullptr ? gate->GetComponent<ChoiceGate>() : nullptr;
                    if (choice == nullptr || choice->IsUsed())
                        continue;
                    const engine::Transform& t = gate->GetTransform();
                    const float ahead =
                        glm::dot(t.Position() - player->GetTransform().Position(), t.Forward());
                    if (ahead <= 0.0f)
                        continue;
                    framesChecked += ahead <= approach ? 1 : 0;
                    const bool statusShows =
                        status->SwapAlpha() > 0.01f;  // else fading while it changes sides
                    framesShown += statusShows && ahead <= approach ? 1 : 0;
                    const ScreenBox shown = OnScreen(*status->GetComponent<engine::RectTransform>());
                    for (const auto& door : choice->Gates()) {
                        for (engine::Renderer* part : door->GetComponent<DoorwayLabel>()->ReadableParts()) {
                            const auto box = OnScreen(camera->CurrentProjection(), *part);
                            EXPECT_FALSE(statusShows && box && box->Meets(shown))
                                << phone.name << ": the display covers " << part->GetSceneObject().Path()
                                << " " << ahead / player->Mover()->MaxSpeed() << " s before its gate (alpha "
                                << status->SwapAlpha() << (status->IsBelowFeet() ? ", below" : ", above") << ") at "
                                << box->x0 << "," << box->y0 << ".." << box->x1 << "," << box->y1 << " vs " << shown.x0
                                << "," << shown.y0 << ".." << shown.x1 << "," << shown.y1;
                        }
                    }
                }
                // Two gates' labels never lie over each other: what shows of a farther gate keeps
                // clear of what shows of every nearer one.
                std::vector<std::pair<const ChoiceGate*, ScreenBox>> shownParts;
                ForEachDoorwayPartAhead(*gimmicks, [&](const ChoiceGate& choice, engine::Renderer& part) {
                    const auto box = part.IsActiveAndEnabled() ? OnScreen(camera->CurrentProjection(), part)
                                                               : std::nullopt;
                    if (!box)
                        return;
                    for (const auto& [other, otherBox] : shownParts)
                        EXPECT_FALSE(other != &choice && box->Meets(otherBox))
                            << phone.name << ": " << part.GetSceneObject().Path()
                            << " lies over another gate's label at " << box->x0 << "," << box->y0 << ".." << box->x1
                            << "," << box->y1;
                    shownParts.emplace_back(&choice, *box);
                });
                // A gate's hint shows only whole: it has faded before it reaches the screen's edge.
                for (const auto& data : gimmicks->GimmickDatas()) {
                    auto* hint =
                        data.Obj() != nullptr ? data.Obj()->GetComponentInChildren<GimmickHint>() : nullptr;
                    auto* sprite = hint != nullptr ? hint->GetComponent<engine::SpriteRenderer>() : nullptr;
                    if (sprite == nullptr || sprite->Color().a < 13)
                        continue;
                    const auto box = OnScreen(camera->CurrentProjection(), *sprite);
                    const ScreenBox screen{0.0f, 0.0f, static_cast<float>(phone.width),
                                           static_cast<float>(phone.height)};
                    if (!box || !box->Meets(screen))
                        continue;  // out of sight (behind a curve, or passed)
                    EXPECT_TRUE(box->x0 >= 0.0f && box->y0 >= 0.0f && box->x1 <= screen.x1 &&
                                box->y1 <= screen.y1)
                        << phone.name << ": " << hint->GetSceneObject().Path()
                        << " shows cut by the screen's edge at " << box->x0 << "," << box->y0 << ".."
                        << box->x1 << "," << box->y1;
                }
                // The top bar, for every gate still ahead, however far.
                const StageProgressUI* bar = ui->GetGamePlayUI()->Progress();
                if (bar == nullptr || bar->Alpha() <= 0.5f)
                    return false;
                const ScreenBox barBox = OnScreen(*bar->GetComponent<engine::RectTransform>());
                ForEachDoorwayPartAhead(*gimmicks, [&](const ChoiceGate&, engine::Renderer& part) {
                    const auto box = OnScreen(camera->CurrentProjection(), part);
                    EXPECT_FALSE(box && box->Meets(barBox))
                        << phone.name << ": the top bar (alpha " << bar->Alpha() << ") lies over "
                        << part.GetSceneObject().Path() << " at " << box->x0 << "," << box->y0 << ".." << box->x1
                        << "," << box->y1 << ", the bar at " << barBox.y0 << ".." << barBox.y1;
                });
                return false;
            },
            3000);
        ASSERT_TRUE(reachedGoal);
    }
    EXPECT_GT(framesChecked, 120) << "the stages' gates were approached";
    EXPECT_GT(framesShown, framesChecked / 2) << "the display stays on screen most of the time";
}

INSTANTIATE_TEST_SUITE_P(Phones, StatusOverlap, ThreePhones(), PhoneName);

}  // namespace
}  // namespace forcerun::test
