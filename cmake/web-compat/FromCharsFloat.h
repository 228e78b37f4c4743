// The float and double reading behind the browser build's std::from_chars (see charconv beside
// this file), kept apart from the standard header so the desktop tests can hold it against the
// real std::from_chars.
#pragma once

#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace forcerun_compat {
template <class T, class Parse>
std::from_chars_result FromCharsFloat(const char* first, const char* last, T& value, Parse parse) {
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    if (digits == last || *digits == ' ' || *digits == '+' || (*digits >= '\t' && *digits <= '\r'))
        return {first, std::errc::invalid_argument};
    // "0x..." reads as the number 0 followed by other text, as from_chars reads it.
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        value = first == digits ? T(0) : -T(0);
        return {digits + 1, std::errc()};
    }
    const std::string text(first, last);  // strtod needs a terminated string
    char* end = nullptr;
    errno = 0;
    const T parsed = parse(text.c_str(), &end);
    if (end == text.c_str())
        return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE)
        return {ptr, std::errc::result_out_of_range};
    value = parsed;
    return {ptr, std::errc()};
}
}  // namespace forcerun_compat

