#pragma once
// The shipped IPA Gothic, as the test assets' font file names it, and a few layout helpers.

#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextGenerator.h"

#include <memory>
#include <string>

namespace engine::test {

/// The font file named by the test assets' fonts/IPAGothic.json.
std::string IpaGothicFile();
/// A fresh screen font over IPA Gothic (own atlas, so tests do not share glyphs).
std::shared_ptr<Font> MakeIpaGothic();

/// Settings for a text laid at scale 1 with the pivot at the lower-left corner, so positions
/// read as pixels from the extent's lower-left.
TextGenerationSettings PixelSettings(Font& font, float fontSize, Vec2 extent);

}  // namespace engine::test
