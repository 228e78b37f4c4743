#pragma once
// One doorway of a gate. Running through it applies its force to the character (Evolution),
// once: the gate it belongs to then closes all its doorways.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "game/GameDefine.h"
#include "services/SpriteList.h"

#include <memory>

namespace forcerun {

class GrowGate : public engine::Component {
public:
    /// Shows caption and picture number `instanceCount` (the gate's number in the stage).
    void Init(int instanceCount);
    /// Caption `index`, or the last caption when the list is shorter.
    void SetText(int index);
    /// Picture `index`, or the last picture when the list is shorter.
    void SetSprite(int index);
    void SetUsed(bool isUsed) { m_IsUsed = isUsed; }

    bool IsUsed() const { return m_IsUsed; }
    /// The object whose collider used the doorway (the character's), or nullptr.
    engine::SceneObject* UsedBy() const { return m_UsedBy.Get(); }
    GameDefine::ForceType ForceType() const { return m_ForceType; }
    engine::SpriteRenderer* TextImage() const { return m_TextImage.Get(); }
    engine::SpriteRenderer* Image() const { return m_Image.Get(); }

    /// Raised once, after the doorway applied its force. The gate listens.
    engine::Event<> OnUsedEffectAction;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_TextSpriteList", m_TextSpriteList);
        v("m_SpriteList", m_SpriteList);
        v("m_ForceType", m_ForceType);
        v("m_TextImage", m_TextImage);
        v("m_Image", m_Image);
    }

protected:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    std::shared_ptr<SpriteList> m_TextSpriteList;
    std::shared_ptr<SpriteList> m_SpriteList;
    GameDefine::ForceType m_ForceType = GameDefine::ForceType::Nomal;
    engine::Ref<engine::SpriteRenderer> m_TextImage;
    engine::Ref<engine::SpriteRenderer> m_Image;
    bool m_IsUsed = false;
    engine::Ref<engine::SceneObject> m_UsedBy;
};

}  // namespace forcerun
