#pragma once
// Texts for mesh text whose font asset has a fixed-size glyph atlas: each text's glyphs are
// added before it is set, and when the atlas is full it is cleared and every text set through
// here adds its glyphs again, newest first, so the captions on screen keep theirs.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {
class MeshText;
}

namespace forcerun {

class AtlasTextExtension {
public:
    AtlasTextExtension() = delete;

    /// Sets `text` on `self` once its glyphs are in the font asset's atlas; rebuilds the atlas
    /// for every registered text when they do not fit.
    static void SafeSetText(engine::MeshText& self, std::string_view text);
    /// Adds the glyphs of every registered text again (last registered first), forgetting texts
    /// that no longer exist, and sets each text again. Logs each text whose glyphs do not all fit.
    static void ReapplyText();

    /// `text` without its rich-text tags: what the atlas needs glyphs for.
    static std::string StripRichTextTags(std::string_view text);
    /// Texts registered and not yet found destroyed.
    static std::size_t RegisteredCount();
    /// Forgets every registered text (a test's or a tool's fresh start).
    static void ForgetAll();
};

}  // namespace forcerun
