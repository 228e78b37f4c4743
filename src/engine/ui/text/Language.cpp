#include "engine/ui/text/Language.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <utility>

namespace engine {

namespace {

// One language's texts, cached per world like every other asset.
class LanguageTable : public Asset {
public:
    template <class Self>
    static std::shared_ptr<Asset> LoadAs(std::string_view resourcePath, std::string* error) {
        const auto resource = LoadJsonResource(resourcePath, error);
        if (!resource)
            return nullptr;
        if (!resource->json.is_object()) {
            if (error != nullptr)
                *error = resource->file + ": a language file is an object of key to text";
            return nullptr;
        }
        auto table = std::make_shared<LanguageTable>();
        for (const auto& [key, value] : resource->json.items()) {
            if (!value.is_string()) {
                if (error != nullptr)
                    *error = resource->file + ": the text of '" + key + "' is not a string";
                return nullptr;
            }
            table->m_Texts.emplace(key, value.template get<std::string>());
        }
        return table;
    }

    const std::string* Find(std::string_view key) const {
        const auto it = m_Texts.find(key);
        return it == m_Texts.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, std::string, std::less<>> m_Texts;
};

std::string& CurrentCode() {
    static std::string code(Language::kDefault);
    return code;
}

const LanguageTable* CurrentTable(bool logFailure) {
    World* world = World::Current();
    if (world == nullptr)
        return nullptr;
    const std::string path = "lang/" + CurrentCode();
    std::string error;
    auto asset = world->Assets().Load<LanguageTable>(path, &error);
    if (!asset) {
        // Said once per language, however many texts ask (the log counts the repeats).
        if (logFailure)
            Log::Repeating(LogLevel::Error, fmt::format("language '{}' does not load: {}", CurrentCode(), error),
                           "language file " + CurrentCode());
        return nullptr;
    }
    return asset.get();
}

}  // namespace

const std::string& Language::Current() {
    return CurrentCode();
}

void Language::Set(std::string_view code) {
    if (code == CurrentCode())
        return;
    CurrentCode() = code;
    OnChanged().Invoke();
}

std::string Language::Get(std::string_view key) {
    if (const LanguageTable* table = CurrentTable(true))
        if (const std::string* text = table->Find(key))
            return *text;
    Log::Repeating(LogLevel::Warning, fmt::format("language '{}' has no text for '{}'", CurrentCode(), key));
    return std::string(key);
}

bool Language::Has(std::string_view key) {
    const LanguageTable* table = CurrentTable(false);
    return table != nullptr && table->Find(key) != nullptr;
}

void Language::LogBadPattern(std::string_view key, const char* why) {
    Log::Repeating(LogLevel::Error,
                   fmt::format("language '{}': the text of '{}' does not fit its values: {}", CurrentCode(), key, why),
                   fmt::format("language pattern {} {}", CurrentCode(), key));
}

Event<>& Language::OnChanged() {
    static Event<> changed;
    return changed;
}

}  // namespace engine
