#pragma once
// The line a course piece is run along, in the piece's own frame: a chain of cubic Bézier
// segments walked by distance. Segment and path lengths are designer data, never computed, and a
// distance maps linearly onto a segment's parameter (no arc-length reparametrisation), so
// distances equal world distances only where the designer's lengths match the curves.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace forcerun {

class CourseMovePath : public engine::Component {
public:
    /// One cubic Bézier segment. The tangents are the inner control points (positions).
    class MovePath {
    public:
        const engine::Vec3& StartPosition() const { return m_StartPosition; }
        void SetStartPosition(const engine::Vec3& p) { m_StartPosition = p; }
        const engine::Vec3& EndPosition() const { return m_EndPosition; }
        void SetEndPosition(const engine::Vec3& p) { m_EndPosition = p; }
        const engine::Vec3& StartTangent() const { return m_StartTangent; }
        void SetStartTangent(const engine::Vec3& p) { m_StartTangent = p; }
        const engine::Vec3& EndTangent() const { return m_EndTangent; }
        void SetEndTangent(const engine::Vec3& p) { m_EndTangent = p; }
        float Length() const { return m_Length; }
        void SetLength(float length) { m_Length = length; }

        /// The curve at parameter t, clamped to [0, 1].
        engine::Vec3 GetPositionFromTime(float t) const;
        /// The curve at `distanceWalked / Length` (linear in the parameter).
        engine::Vec3 GetPosition(float distanceWalked) const;

        void VisitFields(engine::FieldVisitor& v) {
            v("m_StartPosition", m_StartPosition);
            v("m_EndPosition", m_EndPosition);
            v("m_StartTangent", m_StartTangent);
            v("m_EndTangent", m_EndTangent);
            v("m_Length", m_Length);
        }

    private:
        engine::Vec3 m_StartPosition{0.0f};
        engine::Vec3 m_EndPosition{-2.0f, 2.0f, 0.0f};
        engine::Vec3 m_StartTangent{0.0f};
        engine::Vec3 m_EndTangent{0.0f};
        float m_Length = 0.0f;
    };

    /// Designer data: expected to be the sum of the segments' lengths.
    float Length() const { return m_Length; }
    const std::vector<MovePath>& MovePaths() const { return m_MovePaths; }
    /// For tools and tests that build paths in code.
    std::vector<MovePath>& MovePaths() { return m_MovePaths; }
    void SetLength(float length) { m_Length = length; }

    /// Same as GetPositionInCourse.
    engine::Vec3 GetPosition(float distanceWalked) const { return GetPositionInCourse(distanceWalked); }
    /// The local point `distanceWalked` into the path: the first segment's start at 0 or less, the
    /// last segment's end beyond the path (never extrapolated), the origin when there are none.
    engine::Vec3 GetPositionInCourse(float distanceWalked) const;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_MovePaths", m_MovePaths);
        v("m_Length", m_Length);
    }

private:
    std::vector<MovePath> m_MovePaths;
    float m_Length = 0.0f;
};

}  // namespace forcerun
