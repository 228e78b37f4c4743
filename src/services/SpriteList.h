#pragma once
// A designer list of pictures, indexed by force type or by gate number (gate captions, doorway
// pictures, the status display's force names). JSON: { "m_Sprites": ["sprites/A", ...] }.

#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace forcerun {

class SpriteList : public engine::ParamAsset {
public:
    std::size_t Length() const { return m_Sprites.size(); }
    /// The picture at `index`; nullptr outside the list.
    const std::shared_ptr<engine::Sprite>& operator[](std::size_t index) const {
        static const std::shared_ptr<engine::Sprite> none;
        return index < m_Sprites.size() ? m_Sprites[index] : none;
    }
    void SetSprites(std::vector<std::shared_ptr<engine::Sprite>> sprites) { m_Sprites = std::move(sprites); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_Sprites", m_Sprites);
    }

private:
    std::vector<std::shared_ptr<engine::Sprite>> m_Sprites;
};

}  // namespace forcerun
