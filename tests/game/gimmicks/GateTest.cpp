// Gates: placement and numbering by the creator, the doorways and observers through the real
// physics step, the used gate, hints and the manager's lifecycle.

#include "GimmickTestSupport.h"

#include "engine/core/Assets.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/GimmickHint.h"
#include "game/gimmicks/GrowGate.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace forcerun::test {
namespace {

using engine::Vec3;
using F = GameDefine::ForceType;
using GT = GimmickParam::GimmickType;
using PartsType = CourseParam::PartsType;

// Adds course and gate shortcuts to the shared world fixture. Tests order gates through
// Gimmicks().Create, then check either the list it leaves behind or what a body meets when the app
// steps it along +z.
class GateTest : public GimmickWorld {
protected:
    // The goal piece makes this a two-piece course, so an order for piece 0 stands on the
    // straight. Tests that place a gate at 30 or beyond pass 60 to keep it on that piece.
    const CourseCreator::CourseDataList& StraightCourse(float length = 40.0f) {
        return Lay({{PartsType::Straight, length}, {PartsType::Goal, 1.0f}});
    }
    // Dereferences without a check, so the data must belong to a living gate whose ChoiceGate sits
    // on its root object.
    static ChoiceGate& GateOf(const GimmickManager::GimmickData& data) {
        return *data.Obj()->GetComponent<ChoiceGate>();
    }
    // Takes the doorway by its place in the gate's own list. The index and the reference are
    // unchecked, so i must be 0 or 1 for the two-door gates used here.
    static GrowGate& Door(const GimmickManager::GimmickData& data, std::size_t i) {
        return *GateOf(data).Gates()[i].Get();
    }
};

// An order reads as gate id, distance along the piece, piece index. A piece index past the course
// ends placement altogether, whereas an unknown id only loses its own order.
TEST_F(GateTest, OrdersPastTheCourseEndStopTheListWithAWarningNamingThem) {
    // Five pieces; orders for pieces 0, 1, 7, 2: the third stops the list, so piece 2 gets none.
    const auto& course = Lay({{PartsType::Straight, 20.0f},
                              {PartsType::Straight, 20.0f},
                              {PartsType::Straight, 20.0f},
                              {PartsType::Straight, 20.0f},
                              {PartsType::Goal, 1.0f}});
    ASSERT_EQ(course.size(), 5u);
    engine::LogCapture log;
    Gimmicks().Create({{1, 5.0f, 0}, {2, 5.0f, 1}, {3, 5.0f, 7}, {4, 5.0f, 2}}, course);
    ASSERT_EQ(Gimmicks().GimmickDatas().size(), 2u);
    EXPECT_TRUE(Near(Gimmicks().GimmickDatas()[0].Obj()->GetTransform().Position(), Vec3(0, 0, 5)));
    // Distance counts from the entry of the order's own piece: piece 1 starts at z = 20, so 5 more
    // gives 25.
    EXPECT_TRUE(Near(Gimmicks().GimmickDatas()[1].Obj()->GetTransform().Position(), Vec3(0, 0, 25)));
    EXPECT_EQ(
        log.Texts(engine::LogLevel::Warning),
        (std::vector<std::string>{"gate order 2 (id 3) stands on piece 7 of a 5-piece course: it and the 1 "
                                  "orders after it are not placed"}));
}

// Orders 0 and 2 fail on their ids, yet orders 1 and 3 are still placed. The log numbers orders by
// their position in the list from 0, while the instance count rises only for gates that were made.
TEST_F(GateTest, IdsThatAreNoGateMakeNothingAndTheNextGateGetsTheNextNumber) {
    const auto& course = StraightCourse();
    engine::LogCapture log;
    Gimmicks().Create({{0, 5.0f, 0}, {3, 10.0f, 0}, {7, 15.0f, 0}, {4, 20.0f, 0}}, course);
    ASSERT_EQ(Gimmicks().GimmickDatas().size(), 2u);
    EXPECT_EQ(GateCreator().GateInstanceCount(), 2);
    // Id 4 was the fourth order but is the second entry here, because skipped orders leave no gap
    // in the list.
    EXPECT_EQ(Gimmicks().GimmickDatas()[1].Obj()->Name(), "Fire_Dark_GateRevers");
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"gate order 0: id 0 is no gate type; nothing is made",
                                        "gate order 2: id 7 is no gate type; nothing is made"}));
}

