#pragma once
// Checking UTF-8 that comes from outside (files, command lines, recordings) before it reaches a
// sink that promises UTF-8, such as the log.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::Utf8 {

/// Length of the well-formed sequence at the start of `text`, or 0 when it does not start with
/// one: overlong forms, surrogates, code points above U+10FFFF and cut-short sequences are not.
std::size_t ValidSequenceLength(std::string_view text);

bool IsValid(std::string_view text);

/// `text` with every byte that is not part of a well-formed sequence written as "\xFF" (capital
/// hex). Valid text, Japanese included, comes back unchanged.
std::string EscapeInvalid(std::string_view text);

/// True when `text` is valid UTF-8 without control characters (U+0000 to U+001F and U+007F):
/// it can stand in a line of the log as it is.
bool IsOneLine(std::string_view text);

/// EscapeInvalid, and control characters written the same way ("\x0A" for a newline), so that
/// a path or a file's contents echoed by a message can neither split its line nor move the
/// terminal's cursor.
std::string EscapeForLine(std::string_view text);

}  // namespace engine::Utf8
