#pragma once

namespace forcerun {

/// A part of a straight that stretches to the piece's length along its local z.
class IShapeableCourse {
public:
    virtual ~IShapeableCourse() = default;
    virtual void Shape(float length) = 0;
};

}  // namespace forcerun
