#pragma once
// The languages the player's system prefers, as the platform tells them (SDL: the desktop's
// locale settings, the browser's navigator.languages), most preferred first: lower-case language
// codes without the country ("ja", "en"). Empty when the platform says nothing useful (the "C"
// locale of a bare machine).

#include <string>
#include <vector>

namespace engine::SystemLocale {

std::vector<std::string> PreferredLanguages();

}  // namespace engine::SystemLocale
