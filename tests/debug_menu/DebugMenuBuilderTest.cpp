// The builder on the shipped templates: nested groups place their elements, the parent climbs
// back out of groups, and a bad type or a missing template costs one element and one log line.

#include "DebugMenuTestSupport.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace forcerun {
namespace {

using engine::LogLevel;
using Type = DebugParam::UIType;

// Adds nothing to the base; the tests call BareMenu themselves and so start with the top transform
// as the current parent.
class DebugMenuBuilderTest : public test::DebugMenuWorld {};

// Each Begin call makes its group the parent of what is added next, and each EndLayoutGroup goes
// back up one level. The outer column thus gets four children: a button, a row of two, a grid of
// three and a last button.
TEST_F(DebugMenuBuilderTest, NestedGroupsPlaceElementsInColumnsRowsAndCells) {
    DebugMenu& menu = BareMenu();
    ASSERT_NE(menu.BeginVerticalLayoutGroup(), nullptr);
    DebugButton* first = menu.AddButton("first");
    ASSERT_NE(menu.BeginHorizontalLayoutGroup(), nullptr);
    // Empty getters and setters are allowed; such an element is built and laid out like the
    // others.
    DebugToggle* left = menu.AddToggle("left", {}, {});
    DebugIntSlider* right = menu.AddIntSlider("right", {}, {}, 0, 3);
    menu.EndLayoutGroup();
    ASSERT_NE(menu.BeginGridLayoutGroup(), nullptr);
    std::vector<DebugButton*> cells;
    for (int i = 0; i < 3; ++i)
        cells.push_back(menu.AddButton("cell " + std::to_string(i)));
    menu.EndLayoutGroup();
    DebugButton* last = menu.AddButton("last");
    // Closes the outer column, the third End for three Begins. An unbalanced count would leave
    // later elements inside a group.
    menu.EndLayoutGroup();
    EXPECT_EQ(menu.CurrParent(), menu.TopTransform());
    // The elements have different types, so they are cast to their common base to be checked in
    // one loop. This has to happen before their rectangles are read through the pointers.
    for (auto* e : {static_cast<engine::Component*>(first), static_cast<engine::Component*>(left),
                    static_cast<engine::Component*>(right), static_cast<engine::Component*>(last)})
        ASSERT_NE(e, nullptr);
    Frame();

    // Rectangles are read after a frame has run, because the groups have to place their children
    // first.
    const engine::Rect firstRect = ScreenRect(first->GetSceneObject());
    const engine::Rect leftRect = ScreenRect(left->GetSceneObject());
    const engine::Rect rightRect = ScreenRect(right->GetSceneObject());
    const engine::Rect lastRect = ScreenRect(last->GetSceneObject());
    // The column runs downwards (screen y up): first, the row, the grid, last.
    EXPECT_GT(firstRect.y, leftRect.y + leftRect.height - 1.0f);
    // The third cell is in the grid's lowest row, so lying below it means lying below the whole
    // grid. The added 1 tolerates a pixel of rounding.
    EXPECT_LT(lastRect.y + lastRect.height, ScreenRect(cells[2]->GetSceneObject()).y + 1.0f);
    // The row: side by side on one line, sharing the column's width.
    EXPECT_FLOAT_EQ(leftRect.y + leftRect.height, rightRect.y + rightRect.height);
    EXPECT_LE(leftRect.x + leftRect.width, rightRect.x);
    EXPECT_GT(leftRect.width, 100.0f);
    EXPECT_GT(rightRect.width, 100.0f);
    // The grid: two columns, the third cell under the first.
    const engine::Rect c0 = ScreenRect(cells[0]->GetSceneObject());
    const engine::Rect c1 = ScreenRect(cells[1]->GetSceneObject());
    const engine::Rect c2 = ScreenRect(cells[2]->GetSceneObject());
    // Equal lower edges put cells 0 and 1 in the same row; the equal left edges of cells 0 and 2
    // put the third cell in the first column.
    EXPECT_FLOAT_EQ(c0.y, c1.y);
    EXPECT_LT(c0.x + c0.width, c1.x + 0.5f);
    EXPECT_FLOAT_EQ(c0.x, c2.x);
    EXPECT_LT(c2.y + c2.height, c0.y + 0.5f);
    // Everything lies inside the screen's width.
    EXPECT_GE(firstRect.x, 0.0f);
    EXPECT_LE(rightRect.x + rightRect.width, static_cast<float>(m_Width));
}

TEST_F(DebugMenuBuilderTest, EndingAtTheTopWarnsAndStays) {
    DebugMenu& menu = BareMenu();
    engine::LogCapture log;
    engine::VerticalLayoutGroup* group = menu.BeginVerticalLayoutGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(menu.CurrParent(), &group->GetSceneObject());
    // This End matches the Begin and must be silent. The next one has no group left to leave, so
    // it warns and the parent stays at the top instead of becoming null.
    menu.EndLayoutGroup();
    EXPECT_EQ(log.Count(LogLevel::Warning, "これ以上階層を上がれません."), 0u);
    menu.EndLayoutGroup();
    EXPECT_EQ(log.Count(LogLevel::Warning, "これ以上階層を上がれません."), 1u);
    EXPECT_EQ(menu.CurrParent(), menu.TopTransform());
    // The builder still works where it stands.
    DebugButton* button = menu.AddButton("after");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetSceneObject().Parent(), menu.TopTransform());
}

