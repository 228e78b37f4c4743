/*
 * Finds a font's file through a JSON test asset, loads it anew on each call and fills layout
 * settings for it; a missing asset or key throws.
 */
#include "TextTestSupport.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace engine::test {

std::string IpaGothicFile() {
    const std::string path = std::string(FORCERUN_TEST_ASSETS_DIR) + "/fonts/IPAGothic.json";
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return nlohmann::json::parse(in).at("m_FontFile").get<std::string>();
}

std::shared_ptr<Font> MakeIpaGothic() {
    return Font::FromFile(IpaGothicFile());
}

TextGenerationSettings PixelSettings(Font& font, float fontSize, Vec2 extent) {
    TextGenerationSettings s;
    // Only the address is kept, so the font must outlive these settings.
    s.font = &font;
    s.fontSize = fontSize;
    s.generationExtents = extent;
    s.pivot = Vec2(0.0f);
    return s;
}

}  // namespace engine::test
