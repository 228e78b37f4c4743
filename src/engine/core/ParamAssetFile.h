#pragma once
// Writing a parameter asset's values back to its JSON file, as a designer would have typed them:
// only the values that differ from what the file says are rewritten, in place; keys keep the
// file's order and everything else its exact text (spacing, one-line arrays, keys that are not
// fields); a field the file did not name goes at the end. A diff of the file shows just what was
// tuned. Floats are written as the shortest text that reads back as the same float.

#include "engine/core/ParamAsset.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine::ParamAssetFile {

/// The new text of the file that holds `asRead` (the same class read from `original`): the
/// values of `current` that differ from `asRead` written into `original`. nullopt with the
/// reason in `error` when `original` is not a JSON object.
std::optional<std::string> Merge(std::string_view original, const ParamAsset& current, const ParamAsset& asRead,
                                 std::string* error);

/// The text Save would write for the cached asset: its file read now, the asset's values
/// merged in. nullopt with the reason when the file is missing or no longer reads (a bad edit
/// on disk is never overwritten).
std::optional<std::string> MergedText(const ParamAsset& asset, std::string* error);

/// Replaces the asset's file with MergedText, crash-safe (a temporary file renamed over it).
bool Save(const ParamAsset& asset, std::string* error);

/// The file name the asset is kept in ("PlayerParam.json"), for a download.
std::string FileName(const ParamAsset& asset);

}  // namespace engine::ParamAssetFile
