#include "engine/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Scales this close count as one: steps are added and taken away in floats.
constexpr float kEpsilon = 1e-4f;
// Share of a window's slowest frames left out of its judgement: three frames of a second at 60 Hz.
constexpr float kHitchShare = 0.05f;

}  // namespace

void RenderScale::Configure(const RenderScaleSettings& settings) {
    m_Settings = settings;
    Restart();
}

void RenderScale::SetPixelsPerPoint(float pixelsPerPoint) {
    pixelsPerPoint = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
    if (pixelsPerPoint == m_PixelsPerPoint)
        return;
    m_PixelsPerPoint = pixelsPerPoint;
    if (m_Settings.adaptive)
        Restart();
    else
        m_Scale = std::min(m_Scale, 1.0f);
}

float RenderScale::MaxScale() const {
    const float cap = m_Settings.maxPixelRatio > 0.0f ? m_Settings.maxPixelRatio / m_PixelsPerPoint : 1.0f;
    return std::clamp(cap, kLowestScale, 1.0f);
}

float RenderScale::MinScale() const {
    const float floor = m_Settings.minPixelRatio > 0.0f ? m_Settings.minPixelRatio / m_PixelsPerPoint : kLowestScale;
    return std::clamp(floor, kLowestScale, MaxScale());
}

void RenderScale::SetAdaptive(bool adaptive) {
    if (adaptive == m_Settings.adaptive)
        return;
    m_Settings.adaptive = adaptive;
    if (adaptive)
        Restart();
}

void RenderScale::SetFixedScale(float scale) {
    m_Settings.adaptive = false;
    m_Scale = std::clamp(scale, kLowestScale, 1.0f);
}

void RenderScale::Restart() {
    m_Scale = MaxScale();
    m_Window.clear();
    m_WindowSeconds = 0.0f;
    m_FastSeconds = 0.0f;
    m_BlockedFrom = 2.0f;
    m_BlockedUntil = 0.0;
    m_NextBlock = m_Settings.retrySeconds;
}

float RenderScale::Judge(std::vector<float>& frames) const {
    // The time all but the slowest twentieth of the frames keep within: a lone hitch (a load, a
    // collection) is not a slow second, while frames that miss the display now and then are, as
    // a player sees each of them. A mean would hide those: where frames take a refresh or two, a
    // second with one in ten missed still averages near the target.
    const auto keep = std::max<std::size_t>(
        1, frames.size() - static_cast<std::size_t>(std::floor(static_cast<float>(frames.size()) * kHitchShare)));
    const auto rank = frames.begin() + static_cast<std::ptrdiff_t>(keep - 1);
    std::nth_element(frames.begin(), rank, frames.end());
    return *rank;
}

bool RenderScale::AddFrame(float seconds, float targetSeconds) {
    if (!m_Settings.adaptive || !(seconds > 0.0f) || !(targetSeconds > 0.0f))
        return false;
    m_Window.push_back(seconds);
    m_WindowSeconds += seconds;
    m_Clock += static_cast<double>(seconds);
    if (m_WindowSeconds < kWindowSeconds)
        return false;

    const float windowSeconds = m_WindowSeconds;
    const float typical = Judge(m_Window);
    m_Window.clear();
    m_WindowSeconds = 0.0f;

    if (m_Clock >= m_BlockedUntil)
        m_BlockedFrom = 2.0f;
    const float old = m_Scale;
    if (typical > targetSeconds * m_Settings.slowFrameRatio) {
        m_FastSeconds = 0.0f;
        if (m_Scale > MinScale() + kEpsilon) {
            // This scale is too slow: not tried again until the block runs out.
            m_BlockedFrom = std::min(m_BlockedFrom, m_Scale);
            m_BlockedUntil = m_Clock + static_cast<double>(m_NextBlock);
            m_NextBlock *= 2.0f;
            m_Scale = std::max(MinScale(), m_Scale - m_Settings.step);
        }
    } else if (typical <= targetSeconds * m_Settings.fastFrameRatio) {
        m_FastSeconds += windowSeconds;
        const float next = std::min(MaxScale(), m_Scale + m_Settings.step);
        if (m_FastSeconds >= m_Settings.raiseAfterSeconds && next > m_Scale + kEpsilon &&
            next < m_BlockedFrom - kEpsilon) {
            m_Scale = next;
            m_FastSeconds = 0.0f;
        }
    } else {
        // Neither slow nor fast: where the scale should stay.
        m_FastSeconds = 0.0f;
    }
    return std::abs(m_Scale - old) > kEpsilon;
}

}  // namespace engine
