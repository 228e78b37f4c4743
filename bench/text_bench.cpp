// Text helpers: Japanese line breaking of a 400-character paragraph into a 300-pixel-wide text
// (glyphs cached, as on every call after a screen's first), and a mesh-text caption set when
// its font asset's atlas is full, so every caption on screen adds its glyphs again.

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/MeshText.h"
#include "engine/ui/text/Text.h"
#include "engine/core/Utf16.h"
#include "text/AtlasTextExtension.h"
#include "text/TextExtension.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

// 400 characters of the game's kind of prose: kanji, kana, brackets, commas, full stops, small
// kana, prolonged marks and an ellipsis run, so the rules have line heads to mend.
std::string Paragraph() {
    const std::u16string sentence =
        u"走る道の先には大きな門があり、通り抜けると力が変わる。「集めた経験」でキャラクターは成長し……"
        u"最後に待つボスとの戦いに挑む！レベルが４以上なら勝利だ。";
    std::u16string text;
    while (text.size() < 400)
        text += sentence;
    text.resize(400);
    return utf::ToUtf8(text);
}

void BM_HyphenationParagraph(benchmark::State& state) {
    World world(FORCERUN_BENCH_ASSETS_DIR);
    auto font = world.Assets().Load<Font>("fonts/IPAGothic");
    if (!font || !font->IsValid()) {
        state.SkipWithError("IPA Gothic is not installed");
        return;
    }
    Screen::SetSize(720, 1280);
    SceneObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->SetReferenceResolution({720, 1280});  // 1 pixel a unit
    SceneObject* label = world.CreateObject("Body", canvas);
    label->AddComponent<RectTransform>()->SetSizeDelta({300, 1000});
    Text* text = label->AddComponent<Text>();
    text->SetFont(font);
    text->SetFontSize(static_cast<float>(state.range(0)));
    const std::string paragraph = Paragraph();
    forcerun::TextExtension::Hyphenation(*text, paragraph);  // glyphs rasterised outside the timing
    for (auto _ : state) {
        forcerun::TextExtension::Hyphenation(*text, paragraph);
        benchmark::DoNotOptimize(text->GetText().data());
    }
    const std::string& result = text->GetText();
    state.counters["breaks"] =
        static_cast<double>(utf::Utf16Length(result) - utf::Utf16Length(paragraph));
    state.counters["lines"] = static_cast<double>(text->GetGeneratorForLayout().Lines().size());
}
BENCHMARK(BM_HyphenationParagraph)->ArgName("fontSize")->Arg(24)->Arg(36)->Unit(benchmark::kMicrosecond);

// Distinct ideographs the face draws, from U+4E00 on.
std::vector<std::string> Kanji(Font& font, int count) {
    std::vector<std::string> out;
    for (char32_t c = 0x4E00; c <= 0x9FFF && static_cast<int>(out.size()) < count; ++c) {
        if (font.HasCharacter(c)) {
            std::string s;
            utf::AppendUtf8(s, c);
            out.push_back(s);
        }
    }
    return out;
}

// Captions holding `state.range(0)` distinct glyphs between them are on screen when one more
// caption meets a full atlas (the shipped world font asset: 1024 × 1024, sampled at 48 pixels):
// the clear and the re-adding of every caption's glyphs is what is timed.
void BM_SafeSetTextWithAtlasRebuild(benchmark::State& state) {
    World world(FORCERUN_BENCH_ASSETS_DIR);
    auto probe = world.Assets().Load<Font>("fonts/IPAGothic");
    if (!probe || !probe->IsValid()) {
        state.SkipWithError("IPA Gothic is not installed");
        return;
    }
    auto asset = FontAsset::FromFile(probe->FontFile(), 1024, 1024, 48);
    const int onScreen = static_cast<int>(state.range(0));
    const std::vector<std::string> kanji = Kanji(*probe, onScreen + 2000);
    constexpr int kPerCaption = 8;
    forcerun::AtlasTextExtension::ForgetAll();
    for (int i = 0; i < onScreen; i += kPerCaption) {
        std::string caption;
        for (int k = i; k < std::min(i + kPerCaption, onScreen); ++k)
            caption += kanji[static_cast<std::size_t>(k)];
        auto* text = world.CreateObject("Caption")->AddComponent<MeshText>();
        text->SetFontAsset(asset);
        forcerun::AtlasTextExtension::SafeSetText(*text, caption);
    }
    auto* newest = world.CreateObject("Newest")->AddComponent<MeshText>();
    newest->SetFontAsset(asset);
    // The rest of the ideographs fill the atlas up, as captions gone by would have.
    std::string filler;
    for (std::size_t k = static_cast<std::size_t>(onScreen) + 1; k < kanji.size(); ++k)
        filler += kanji[k];
    const std::string& fresh = kanji[static_cast<std::size_t>(onScreen)];
    int rebuilds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to a full atlas that holds the on-screen captions' glyphs and filler, not `fresh`.
        newest->SetText("");
        asset->ClearDynamicData();
        forcerun::AtlasTextExtension::ReapplyText();
        asset->TryAddCharacters(filler);
        state.ResumeTiming();
        forcerun::AtlasTextExtension::SafeSetText(*newest, fresh + "+10");
        state.PauseTiming();
        rebuilds += asset->Atlas().GlyphCount() <= onScreen + 4 ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["rebuilt"] = static_cast<double>(rebuilds) / static_cast<double>(state.iterations());
    state.counters["glyphs"] = static_cast<double>(asset->Atlas().GlyphCount());
    forcerun::AtlasTextExtension::ForgetAll();
}
BENCHMARK(BM_SafeSetTextWithAtlasRebuild)->ArgName("glyphsOnScreen")->Arg(40)->Arg(120)->Arg(400)->Iterations(30)->Unit(benchmark::kMillisecond);

// The clear alone, of the same full atlas: the part of a rebuild that does not depend on how
// many glyphs come back.
void BM_FullAtlasClear(benchmark::State& state) {
    World world(FORCERUN_BENCH_ASSETS_DIR);
    auto probe = world.Assets().Load<Font>("fonts/IPAGothic");
    if (!probe || !probe->IsValid()) {
        state.SkipWithError("IPA Gothic is not installed");
        return;
    }
    auto asset = FontAsset::FromFile(probe->FontFile(), 1024, 1024, 48);
    std::string filler;
    for (const std::string& k : Kanji(*probe, 2000))
        filler += k;
    for (auto _ : state) {
        state.PauseTiming();
        asset->TryAddCharacters(filler);
        state.ResumeTiming();
        asset->ClearDynamicData();
    }
}
BENCHMARK(BM_FullAtlasClear)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