// Uses a bend and a cliff so that position and facing can't be right by accident, as they could on
// a straight that runs along +z from the origin.
TEST_F(GateTest, GatesStandOnCurvesAndCliffsAtTheirDistanceFacingThePieceEntry) {
    const auto& course = Lay({{PartsType::Straight, 10.0f},
                              {PartsType::RightCurve, 0.0f},
                              {PartsType::Cliff, 8.0f},
                              {PartsType::Goal, 1.0f}});
    Gimmicks().Create({{1, 7.0f, 1}, {2, 0.0f, 2}}, course);
    ASSERT_EQ(Gimmicks().GimmickDatas().size(), 2u);
    const engine::Transform& onCurve = Gimmicks().GimmickDatas()[0].Obj()->GetTransform();
    // The expected point comes from the piece itself, since 7 units along a curve is not a plain
    // offset from its start.
    EXPECT_TRUE(Near(onCurve.Position(), course[1].GetPosition(7.0f)));
    // The gate takes the rotation of the whole piece and is not turned to follow the bend at its
    // own distance.
    EXPECT_TRUE(engine::math::ApproxEqual(onCurve.Rotation(), course[1].Rotation(), 1e-4f));
    const engine::Transform& onCliff = Gimmicks().GimmickDatas()[1].Obj()->GetTransform();
    // Distance 0 is the lower edge of the range and must land exactly on the piece's start.
    EXPECT_TRUE(Near(onCliff.Position(), course[2].StartPosition()));
    EXPECT_TRUE(Near(onCliff.Forward(), Vec3(1, 0, 0))) << "the cliff after a right curve runs along +x";
    EXPECT_EQ(onCurve.Parent(), &GateCreator().GetTransform()) << "gates are laid under the creator";
}

// Follows one body through the phases of a gate: inside the passage but short of the doorway, in
// the doorway, out of the passage, then back through once the gate is used.
TEST_F(GateTest, RunningThroughADoorwayAppliesItsForceOnceUsesTheGateAndReportsEntryAndExit) {
    const auto& course = StraightCourse();
    Gimmicks().Create({{3, 10.0f, 0}}, course);  // Fire_Dark_Gate: Fire on the left
    const auto& gate = Gimmicks().GimmickDatas().at(0);
    // The start at x = -2.5 lines the body up with the left doorway. The "spy" body records each
    // force it is given, and the last argument goes with the BodyJournal read below.
    engine::SceneObject& body = AddBody({-2.5f, 1.0f, 0.0f}, "spy", true);

    // The body covers 0.25 per step, so 36 steps make 9 and the doorway at z = 10 is still ahead.
    App().Step(36);  // z = 9: inside the gate's passage volume, short of the doorway
    auto& journal = *body.GetComponent<BodyJournal>();
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"hit Gimmicks/Fire_Dark_Gate/Passage Fire_Dark_Gate with data"}));
    // Entering the passage is reported on its own. The force must wait for the doorway.
    EXPECT_TRUE(body.GetComponent<EvolutionSpy>()->evolutions.empty());

    auto& spy = *body.GetComponent<EvolutionSpy>();
    // Stops at the first force, so the checks below see the gate right after its use. Ten steps
    // reach at most z = 11.5, which bounds the wait if no force ever comes.
    for (int frame = 0; frame < 10 && spy.evolutions.empty(); ++frame)
        App().Step();  // into the doorway
    EXPECT_EQ(spy.evolutions, std::vector<F>{F::Fire});
    // Only the left doorway was touched, but using it must use up and hide the right one too.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(Door(gate, i).IsUsed());
        EXPECT_FALSE(Door(gate, i).GetSceneObject().ActiveSelf()) << "every doorway vanishes";
    }
    EXPECT_TRUE(GateOf(gate).IsUsed());
    // Read before any further step, while the burst is still playing. The two nodes share the
    // gate's z and stand at the x of the two doorways.
    const auto effects = PlayingEffectPositions(EffectParam::EffectType::GimmickSuccess);
    ASSERT_EQ(effects.size(), 2u) << "one success effect per effect node, played once";
    EXPECT_TRUE(Near(effects[0], Vec3(-2.5f, 1.8f, 10.0f)));
    EXPECT_TRUE(Near(effects[1], Vec3(2.5f, 1.8f, 10.0f)));

    // Another 40 steps carry the body about 10 units on, well clear of the passage, so its exit
    // must be the second and last journal line.
    App().Step(40);  // out of the passage
    EXPECT_EQ(journal.lines.back(), "exit Gimmicks/Fire_Dark_Gate/Passage Fire_Dark_Gate");
    EXPECT_EQ(journal.lines.size(), 2u);

    // Running through the used gate again changes nothing more.
    body.GetTransform().SetPosition({-2.5f, 1.0f, 0.0f});
    // From z = 0, 80 steps reach z = 20, so the body crosses the whole gate again.
    App().Step(80);
    EXPECT_EQ(spy.evolutions.size(), 1u);
    // Zero also shows that the first pair of effects has finished by now.
    EXPECT_EQ(PlayingEffects(EffectParam::EffectType::GimmickSuccess), 0) << "no second burst";
}

