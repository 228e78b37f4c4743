// Laying courses from the shipped piece templates.

#include "CourseTestSupport.h"

#include "engine/core/Assets.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "game/course/CourseManager.h"
#include "game/course/CoursePieces.h"
#include "game/course/CourseShapeGroup.h"

#include <cmath>

namespace forcerun::test {
namespace {

using engine::Quat;
using engine::Vec3;
using engine::math::ApproxEqual;
using PartsType = CourseParam::PartsType;

// A positive angle turns +z towards +x, which is a right turn, so left curves are written as -90.
Quat Yaw(float degrees) {
    return engine::math::AngleAxisDegrees(degrees, engine::math::Up);
}

class CourseCreatorTest : public CourseWorld {};

TEST_F(CourseCreatorTest, AnEmptyListLaysOnlyTheRunUpBehindTheOrigin) {
    CourseCreator& creator = NewCreator();
    creator.Create({});
    EXPECT_TRUE(creator.GetCourseData()->empty());
    ASSERT_EQ(creator.GetSceneObject().ChildCount(), 1u);
    engine::SceneObject& runUp = creator.GetSceneObject().Child(0);
    // Placed 40 behind the origin and stretched to 40, the run-up ends where the first piece
    // begins. It is a child of the creator but has no record, so a piece's child index is one
    // higher than its record index.
    EXPECT_TRUE(Near(runUp.GetTransform().Position(), Vec3(0, 0, -40)));
    EXPECT_FLOAT_EQ(runUp.FindChild("Stretch")->GetTransform().LocalScale().z, 40.0f);
}

TEST_F(CourseCreatorTest, AStraightOf30IsStretchedTiledAndItsSuccessorStarts30On) {
    CourseCreator& creator = NewCreator();
    creator.Create({{PartsType::Straight, 30.0f}, {PartsType::Straight, 10.0f}});
    const auto& records = *creator.GetCourseData();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(Near(records[0].StartPosition(), Vec3(0, 0, 0))) << "the run-up ends at the origin";
    EXPECT_TRUE(ApproxEqual(records[0].Rotation(), Quat(1, 0, 0, 0))) << "facing +z";
    EXPECT_FLOAT_EQ(records[0].Length(), 30.0f);
    EXPECT_TRUE(Near(records[0].GetPosition(15.0f), Vec3(0, 0, 15)));
    // The two-argument form takes a lane before the distance: lane 11 lies one unit to the right
    // of the centre line.
    EXPECT_TRUE(Near(records[0].GetPosition(11, 15.0f), Vec3(1, 0, 15)));
    EXPECT_TRUE(Near(records[1].StartPosition(), Vec3(0, 0, 30)));
    EXPECT_FLOAT_EQ(records[1].Length(), 10.0f);

    engine::SceneObject& first = creator.GetSceneObject().Child(1);  // child 0 is the run-up
    EXPECT_EQ(first.FindChild("Stretch")->GetTransform().LocalScale(), Vec3(1, 1, 30));
    auto* straight = first.GetComponent<CourseStraight>();
    ASSERT_NE(straight->GetMaterial(), nullptr);
    // The tiling is the shared material's value times the piece length, 0.5 * 30 = 15, so the
    // texture keeps its density however long the straight is.
    EXPECT_EQ(straight->GetMaterial()->GetVector(engine::Material::MainTexTilingId()),
              engine::Vec4(0, 15, 0, 0));
    auto shared = engine::Assets::Load<engine::Material>("materials/Course");
    EXPECT_NE(straight->GetMaterial(), shared.get()) << "each straight tiles its own copy";
    EXPECT_EQ(shared->GetVector(engine::Material::MainTexTilingId()), engine::Vec4(0, 0.5f, 0, 0));

    // The stage colour is written into the shared course material; the straight's copy follows it.
    shared->SetColor(engine::Material::BackgroundColorId(), engine::Rgba32{10, 20, 30, 255});
    EXPECT_EQ(
        engine::Rgba32::FromVec4(straight->GetMaterial()->GetColor(engine::Material::BackgroundColorId())),
        (engine::Rgba32{10, 20, 30, 255}));
    // Following the shared colour must not cost the copy its own tiling; copying the whole shared
    // material again would bring back 0.5.
    EXPECT_EQ(straight->GetMaterial()->GetVector(engine::Material::MainTexTilingId()),
              engine::Vec4(0, 15, 0, 0));
}

TEST_F(CourseCreatorTest, EveryShaperStretchesAlongZKeepingItsOwnXAndY) {
    engine::SceneObject& root = *engine::SceneObject::Create("Straight");
    auto& group = *root.AddComponent<CourseShapeGroup>();
    for (const Vec3 scale : {Vec3(2, 3, 1), Vec3(0.5f, 1, 7)}) {
        engine::SceneObject* part = engine::SceneObject::Create("Part", &root);
        part->GetTransform().SetLocalScale(scale);
        group.StraightShapers().emplace_back(part->AddComponent<CourseStraightShaper>());
    }
    // Shape replaces the z scale and does not multiply it: the second part goes from 7 to 30, not
    // to 210. The old z therefore has no influence on the shaped length.
    group.Shape(30.0f);
    EXPECT_EQ(root.Child(0).GetTransform().LocalScale(), Vec3(2, 3, 30));
    EXPECT_EQ(root.Child(1).GetTransform().LocalScale(), Vec3(0.5f, 1, 30));
}

TEST_F(CourseCreatorTest, CurvesTurnTheCursorAndComposeInOrder) {
    // Left, straight, left, cliff, right, straight; the lengths given to curves change nothing.
    const auto& r = Lay({{PartsType::LeftCurve, 99.0f},
                         {PartsType::Straight, 10.0f},
                         {PartsType::LeftCurve, 5.0f},
                         {PartsType::Cliff, 8.0f},
                         {PartsType::RightCurve, 0.0f},
                         {PartsType::Straight, 5.0f}});
    // Stops here on a wrong count, because the loop below uses the record index to read the six
    // expected rows.
    ASSERT_EQ(r.size(), 6u);
    struct Expected {
        PartsType type;
        Vec3 start;
        float yaw;
    };
    // A left curve ends at (-10, 0, 10) in its own frame and turns by -90. The first one therefore
    // leaves the cursor at (-10, 0, 10) heading -x, and the straight moves it to (-20, 0, 10). The
    // second curve, now turned, adds (-10, 0, -10), giving (-30, 0, 0) heading -z. The cliff takes
    // 8 off z, and the right curve turns back to heading -x at (-40, 0, -18).
    const Expected expected[] = {
        {PartsType::LeftCurve, {0, 0, 0}, 0},        {PartsType::Straight, {-10, 0, 10}, -90},
        {PartsType::LeftCurve, {-20, 0, 10}, -90},   {PartsType::Cliff, {-30, 0, 0}, -180},
        {PartsType::RightCurve, {-30, 0, -8}, -180}, {PartsType::Straight, {-40, 0, -18}, -90},
    };
    for (std::size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].PartsType(), expected[i].type);
        EXPECT_TRUE(Near(r[i].StartPosition(), expected[i].start));
        EXPECT_TRUE(ApproxEqual(r[i].Rotation(), Yaw(expected[i].yaw), 1e-4f));
    }
    // A quarter circle of radius 10 is 10 * pi / 2 = 15.708 long; the 99 passed in for this piece
    // is ignored.
    EXPECT_NEAR(r[0].Length(), 15.71f, 0.01f) << "a curve's record is its modelled path";
    EXPECT_FLOAT_EQ(r[3].Length(), 8.0f);
    EXPECT_TRUE(Near(r[5].GetPosition(5.0f), Vec3(-45, 0, -18))) << "the last straight heads -x";
}

