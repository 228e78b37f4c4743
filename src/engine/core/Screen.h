#pragma once
// The screen the game draws to, in pixels. The window (platform) keeps it current (resizes,
// high-density displays); headless runs keep the size they were started with. Input, cameras and
// UI read it, so it lives in core beneath them all.

namespace engine {

class Screen {
public:
    static int Width() { return s_Width; }
    static int Height() { return s_Height; }
    /// Pixels per window point: above 1 on high-density displays, where SDL's mouse positions are
    /// in points and the drawable is in pixels.
    static float PixelsPerPoint() { return s_PixelsPerPoint; }

    static void SetSize(int widthPixels, int heightPixels, float pixelsPerPoint = 1.0f) {
        s_Width = widthPixels;
        s_Height = heightPixels;
        s_PixelsPerPoint = pixelsPerPoint;
    }

private:
    // A phone held upright.
    static inline int s_Width = 540;
    static inline int s_Height = 960;
    static inline float s_PixelsPerPoint = 1.0f;
};

}  // namespace engine