// The body runs at x = 0, midway between the doorways, and reaches both. The first one handled
// must close the gate before the other can act.
TEST_F(GateTest, TouchingBothDoorwaysAtOnceAppliesOnlyOneForce) {
    const auto& course = StraightCourse();
    Gimmicks().Create({{5, 10.0f, 0}}, course);                             // Fairy_Poison_Gate
    engine::SceneObject& body = AddBody({0.0f, 1.0f, 0.0f}, "spy", false);  // on the middle post's line
    App().Step(80);
    // An assert rather than an expect, because the next line reads element 0.
    ASSERT_EQ(body.GetComponent<EvolutionSpy>()->evolutions.size(), 1u);
    const F applied = body.GetComponent<EvolutionSpy>()->evolutions[0];
    // Which doorway wins is left open; the rule under test is that exactly one does.
    EXPECT_TRUE(applied == F::Fairy || applied == F::Poison);
}

// A body with nothing to receive a force must not spend the gate, or stray objects could close it
// ahead of the character.
TEST_F(GateTest, ThingsWithoutReceiversPassWithoutEffectAndLeaveTheGateIntact) {
    const auto& course = StraightCourse();
    Gimmicks().Create({{1, 10.0f, 0}}, course);
    // Takes the same line as the "spy" body that did use a left doorway, so the missing receiver
    // is what makes the difference.
    AddBody({-2.5f, 1.0f, 0.0f}, "", false);
    App().Step(80);
    const auto& gate = Gimmicks().GimmickDatas().at(0);
    EXPECT_FALSE(GateOf(gate).IsUsed());
    EXPECT_TRUE(Door(gate, 0).GetSceneObject().ActiveSelf());
    EXPECT_EQ(PlayingEffects(EffectParam::EffectType::GimmickSuccess), 0);
}

// Swaps the spy for the real ForceExperiencePoint, to show that the doorway's force arrives in the
// component the game uses.
TEST_F(GateTest, ThroughTheRealExperienceAGateSetsTheForceOfItsDoorway) {
    const auto& course = StraightCourse();
    Gimmicks().Create({{2, 10.0f, 0}}, course);  // GateRevers: Monster left, Robot right
    // x = 2.5 is the line of the right doorway, which makes Robot the expected force.
    engine::SceneObject& body = AddBody({2.5f, 1.0f, 0.0f}, "exp", false);
    App().Step(80);
    const auto& exp = *body.GetComponent<ForceExperiencePoint>();
    EXPECT_EQ(exp.ForceType(), F::Robot);
    EXPECT_EQ(exp.Level(), 2);
    EXPECT_EQ(exp.Exp(), 6);
}

