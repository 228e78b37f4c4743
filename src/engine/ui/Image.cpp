/*
 * Draws a picture, or a plain colour, as a whole rectangle, a nine-slice or a partial fill. Small
 * pictures are copied into one shared atlas texture when a sprite is set or loaded. The populate
 * methods work in the picture's own 0..1 uvs, and OnPopulateMesh then maps those to the atlas or
 * its white block. MainTexture must pick its texture by the same sprite and atlas tests as that
 * mapping, or the uvs would point into the wrong texture.
 */
#include "engine/ui/Image.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

ENGINE_REGISTER_COMPONENT(Image)

UiSprite UiSprite::Load(std::string path) {
    UiSprite out;
    // The path is kept even when loading fails.
    out.path = std::move(path);
    if (out.path.empty())
        return out;
    if (out.path.ends_with(".png") || out.path.ends_with(".PNG")) {
        if (auto texture = Assets::Load<Texture>(out.path))
            out.sprite = std::make_shared<Sprite>(std::move(texture));
    } else {
        out.sprite = Assets::Load<Sprite>(out.path);
    }
    // When Place refuses, atlas stays null and DrawTexture falls back to the picture's own
    // texture.
    if (out.sprite && out.sprite->GetTexture() && UiSpriteAtlas::Instance().Place(out.sprite->GetTexture(), out.uvRect))
        out.atlas = UiSpriteAtlas::Instance().GetTexture();
    return out;
}

const Texture* UiSprite::DrawTexture() const {
    if (atlas)
        return atlas.get();
    return sprite ? sprite->GetTexture().get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// UiSpriteAtlas

namespace {
constexpr int kWhiteBlock = 4;
}

UiSpriteAtlas& UiSpriteAtlas::Instance() {
    static UiSpriteAtlas atlas;
    return atlas;
}

UiSpriteAtlas::UiSpriteAtlas() {
    m_Texture = std::make_shared<Texture>(kSize, kSize, std::vector<Rgba32>(static_cast<std::size_t>(kSize) * kSize,
                                                                             Rgba32{0, 0, 0, 0}));
    m_Texture->SetWrap(TextureWrap::Clamp);
    for (int y = 0; y < kWhiteBlock; ++y)
        for (int x = 0; x < kWhiteBlock; ++x)
            m_Texture->SetPixel(x, y, Rgba32{255, 255, 255, 255});
    // The middle of the block, two texels in from its sides, so filtered samples blend white with
    // white.
    m_WhiteUv = Vec2(kWhiteBlock * 0.5f / kSize);
    // The white block takes the start of the first shelf, followed by a one-pixel gap.
    m_ShelfX = kWhiteBlock + 1;
    m_ShelfHeight = kWhiteBlock;
}

// Packs pictures left to right on shelves as high as their tallest cell. On false, uvRect is
// untouched and the caller has to draw from the source texture.
bool UiSpriteAtlas::Place(const std::shared_ptr<Texture>& source, Vec4& uvRect) {
    // Forgets pictures that no longer exist; the shelf space they took is not given back.
    std::erase_if(m_Placed, [](const auto& p) { return p.first.expired(); });
    for (const auto& [placed, uv] : m_Placed)
        if (placed.lock() == source) {
            // A picture placed before shares its rect, so several images with one texture cost one
            // copy.
            uvRect = uv;
            return true;
        }
    const int w = source->Width(), h = source->Height();
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return false;
    // With the shelf at x 5, a 10 by 6 picture takes a 12 by 8 cell: its pixels start at x 6 and
    // the next cell at x 18.
    const int cellW = w + 2, cellH = h + 2;  // a pixel of edge all round
    if (m_ShelfX + cellW > kSize) {
        m_ShelfY += m_ShelfHeight + 1;
        m_ShelfX = 0;
        m_ShelfHeight = 0;
    }
    if (m_ShelfY + cellH > kSize)
        return false;  // full: the picture keeps its own texture
    const int x0 = m_ShelfX + 1, y0 = m_ShelfY + 1;
    // Runs one pixel past each side; the clamped read repeats the border pixels there, so
    // filtering at the picture's edge does not pick up a neighbour or the transparent background.
    for (int y = -1; y <= h; ++y)
        for (int x = -1; x <= w; ++x)
            m_Texture->SetPixel(x0 + x, y0 + y, source->GetPixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)));
    m_ShelfX += cellW + 1;
    m_ShelfHeight = std::max(m_ShelfHeight, cellH);
    const float s = 1.0f / static_cast<float>(kSize);
    // Covers the picture without its repeated edge.
    uvRect = Vec4(static_cast<float>(x0) * s, static_cast<float>(y0) * s, static_cast<float>(x0 + w) * s,
                  static_cast<float>(y0 + h) * s);
    m_Placed.emplace_back(source, uvRect);
    return true;
}

