#include "engine/platform/SystemLocale.h"

#include <SDL.h>

#include <cctype>

namespace engine::SystemLocale {

std::vector<std::string> PreferredLanguages() {
    std::vector<std::string> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr)
        return out;
    for (const SDL_Locale* l = locales; l->language != nullptr; ++l) {
        std::string code;
        for (const char* c = l->language; *c != '\0'; ++c)
            code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
        // "C" and "POSIX" name no language.
        if (code.empty() || code == "c" || code == "posix")
            continue;
        out.push_back(std::move(code));
    }
    SDL_free(locales);
    return out;
}

}  // namespace engine::SystemLocale