// ---- numbering: captions and pictures by gate number

class GateNumbering : public GateTest {
protected:
    // Replaces the creator's GimmickParam with one whose only gate has lists of different lengths,
    // so a number can run past one list while still inside the other.
    void SetUp() override {
        // Two captions and three pictures, as designer files beside the shipped ones.
        const auto params = ShippedAssetsWithEmptyScene() / "params";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a gate loads it.
        std::ofstream(params / "TestTwoCaptions.json", std::ios::trunc)
            << R"({ "m_Sprites": ["sprites/GateCaptionFire", "sprites/GateCaptionDark"] })";
        std::ofstream(params / "TestThreeIcons.json", std::ios::trunc)
            << R"({ "m_Sprites": ["sprites/GateIconFire", "sprites/GateIconDark", "sprites/GateIconRobot"] })";
        // The paths in m_Gates, m_TextImage and m_Image start from the template's root name, so
        // renaming "Numbered" or "Door" means changing them as well.
        const nlohmann::json gate = nlohmann::json::parse(R"({
          "name": "Numbered",
          "components": [ { "type": "ChoiceGate", "m_Gates": ["Numbered/Door"] } ],
          "children": [ { "name": "Door",
            "components": [ { "type": "GrowGate", "m_TextSpriteList": "params/TestTwoCaptions",
                              "m_SpriteList": "params/TestThreeIcons", "m_ForceType": "Fire",
                              "m_TextImage": "Numbered/Door/Caption", "m_Image": "Numbered/Door/Icon" } ],
            "children": [ { "name": "Caption", "components": [ { "type": "SpriteRenderer" } ] },
                          { "name": "Icon", "components": [ { "type": "SpriteRenderer" } ] } ] } ] })");
        std::string error;
        auto tmpl = engine::Template::FromJson(gate, "Numbered", &error);
        // A fatal failure in SetUp keeps the test body from running, so a bad template is reported
        // here with its parse error.
        ASSERT_TRUE(tmpl) << error;
        auto param = std::make_shared<GimmickParam>();
        // The list is indexed by gate id. Slot 0 stays blank because 0 is no gate type, and id 1
        // gets the template.
        param->GimmickList().resize(2);
        param->GimmickList()[1].m_Template = engine::LazyAsset<engine::Template>(tmpl);
        GateCreator().SetGimmickParam(param);
    }
};

// The entry shown is the smaller of the gate's number and the list's last index. Gate 2 is past
// the two captions and repeats caption 1, but still finds icon 2; gate 3 is past both lists.
TEST_F(GateNumbering, GateKShowsEntryKAndGatesPastAListShowItsLast) {
    const auto& course = StraightCourse(60.0f);
    Gimmicks().Create({{1, 5.0f, 0}, {1, 15.0f, 0}, {1, 25.0f, 0}, {1, 35.0f, 0}}, course);
    ASSERT_EQ(Gimmicks().GimmickDatas().size(), 4u);
    // Loads any sprite by name, so it serves the icons below as well as the captions.
    const auto caption = [](const std::string& name) { return engine::Assets::Load<engine::Sprite>(name); };
    const std::vector<std::string> captions{"sprites/GateCaptionFire", "sprites/GateCaptionDark",
                                            "sprites/GateCaptionDark", "sprites/GateCaptionDark"};
    const std::vector<std::string> icons{"sprites/GateIconFire", "sprites/GateIconDark",
                                         "sprites/GateIconRobot", "sprites/GateIconRobot"};
    for (std::size_t k = 0; k < 4; ++k) {
        GrowGate& door = Door(Gimmicks().GimmickDatas()[k], 0);
        EXPECT_EQ(door.TextImage()->GetSprite(), caption(captions[k])) << "gate " << k;
        EXPECT_EQ(door.Image()->GetSprite(), caption(icons[k])) << "gate " << k;
    }
}

