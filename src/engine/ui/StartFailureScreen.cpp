#include "engine/ui/StartFailureScreen.h"

#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/render/Shader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/Language.h"
#include "engine/ui/text/Text.h"

namespace engine {

namespace {

// The page shell's colours, so the browser's own message and this screen look alike.
constexpr Rgba32 kBackdrop{16, 16, 24, 255};
constexpr Rgba32 kTitleColor{244, 244, 248, 255};
constexpr Rgba32 kLineColor{196, 196, 212, 255};
constexpr Rgba32 kButtonColor{255, 138, 61, 255};
constexpr Rgba32 kButtonTextColor{16, 16, 24, 255};

RectTransform* Place(SceneObject& object, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* rect = object.AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

/// A rect over the whole of its parent.
RectTransform* Fill(SceneObject& object) {
    auto* rect = object.AddComponent<RectTransform>();
    rect->SetAnchors(Vec2(0.0f), Vec2(1.0f));
    rect->SetSizeDelta(Vec2(0.0f));
    return rect;
}

Text* AddText(SceneObject& object, float size, Rgba32 color, TextAnchor alignment) {
    auto* text = object.AddComponent<Text>();
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetAlignment(alignment);
    text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    text->SetSupportRichText(false);  // the line quotes file names and values as they are
    text->SetRaycastTarget(false);
    return text;
}

// What keeps the screen from being read, or empty when nothing does.
std::string WhatIsMissing() {
    if (World::Current() == nullptr)
        return "no world is running";
    const auto font = Assets::Load<Font>(Text::kDefaultFont);
    if (!font || !font->IsValid())
        return std::string("the font ") + std::string(Text::kDefaultFont) + " does not load";
    for (const char* key : {StartFailureScreen::kTitleKey, StartFailureScreen::kCloseKey})
        if (!Language::Has(key))
            return "language '" + Language::Current() + "' has no text for '" + key + "'";
    if (!Shader::Find("UI"))
        return "the UI shader does not load";
    return {};
}

}  // namespace

std::unique_ptr<StartFailureScreen> StartFailureScreen::Open(const std::string& why, std::string* reason) {
    if (std::string missing = WhatIsMissing(); !missing.empty()) {
        if (reason != nullptr)
            *reason = std::move(missing);
        return nullptr;
    }
    std::unique_ptr<StartFailureScreen> screen(new StartFailureScreen());

    SceneObject* root = SceneObject::Create("StartFailureScreen");
    root->AddComponent<RectTransform>();
    // Matched halfway between width and height, so a landscape window keeps the text readable.
    root->AddComponent<CanvasScaler>()->SetMatchWidthOrHeight(0.5f);
    root->AddComponent<Canvas>()->SetSortOrder(kSortOrder);
    screen->m_Root = root;

    // Opaque over the whole screen: what the failed start left behind neither shows nor takes taps.
    SceneObject* backdrop = SceneObject::Create("Backdrop", root);
    Fill(*backdrop);
    backdrop->AddComponent<Image>()->SetColor(kBackdrop);

    SceneObject* title = SceneObject::Create("Title", root);
    Place(*title, Vec2(0.5f, 0.5f), Vec2(0.0f, 300.0f), Vec2(620.0f, 160.0f));
    AddText(*title, 44.0f, kTitleColor, TextAnchor::LowerCenter)->SetTextKey(kTitleKey);

    // The log's own line, so what the player reads and what a report quotes are the same words.
    SceneObject* line = SceneObject::Create("Line", root);
    Place(*line, Vec2(0.5f, 0.5f), Vec2(0.0f, 20.0f), Vec2(620.0f, 360.0f));
    AddText(*line, 26.0f, kLineColor, TextAnchor::UpperCenter)->SetText(why);

    SceneObject* close = SceneObject::Create("Close", root);
    Place(*close, Vec2(0.5f, 0.5f), Vec2(0.0f, -300.0f), Vec2(320.0f, 96.0f));
    auto* closeImage = close->AddComponent<Image>();
    closeImage->SetColor(kButtonColor);
    auto* button = close->AddComponent<Button>();
    button->SetTargetGraphic(closeImage);
    button->OnClick().Add([closed = screen->m_Closed] { *closed = true; });
    SceneObject* closeLabel = SceneObject::Create("Label", close);
    Fill(*closeLabel);
    AddText(*closeLabel, 36.0f, kButtonTextColor, TextAnchor::MiddleCenter)->SetTextKey(kCloseKey);
    return screen;
}

StartFailureScreen::~StartFailureScreen() {
    if (SceneObject* root = m_Root.Get(); root != nullptr && World::Current() != nullptr)
        World::Current()->Destroy(*root);
}

}  // namespace engine