void FieldTraits<UiSprite>::Read(void* f, const nlohmann::json& j, ReadContext& c) {
    std::string path;
    // Only the path is read; Load rebuilds the sprite and its atlas place from it.
    detail::ReadString(path, j, c);
    *static_cast<UiSprite*>(f) = UiSprite::Load(std::move(path));
}

void Image::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v("m_Sprite", m_Sprite);
    v("m_Type", m_Type);
    v("m_PreserveAspect", m_PreserveAspect);
    v("m_Border", m_Border);
    v("m_FillCenter", m_FillCenter);
    v("m_FillMethod", m_FillMethod);
    v("m_FillAmount", m_FillAmount);
    v("m_FillOrigin", m_FillOrigin);
    v("m_FillClockwise", m_FillClockwise);
}

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    // Starts from an empty value so the old atlas and uvRect cannot survive if the new picture is
    // not placed.
    m_Sprite = UiSprite{};
    m_Sprite.sprite = std::move(sprite);
    m_Sprite.path = m_Sprite.sprite ? m_Sprite.sprite->ResourcePath() : std::string();
    if (m_Sprite.sprite && m_Sprite.sprite->GetTexture() &&
        UiSpriteAtlas::Instance().Place(m_Sprite.sprite->GetTexture(), m_Sprite.uvRect))
        m_Sprite.atlas = UiSpriteAtlas::Instance().GetTexture();
    // The preferred size follows the texture, so layout groups must be asked again, not just the
    // mesh refilled.
    SetLayoutDirty();
}

void Image::SetSprite(std::string resourcePath) {
    m_Sprite = UiSprite::Load(std::move(resourcePath));
    SetLayoutDirty();
}

void Image::SetType(Type type) {
    m_Type = type;
    // The drawing options below do not enter the preferred size, so refilling the mesh is enough.
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod method) {
    m_FillMethod = method;
    SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
    if (amount == m_FillAmount)
        return;
    m_FillAmount = amount;
    // Runs after the store, so 1.5 is logged and becomes 1. NaN differs from every value, passes
    // the test above and ends as 0.
    CheckFillAmount();
    SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
    m_FillOrigin = origin;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool clockwise) {
    m_FillClockwise = clockwise;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool preserve) {
    m_PreserveAspect = preserve;
    SetVerticesDirty();
}
void Image::SetBorder(Vec4 border) {
    m_Border = border;
    SetVerticesDirty();
}

void Image::CheckFillAmount() {
    // NaN fails both comparisons and lands on 0 like a negative amount.
    if (m_FillAmount >= 0.0f && m_FillAmount <= 1.0f)
        return;
    const float clamped = m_FillAmount > 1.0f ? 1.0f : 0.0f;
    Log::Warning("Image '{}': fill amount {} is outside [0, 1]; clamped to {}", GetSceneObject().Path(), m_FillAmount,
                 clamped);
    m_FillAmount = clamped;
}

void Image::OnEnable() {
    Graphic::OnEnable();
    // VisitFields hands out m_FillAmount directly, bypassing the setter, so a loaded value is
    // checked here.
    CheckFillAmount();
}

