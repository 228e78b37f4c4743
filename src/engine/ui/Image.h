#pragma once
// A picture: a sprite (or plain colour) drawn into its rect.
//   Simple: stretched over the rect, or fitted inside it keeping the sprite's aspect
//   Sliced: 9-slice; the borders (sprite pixels: left, bottom, right, top) keep their size and
//           the middle stretches; borders wider than the rect shrink to fit
//   Filled: a part of the picture by m_FillAmount (0..1): horizontal (origin 0 left, 1 right),
//           vertical (0 bottom, 1 top) or radial 360 (origin 0 bottom, 1 right, 2 top, 3 left;
//           clockwise or not) — gauges and cool-downs

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/UiSprite.h"

#include <array>

namespace engine {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    const std::shared_ptr<Sprite>& GetSprite() const { return m_Sprite.sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    /// Loads a PNG or sprite asset by resource path (an error names a missing file).
    void SetSprite(std::string resourcePath);

    Type GetType() const { return m_Type; }
    void SetType(Type type);
    FillMethod GetFillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod method);
    float FillAmount() const { return m_FillAmount; }
    /// Clamped to [0, 1]; outside it a warning names the object.
    void SetFillAmount(float amount);
    int FillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool clockwise);
    bool PreserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool preserve);
    /// Left, bottom, right, top, in sprite pixels.
    Vec4 Border() const { return m_Border; }
    void SetBorder(Vec4 border);

    const Texture* MainTexture() const override;

    // The sprite's pixel size is its preferred size.
    float MinWidth() const override { return 0.0f; }
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1.0f; }
    float MinHeight() const override { return 0.0f; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1.0f; }

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnPopulateMesh(UIVertexList& vertices) override;
    void OnEnable() override;

private:
    void CheckFillAmount();
    /// The sprite's own texture (its pixel size), wherever it is drawn from.
    const Texture* SpriteTexture() const;
    void PopulateSimple(UIVertexList& out, Rect r) const;
    void PopulateSliced(UIVertexList& out, Rect r) const;
    void PopulateFilled(UIVertexList& out, Rect r) const;

    UiSprite m_Sprite;
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
    Vec4 m_Border{0.0f};
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Horizontal;
    float m_FillAmount = 1.0f;
    int m_FillOrigin = 0;
    bool m_FillClockwise = true;
};

template <>
struct EnumNames<Image::Type> {
    static constexpr std::array<EnumEntry<Image::Type>, 3> Entries{{
        {Image::Type::Simple, "Simple"},
        {Image::Type::Sliced, "Sliced"},
        {Image::Type::Filled, "Filled"},
    }};
};
template <>
struct EnumNames<Image::FillMethod> {
    static constexpr std::array<EnumEntry<Image::FillMethod>, 3> Entries{{
        {Image::FillMethod::Horizontal, "Horizontal"},
        {Image::FillMethod::Vertical, "Vertical"},
        {Image::FillMethod::Radial360, "Radial360"},
    }};
};

}  // namespace engine
