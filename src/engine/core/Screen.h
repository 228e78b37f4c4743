#pragma once
// The screen the game draws to, in pixels. The window (platform) keeps it current (resizes,
// high-density displays); headless runs keep the size they were started with. Input, cameras and
// UI read it, so it lives in core beneath them all.
//
// Besides the size: the orientation, read from the aspect (portrait when taller than wide), and
// the safe area, the part of the screen that no notch or rounded corner covers. Desktop windows
// have no notch, so it is the whole screen unless an override was set (`--safe-area`), to try a
// notched phone's layout. OnChanged() is raised after any of them changed.

#include "engine/core/Event.h"

#include <algorithm>
#include <optional>

namespace engine {

/// Numbered like the phones report it; 0 means none reported.
enum class ScreenOrientation { Unknown = 0, Portrait = 1, LandscapeLeft = 3 };

/// A rectangle of the screen in pixels, origin bottom-left.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class Screen {
public:
    static int Width() { return s_Width; }
    static int Height() { return s_Height; }
    /// Pixels per window point: above 1 on high-density displays, where SDL's mouse positions are
    /// in points and the drawable is in pixels.
    static float PixelsPerPoint() { return s_PixelsPerPoint; }

    static ScreenOrientation Orientation() {
        return s_Height >= s_Width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
    }

    /// The override clipped to the screen, or the whole screen.
    static ScreenRect SafeArea() {
        const auto w = static_cast<float>(s_Width);
        const auto h = static_cast<float>(s_Height);
        if (!s_SafeAreaOverride)
            return {0.0f, 0.0f, w, h};
        const ScreenRect& o = *s_SafeAreaOverride;
        const float x0 = std::clamp(o.x, 0.0f, w);
        const float y0 = std::clamp(o.y, 0.0f, h);
        const float x1 = std::clamp(o.x + o.width, x0, w);
        const float y1 = std::clamp(o.y + o.height, y0, h);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    /// Pixels of the drawable; nullopt goes back to the whole screen.
    static void SetSafeAreaOverride(std::optional<ScreenRect> area) {
        if (area == s_SafeAreaOverride)
            return;
        s_SafeAreaOverride = area;
        s_OnChanged.Invoke();
    }

    static void SetSize(int widthPixels, int heightPixels, float pixelsPerPoint = 1.0f) {
        const bool changed = widthPixels != s_Width || heightPixels != s_Height || pixelsPerPoint != s_PixelsPerPoint;
        s_Width = widthPixels;
        s_Height = heightPixels;
        s_PixelsPerPoint = pixelsPerPoint;
        if (changed)
            s_OnChanged.Invoke();
    }

    /// Size, pixel density, orientation or safe area changed.
    static Event<>& OnChanged() { return s_OnChanged; }

private:
    // A phone held upright.
    static inline int s_Width = 540;
    static inline int s_Height = 960;
    static inline float s_PixelsPerPoint = 1.0f;
    static inline std::optional<ScreenRect> s_SafeAreaOverride;
    static inline Event<> s_OnChanged;
};

}  // namespace engine