// ---- hints

TEST_F(GateTest, HintsShowTheirStepsPictureAndFollowTheSwitchUntilTheyAreGone) {
    // The param is one object shared by all hints, so its switch reaches each of them through
    // OnChangedDispHint.
    const auto param = Gimmicks().GetGimmickParam();
    ASSERT_TRUE(param->IsDispHint()) << "shipped with hints on";
    // Later counts are compared with this one, so handlers that were already registered don't
    // matter.
    const std::size_t listenersBefore = param->OnChangedDispHint.HandlerCount();
    const auto& course = StraightCourse(60.0f);
    Gimmicks().Create({{1, 10.0f, 0}, {3, 30.0f, 0}}, course);
    // Passing true to the search also finds hints on inactive objects.
    std::vector<GimmickHint*> hints;
    for (const auto& data : Gimmicks().GimmickDatas())
        hints.push_back(data.Obj()->GetComponentInChildren<GimmickHint>(true));
    ASSERT_EQ(param->OnChangedDispHint.HandlerCount(), listenersBefore + 2);
    const auto picture = [](GimmickHint* hint) {
        return hint->GetSceneObject().GetComponent<engine::SpriteRenderer>()->GetSprite();
    };
    // A gate type's first passage step is the index into HintSprites: step 0 picks the first
    // picture, step 1 the second.
    EXPECT_EQ(picture(hints[0]), param->HintSprites()[0]) << "Gate's first passage step is 0";
    EXPECT_EQ(picture(hints[1]), param->HintSprites()[1]) << "Fire_Dark_Gate's first passage step is 1";

    int raised = 0;
    // A handler of the test's own counts how often the event is raised, which the hints' visible
    // state could not show.
    const auto token = param->OnChangedDispHint.Add([&raised](bool) { ++raised; });
    param->SetIsDispHint(false);
    EXPECT_FALSE(hints[0]->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(hints[1]->GetSceneObject().ActiveSelf());
    param->SetIsDispHint(false);
    EXPECT_EQ(raised, 1) << "the same value again raises nothing";
    param->SetIsDispHint(true);
    EXPECT_TRUE(hints[0]->GetSceneObject().ActiveSelf());
    // The handler refers to the local counter and must go before that does. Removing it also
    // leaves just the hints above the starting count.
    param->OnChangedDispHint.Remove(token);

    // A destroyed gate's hint stops listening, so the shared asset never calls a dead hint.
    engine::Destroy(*Gimmicks().GimmickDatas()[0].Obj());
    // The step lets the destruction finish before the handlers are counted: two hints less one
    // leaves one.
    App().Step();
    EXPECT_EQ(param->OnChangedDispHint.HandlerCount(), listenersBefore + 1);
    param->SetIsDispHint(false);  // reaches only the live hint
    EXPECT_FALSE(hints[1]->GetSceneObject().ActiveSelf());
    // Leaves the shared param with its hints on, as it was found.
    param->SetIsDispHint(true);
}

// Covers both ways to have no picture: step 5 is beyond the two pictures, and an empty step list
// gives no index at all. Neither may stop the gate from being made.
TEST_F(GateTest, AHintWithoutAPictureForItsStepIsLoggedShowsNoneAndStillFollowsTheSwitch) {
    // The templates' hints share the world's GimmickParam; give Gate a step past its pictures and
    // GateRevers no step at all.
    const auto& param = Gimmicks().GetGimmickParam();
    // Must be set before Create, because the hints pick their picture while the gates are being
    // made.
    param->GimmickList()[1].m_PassageSplitSteps = {5};
    param->GimmickList()[2].m_PassageSplitSteps.clear();
    const auto& course = StraightCourse(60.0f);
    engine::LogCapture log;
    Gimmicks().Create({{1, 10.0f, 0}, {2, 30.0f, 0}}, course);
    EXPECT_EQ(
        log.Texts(engine::LogLevel::Error),
        (std::vector<std::string>{
            "gate hint 'Gimmicks/Gate/Hint': Gate has no hint picture (first passage step 5 of 2 pictures)",
            "gate hint 'Gimmicks/GateRevers/Hint': GateRevers has no hint picture (first passage step "
            "missing "
            "of 2 pictures)"}));
    auto* hint = Gimmicks().GimmickDatas().at(0).Obj()->GetComponentInChildren<GimmickHint>(true);
    EXPECT_EQ(hint->GetSceneObject().GetComponent<engine::SpriteRenderer>()->GetSprite(), nullptr);
    // With no picture to show, the hint must still be registered with the switch and go off and on
    // with it.
    param->SetIsDispHint(false);
    EXPECT_FALSE(hint->GetSceneObject().ActiveSelf());
    param->SetIsDispHint(true);
    EXPECT_TRUE(hint->GetSceneObject().ActiveSelf());
}

// ---- the manager

class Counter : public engine::Component, public IUpdatable, public IDisposable {
public:
    // Plain counts rather than flags, so a call made twice would show as 2.
    int updates = 0;
    int disposals = 0;
    void ManagedUpdate() override { ++updates; }
    void Dispose() override { ++disposals; }
};

class Initialised : public engine::Component, public IInitializable {
public:
    // Shared by all instances so that it records the order across objects. It outlives a test and
    // has to be cleared before use.
    static inline std::vector<std::string> order;
    void Init() override { order.push_back(GetSceneObject().Name()); }
};

// The tree is Root with children A, B and C, and A1 under A. Wrapping Root must run Init depth
// first, parent before child.
TEST_F(GateTest, GimmickDataInitialisesActiveInitializablesInHierarchyOrderAndUpdatesAndDisposesTheRoot) {
    engine::SceneObject* root = engine::SceneObject::Create("Root");
    root->AddComponent<Counter>();
    engine::SceneObject* a = engine::SceneObject::Create("A", root);
    a->AddComponent<Initialised>();
    engine::SceneObject::Create("A1", a)->AddComponent<Initialised>();
    engine::SceneObject* b = engine::SceneObject::Create("B", root);
    b->AddComponent<Initialised>();
    // Inactive when the data is built, so B must be missing from the recorded order.
    b->SetActive(false);
    engine::SceneObject::Create("C", root)->AddComponent<Initialised>();
    Initialised::order.clear();

    // Constructing the data is what runs the Init calls; nothing else is called before the order
    // is checked.
    const GimmickManager::GimmickData data(*root);
    EXPECT_EQ(Initialised::order, (std::vector<std::string>{"A", "A1", "C"}));
    ASSERT_NE(data.Updatable(), nullptr);
    data.Updatable()->ManagedUpdate();
    data.Disposer()->Dispose();
    EXPECT_EQ(root->GetComponent<Counter>()->updates, 1);
    EXPECT_EQ(root->GetComponent<Counter>()->disposals, 1);
    // A has neither an updatable of its own nor one below it. The Counter on its parent must not
    // be picked up.
    const GimmickManager::GimmickData child(*a);
    EXPECT_EQ(child.Updatable(), nullptr) << "only the object itself is searched";
}

// Dispose cuts the link between doorways and gate but leaves the objects in the scene, which the
// run through the first gate then shows.
TEST_F(GateTest, DisposeReleasesEveryGateOnceAndASecondDisposeFindsNothing) {
    const auto& course = StraightCourse(60.0f);
    Gimmicks().Create({{3, 10.0f, 0}, {4, 30.0f, 0}}, course);
    // A copy, because Dispose empties the manager's list and the gates are still needed for the
    // checks at the end.
    const auto datas = Gimmicks().GimmickDatas();
    Gimmicks().Dispose();
    EXPECT_TRUE(Gimmicks().GimmickDatas().empty());
    Gimmicks().Dispose();  // nothing left to release, nothing fails
    // The doorways no longer reach their gate: the gate stays intact when one is used.
    engine::SceneObject& body = AddBody({-2.5f, 1.0f, 0.0f}, "spy", false);
    // 60 steps reach z = 15, past the gate at 10 but short of the one at 30, so one force is
    // expected.
    App().Step(60);
    EXPECT_EQ(body.GetComponent<EvolutionSpy>()->evolutions.size(), 1u);
    EXPECT_FALSE(datas[0].Obj()->GetComponent<ChoiceGate>()->IsUsed());
    // The other doorway stays active, since closing all doorways is the gate's work and it was
    // never told of the use.
    EXPECT_TRUE(datas[0].Obj()->GetComponent<ChoiceGate>()->Gates()[1]->GetSceneObject().ActiveSelf());
}

// Checks both sides of the range. The valid lookup between them adds no line, so exactly two
// errors are expected.
TEST_F(GateTest, GetDataOutsideTheListLogsTheDesignersLineAndReturnsNone) {
    const auto& param = *Gimmicks().GetGimmickParam();
    engine::LogCapture log;
    EXPECT_EQ(param.GetData(7), nullptr);
    EXPECT_EQ(param.GetData(-1), nullptr);
    EXPECT_NE(param.GetData(GT::Fairy_Poison_GateRevers), nullptr);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"無効な番号です。PartsType[7]", "無効な番号です。PartsType[-1]"}));
}

}  // namespace
}  // namespace forcerun::test

