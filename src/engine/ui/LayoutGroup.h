#pragma once
// Layout groups place their active children (those without LayoutElement's m_IgnoreLayout):
// Horizontal and Vertical in a row or column, Grid in cells. All take padding and a 9-way child
// alignment; the rows and columns take spacing and, per axis, whether they set their children's
// size (control child size: from the children's min, preferred and flexible sizes) and whether
// children share out spare room (force expand). A group is itself a layout element, sized by its
// children, so groups nest and fitters can size them. Negative spacing is clamped to 0 with a
// warning naming the object.

#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/TextGenerator.h"  // TextAnchor: one 9-way alignment for texts and groups

#include <array>
#include <vector>

namespace engine {

/// Padding inside a group, in canvas units.
struct RectOffset {
    int m_Left = 0;
    int m_Right = 0;
    int m_Top = 0;
    int m_Bottom = 0;

    int Horizontal() const { return m_Left + m_Right; }
    int Vertical() const { return m_Top + m_Bottom; }
    void VisitFields(FieldVisitor& v) {
        v("m_Left", m_Left);
        v("m_Right", m_Right);
        v("m_Top", m_Top);
        v("m_Bottom", m_Bottom);
    }
};

/// The sizes an object asks for along an axis (0: width, 1: height), from its layout elements:
/// among those with an opinion the highest priority wins; preferred is never below min.
namespace LayoutUtility {
float MinSize(const RectTransform& rect, int axis);
float PreferredSize(const RectTransform& rect, int axis);
float FlexibleSize(const RectTransform& rect, int axis);
}  // namespace LayoutUtility

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    const RectOffset& Padding() const { return m_Padding; }
    void SetPadding(const RectOffset& padding);
    TextAnchor ChildAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor alignment);

    float MinWidth() const override { return m_TotalMin[0]; }
    float PreferredWidth() const override { return m_TotalPreferred[0]; }
    float FlexibleWidth() const override { return m_TotalFlexible[0]; }
    float MinHeight() const override { return m_TotalMin[1]; }
    float PreferredHeight() const override { return m_TotalPreferred[1]; }
    float FlexibleHeight() const override { return m_TotalFlexible[1]; }

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// Active children that take part in layout, in sibling order.
    std::vector<RectTransform*> Children() const;
    RectTransform* OwnRect() const { return GetComponent<RectTransform>(); }
    /// Where a block of `requiredSpace` (without padding) starts along an axis, by the alignment.
    float StartOffset(int axis, float requiredSpace) const;
    float AlignmentOnAxis(int axis) const;
    /// Places a child at `pos` from the left (axis 0) or the top (axis 1) with `size`.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    static void SetChildPositionAlongAxis(RectTransform& child, int axis, float pos);
    void SetTotals(int axis, float min, float preferred, float flexible);
    void Changed();

    RectOffset m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
    float m_TotalMin[2] = {0.0f, 0.0f};
    float m_TotalPreferred[2] = {0.0f, 0.0f};
    float m_TotalFlexible[2] = {0.0f, 0.0f};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return m_Spacing; }
    void SetSpacing(float spacing);
    void SetChildControl(bool width, bool height);
    void SetChildForceExpand(bool width, bool height);

    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }

    void VisitFields(FieldVisitor& v) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_Vertical(vertical) {}
    void OnEnable() override;

private:
    void CheckSpacing();
    void ChildSizes(const RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
    void CalcAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);

    bool m_Vertical;
    float m_Spacing = 0.0f;
    bool m_ChildControlWidth = true;
    bool m_ChildControlHeight = true;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 CellSize() const { return m_CellSize; }
    void SetCellSize(Vec2 size);
    Vec2 Spacing() const { return m_Spacing; }
    void SetSpacing(Vec2 spacing);
    void SetConstraint(Constraint constraint, int count);
    void SetStartAxis(Axis axis);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;

private:
    void CheckSpacing();
    /// Columns and rows for `count` children in the current width and height.
    void CellCounts(int count, int& columns, int& rows) const;

    Vec2 m_CellSize{100.0f, 100.0f};
    Vec2 m_Spacing{0.0f};
    Axis m_StartAxis = Axis::Horizontal;
    Constraint m_Constraint = Constraint::Flexible;
    int m_ConstraintCount = 2;
};

template <>
struct EnumNames<GridLayoutGroup::Axis> {
    static constexpr std::array<EnumEntry<GridLayoutGroup::Axis>, 2> Entries{{
        {GridLayoutGroup::Axis::Horizontal, "Horizontal"},
        {GridLayoutGroup::Axis::Vertical, "Vertical"},
    }};
};
template <>
struct EnumNames<GridLayoutGroup::Constraint> {
    static constexpr std::array<EnumEntry<GridLayoutGroup::Constraint>, 3> Entries{{
        {GridLayoutGroup::Constraint::Flexible, "Flexible"},
        {GridLayoutGroup::Constraint::FixedColumnCount, "FixedColumnCount"},
        {GridLayoutGroup::Constraint::FixedRowCount, "FixedRowCount"},
    }};
};

}  // namespace engine
