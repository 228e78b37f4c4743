// UI text: laying out a Japanese paragraph into lines (glyphs cached, as in every frame after
// the first), and rasterising 2,000 distinct kanji into an empty atlas (a screen's worth of
// new text at once, the worst first frame).

#include "engine/core/World.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextGenerator.h"
#include "engine/core/Utf16.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

std::shared_ptr<Font> LoadFont(World& world) {
    auto font = world.Assets().Load<Font>("fonts/IPAGothic");
    if (!font || !font->IsValid())
        return nullptr;
    return font;
}

// 200 characters of ordinary Japanese prose: kanji, kana and punctuation.
std::u16string Paragraph() {
    const std::u16string sentence =
        u"走る道の先には大きな門があり、通り抜けると力が変わる。集めた経験で成長し、最後に待つ強敵と戦う。";
    std::u16string text;
    while (text.size() < 200)
        text += sentence;
    text.resize(200);
    return text;
}

void BM_LayoutJapaneseParagraph(benchmark::State& state) {
    World world(FORCERUN_BENCH_ASSETS_DIR);
    auto font = LoadFont(world);
    if (!font) {
        state.SkipWithError("IPA Gothic is not installed");
        return;
    }
    const std::u16string text = Paragraph();
    TextGenerationSettings settings;
    settings.font = font.get();
    settings.fontSize = 36.0f;
    settings.generationExtents = Vec2(648.0f, 1280.0f);  // the reference screen, less margins
    settings.alignment = TextAnchor::UpperLeft;
    TextGenerator generator;
    generator.Populate(text, settings);  // glyphs rasterised once, outside the timing
    for (auto _ : state) {
        generator.Populate(text, settings);
        benchmark::DoNotOptimize(generator.Lines().data());
    }
    state.counters["lines"] = static_cast<double>(generator.Lines().size());
    state.counters["chars"] = static_cast<double>(generator.CharacterCountVisible());
}
BENCHMARK(BM_LayoutJapaneseParagraph)->Unit(benchmark::kMicrosecond);

void BM_AddDistinctKanjiToEmptyAtlas(benchmark::State& state) {
    World world(FORCERUN_BENCH_ASSETS_DIR);
    auto shipped = LoadFont(world);
    if (!shipped) {
        state.SkipWithError("IPA Gothic is not installed");
        return;
    }
    // The first 2,000 unified ideographs the face draws.
    std::string kanji;
    int count = 0;
    for (char32_t c = 0x4E00; c <= 0x9FFF && count < 2000; ++c) {
        if (shipped->HasCharacter(c)) {
            utf::AppendUtf8(kanji, c);
            ++count;
        }
    }
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto font = Font::FromFile(shipped->FontFile());
        font->SetSamplingPointSize(size);
        font->IsValid();  // the face is opened before the timing: this measures the atlas
        state.ResumeTiming();
        const bool all = font->TryAddCharacters(kanji);
        benchmark::DoNotOptimize(all);
        state.PauseTiming();
        state.counters["glyphs"] = font->Atlas().GlyphCount();
        state.counters["atlas"] = font->Atlas().Width();
        font.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddDistinctKanjiToEmptyAtlas)->Arg(32)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
