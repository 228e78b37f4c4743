#pragma once
// The game's shipped assets with the scene list swapped for an empty scene first (and the main
// game at index 1, as the game expects when it reloads it), so a test or a benchmark works on the
// real data with nothing in the world but what it makes. One copy per program, made on first use
// and removed when the program ends.

#include "engine/core/Application.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace forcerun::test {

inline const std::filesystem::path& ShippedAssetsWithEmptyScene() {
    namespace fs = std::filesystem;
    struct Copy {
        fs::path dir = fs::temp_directory_path() / ("forcerun-shipped-assets-" + std::to_string(::getpid()));
        Copy() {
            fs::remove_all(dir);
            fs::copy(engine::Application::DefaultAssetsRoot(), dir, fs::copy_options::recursive);
            std::ofstream(dir / "scenes" / "scenes.json", std::ios::trunc) << R"({ "scenes": ["Empty", "MainGame"] })";
            std::ofstream(dir / "scenes" / "Empty.json", std::ios::trunc) << R"({ "objects": [] })";
        }
        ~Copy() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    };
    static const Copy copy;
    return copy.dir;
}

}  // namespace forcerun::test
