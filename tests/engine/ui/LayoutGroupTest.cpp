// Layout groups, layout elements and fitters.

#include "UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"

namespace engine::test {
namespace {

class LayoutGroupTest : public UiWorld {
protected:
    // A flexible size of -1 on an axis asks for no share of the spare room there, so Vec2(1, -1)
    // stretches in width only.
    SceneObject& Item(SceneObject& parent, const char* name, Vec2 preferred, Vec2 flexible = Vec2(-1)) {
        SceneObject& o = MakeRect(name, parent);
        auto* e = o.AddComponent<LayoutElement>();
        e->SetPreferredSize(preferred);
        e->SetFlexibleSize(flexible);
        return o;
    }
    /// Rect of a child in its parent's units, from the parent's upper-left, y down.
    static Vec4 FromTopLeft(SceneObject& child) {
        // A rect is measured from its own pivot and LocalPosition is the child's pivot seen from
        // the parent's, so both are needed to get from one to the other.
        const Rect parent = RectOf(*child.Parent()).GetRect();
        const Rect r = RectOf(child).GetRect();
        const Vec3 p = child.GetTransform().LocalPosition();
        const float left = p.x + r.x - parent.x;
        // Flips y: the parent's top edge minus the child's top edge. In a 400 by 100 parent with a
        // centred pivot, the parent's top is at 50; a child 40 high whose top is at -10 gives 60.
        const float top = parent.y + parent.height - (p.y + r.y + r.height);
        return Vec4(left, top, r.width, r.height);
    }
};

TEST_F(LayoutGroupTest, VerticalGroupStacksWithPaddingAndSpacing) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& column = MakeRect("Column", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(300, 500));
    auto* group = column.AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom, as the expected rects below show.
    group->SetPadding(RectOffset{10, 20, 30, 40});
    group->SetSpacing(5);
    // Width is forced to fill and height is not, so the 305 units left over in the column stay
    // empty and the items keep their heights of 50 and 70.
    group->SetChildForceExpand(true, false);
    SceneObject& a = Item(column, "A", Vec2(100, 50));
    SceneObject& b = Item(column, "B", Vec2(100, 70));
    Frame();
    // The width is 300 - 10 - 20 = 270, not the preferred 100.
    EXPECT_EQ(FromTopLeft(a), Vec4(10, 30, 270, 50));
    // B starts at 30 + 50 + 5 = 85, below the top padding, A and one spacing.
    EXPECT_EQ(FromTopLeft(b), Vec4(10, 85, 270, 70));
    EXPECT_FLOAT_EQ(group->PreferredHeight(), 30 + 50 + 5 + 70 + 40);
}

TEST_F(LayoutGroupTest, FlexibleChildrenShareTheSpareRoom) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& row = MakeRect("Row", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(400, 100));
    auto* group = row.AddComponent<HorizontalLayoutGroup>();
    // Without forced width only the flexible weights share the spare room. Forced height makes all
    // three 100 high although they prefer 20.
    group->SetChildForceExpand(false, true);
    SceneObject& fixed = Item(row, "Fixed", Vec2(100, 20));
    SceneObject& one = Item(row, "One", Vec2(0, 20), Vec2(1, -1));
    SceneObject& three = Item(row, "Three", Vec2(0, 20), Vec2(3, -1));
    Frame();
    EXPECT_EQ(FromTopLeft(fixed), Vec4(0, 0, 100, 100));
    // Fixed takes 100 of 400, and the remaining 300 are split 1 to 3: 75 here and 225 for Three,
    // which starts at 100 + 75.
    EXPECT_EQ(FromTopLeft(one), Vec4(100, 0, 75, 100));
    EXPECT_EQ(FromTopLeft(three), Vec4(175, 0, 225, 100));
}

TEST_F(LayoutGroupTest, ChildAlignmentPlacesWhatDoesNotFill) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& row = MakeRect("Row", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(400, 100));
    auto* group = row.AddComponent<HorizontalLayoutGroup>();
    group->SetChildForceExpand(false, false);
    group->SetChildAlignment(TextAnchor::LowerRight);
    SceneObject& a = Item(row, "A", Vec2(100, 40));
    Frame();
    // The item leaves 300 units free across and 60 down. LowerRight puts all of that before it.
    EXPECT_EQ(FromTopLeft(a), Vec4(300, 60, 100, 40));
    group->SetChildAlignment(TextAnchor::MiddleCenter);
    Frame();
    // Centred, half of the free room goes before the item: 150 and 30. Changing the alignment
    // alone has to bring about a new layout in the next frame.
    EXPECT_EQ(FromTopLeft(a), Vec4(150, 30, 100, 40));
}

