// The effect pool over this suite's templates, stepping 0.1 s a frame: "Puff" (GimmickSuccess)
// shows four particles for 0.3 s, "Glow" (Result) two for 3 s, "Bare" (RobotPowerUp) has no
// particles and sits at (0, 0, 2) turned 90° about y. MonsterPowerUp names no template and
// RobotItemCollect a missing one; AttackSmash has no entry.
#include "ServicesTestSupport.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "services/EffectManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace forcerun {
namespace {

using engine::LogLevel;
using engine::Vec3;
using engine::math::ApproxEqual;
using Type = EffectParam::EffectType;

// Requests go through the manager, which hands out a waiting effect of the type or makes one.
// Tests follow an effect by its pointer, so equal pointers mean reuse, and they read the pool to
// see what was kept. Time moves on through Step alone.
class EffectPoolTest : public test::ServicesWorld {
protected:
    EffectPoolTest() {
        m_Holder = engine::SceneObject::Create("Effects");
        m_Manager = m_Holder->AddComponent<EffectManager>();
        // The parameters must be in place before the first step, because that is when the manager
        // starts and fills its pools from them.
        m_Manager->SetEffectParam(engine::Assets::Load<EffectParam>("params/EffectParam"));
        // Started, as the game's manager is before any request: its effects wait in the pools.
        engine::LogCapture log;
        // The capture has to surround this step: the messages about unusable templates are logged
        // at the start, before any test body runs.
        Step();
        m_StartErrors = log.Texts(LogLevel::Error);
    }

    // Gives the effects in pool order, which the tests compare. It uses find, so asking about a
    // type without a pool gives an empty list and adds nothing to the map.
    std::vector<Effect*> Pool(Type type) const {
        std::vector<Effect*> out;
        if (auto it = m_Manager->PoolEffect().find(type); it != m_Manager->PoolEffect().end())
            for (const auto& ref : it->second)
                out.push_back(ref.Get());
        return out;
    }
    // Whether an effect is in use shows in its object's own active flag, whatever its parents are.
    // The effect must still exist.
    static bool Playing(const Effect* effect) { return effect->GetSceneObject().ActiveSelf(); }

