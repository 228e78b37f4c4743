/*
 * Collects the sizes that children ask for and gives them sizes and places within their group. For
 * each axis the totals are calculated first and the children set afterwards, because setting a row
 * or column reads those totals; the grid also needs its final width before it can count rows for
 * its height. LayoutUtility answers size queries from the components on an object, among them
 * LayoutElement, and ContentSizeFitter uses the same queries for its own rect. Setters only store
 * values and mark the rect dirty, while enabling or disabling a group or fitter also marks the UI
 * structure dirty.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup)
ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup)
ENGINE_REGISTER_COMPONENT(GridLayoutGroup)
ENGINE_REGISTER_COMPONENT(LayoutElement)
ENGINE_REGISTER_COMPONENT(Spacer)
ENGINE_REGISTER_COMPONENT(ContentSizeFitter)

// ---------------------------------------------------------------------------------------------
// LayoutUtility

namespace LayoutUtility {
namespace {
// `which` picks the minimum (0), the preferred (1) or the flexible size (any other value); axis 0
// is width, any other is height.
float Read(const ILayoutElement& e, int axis, int which) {
    switch (which) {
    case 0:
        return axis == 0 ? e.MinWidth() : e.MinHeight();
    case 1:
        return axis == 0 ? e.PreferredWidth() : e.PreferredHeight();
    default:
        return axis == 0 ? e.FlexibleWidth() : e.FlexibleHeight();
    }
}

/// Highest priority with an opinion wins; equals take the largest.
float Property(const RectTransform& rect, int axis, int which, float fallback) {
    float value = fallback;
    // Starts below any priority in normal use, so the first element with an opinion replaces the
    // fallback.
    int priority = -1000000;
    for (const ILayoutElement* e : rect.GetSceneObject().GetComponents<ILayoutElement>()) {
        // Disabled components have no say; an element that is not a Component cannot be disabled
        // and is kept.
        const auto* c = dynamic_cast<const Component*>(e);
        if (c != nullptr && !c->IsEnabled())
            continue;
        const float v = Read(*e, axis, which);
        // A negative size means no opinion. If an element of priority 0 asks 120 and one of
        // priority 1 asks 80, the result is 80; if the second says -1, it is 120. The order of the
        // components does not matter.
        if (v < 0.0f)
            continue;
        if (e->LayoutPriority() > priority) {
            priority = e->LayoutPriority();
            value = v;
        } else if (e->LayoutPriority() == priority) {
            value = std::max(value, v);
        }
    }
    return value;
}
}  // namespace

float MinSize(const RectTransform& rect, int axis) {
    return Property(rect, axis, 0, 0.0f);
}
float PreferredSize(const RectTransform& rect, int axis) {
    // The preferred size never falls below the minimum: a minimum of 50 with a preferred 30 gives
    // 50. The interpolation in SetChildrenAlongAxis relies on this.
    return std::max(MinSize(rect, axis), Property(rect, axis, 1, 0.0f));
}
float FlexibleSize(const RectTransform& rect, int axis) {
    return Property(rect, axis, 2, 0.0f);
}
}  // namespace LayoutUtility

// ---------------------------------------------------------------------------------------------
// LayoutGroup

void LayoutGroup::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_Padding", m_Padding);
    v("m_ChildAlignment", m_ChildAlignment);
}

// Asks for a new layout of the group's own rect; without a rect there is nothing to mark.
void LayoutGroup::Changed() {
    if (RectTransform* rect = OwnRect())
        rect->SetLayoutDirty();
}

void LayoutGroup::SetPadding(const RectOffset& padding) {
    m_Padding = padding;
    Changed();
}

void LayoutGroup::SetChildAlignment(TextAnchor alignment) {
    m_ChildAlignment = alignment;
    Changed();
}

void LayoutGroup::OnEnable() {
    // The set of active groups has changed, not just a size, so the structure is marked as well as
    // the rect.
    UiSystem::Instance().MarkStructureDirty();
    Changed();
}

void LayoutGroup::OnDisable() {
    UiSystem::Instance().MarkStructureDirty();
    Changed();
}

// Gathers the children that take part, in hierarchy order, which is also their layout order. The
// list is built anew on each call, so the calculating and the setting step agree only if the
// hierarchy stays the same between them.
std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    const SceneObject& o = GetSceneObject();
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        SceneObject& child = o.Child(i);
        if (!child.ActiveInHierarchy())
            continue;
        auto* rect = child.GetComponent<RectTransform>();
        if (rect == nullptr)
            continue;
        const auto* element = child.GetComponent<LayoutElement>();
        // A disabled LayoutElement loses its say here too, so its ignore flag no longer takes the
        // child out.
        if (element != nullptr && element->IsEnabled() && element->IgnoreLayout())
            continue;
        out.push_back(rect);
    }
    return out;
}

// Reads the enum as a 3 by 3 table, row by row, and returns 0, 0.5 or 1. Value 5 is column 2 and
// row 1, which gives 1 across and 0.5 down.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int index = static_cast<int>(m_ChildAlignment);
    // Columns run left to right; rows top to bottom, which is the layout's axis 1 direction.
    return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

// Finds where content of `requiredSpace`, given without padding, begins. With a size of 200,
// padding of 10 on both sides, 100 required and centred alignment, the surplus is 80 and the start
// 50. If 240 is required the surplus is -60 and the start -20, so the content sticks out evenly at
// both ends.
float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
    const RectTransform* rect = OwnRect();
    const float available = rect != nullptr ? RectSize(rect->GetRect())[axis] : 0.0f;
    const float padding = static_cast<float>(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());
    const float surplus = available - requiredSpace - padding;
    return static_cast<float>(axis == 0 ? m_Padding.m_Left : m_Padding.m_Top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // Children hang from the group's upper-left corner: x grows right, the layout's y down.
    Vec2 anchoredPos = child.AnchoredPosition();
    // Position and size are read whole and only the given axis is replaced, so the result of the
    // other axis survives.
    Vec2 sizeDelta = child.SizeDelta();
    sizeDelta[axis] = size;
    const Vec2 pivot = child.Pivot();
    // `pos` is the child's left or top edge, while the anchored position is that of its pivot. For
    // pos 10, size 40 and a centred pivot, x becomes 30 and y becomes -30, as y grows upward in
    // the rect.
    anchoredPos[axis] = axis == 0 ? pos + size * pivot.x : -pos - size * (1.0f - pivot.y);
    // With both anchors on one point the size delta is the size itself, which is why the requested
    // size can be stored in it directly.
    child.SetAnchors(Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f));
    child.SetSizeDelta(sizeDelta);
    child.SetAnchoredPosition(anchoredPos);
}

void LayoutGroup::SetChildPositionAlongAxis(RectTransform& child, int axis, float pos) {
    // Passing the child's present size back in moves it without resizing it.
    SetChildAlongAxis(child, axis, pos, child.SizeDelta()[axis]);
}

void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
    m_TotalMin[axis] = min;
    // Keeps the preferred total at or above the minimum, so the span between them is never
    // negative when children are interpolated.
    m_TotalPreferred[axis] = std::max(min, preferred);
    m_TotalFlexible[axis] = flexible;
}

// ---------------------------------------------------------------------------------------------
// Horizontal and vertical

void HorizontalOrVerticalLayoutGroup::VisitFields(FieldVisitor& v) {
    LayoutGroup::VisitFields(v);
    v("m_Spacing", m_Spacing);
    v("m_ChildControlWidth", m_ChildControlWidth);
    v("m_ChildControlHeight", m_ChildControlHeight);
    v("m_ChildForceExpandWidth", m_ChildForceExpandWidth);
    v("m_ChildForceExpandHeight", m_ChildForceExpandHeight);
}

void HorizontalOrVerticalLayoutGroup::CheckSpacing() {
    if (m_Spacing >= 0.0f)
        return;
    Log::Warning("{} '{}': spacing {} is negative; clamped to 0", m_Vertical ? "VerticalLayoutGroup" : "HorizontalLayoutGroup",
                 GetSceneObject().Path(), m_Spacing);
    m_Spacing = 0.0f;
}

void HorizontalOrVerticalLayoutGroup::OnEnable() {
    // Visited fields do not pass through SetSpacing, so they are checked here before the first
    // layout is requested.
    CheckSpacing();
    LayoutGroup::OnEnable();
}

void HorizontalOrVerticalLayoutGroup::SetSpacing(float spacing) {
    m_Spacing = spacing;
    CheckSpacing();
    Changed();
}

void HorizontalOrVerticalLayoutGroup::SetChildControl(bool width, bool height) {
    m_ChildControlWidth = width;
    m_ChildControlHeight = height;
    Changed();
}

void HorizontalOrVerticalLayoutGroup::SetChildForceExpand(bool width, bool height) {
    m_ChildForceExpandWidth = width;
    m_ChildForceExpandHeight = height;
    Changed();
}

// Gives the three sizes used both for the totals and for handing out space; the two steps must use
// the same numbers or the children would not fill the group.
void HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
    const bool control = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool expand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    if (!control) {
        // A child that is not controlled counts with its present size as both minimum and
        // preferred, so shrinking the group does not shrink its slot.
        min = preferred = child.SizeDelta()[axis];
        flexible = 0.0f;
    } else {
        min = LayoutUtility::MinSize(child, axis);
        preferred = LayoutUtility::PreferredSize(child, axis);
        flexible = LayoutUtility::FlexibleSize(child, axis);
    }
    // Forced expansion gives a weight of at least 1, also to a child that is not controlled: its
    // slot grows, but the child itself is only moved within it.
    if (expand)
        flexible = std::max(flexible, 1.0f);
}

// Computes the group's own needs on one axis, padding included. Along the line the children's
// sizes add up; across it the largest child decides.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
    const float padding = static_cast<float>(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());
    // True for the width of a vertical group and for the height of a horizontal one.
    const bool across = m_Vertical != (axis == 1);  // the axis the children are not lined up on
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.0f;
    const auto children = Children();
    for (const RectTransform* child : children) {
        float min = 0, preferred = 0, flexible = 0;
        ChildSizes(*child, axis, min, preferred, flexible);
        if (across) {
            totalMin = std::max(totalMin, min + padding);
            totalPreferred = std::max(totalPreferred, preferred + padding);
            totalFlexible = std::max(totalFlexible, flexible);
        } else {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    if (!across && !children.empty()) {
        // Each child added one gap, but there is none after the last. Two children of 30 with
        // spacing 10 and padding 20 come to 20 + 40 + 40 - 10 = 90. An empty group has no gap to
        // take back.
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    SetTotals(axis, totalMin, totalPreferred, totalFlexible);
}

// Hands out the rect's size on one axis. Along the line it reads the totals stored by
// CalcAlongAxis, so that must have run for the same axis and the same children.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    const RectTransform* own = OwnRect();
    if (own == nullptr)
        return;
    const float size = RectSize(own->GetRect())[axis];
    const bool control = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool across = m_Vertical != (axis == 1);
    const float alignment = AlignmentOnAxis(axis);
    const float padding = static_cast<float>(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());
    const auto children = Children();
    if (across) {
        const float inner = size - padding;
        for (RectTransform* child : children) {
            float min = 0, preferred = 0, flexible = 0;
            ChildSizes(*child, axis, min, preferred, flexible);
            // A child with a flexible weight fills the inner size, others stop at their preferred
            // size. With size 100, padding 20, minimum 10 and preferred 50, the slot is 50, or 80
            // with a weight.
            const float required = std::clamp(inner, min, flexible > 0.0f ? size : preferred);
            const float start = StartOffset(axis, required);
            // A child that is not controlled keeps its size and is aligned inside its slot: a 40
            // wide child in an 80 wide slot with centred alignment moves in by 20.
            if (control)
                SetChildAlongAxis(*child, axis, start, required);
            else
                SetChildPositionAlongAxis(*child, axis, start + (required - child->SizeDelta()[axis]) * alignment);
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? m_Padding.m_Left : m_Padding.m_Top);
    float flexMultiplier = 0.0f;
    const float surplus = size - m_TotalPreferred[axis];
    if (surplus > 0.0f) {
        // Without weights the row is moved as one block by the alignment; this test also keeps the
        // division below from dividing by zero. StartOffset adds the padding itself, so it is
        // taken out of the total first.
        if (m_TotalFlexible[axis] == 0.0f)
            pos = StartOffset(axis, m_TotalPreferred[axis] - padding);
        else
            flexMultiplier = surplus / m_TotalFlexible[axis];
    }
    // Tells how far the children grow from minimum to preferred. Totals of 100 and 200 in a size
    // of 150 give 0.5, so a child with minimum 20 and preferred 60 gets 40. Below the total
    // minimum it is 0 and the children run over the edge. With equal totals it stays 0, which is
    // right since each child's minimum then equals its preferred size.
    float minMaxLerp = 0.0f;
    if (m_TotalMin[axis] != m_TotalPreferred[axis])
        minMaxLerp = std::clamp((size - m_TotalMin[axis]) / (m_TotalPreferred[axis] - m_TotalMin[axis]), 0.0f, 1.0f);
    for (RectTransform* child : children) {
        float min = 0, preferred = 0, flexible = 0;
        ChildSizes(*child, axis, min, preferred, flexible);
        // The last term shares out the surplus by weight: 100 left over between weights 1 and 3 is
        // 25 per unit, so 25 and 75.
        const float childSize = min + (preferred - min) * minMaxLerp + flexible * flexMultiplier;
        if (control)
            SetChildAlongAxis(*child, axis, pos, childSize);
        else
            SetChildPositionAlongAxis(*child, axis, pos + (childSize - child->SizeDelta()[axis]) * alignment);
        // Advances by the slot, not by the child's own size, so a child that is not controlled
        // still leaves its whole slot free.
        pos += childSize + m_Spacing;
    }
}

// ---------------------------------------------------------------------------------------------
// Grid

void GridLayoutGroup::VisitFields(FieldVisitor& v) {
    LayoutGroup::VisitFields(v);
    v("m_CellSize", m_CellSize);
    v("m_Spacing", m_Spacing);
    v("m_StartAxis", m_StartAxis);
    v("m_Constraint", m_Constraint);
    v("m_ConstraintCount", m_ConstraintCount);
}

void GridLayoutGroup::CheckSpacing() {
    // The constraint count is checked along with the spacing because the cell counts below divide
    // by it.
    if (m_Spacing.x >= 0.0f && m_Spacing.y >= 0.0f && m_ConstraintCount >= 1)
        return;
    if (m_Spacing.x < 0.0f || m_Spacing.y < 0.0f)
        Log::Warning("GridLayoutGroup '{}': spacing ({}, {}) is negative; clamped to 0", GetSceneObject().Path(),
                     m_Spacing.x, m_Spacing.y);
    if (m_ConstraintCount < 1)
        Log::Warning("GridLayoutGroup '{}': constraint count {} is below 1; clamped to 1", GetSceneObject().Path(),
                     m_ConstraintCount);
    // Clamped per component: a spacing of (-5, 8) becomes (0, 8).
    m_Spacing = glm::max(m_Spacing, Vec2(0.0f));
    m_ConstraintCount = std::max(m_ConstraintCount, 1);
}

void GridLayoutGroup::OnEnable() {
    CheckSpacing();
    LayoutGroup::OnEnable();
}

void GridLayoutGroup::SetCellSize(Vec2 size) {
    m_CellSize = size;
    Changed();
}

void GridLayoutGroup::SetSpacing(Vec2 spacing) {
    m_Spacing = spacing;
    CheckSpacing();
    Changed();
}

void GridLayoutGroup::SetConstraint(Constraint constraint, int count) {
    m_Constraint = constraint;
    m_ConstraintCount = count;
    CheckSpacing();
    Changed();
}

void GridLayoutGroup::SetStartAxis(Axis axis) {
    m_StartAxis = axis;
    Changed();
}

// Runs before the width is known, so without a constraint it asks for at least one column and
// prefers a roughly square grid: 10 children give 4 columns. With a fixed row count the columns
// are rounded up: 7 children in 3 rows need 3.
void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    const int n = static_cast<int>(Children().size());
    int minColumns = 1, preferredColumns = 1;
    if (m_Constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = m_ConstraintCount;
    } else if (m_Constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = (n + m_ConstraintCount - 1) / m_ConstraintCount;
    } else {
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    const auto width = [&](int columns) {
        // One gap fewer than columns: 3 cells of 100 with spacing 10 and padding 20 take 20 + 330
        // - 10 = 340.
        return static_cast<float>(m_Padding.Horizontal()) + (m_CellSize.x + m_Spacing.x) * static_cast<float>(columns) -
               m_Spacing.x;
    };
    // The -1 is the value that LayoutUtility passes over as no opinion. The max covers an empty
    // grid, whose square root gives 0 columns.
    SetTotals(0, width(minColumns), width(std::max(preferredColumns, 1)), -1.0f);
}

// The number of rows depends on the rect's width through CellCounts, so the width must already be
// laid out. Minimum and preferred height are the same because the row count is then settled.
void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = static_cast<int>(Children().size());
    int columns = 1, rows = 1;
    CellCounts(n, columns, rows);
    const float height =
        static_cast<float>(m_Padding.Vertical()) + (m_CellSize.y + m_Spacing.y) * static_cast<float>(rows) - m_Spacing.y;
    SetTotals(1, height, height, -1.0f);
}

// Fixes one count by the constraint or the width and rounds the other up, so that all children
// find a cell.
void GridLayoutGroup::CellCounts(int count, int& columns, int& rows) const {
    const RectTransform* own = OwnRect();
    const Vec2 size = own != nullptr ? RectSize(own->GetRect()) : Vec2(0.0f);
    if (m_Constraint == Constraint::FixedColumnCount) {
        columns = m_ConstraintCount;
        rows = (count + columns - 1) / columns;
    } else if (m_Constraint == Constraint::FixedRowCount) {
        rows = m_ConstraintCount;
        columns = (count + rows - 1) / rows;
    } else {
        // As many as fit the width (the tiny slack keeps an exact fit from rounding down).
        const float inner = size.x - static_cast<float>(m_Padding.Horizontal()) + m_Spacing.x + 0.001f;
        // The spacing was added to `inner` because the last column needs none after it: a width of
        // 340 with padding 20, cells of 100 and spacing 10 gives 330 / 110 = 3. A rect narrower
        // than one cell still gets one column.
        columns = std::max(1, static_cast<int>(std::floor(inner / (m_CellSize.x + m_Spacing.x))));
        rows = (count + columns - 1) / columns;
    }
    // An empty grid would come out with 0 rows or columns, and SetLayoutVertical divides by both.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
}

// Children take the cell's width whatever they ask for; their height is left untouched in this
// step.
void GridLayoutGroup::SetLayoutHorizontal() {
    // Sizes now, positions once the heights are known (SetLayoutVertical).
    for (RectTransform* child : Children()) {
        Vec2 sizeDelta = child->SizeDelta();
        sizeDelta.x = m_CellSize.x;
        child->SetAnchors(Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f));
        child->SetSizeDelta(sizeDelta);
    }
}

// Places the children on both axes, since the number of columns and the start of the block are
// worked out together here.
void GridLayoutGroup::SetLayoutVertical() {
    const auto children = Children();
    const int n = static_cast<int>(children.size());
    int columns = 1, rows = 1;
    CellCounts(n, columns, rows);
    const int perLine = m_StartAxis == Axis::Horizontal ? columns : rows;
    // Counts the columns and rows really filled, so the alignment moves the occupied block: 2
    // children in a grid with room for 5 columns are centred as 2 columns, not as 5.
    const int usedColumns = m_StartAxis == Axis::Horizontal ? std::min(columns, n) : (n + rows - 1) / rows;
    const int usedRows = m_StartAxis == Axis::Horizontal ? (n + columns - 1) / columns : std::min(rows, n);
    const float startX = StartOffset(0, (m_CellSize.x + m_Spacing.x) * static_cast<float>(usedColumns) - m_Spacing.x);
    const float startY = StartOffset(1, (m_CellSize.y + m_Spacing.y) * static_cast<float>(usedRows) - m_Spacing.y);
    for (int i = 0; i < n; ++i) {
        // With 3 columns filled row by row, child 4 lands in column 1, row 1. Filled column by
        // column with 2 rows, child 3 lands there instead.
        const int x = m_StartAxis == Axis::Horizontal ? i % perLine : i / perLine;
        const int y = m_StartAxis == Axis::Horizontal ? i / perLine : i % perLine;
        SetChildAlongAxis(*children[static_cast<std::size_t>(i)], 0, startX + (m_CellSize.x + m_Spacing.x) * static_cast<float>(x),
                          m_CellSize.x);
        SetChildAlongAxis(*children[static_cast<std::size_t>(i)], 1, startY + (m_CellSize.y + m_Spacing.y) * static_cast<float>(y),
                          m_CellSize.y);
    }
}

// ---------------------------------------------------------------------------------------------
// LayoutElement, ContentSizeFitter

void LayoutElement::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_IgnoreLayout", m_IgnoreLayout);
    v("m_MinWidth", m_MinWidth);
    v("m_MinHeight", m_MinHeight);
    v("m_PreferredWidth", m_PreferredWidth);
    v("m_PreferredHeight", m_PreferredHeight);
    v("m_FlexibleWidth", m_FlexibleWidth);
    v("m_FlexibleHeight", m_FlexibleHeight);
}

// Without a RectTransform there is nothing to lay out, and the new value is just stored.
void LayoutElement::Changed() {
    if (auto* rect = GetComponent<RectTransform>())
        rect->SetLayoutDirty();
}

void LayoutElement::SetIgnoreLayout(bool ignore) {
    m_IgnoreLayout = ignore;
    Changed();
}
// A negative component leaves that axis to the other elements on the object: (-1, 40) sets only a
// minimum height.
void LayoutElement::SetMinSize(Vec2 size) {
    m_MinWidth = size.x;
    m_MinHeight = size.y;
    Changed();
}
void LayoutElement::SetPreferredSize(Vec2 size) {
    m_PreferredWidth = size.x;
    m_PreferredHeight = size.y;
    Changed();
}
// These are weights for sharing a group's surplus, not sizes in units.
void LayoutElement::SetFlexibleSize(Vec2 size) {
    m_FlexibleWidth = size.x;
    m_FlexibleHeight = size.y;
    Changed();
}
// Only sizes change here, not the set of groups and fitters, so the rect is marked but not the
// structure.
void LayoutElement::OnEnable() {
    Changed();
}
void LayoutElement::OnDisable() {
    Changed();
}

void ContentSizeFitter::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_HorizontalFit", m_HorizontalFit);
    v("m_VerticalFit", m_VerticalFit);
}

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
    m_HorizontalFit = mode;
    if (auto* rect = GetComponent<RectTransform>())
        rect->SetLayoutDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
    m_VerticalFit = mode;
    if (auto* rect = GetComponent<RectTransform>())
        rect->SetLayoutDirty();
}

void ContentSizeFitter::OnEnable() {
    UiSystem::Instance().MarkStructureDirty();
}

void ContentSizeFitter::OnDisable() {
    // Out of the canvas's controllers: the rect keeps the size it was fitted to.
    UiSystem::Instance().MarkStructureDirty();
}

// Sizes the object's own rect on one axis from what the components on the same object ask, so a
// group's totals for that axis have to be calculated before this runs.
void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    auto* rect = GetComponent<RectTransform>();
    if (mode == FitMode::Unconstrained || rect == nullptr)
        return;
    // If no component has an opinion the answer is 0, and the rect collapses on that axis.
    const float size = mode == FitMode::MinSize ? LayoutUtility::MinSize(*rect, axis) : LayoutUtility::PreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace engine
