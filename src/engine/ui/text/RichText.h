#pragma once
// Rich-text tags, parsed into runs before layout so that tags are never characters:
//   <color=#RRGGBB>  <color=#RRGGBBAA>  <color=name>  ...  </color>
//   <b> ... </b>     <size=N> ... </size>   (N in the same units as the font size)
// Tags nest and must be closed in order. A tag that is unknown, malformed, closed out of order
// or never closed is shown as the literal text it is, as is a close with no open.

#include "engine/core/Math.h"

#include <optional>
#include <string_view>
#include <vector>

namespace engine {

/// How a run of characters looks, on top of the text's own settings.
struct RichTextStyle {
    std::optional<Rgba32> color;  ///< replaces the text's colour (alpha multiplied by the text's)
    bool bold = false;
    float size = 0.0f;  ///< 0: the text's font size
    friend bool operator==(const RichTextStyle&, const RichTextStyle&) = default;
};

/// Characters [begin, end) of the source text (UTF-16 units) drawn in one style.
struct RichTextRun {
    int begin = 0;
    int end = 0;
    RichTextStyle style;
};

/// The runs of `text` in order, tags left out. Without tags (or with `enabled` false) the
/// whole text is one run; an empty text has none.
std::vector<RichTextRun> ParseRichText(std::u16string_view text, bool enabled = true);

/// The colour of a name known to `<color=name>` ("red", "lightblue", any letter case), or nullopt.
std::optional<Rgba32> NamedColor(std::u16string_view name);

}  // namespace engine