TEST_F(LayoutGroupTest, GridFillsRowsAndHonoursAColumnCount) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& grid = MakeRect("Grid", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(350, 400));
    auto* group = grid.AddComponent<GridLayoutGroup>();
    // The cells carry no LayoutElement; their size comes from the group alone.
    group->SetCellSize(Vec2(100, 50));
    group->SetSpacing(Vec2(10, 20));
    SceneObject* cells[5];
    for (int i = 0; i < 5; ++i)
        cells[i] = &MakeRect("Cell" + std::to_string(i), grid);
    Frame();
    // 350 wide holds three 100-wide cells with 10 between.
    EXPECT_EQ(FromTopLeft(*cells[2]), Vec4(220, 0, 100, 50));
    // Three cells need 3 * 100 + 2 * 10 = 320, and a fourth would need 430. So index 3 opens the
    // second row, at 50 + 20 = 70.
    EXPECT_EQ(FromTopLeft(*cells[3]), Vec4(0, 70, 100, 50));
    group->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 2);
    Frame();
    // With two columns index 2 already starts the second row, and index 4 the third, at 2 * 70 =
    // 140.
    EXPECT_EQ(FromTopLeft(*cells[2]), Vec4(0, 70, 100, 50));
    EXPECT_EQ(FromTopLeft(*cells[4]), Vec4(0, 140, 100, 50));
}

TEST_F(LayoutGroupTest, AFitterSizesItsGroupToTheContent) {
    SceneObject& canvas = MakeCanvas();
    // Stretched across the canvas's top edge with the pivot on top, so the list hangs from there
    // and grows downwards. Its own height starts at 0.
    SceneObject& list = MakeRect("List", canvas, Vec2(0, 1), Vec2(1, 1), Vec2(0), Vec2(0, 0), Vec2(0.5f, 1));
    auto* group = list.AddComponent<VerticalLayoutGroup>();
    group->SetChildForceExpand(true, false);
    // The fitter sits on the same object as the group and turns the group's preferred height into
    // the rect's height.
    list.AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 4; ++i)
        Item(list, "Row", Vec2(0, 60));
    Frame();
    // Four rows of 60, with neither padding nor spacing set.
    EXPECT_FLOAT_EQ(RectOf(list).GetRect().height, 240.0f);
    // One more row grows it.
    Item(list, "Row", Vec2(0, 60));
    Frame();
    EXPECT_FLOAT_EQ(RectOf(list).GetRect().height, 300.0f);
}

TEST_F(LayoutGroupTest, IgnoredAndInactiveChildrenTakeNoRoom) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& column = MakeRect("Column", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(300, 500));
    auto* group = column.AddComponent<VerticalLayoutGroup>();
    group->SetChildForceExpand(true, false);
    SceneObject& hidden = Item(column, "Hidden", Vec2(0, 50));
    SceneObject& free = Item(column, "Free", Vec2(0, 50));
    free.GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    column.AddComponent<Spacer>();  // on the group itself: no effect on its children
    SceneObject& last = Item(column, "Last", Vec2(0, 50));
    hidden.SetActive(false);
    Frame();
    // Hidden and Free come first among the children. If either took its 50 units, Last would start
    // at 50 or 100 instead of 0.
    EXPECT_EQ(FromTopLeft(last).y, 0.0f);
}

TEST_F(LayoutGroupTest, NegativeSpacingIsClampedWithAWarning) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& column = MakeRect("Column", canvas);
    auto* group = column.AddComponent<VerticalLayoutGroup>();
    // Capturing starts after the setup, just before the one call whose warning is counted.
    LogCapture log;
    group->SetSpacing(-4);
    EXPECT_EQ(group->Spacing(), 0.0f);
    ASSERT_EQ(log.Lines().size(), 1u);
    // The text holds the object's path, so it depends on the names given to the canvas and the
    // column.
    EXPECT_EQ(log.Lines()[0].text, "VerticalLayoutGroup 'Canvas/Column': spacing -4 is negative; clamped to 0");
}

}  // namespace
}  // namespace engine::test