namespace forcerun::test {
namespace {

// Gives each order a different reason to fail and puts the good one last, so it is made only if no
// earlier failure stops the list.
TEST_F(GimmickWorld, AGateWhoseTemplateIsMissingOrLacksItsChoiceGateIsNotMadeAndNotCounted) {
    auto param = std::make_shared<GimmickParam>();
    // Size 4 makes ids 1 to 3 valid and leaves id 4, a real gate type, just outside the list.
    param->GimmickList().resize(4);
    // Only the name is stored here. That the template is missing comes out when the gate is
    // ordered.
    param->GimmickList()[1].m_Template =
        engine::LazyAsset<engine::Template>(std::string("templates/gimmicks/Missing"));
    // This template loads well but has no ChoiceGate at its root, so the failure shows only after
    // a copy has been made.
    param->GimmickList()[2].m_Template =
        engine::LazyAsset<engine::Template>(engine::Resources::LoadTemplate("Background"));
    param->GimmickList()[3].m_Template =
        engine::LazyAsset<engine::Template>(std::string("templates/gimmicks/Fire_Dark_Gate"));
    GateCreator().SetGimmickParam(param);
    engine::LogCapture log;
    const auto& course =
        Lay({{CourseParam::PartsType::Straight, 40.0f}, {CourseParam::PartsType::Goal, 1.0f}});
    Gimmicks().Create({{1, 5.0f, 0}, {2, 10.0f, 0}, {4, 15.0f, 0}, {3, 20.0f, 0}}, course);
    ASSERT_EQ(Gimmicks().GimmickDatas().size(), 1u);
    EXPECT_EQ(GateCreator().GateInstanceCount(), 1) << "only the made gate is numbered";
    const auto errors = log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 3u);
    // rfind with position 0 returns 0 only when the text begins with the given words. The loader's
    // own reason, after the bracket, is left open.
    EXPECT_EQ(
        errors[0].rfind("gate type Gate: its template 'templates/gimmicks/Missing' cannot be loaded (", 0),
        0u)
        << errors[0];
    EXPECT_EQ(errors[1],
              "gate template 'templates/Background' has no ChoiceGate at its root; the copy is removed");
    // Id 4 is a known type, so the message gives its name, where an unknown value such as 7 is
    // printed as a number.
    EXPECT_EQ(errors[2], "無効な番号です。PartsType[Fire_Dark_GateRevers]");
    // The rejected copy is still to be cleared away, so one step has to pass before the creator's
    // children are counted.
    App().Step();
    EXPECT_EQ(GateCreator().GetTransform().ChildCount(), 1u) << "the copy without a ChoiceGate is gone";
}

}  // namespace
}  // namespace forcerun::test