TEST_F(CourseCreatorTest, NoneLaysNothingAndAPieceAfterTheGoalStartsAtTheGoal) {
    const auto& r = Lay({{PartsType::Straight, 10.0f},
                         {PartsType::None, 10.0f},
                         {PartsType::RightCurve, 0.0f},
                         {PartsType::Goal, 1.0f},
                         {PartsType::Straight, 5.0f}});
    ASSERT_EQ(r.size(), 4u) << "the None entry shifts the later records one index down";
    EXPECT_EQ(r[1].PartsType(), PartsType::RightCurve);
    EXPECT_TRUE(Near(r[1].StartPosition(), Vec3(0, 0, 10)));
    EXPECT_EQ(r[2].PartsType(), PartsType::Goal);
    // The straight ends at (0, 0, 10) and the right curve adds (10, 0, 10), so the goal starts at
    // (10, 0, 20) facing +x.
    EXPECT_TRUE(Near(r[2].StartPosition(), Vec3(10, 0, 20)));
    EXPECT_FLOAT_EQ(r[2].Length(), 1.0f);
    EXPECT_EQ(r[3].PartsType(), PartsType::Straight);
    // The goal does not advance the cursor. If its length of 1 counted, this straight would start
    // at (11, 0, 20).
    EXPECT_TRUE(Near(r[3].StartPosition(), r[2].StartPosition()));
    EXPECT_TRUE(ApproxEqual(r[3].Rotation(), r[2].Rotation()));
}

