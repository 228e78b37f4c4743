// What the frame capture adds to a captured frame, on a real picture of play (the README's
// stage picture, enlarged to 720 × 1280): the box filter down to the capture width, and the
// whole Take (filter, PNG encoding, re-chunking and the write to a temporary file). Reported:
// frames per second and the encoded bytes a frame.
#include "engine/render/AnimatedPng.h"
#include "engine/render/FrameCapture.h"

#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

const std::vector<Rgba32>& PlayFrame() {
    static const std::vector<Rgba32> frame = [] {
        int w = 0, h = 0, channels = 0;
        stbi_uc* data = stbi_load(FORCERUN_DOCS_DIR "/stage.png", &w, &h, &channels, 4);
        if (data == nullptr)
            return std::vector<Rgba32>(kWidth * kHeight, Rgba32{90, 140, 200, 255});
        const std::vector<Rgba32> picture(reinterpret_cast<Rgba32*>(data), reinterpret_cast<Rgba32*>(data) + w * h);
        stbi_image_free(data);
        return BoxResample(w, h, picture, kWidth, kHeight);
    }();
    return frame;
}

void BM_BoxResampleTo(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = kHeight * width / kWidth;
    const auto& frame = PlayFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(BoxResample(kWidth, kHeight, frame, width, height));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoxResampleTo)->Arg(240)->Arg(360)->Unit(benchmark::kMillisecond);

void BM_CaptureFrameAt(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const auto file = std::filesystem::temp_directory_path() /
                      ("forcerun-capture-bench-" + std::to_string(getpid()) + ".png");
    auto writer = ApngWriter::Create(file, nullptr);
    const int height = kHeight * width / kWidth;
    const auto& frame = PlayFrame();
    for (auto _ : state) {
        const auto scaled = BoxResample(kWidth, kHeight, frame, width, height);
        if (!writer->AddFrame(width, height, scaled, 1.0 / 30.0, nullptr)) {
            state.SkipWithError("the frame was not written");
            break;
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (writer->Finish(nullptr)) {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(file, ec);
        if (!ec && writer->FrameCount() > 0)
            state.counters["bytes_per_frame"] = static_cast<double>(bytes) / writer->FrameCount();
        std::filesystem::remove(file, ec);
    }
}
BENCHMARK(BM_CaptureFrameAt)->Arg(240)->Arg(360)->Arg(720)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
