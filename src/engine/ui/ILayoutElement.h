#pragma once
// What an element asks of the layout groups and size fitters that place it. Text, Image and
// LayoutElement answer it; groups answer it for their own children too, so groups nest.
//
// Sizes are in the canvas's reference units. A negative value means "no opinion": the group
// uses the other elements on the same object, or 0. Horizontal sizes are asked first; the
// vertical ones after the widths are set, since a text's height depends on its width.

namespace engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;

    /// Called before the widths are read, children first.
    virtual void CalculateLayoutInputHorizontal() {}
    /// Called before the heights are read, once the widths have been set.
    virtual void CalculateLayoutInputVertical() {}

    virtual float MinWidth() const = 0;
    virtual float PreferredWidth() const = 0;
    virtual float FlexibleWidth() const = 0;
    virtual float MinHeight() const = 0;
    virtual float PreferredHeight() const = 0;
    virtual float FlexibleHeight() const = 0;
    /// Among several elements on one object the highest priority's opinion wins.
    virtual int LayoutPriority() const { return 0; }
};

}  // namespace engine