TEST_F(CourseCreatorTest, AMissingTemplateEntryIsLoggedAndSkippedTheRestJoinsUp) {
    CourseCreator& creator = NewCreator();
    auto param = std::make_shared<CourseParam>();
    // The list is copied into a fresh CourseParam, so the removals below do not touch the list the
    // creator started with.
    param->PartsList() = creator.GetCourseParam()->PartsList();
    // Entries are found by the enum's number: LeftCurve sits at index 2, and keeping the first
    // four cuts off Cliff and Goal. The two removals cover two different failures, an index past
    // the end and an entry whose template is null.
    param->PartsList().resize(4);              // no Cliff, no Goal
    param->PartsList()[2].m_Template.reset();  // a LeftCurve entry without a template
    creator.SetCourseParam(param);

    engine::LogCapture log;
    creator.Create({{PartsType::Straight, 10.0f},
                    {PartsType::Cliff, 8.0f},
                    {PartsType::LeftCurve, 0.0f},
                    {PartsType::RightCurve, 0.0f},
                    {PartsType::Goal, 1.0f}});
    const auto& r = *creator.GetCourseData();
    // Of five pieces, three are skipped without a record and without moving the cursor, so the
    // right curve joins the straight's end at z = 10. The errors come in the order of the list.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].PartsType(), PartsType::RightCurve);
    EXPECT_TRUE(Near(r[1].StartPosition(), Vec3(0, 0, 10)))
        << "joined where the skipped pieces would have begun";
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"無効な番号です。PartsType[Cliff]",
                                        "CourseParam: PartsType[LeftCurve] has no template",
                                        "無効な番号です。PartsType[Goal]"}));

    log.Clear();
    // Numbers outside the enum, above and below, must give null and not index the list. They have
    // no name to print, so the message shows the number itself.
    EXPECT_EQ(param->GetData(static_cast<PartsType>(9)), nullptr);
    EXPECT_EQ(param->GetData(static_cast<PartsType>(-1)), nullptr);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"無効な番号です。PartsType[9]", "無効な番号です。PartsType[-1]"}));
}

TEST_F(CourseCreatorTest, InitStartsANewListWhileHoldersKeepTheOldOne) {
    CourseCreator& creator = NewCreator();
    creator.Create({{PartsType::Straight, 10.0f}});
    creator.Create({{PartsType::Straight, 5.0f}});
    const auto held = creator.GetCourseData();
    ASSERT_EQ(held->size(), 2u) << "without Init a second course goes behind the first";
    EXPECT_TRUE(Near((*held)[1].StartPosition(), Vec3(0, 0, 0))) << "and starts again at the origin";

    // Init puts a new list in place and does not clear the old one, so a holder keeps its two
    // records. Code that keeps the pointer across Init goes on seeing the old course and has to
    // fetch it again.
    creator.Init();
    EXPECT_TRUE(creator.GetCourseData()->empty());
    EXPECT_EQ(held->size(), 2u);
    // CalcLength turns a time into a distance at the move speed: 2.5 * 10 = 25.
    EXPECT_FLOAT_EQ(creator.CalcLength(2.5f), 25.0f) << "shipped MoveSpeed 10";
}

TEST_F(CourseCreatorTest, TheManagerForwardsToItsCreator) {
    CourseCreator& creator = NewCreator();
    auto* manager = engine::SceneObject::Create("Stage")->AddComponent<CourseManager>();
    engine::LogCapture log;
    // Without a creator the manager returns null and logs an error that names its scene object, so
    // a caller must be ready for null.
    EXPECT_EQ(manager->GetCourseData(), nullptr);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"CourseManager 'Stage' has no m_CourseCreator"}));

    manager->SetCourseCreator(&creator);
    manager->Init();
    manager->CreateCourse({{PartsType::Straight, 12.0f}, {PartsType::Goal, 1.0f}});
    // Compares the pointers: the manager hands out the creator's own list, not a copy of it.
    EXPECT_EQ(manager->GetCourseData(), creator.GetCourseData());
    EXPECT_EQ(manager->GetCourseData()->size(), 2u);
}

}  // namespace
}  // namespace forcerun::test