TEST_F(DebugMenuBuilderTest, EveryTypeHasAShippedTemplateWithItsComponent) {
    DebugMenu& menu = BareMenu();
    // The capture spans creation and one frame, so a template that builds but complains during its
    // first update fails the test too.
    engine::LogCapture log;
    EXPECT_NE(menu.AddSpace(), nullptr);
    EXPECT_NE(menu.AddButton("b"), nullptr);
    EXPECT_NE(menu.AddToggle("t", {}, {}), nullptr);
    EXPECT_NE(menu.AddIntSlider("i", {}, {}, 0, 1), nullptr);
    EXPECT_NE(menu.AddFloatSlider("f", {}, {}, 0.0f, 1.0f), nullptr);
    EXPECT_NE(menu.BeginHorizontalLayoutGroup(), nullptr);
    menu.EndLayoutGroup();
    EXPECT_NE(menu.BeginVerticalLayoutGroup(), nullptr);
    menu.EndLayoutGroup();
    EXPECT_NE(menu.BeginGridLayoutGroup(), nullptr);
    menu.EndLayoutGroup();
    Frame();
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

TEST_F(DebugMenuBuilderTest, ATypeOutsideTheListLogsAndCreatesNothing) {
    DebugMenu& menu = BareMenu();
    // The child count is compared afterwards, since a returned null alone would not rule out an
    // object left behind in the menu.
    const std::size_t before = menu.TopTransform()->ChildCount();
    engine::LogCapture log;
    EXPECT_EQ(menu.CreateUI<DebugButton>(static_cast<Type>(42)), nullptr);
    // A negative number has to be caught as well; a check against the upper end alone would let -1
    // through as an index.
    EXPECT_EQ(menu.CreateUI<DebugButton>(static_cast<Type>(-1)), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"無効な番号です。UIType[42]", "無効な番号です。UIType[-1]"}));
    EXPECT_EQ(menu.TopTransform()->ChildCount(), before);
}

TEST_F(DebugMenuBuilderTest, AMissingTemplateCostsOnlyItsElements) {
    DebugMenu& menu = BareMenu();
    // Works on copies of the parameter object and its list, so the shipped parameters stay as they
    // were and the menu changes when the copy is set.
    auto param = std::make_shared<DebugParam>(*menu.GetDebugParam());
    std::vector<DebugParam::UIData> datas = param->UIDatas();
    // The list is indexed by the numeric value of the type, so this replaces the toggle's entry
    // and leaves the other types intact.
    datas[static_cast<std::size_t>(Type::Toggle)].m_Template = engine::LazyAsset<engine::Template>(std::string("templates/debug/Gone"));
    param->SetUIDatas(std::move(datas));
    menu.SetDebugParam(param);

    engine::LogCapture log;
    bool set = false;
    EXPECT_EQ(menu.AddToggle("t", [] { return true; }, [&](bool) { set = true; }), nullptr);
    // No element means no initial value either: the setter must not run, although the getter would
    // return true.
    EXPECT_FALSE(set);
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // rfind with position 0 tests for a prefix. The loader's own reason follows it, and of that
    // only the template path is checked.
    EXPECT_EQ(log.Texts(LogLevel::Error)[0].rfind("DebugMenu: no template for UIType[Toggle]: ", 0), 0u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("templates/debug/Gone"), std::string::npos);
    EXPECT_NE(menu.AddButton("still works"), nullptr);
    // None names no template: asking for it is the same clear error.
    log.Clear();
    EXPECT_EQ(menu.CreateUI<DebugButton>(Type::None), nullptr);
    // Here the line ends after the type, without a reason, because no load was attempted.
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"DebugMenu: no template for UIType[None]"}));
}

}  // namespace
}  // namespace forcerun