    engine::SceneObject* m_Holder = nullptr;
    EffectManager* m_Manager = nullptr;
    std::vector<std::string> m_StartErrors;
};

TEST_F(EffectPoolTest, StartingMakesOneWaitingEffectPerUsableTypeAndLogsTheUnusableOnce) {
    // Exactly two messages, in this order. AttackSmash has no entry at all, so the start has
    // nothing to try for it and stays silent.
    EXPECT_THAT(m_StartErrors,
                testing::ElementsAre("エフェクト[MonsterPowerUp]のテンプレートが設定されていません。",
                                     testing::StartsWith("エフェクト[RobotItemCollect]のテンプレート[")));
    std::vector<std::string> waiting;
    for (const auto& [type, pool] : m_Manager->PoolEffect())
        for (const auto& ref : pool) {
            ASSERT_NE(ref.Get(), nullptr);
            EXPECT_TRUE(ref->IsUnused());
            EXPECT_EQ(ref->GetSceneObject().Parent(), m_Holder);
            waiting.push_back(ref->GetSceneObject().Name());
        }
    // Compared without order, so the test doesn't depend on how the map arranges its types.
    EXPECT_THAT(waiting, testing::UnorderedElementsAre("Glow", "Puff", "Bare"))
        << "one per type, from its first entry";
    engine::LogCapture log;
    // Further frames must not try the bad templates again, or each frame would log the same
    // errors.
    Step(3);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << "made at the start only";
}

TEST_F(EffectPoolTest, TheWaitingEffectIsTheFirstHandedOutAndGoesWhereANewOneWould) {
    ASSERT_EQ(Pool(Type::RobotPowerUp).size(), 1u);
    Effect* waiting = Pool(Type::RobotPowerUp)[0];
    engine::SceneObject* parent = engine::SceneObject::Create("Parent");
    // The parent is moved and turned so that world and local coordinates differ. If the requested
    // position were taken as local, the effect would end up somewhere other than (1, 2, 3).
    parent->GetTransform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    parent->GetTransform().SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));

    Effect* effect = m_Manager->PlayEffect(Type::RobotPowerUp, Vec3(1.0f, 2.0f, 3.0f), parent);
    EXPECT_EQ(effect, waiting);
    EXPECT_EQ(Pool(Type::RobotPowerUp).size(), 1u) << "nothing new made";
    EXPECT_TRUE(Playing(effect));
    EXPECT_EQ(effect->GetSceneObject().Parent(), parent);
    // The template's own offset of (0, 0, 2) is not added: the requested position replaces it,
    // while the template's rotation is kept and combined with the parent's.
    EXPECT_TRUE(ApproxEqual(effect->GetTransform().Position(), Vec3(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(ApproxEqual(effect->GetTransform().EulerAngles(), Vec3(0.0f, 180.0f, 0.0f), 1e-3f))
        << "the template's own 90° on top of the parent's, as for a new one";
}

TEST_F(EffectPoolTest, AFinishedEffectIsTheOneHandedOutNextAndTwoAtOnceMakeTwo) {
    // The first call takes the effect that has waited since the start; the second finds it playing
    // and makes another, which joins the end of the pool.
    Effect* first = m_Manager->PlayEffect(Type::GimmickSuccess, Vec3(0.0f), m_Holder);
    Effect* second = m_Manager->PlayEffect(Type::GimmickSuccess, Vec3(0.0f), m_Holder);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "the first is still playing";
    EXPECT_EQ(first->GetSceneObject().Name(), "Puff") << "the first entry of a type wins";
    EXPECT_THAT(Pool(Type::GimmickSuccess), testing::ElementsAre(first, second));

    Step();
    ASSERT_TRUE(Playing(first));
    EXPECT_GT(first->GetParticleSystem()->ParticleCount(), 0u);
    // Each particle lives 0.3 s, so by the fifth frame both effects have ended by themselves,
    // without a timer or a call to Dead.
    Step(4);  // 0.5 s: the particles are gone and have reported their stop
    EXPECT_FALSE(Playing(first));
    EXPECT_FALSE(Playing(second));

    // Free effects are taken from the front of the pool, so the two come back in the order they
    // were made. The third call finds both playing and has to grow the pool to 3.
    EXPECT_EQ(m_Manager->PlayEffect(Type::GimmickSuccess, Vec3(0.0f), m_Holder), first);
    EXPECT_EQ(m_Manager->PlayEffect(Type::GimmickSuccess, Vec3(0.0f), m_Holder), second);
    EXPECT_EQ(m_Manager->PlayEffect(Type::GimmickSuccess, Vec3(0.0f), m_Holder)->GetSceneObject().Name(), "Puff");
    EXPECT_EQ(Pool(Type::GimmickSuccess).size(), 3u);
    Step();
    EXPECT_GT(first->GetParticleSystem()->ParticleCount(), 0u) << "a reused effect plays again";
}

TEST_F(EffectPoolTest, NewEffectsKeepTheirTemplatePoseUnderTheParentAndReusedOnesKeepTheirRotation) {
    engine::SceneObject* parent = engine::SceneObject::Create("Parent");
    parent->GetTransform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    parent->GetTransform().SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));

    // "Bare" has no particles whose end could stop it, so the last argument, a life time of 0.5 s,
    // is what ends it.
    Effect* effect = m_Manager->PlayEffect(Type::RobotPowerUp, Vec3(1.0f, 2.0f, 3.0f), parent, 0.5f);
    ASSERT_NE(effect, nullptr);
    const engine::Transform& pose = effect->GetTransform();
    EXPECT_EQ(effect->GetSceneObject().Parent(), parent);
    EXPECT_TRUE(ApproxEqual(pose.Position(), Vec3(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(ApproxEqual(pose.EulerAngles(), Vec3(0.0f, 180.0f, 0.0f), 1e-3f))
        << "the template's own 90° on top of the parent's";
    EXPECT_EQ(effect->GetEffectType(), Type::RobotPowerUp);
    EXPECT_EQ(effect->GetEffectManager(), m_Manager);

    Step(5);  // its 0.5 s timer ends it
    ASSERT_FALSE(Playing(effect));
    // The pose reference taken above stays valid because the same effect comes back. Its world
    // rotation remains 180°, 90° from the old parent and 90° of its own; it is not set back to the
    // template's 90°.
    Effect* again = m_Manager->PlayEffect(Type::RobotPowerUp, Vec3(0.0f, 0.0f, 5.0f));
    ASSERT_EQ(again, effect);
    EXPECT_EQ(again->GetSceneObject().Parent(), nullptr) << "re-attached to the new parent (none)";
    EXPECT_TRUE(ApproxEqual(pose.Position(), Vec3(0.0f, 0.0f, 5.0f)));
    EXPECT_TRUE(ApproxEqual(pose.EulerAngles(), Vec3(0.0f, 180.0f, 0.0f), 1e-3f)) << "the rotation it had";
    // The elapsed time must restart at 0. Left at the 0.5 s of the first run, it would count
    // against any timer given now.
    EXPECT_FLOAT_EQ(again->ElapsedTime(), 0.0f);
}

TEST_F(EffectPoolTest, ALifeTimeEndsTheEffectWhileItsParticlesStillShow) {
    // The timer of 1.5 s is half of what the particles last, so just the timer can explain an end
    // this early.
    Effect* effect = m_Manager->PlayEffect(Type::Result, Vec3(0.0f), m_Holder, 1.5f);
    ASSERT_NE(effect, nullptr);
    // The checks sit at 1.4 s and 1.6 s, on either side of the limit, so rounding in the sum of
    // 0.1 s steps can't decide the result.
    Step(14);
    ASSERT_TRUE(Playing(effect));
    EXPECT_GT(effect->GetParticleSystem()->ParticleCount(), 0u);
    Step(2);
    EXPECT_FALSE(Playing(effect)) << "1.6 s: past its life time of 1.5 s";

    // Without a timer the same effect lasts as long as its particles: 3 s.
    ASSERT_EQ(m_Manager->PlayEffect(Type::Result, Vec3(0.0f), m_Holder), effect);
    // At 2.5 s the effect is past the old 1.5 s timer, which shows that the earlier life time was
    // not carried over. The next ten frames bring it to 3.5 s, past its particles.
    Step(25);
    EXPECT_TRUE(Playing(effect));
    Step(10);
    EXPECT_FALSE(Playing(effect));
}

TEST_F(EffectPoolTest, StoppingWithClearEndsAtOnceAndWithoutLetsTheParticlesPlayOut) {
    Effect* cleared = m_Manager->PlayEffect(Type::Result, Vec3(0.0f), m_Holder);
    Effect* faded = m_Manager->PlayEffect(Type::Result, Vec3(0.0f), m_Holder);
    // Both have stopped emitting by 1.1 s, so what sets them apart is whether Stop removes the
    // particles already in the air.
    Step(11);  // past the 1 s of emission
    cleared->Stop(true);
    faded->Stop(false);
    Step();
    EXPECT_FALSE(Playing(cleared));
    EXPECT_TRUE(Playing(faded)) << "its particles live 3 s";
    // This reaches 3.2 s in all, beyond the 3 s the remaining particles live.
    Step(20);
    EXPECT_FALSE(Playing(faded));
}

TEST_F(EffectPoolTest, AnEffectWithoutParticlesOrTimerStaysAndIsNotReused) {
    Effect* first = m_Manager->PlayEffect(Type::RobotPowerUp, Vec3(0.0f), m_Holder);
    // Three seconds pass with neither particles nor a timer to end the effect, so it remains in
    // use and the next request has to make another.
    Step(30);
    EXPECT_TRUE(Playing(first));
    Effect* second = m_Manager->PlayEffect(Type::RobotPowerUp, Vec3(0.0f), m_Holder);
    EXPECT_NE(second, first);
    // Dead frees the effect at once: the next request gets it back without a frame in between,
    // ahead of the second one, which is still playing.
    first->Dead();
    EXPECT_EQ(m_Manager->PlayEffect(Type::RobotPowerUp, Vec3(0.0f), m_Holder), first);
}

TEST_F(EffectPoolTest, AnEffectDestroyedWithItsParentLeavesThePool) {
    engine::SceneObject* parent = engine::SceneObject::Create("Gate");
    Effect* kept = m_Manager->PlayEffect(Type::GimmickSuccess, Vec3(0.0f), m_Holder);
    // The waiting effect went to the first request, so this one is newly made and hangs under the
    // object that is about to be destroyed.
    ASSERT_NE(m_Manager->PlayEffect(Type::GimmickSuccess, Vec3(0.0f), parent), nullptr);
    engine::Destroy(*parent);
    // Half a second does two things: the destroyed effect drops out of the pool, and the kept one
    // plays to its end, so it can be handed out again below.
    Step(5);
    EXPECT_THAT(Pool(Type::GimmickSuccess), testing::ElementsAre(kept));
    EXPECT_EQ(m_Manager->PlayEffect(Type::GimmickSuccess, Vec3(0.0f), m_Holder), kept);
    Effect* fresh = m_Manager->PlayEffect(Type::GimmickSuccess, Vec3(0.0f), m_Holder);
    EXPECT_NE(fresh, kept);
    EXPECT_THAT(Pool(Type::GimmickSuccess), testing::ElementsAre(kept, fresh));
}

TEST_F(EffectPoolTest, ClearDestroysEveryPooledEffectWhereverItHangsAndPlayingGoesOn) {
    engine::SceneObject* elsewhere = engine::SceneObject::Create("Elsewhere");
    m_Manager->PlayEffect(Type::GimmickSuccess, Vec3(0.0f), m_Holder);
    m_Manager->PlayEffect(Type::Result, Vec3(0.0f), elsewhere);
    m_Manager->PlayEffect(Type::RobotPowerUp, Vec3(0.0f));
    // Counted after the plays, so the effect without a parent is included as a root; the count
    // must later fall by exactly that one.
    const std::size_t roots = m_App->GetWorld().ActiveScene().RootCount();
    m_Manager->Clear();
    // The pool is empty as soon as Clear returns, whereas the objects themselves are looked for
    // after a frame has run.
    EXPECT_TRUE(m_Manager->PoolEffect().empty());
    Step();
    EXPECT_EQ(m_Holder->ChildCount(), 0u);
    EXPECT_EQ(elsewhere->ChildCount(), 0u);
    EXPECT_EQ(m_App->GetWorld().ActiveScene().RootCount(), roots - 1) << "the parentless one went too";

    Effect* after = m_Manager->PlayEffect(Type::GimmickSuccess, Vec3(0.0f), m_Holder);
    ASSERT_NE(after, nullptr);
    // Clear leaves no waiting effect behind, so this request makes a fresh one and the pool holds
    // that one alone.
    EXPECT_THAT(Pool(Type::GimmickSuccess), testing::ElementsAre(after));
}

struct BadRequest {
    Type type;
    std::string error;  // the whole line, or its start when it ends in ": "
    std::size_t lines = 2;  // for two requests
};

TEST_F(EffectPoolTest, ABadRequestLogsOneErrorPlaysNothingAndLaterRequestsStillWork) {
    const std::vector<BadRequest> cases = {
        {Type::AttackSmash, "エフェクト[AttackSmash]が登録されていません。"},
        {static_cast<Type>(42), "エフェクト[42]が登録されていません。"},
        {Type::MonsterPowerUp, "エフェクト[MonsterPowerUp]のテンプレートが設定されていません。"},
        // A file that does not load is tried at every request, and said once while it fails:
        // here that was when the pools were filled at the start.
        {Type::RobotItemCollect, "エフェクト[RobotItemCollect]のテンプレート[templates/effects/Missing]を読み込めません: ",
         0},
    };
    for (const BadRequest& bad : cases) {
        SCOPED_TRACE(bad.error);
        const std::size_t roots = m_App->GetWorld().ActiveScene().RootCount();
        const std::size_t children = m_Holder->ChildCount();
        engine::LogCapture log;
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_EQ(m_Manager->PlayEffect(bad.type, Vec3(0.0f), m_Holder), nullptr);
        auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), bad.lines);
        if (bad.lines == 0) {
            const auto said = std::find_if(m_StartErrors.begin(), m_StartErrors.end(),
                                           [&](const std::string& line) { return line.starts_with(bad.error); });
            ASSERT_NE(said, m_StartErrors.end()) << testing::PrintToString(m_StartErrors);
            errors.push_back(*said);
        }
        if (bad.error.ends_with(": ")) {
            EXPECT_THAT(errors[0], testing::StartsWith(bad.error));
            EXPECT_THAT(errors[0], testing::HasSubstr("Missing")) << "the reason names the file";
        } else {
            EXPECT_EQ(errors[0], bad.error);
        }
        EXPECT_EQ(m_Holder->ChildCount(), children);
        EXPECT_EQ(m_App->GetWorld().ActiveScene().RootCount(), roots);
        EXPECT_TRUE(Pool(bad.type).empty());
    }
    Step();
    EXPECT_NE(m_Manager->PlayEffect(Type::GimmickSuccess, Vec3(0.0f), m_Holder), nullptr);

    // A manager left without its parameter asset knows no effect at all (once the effects it
    // made with the old one are gone).
    m_Manager->Clear();
    m_Manager->SetEffectParam(nullptr);
    engine::LogCapture log;
    EXPECT_EQ(m_Manager->PlayEffect(Type::Result, Vec3(0.0f), m_Holder), nullptr);
    EXPECT_THAT(log.Texts(LogLevel::Error), testing::ElementsAre("エフェクト[Result]が登録されていません。"));
}

}  // namespace
}  // namespace forcerun
