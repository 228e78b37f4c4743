#pragma once
// Handing a file to the person at the screen. In the browser the game's files live in memory,
// so a tuned asset reaches the designer as a download; elsewhere there is no such thing.

#include <string_view>

namespace engine::FileDownload {

/// True where OfferDownload can work (the browser build).
bool IsAvailable();
/// The page offers `contents` as a download named `fileName`; false where that cannot be done.
bool OfferDownload(std::string_view fileName, std::string_view contents);

}  // namespace engine::FileDownload