const Texture* Image::MainTexture() const {
    // A plain image samples the atlas's white block, so it batches with the sprites.
    if (!m_Sprite.sprite)
        return UiSpriteAtlas::Instance().GetTexture().get();
    return m_Sprite.DrawTexture();
}

// The picture's own texture, not the atlas: preferred sizes, aspect and border uvs are measured in
// the picture's pixels.
const Texture* Image::SpriteTexture() const {
    return m_Sprite.sprite ? m_Sprite.sprite->GetTexture().get() : nullptr;
}

float Image::PreferredWidth() const {
    const Texture* t = SpriteTexture();
    return t != nullptr ? static_cast<float>(t->Width()) : 0.0f;
}

float Image::PreferredHeight() const {
    const Texture* t = SpriteTexture();
    return t != nullptr ? static_cast<float>(t->Height()) : 0.0f;
}

void Image::OnPopulateMesh(UIVertexList& vertices) {
    const RectTransform* rt = GetRectTransform();
    if (rt == nullptr)
        return;
    const Rect r = rt->GetRect();
    switch (m_Type) {
    case Type::Simple:
        PopulateSimple(vertices, r);
        break;
    case Type::Sliced:
        PopulateSliced(vertices, r);
        break;
    case Type::Filled:
        PopulateFilled(vertices, r);
        break;
    }
    // The picture's 0..1 uvs into where it is drawn from.
    if (!m_Sprite.sprite) {
        const Vec2 white = UiSpriteAtlas::Instance().WhiteUv();
        for (UIVertex& v : vertices.Vertices())
            v.uv = white;
    } else if (m_Sprite.atlas) {
        const Vec4 uv = m_Sprite.uvRect;
        // With uvRect (0.25, 0.5, 0.5, 0.75), uv (0.5, 1) becomes (0.375, 0.75). Every vertex in
        // the list is remapped, so it must hold this image's vertices alone, each once.
        for (UIVertex& v : vertices.Vertices())
            v.uv = Vec2(uv.x, uv.y) + v.uv * Vec2(uv.z - uv.x, uv.w - uv.y);
    }
}

void Image::PopulateSimple(UIVertexList& out, Rect r) const {
    const Texture* t = SpriteTexture();
    if (m_PreserveAspect && t != nullptr && t->Height() > 0 && r.height > 0.0f) {
        const float aspect = static_cast<float>(t->Width()) / static_cast<float>(t->Height());
        // A rect too wide for the picture is narrowed, otherwise its height shrinks, centred
        // either way. A 200 by 100 picture in a 300 by 100 rect becomes 200 wide, moved right by
        // 50.
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    out.AddRect(r, m_Color);
}

void Image::PopulateSliced(UIVertexList& out, Rect r) const {
    const Texture* t = SpriteTexture();
    const float tw = t != nullptr ? static_cast<float>(t->Width()) : 1.0f;
    const float th = t != nullptr ? static_cast<float>(t->Height()) : 1.0f;
    // Border order is left, bottom, right, top. Without a texture the borders are zero and the
    // centre cell is the whole rect, so nothing is drawn if m_FillCenter is off.
    Vec4 b = t != nullptr ? m_Border : Vec4(0.0f);
    // Borders that do not fit shrink together, so corners stay round rather than overlap.
    const float sx = b.x + b.z > r.width && b.x + b.z > 0.0f ? r.width / (b.x + b.z) : 1.0f;
    // Borders of 30 and 30 in a height of 40 scale by 2/3 to 20 each. The test for a positive sum
    // avoids dividing by zero.
    const float sy = b.y + b.w > r.height && b.y + b.w > 0.0f ? r.height / (b.y + b.w) : 1.0f;
    const float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
    const float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
    // The uvs use the unscaled borders, so a shrunken corner still shows its whole part of the
    // picture.
    const float us[4] = {0.0f, b.x / tw, 1.0f - b.z / tw, 1.0f};
    const float vs[4] = {0.0f, b.y / th, 1.0f - b.w / th, 1.0f};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi) {
            if (xi == 1 && yi == 1 && !m_FillCenter)
                continue;
            const Rect cell{xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]};
            // A zero border, or borders that use up the whole side, leave empty cells that need no
            // quad.
            if (cell.width <= 0.0f || cell.height <= 0.0f)
                continue;
            out.AddRect(cell, m_Color, {us[xi], vs[yi]}, {us[xi + 1], vs[yi + 1]});
        }
}

