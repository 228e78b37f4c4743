// Canvas benchmarks: a HUD-sized canvas of 300 widgets holding 2,000 glyphs.
//   relayout and batch: the layout pass over every rect, then one batch (sizes unchanged, so
//                       no mesh is refilled)
//   full rebuild:       every graphic refilled (texts re-run their generator), then the batch
//   idle frame:         nothing changed: what a HUD costs in a frame where nobody touched it

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/text/Text.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kRows = 100;  // each: a panel, an icon and a 20-character label = 300 widgets

// Shared by all three benchmarks and built once, so each benchmark finds the canvas as the one
// before left it. The constructor sets up the application, builds the widget tree, then runs one
// update, so that first layout and first glyph work stay out of the timings. The raw pointers are
// borrowed; nothing here deletes them.
struct HudCanvas {
    std::unique_ptr<Application> app;
    Canvas* canvas = nullptr;
    SceneObject* root = nullptr;
    std::vector<Graphic*> graphics;
    int glyphs = 0;

    HudCanvas() {
        Screen::SetSize(720, 1280);
        AppSettings settings;
        settings.headless = true;
        settings.assetsRoot = FORCERUN_BENCH_ASSETS_DIR;
        settings.logLevel = LogLevel::Error;
        // Made before the first object, since the Create calls below are handed no world to build
        // in.
        app = std::make_unique<Application>(settings);

        root = SceneObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<CanvasScaler>();
        canvas = root->AddComponent<Canvas>();
        SceneObject* list = SceneObject::Create("List", root);
        list->AddComponent<RectTransform>()->Stretch();
        auto* group = list->AddComponent<GridLayoutGroup>();
        // In 720 units of width two columns fit: 340 + 8 + 340 = 688. The rows set no size of
        // their own; the grid gives them one.
        group->SetCellSize(Vec2(340, 48));
        group->SetSpacing(Vec2(8, 4));
        for (int i = 0; i < kRows; ++i) {
            SceneObject* row = SceneObject::Create("Row" + std::to_string(i), list);
            row->AddComponent<RectTransform>();
            graphics.push_back(row->AddComponent<Image>());
            SceneObject* icon = SceneObject::Create("Icon", row);
            auto* iconRect = icon->AddComponent<RectTransform>();
            // Both anchors on one point make the size delta the icon's real size, 40 x 40,
            // whatever the row's width.
            iconRect->SetAnchors(Vec2(0, 0.5f), Vec2(0, 0.5f));
            iconRect->SetAnchoredPosition(Vec2(24, 0));
            iconRect->SetSizeDelta(Vec2(40));
            auto* iconImage = icon->AddComponent<Image>();
            iconImage->SetType(Image::Type::Filled);
            iconImage->SetFillMethod(Image::FillMethod::Radial360);
            // Runs from 0.1 in the first row to 0.892 in the last, so no icon is empty or full and
            // each one needs a partial radial mesh.
            iconImage->SetFillAmount(0.1f + 0.008f * static_cast<float>(i));
            graphics.push_back(iconImage);
            SceneObject* label = SceneObject::Create("Label", row);
            auto* labelRect = label->AddComponent<RectTransform>();
            labelRect->Stretch();
            // On a stretched rect the delta is relative to the parent: a 340-wide cell leaves 280
            // for the text. With a centred pivot, the shift by 30 puts all the free space on the
            // icon's side.
            labelRect->SetSizeDelta(Vec2(-60, 0));
            labelRect->SetAnchoredPosition(Vec2(30, 0));
            auto* text = label->AddComponent<Text>();
            text->SetFontSize(20);
            // 21 characters, kana, kanji and Latin mixed, so the atlas holds a real mix.
            const std::string line = "ステージ" + std::to_string(1000 + i) + " 力と経験値 Lv" + std::to_string(i % 10) + " ok";
            // Row 42 reads "ステージ1042 力と経験値 Lv2 ok". Counting from 1000 and taking the level modulo
            // 10 keep every label the same length.
            text->SetText(line);
            graphics.push_back(text);
        }
        // Must come before the count below, which reads what the text generators produced in this
        // pass.
        UiSystem::Instance().UpdateCanvases(0.0f, 0.0f);
        for (Graphic* g : graphics)
            if (auto* t = dynamic_cast<Text*>(g))
                glyphs += t->GetTextGenerator().CharacterCountVisible();
    }
};

// Construction happens on the first call, ahead of the caller's timed loop, so any benchmark can
// be run alone or repeated without timing the set-up.
HudCanvas& Hud() {
    static HudCanvas hud;
    return hud;
}

void BM_CanvasRelayoutAndBatch(benchmark::State& state) {
    HudCanvas& hud = Hud();
    for (auto _ : state) {
        hud.root->GetComponent<RectTransform>()->SetLayoutDirty();
        // Asked for explicitly because no graphic is marked for refilling here; the batch is then
        // measured even when the layout changes nothing.
        hud.canvas->SetBatchDirty();
        UiSystem::Instance().UpdateCanvases(0.0f, 0.0f);
        benchmark::DoNotOptimize(hud.canvas->Vertices().data());
    }
    state.counters["widgets"] = static_cast<double>(hud.graphics.size());
    state.counters["glyphs"] = hud.glyphs;
    state.counters["drawCalls"] = static_cast<double>(hud.canvas->DrawCalls().size());
}
BENCHMARK(BM_CanvasRelayoutAndBatch)->Unit(benchmark::kMicrosecond);

void BM_CanvasFullRebuild(benchmark::State& state) {
    HudCanvas& hud = Hud();
    for (auto _ : state) {
        // Marking the 300 graphics is itself inside the timing.
        for (Graphic* g : hud.graphics)
            g->SetVerticesDirty();
        hud.root->GetComponent<RectTransform>()->SetLayoutDirty();
        UiSystem::Instance().UpdateCanvases(0.0f, 0.0f);
        benchmark::DoNotOptimize(hud.canvas->Vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(hud.canvas->Vertices().size());
}
BENCHMARK(BM_CanvasFullRebuild)->Unit(benchmark::kMicrosecond);

void BM_CanvasIdleFrame(benchmark::State& state) {
    HudCanvas& hud = Hud();
    // Settles whatever an earlier benchmark left dirty. The reset has to follow it, or this
    // update's work would be counted as the idle frames' own.
    UiSystem::Instance().UpdateCanvases(0.0f, 0.0f);
    hud.canvas->ResetStats();
    for (auto _ : state) {
        UiSystem::Instance().UpdateCanvases(1.0f / 60.0f, 1.0f / 60.0f);
        // The loop reads no result, so this barrier makes the compiler treat the update's memory
        // writes as needed.
        benchmark::ClobberMemory();
    }
    // Proof that the frame did no work, not just quick work.
    state.counters["batches"] = hud.canvas->Stats().batches;
    // A total over the whole run, not an average: a single layout in any timed frame would show.
    state.counters["layouts"] = hud.canvas->Stats().layouts;
}
BENCHMARK(BM_CanvasIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
