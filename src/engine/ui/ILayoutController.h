#pragma once
// Components that set rects: layout groups size and place their children, fitters size their own
// object. The canvas calls them when its layout is dirty: every controller's horizontal step
// (parents first), then every vertical step, after the elements' layout inputs were worked out
// children first (see ILayoutElement).

namespace engine {

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    /// Sizes its own object (a fitter) rather than children: runs before the object's group, so
    /// the group lays its children out in the size the fitter chose.
    virtual bool ControlsSelf() const { return false; }
};

}  // namespace engine