void Image::PopulateFilled(UIVertexList& out, Rect r) const {
    const float amount = std::clamp(m_FillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f)
        return;
    if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) {
        const int axis = m_FillMethod == FillMethod::Horizontal ? 0 : 1;
        Vec2 min = RectMin(r), max = RectMax(r);
        Vec2 uvMin(0.0f), uvMax(1.0f);
        // Origin 0 fills from the left or bottom, other values from the opposite side. The uvs are
        // cut with the rect, so the picture is cropped, not squeezed: 0.25 of a 200 wide rect from
        // the right covers the last 50 units with u from 0.75 to 1.
        if (m_FillOrigin == 0) {
            max[axis] = min[axis] + (max[axis] - min[axis]) * amount;
            uvMax[axis] = amount;
        } else {
            min[axis] = max[axis] - (max[axis] - min[axis]) * amount;
            uvMin[axis] = 1.0f - amount;
        }
        out.AddRect(Rect{min.x, min.y, max.x - min.x, max.y - min.y}, m_Color, uvMin, uvMax);
        return;
    }
    // Radial 360: a fan from the centre over the part of the rect's outline the sector covers.
    // Angles run counter-clockwise from +x; origin 0 starts at the bottom.
    const Vec2 c = RectCenter(r);
    const Vec2 half = RectSize(r) * 0.5f;
    if (half.x <= 0.0f || half.y <= 0.0f)
        return;
    constexpr float kPi = std::numbers::pi_v<float>;
    const float starts[4] = {-kPi / 2, 0.0f, kPi / 2, kPi};
    // Origins 0 to 3 are bottom, right, top and left; values outside take the nearest.
    const float start = starts[std::clamp(m_FillOrigin, 0, 3)];
    const float sweep = 2.0f * kPi * amount * (m_FillClockwise ? -1.0f : 1.0f);
    // The point on the outline of the rect (as a square of side 2 scaled to it) at an angle.
    auto outline = [&](float a) {
        const Vec2 d(std::cos(a), std::sin(a));
        // Stretches the direction until its larger component is 1, which puts it on the square's
        // outline. Scaling by half comes afterwards, so the rect's corners stay at odd multiples
        // of 45° whatever its proportions.
        const float k = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
        return c + d * k * half;
    };
    auto vertex = [&](Vec2 p) {
        // The uv follows from the position, so the picture stays still while the sector uncovers
        // it. The early return for an empty rect keeps this division valid.
        return UIVertex{Vec3(p, 0.0f), m_Color, (p - RectMin(r)) / RectSize(r)};
    };
    // Cut the sweep at the corners (odd multiples of 45°) so every piece lies on one edge.
    std::vector<float> cuts{start};
    const float step = kPi / 2;
    const float dir = sweep < 0.0f ? -1.0f : 1.0f;
    // Finds the corner at or below the start, then steps to the first one strictly beyond it in
    // the sweep's direction; a corner on the start itself would give an empty triangle. From -90°
    // this gives -135°, which becomes -45° counter-clockwise and stays for clockwise.
    float corner = std::floor((start - kPi / 4) / step) * step + kPi / 4;
    if (dir > 0.0f)
        while (corner <= start + 1e-6f)
            corner += step;
    else
        while (corner >= start - 1e-6f)
            corner -= step;
    // Half a turn counter-clockwise from -90° adds -45° and 45°, then ends at 90°: three
    // triangles. A full turn passes four corners and makes five.
    while ((corner - start) * dir < std::abs(sweep)) {
        cuts.push_back(corner);
        corner += step * dir;
    }
    cuts.push_back(start + sweep);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
        out.AddTriangle(vertex(c), vertex(outline(cuts[i])), vertex(outline(cuts[i + 1])));
}

}  // namespace engine
