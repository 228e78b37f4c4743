#pragma once
// The render scale: the share of the drawable's width and height that the 3D scene is drawn at
// (the UI is always drawn at full resolution over it). Filling pixels is what a phone's GPU
// spends its frame on, and a 3× screen has nine times the pixels of its points, so the scene's
// pixel ratio is capped and, in adaptive mode, lowered while frames run long and raised again
// while they are short.
//
// Adaptive mode never oscillates: frames are judged over windows of at least a second (so the
// scale changes at most once a second), by the time all but their slowest twentieth keep within
// (so a lone hitch is not a slow second, but frames missing the display now and then are); a
// raise needs several fast seconds in a row, and a scale that was too slow is not tried again for
// a while, twice as long each time it fails again.
//
// Designer data ("params/RenderScale.json"):
//   { "m_Adaptive": true, "m_MaxPixelRatio": 2, "m_MinPixelRatio": 1, "m_Step": 0.1, ... }

#include "engine/core/ParamAsset.h"

#include <vector>

namespace engine {

struct RenderScaleSettings {
    /// Off: the scale stays where it is set (the maximum until something sets it).
    bool adaptive = true;
    /// Scene pixels per screen point at most: 2 draws a 3× phone's scene at two thirds.
    float maxPixelRatio = 2.0f;
    /// Scene pixels per screen point at least, where the adaptive mode stops: 1 keeps a 3×
    /// phone's scene as sharp as a plain screen's, and leaves a plain screen's at full size.
    float minPixelRatio = 1.0f;
    /// Share of the drawable one adaptive change moves the scale by.
    float step = 0.1f;
    /// A second whose frames take longer than this many target frame times lowers the scale.
    float slowFrameRatio = 1.2f;
    /// Frames within this many target frame times count as fast...
    float fastFrameRatio = 1.05f;
    /// ...and this many fast seconds in a row raise the scale by a step.
    float raiseAfterSeconds = 3.0f;
    /// Seconds a scale that proved too slow is not tried again; doubled at each new failure.
    float retrySeconds = 10.0f;
};

class RenderScaleParam final : public ParamAsset {
public:
    RenderScaleSettings Settings() const { return m_Settings; }

    void VisitFields(FieldVisitor& v) override {
        ParamAsset::VisitFields(v);
        v("m_Adaptive", m_Settings.adaptive);
        v("m_MaxPixelRatio", m_Settings.maxPixelRatio);
        v("m_MinPixelRatio", m_Settings.minPixelRatio);
        v("m_Step", m_Settings.step);
        v("m_SlowFrameRatio", m_Settings.slowFrameRatio);
        v("m_FastFrameRatio", m_Settings.fastFrameRatio);
        v("m_RaiseAfterSeconds", m_Settings.raiseAfterSeconds);
        v("m_RetrySeconds", m_Settings.retrySeconds);
    }

private:
    RenderScaleSettings m_Settings;
};

class RenderScale {
public:
    /// Shortest window of frames that is judged, in seconds.
    static constexpr float kWindowSeconds = 1.0f;
    /// The lowest scale anything may set: below it the scene is a smear.
    static constexpr float kLowestScale = 0.1f;

    /// New settings start again at the maximum with nothing remembered.
    void Configure(const RenderScaleSettings& settings);
    const RenderScaleSettings& Settings() const { return m_Settings; }
    /// The screen's pixels per point, which the pixel-ratio cap is measured in. A change of it
    /// (another display, a resize of the page) starts again at the new maximum.
    void SetPixelsPerPoint(float pixelsPerPoint);

    /// The share of the drawable's width and height the scene is drawn at, in (0, 1].
    float Scale() const { return m_Scale; }
    float MaxScale() const;
    float MinScale() const;

    /// Adaptive mode on or off; switching it on starts again at the maximum.
    void SetAdaptive(bool adaptive);
    bool IsAdaptive() const { return m_Settings.adaptive; }
    /// A fixed scale (adaptive mode off), clamped to [kLowestScale, 1]: the debug menu's, which
    /// may go past the designer's cap either way to compare.
    void SetFixedScale(float scale);

    /// One frame's real duration against the target frame time, both in seconds; true when the
    /// scale changed. Does nothing unless adaptive.
    bool AddFrame(float seconds, float targetSeconds);

private:
    void Restart();
    float Judge(std::vector<float>& frames) const;

    RenderScaleSettings m_Settings;
    float m_PixelsPerPoint = 1.0f;
    float m_Scale = 1.0f;
    std::vector<float> m_Window;
    float m_WindowSeconds = 0.0f;
    float m_FastSeconds = 0.0f;
    // Seconds of frames the adaptive mode has watched: the clock its bars run on.
    double m_Clock = 0.0;
    // The lowest scale that proved too slow, until when it is not tried again, and how long the
    // next failure blocks it.
    float m_BlockedFrom = 2.0f;
    double m_BlockedUntil = 0.0;
    float m_NextBlock = 0.0f;
};

}  // namespace engine
