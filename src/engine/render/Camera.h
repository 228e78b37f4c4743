#pragma once
// Cameras look along their object's +z, with y up (left-handed), through a vertical field of view.
// Screen points are pixels with the origin at the bottom-left of the screen and y up; their z is
// the depth in world units in front of the camera.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <optional>
#include <vector>

namespace engine {

struct Bounds;

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

template <>
struct EnumNames<CameraClearFlags> {
    static constexpr std::array<EnumEntry<CameraClearFlags>, 3> Entries{{
        {CameraClearFlags::SolidColor, "SolidColor"},
        {CameraClearFlags::DepthOnly, "DepthOnly"},
        {CameraClearFlags::Nothing, "Nothing"},
    }};
};

/// A rectangle: position of its bottom-left corner and its size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;

    void VisitFields(FieldVisitor& v) {
        v("x", x);
        v("y", y);
        v("width", width);
        v("height", height);
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class Camera : public Component {
public:
    /// The main camera: the first enabled camera marked main (in order of enabling), else the
    /// first enabled camera; nullptr when there is none.
    static Camera* Main();
    /// Enabled cameras on active objects, in drawing order (by depth, then order of enabling).
    static std::vector<Camera*> AllCameras();

    float FieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
    float NearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float distance) { m_NearClipPlane = distance; }
    float FarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float distance) { m_FarClipPlane = distance; }
    Rgba32 BackgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(Rgba32 color) { m_BackgroundColor = color; }
    CameraClearFlags ClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(CameraClearFlags flags) { m_ClearFlags = flags; }
    /// Part of the screen drawn to, in fractions of its width and height.
    const Rect& Viewport() const { return m_Viewport; }
    void SetViewport(const Rect& viewport) { m_Viewport = viewport; }
    /// Cameras draw from the lowest depth up (a UI camera over the scene has a higher one).
    float Depth() const { return m_Depth; }
    void SetDepth(float depth) { m_Depth = depth; }
    /// Layers drawn: bit n for layer n; all by default.
    std::uint32_t CullingMask() const { return m_CullingMask; }
    void SetCullingMask(std::uint32_t mask) { m_CullingMask = mask; }
    bool IsMain() const { return m_IsMain; }
    void SetMain(bool main) { m_IsMain = main; }

    /// The viewport in pixels of the current screen (Screen::Width, Screen::Height).
    Rect PixelRect() const;
    float Aspect() const;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    /// World point to screen point (x, y pixels from the bottom-left; z world units in front).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    /// Screen point (x, y pixels; z depth in front of the camera) to world point.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    /// World point to viewport point (0..1 across the viewport; z as above).
    Vec3 WorldToViewportPoint(const Vec3& world) const;

    /// The camera's view as it is now, for converting many points: the matrices and the pixel
    /// rect are taken once instead of once a point.
    struct Projection {
        Mat4 view{1.0f};
        Mat4 projection{1.0f};
        Rect pixels;
        Vec3 WorldToViewportPoint(const Vec3& world) const;
        Vec3 WorldToScreenPoint(const Vec3& world) const;
        /// The screen rect in pixels that a world box covers (its eight corners projected);
        /// nothing when any corner is behind the camera.
        std::optional<Rect> WorldBoundsToScreenRect(const Bounds& bounds) const;
    };
    Projection CurrentProjection() const;

    /// The same conversions for a screen of a given size (render targets other than the screen).
    Rect PixelRect(int screenWidth, int screenHeight) const;
    Mat4 ProjectionMatrix(float aspect) const;

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_FieldOfView = 60.0f;
    float m_NearClipPlane = 0.3f;
    float m_FarClipPlane = 1000.0f;
    Rgba32 m_BackgroundColor{49, 77, 121, 255};
    CameraClearFlags m_ClearFlags = CameraClearFlags::SolidColor;
    Rect m_Viewport;
    float m_Depth = 0.0f;
    std::uint32_t m_CullingMask = 0xffffffffu;
    bool m_IsMain = true;
};

}  // namespace engine
