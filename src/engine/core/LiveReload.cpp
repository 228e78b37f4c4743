#include "engine/core/LiveReload.h"

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

namespace engine {

namespace {

LiveReload* g_Current = nullptr;

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

/// Messages name files by where they are on disk; the banner and the log read better with the
/// path the designer knows.
std::string RelativeMessage(std::string message, const fs::path& root) {
    const std::string prefix = (root / "").string();
    for (std::size_t at; (at = message.find(prefix)) != std::string::npos;)
        message.erase(at, prefix.size());
    return message;
}

}  // namespace

std::string ResourcePathOfFile(std::string_view file) {
    for (std::string_view ext : {".json", ".txt"})
        if (EndsWith(file, ext))
            return std::string(file.substr(0, file.size() - ext.size()));
    return std::string(file);
}

std::string WithFieldPosition(const std::string& message, std::string_view text) {
    // Reflection errors read "FILE: object '…', field 'a.b[2]': what"; JSON errors already
    // carry "FILE:LINE:COL".
    const std::size_t colon = message.find(": ");
    if (colon == std::string::npos || colon == 0 ||
        std::isdigit(static_cast<unsigned char>(message[colon - 1])) != 0)
        return message;
    const std::size_t fieldAt = message.find("field '", colon);
    if (fieldAt == std::string::npos)
        return message;
    const std::size_t nameAt = fieldAt + 7;
    const std::size_t nameEnd = message.find_first_of(".['", nameAt);
    const std::string key = "\"" + message.substr(nameAt, nameEnd - nameAt) + "\"";
    const std::size_t keyAt = text.find(key);
    if (keyAt == std::string_view::npos)
        return message;
    const TextPosition at = PositionAt(text, keyAt);
    return fmt::format("{}:{}:{}{}", message.substr(0, colon), at.line, at.column, message.substr(colon));
}

LiveReload& LiveReload::Install(Application& app, std::vector<Rule> rules, AssetWatcher::Backend backend) {
    auto reload = std::make_shared<LiveReload>(app.GetWorld().Resources().Root(), std::move(rules), backend);
    // The handler owns it: it lives exactly as long as the application that polls it.
    app.AddPhaseHandler(FramePhase::Input, [reload] { reload->Update(Time::UnscaledDeltaTime()); });
    Log::Info("watching '{}' for changes ({})", reload->m_Root.string(),
              reload->m_Watcher.ActiveBackend() == AssetWatcher::Backend::Notify ? "inotify"
                                                                                 : "modification times");
    return *reload;
}

LiveReload* LiveReload::Current() {
    return g_Current;
}

LiveReload::LiveReload(fs::path root, std::vector<Rule> rules, AssetWatcher::Backend backend)
    : m_Root(std::move(root)), m_Rules(std::move(rules)), m_Watcher(m_Root, backend) {
    g_Current = this;
}

LiveReload::~LiveReload() {
    if (g_Current == this)
        g_Current = nullptr;
}

const LiveReload::Rule* LiveReload::RuleFor(std::string_view file) const {
    const Rule* best = nullptr;
    for (const Rule& rule : m_Rules) {
        if (file.substr(0, rule.folder.size()) != rule.folder)
            continue;
        if (std::none_of(rule.extensions.begin(), rule.extensions.end(),
                         [&](const std::string& ext) { return EndsWith(file, ext); }))
            continue;
        if (best == nullptr || rule.folder.size() > best->folder.size())
            best = &rule;
    }
    return best;
}

void LiveReload::Update(float deltaSeconds) {
    m_Clock += deltaSeconds;
    for (std::string& file : m_Watcher.Poll())
        if (RuleFor(file) != nullptr)
            m_Pending[std::move(file)] = m_Clock;
    for (auto it = m_Pending.begin(); it != m_Pending.end();) {
        if (m_Clock - it->second < QuietSeconds) {
            ++it;
            continue;
        }
        const std::string file = it->first;
        it = m_Pending.erase(it);
        Apply(file);
    }
    ReloadSceneIfSafe();
}

void LiveReload::Apply(const std::string& file) {
    const Rule* rule = RuleFor(file);
    const fs::path path = m_Root / file;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        Log::Warning("{} was removed; the values in use stay until it is back", file);
        return;
    }
    if (rule->action == Action::InPlace) {
        ApplyInPlace(file, path);
        return;
    }
    std::string error;
    if (!Validate(file, path, &error) || (rule->apply && !rule->apply(file, &error))) {
        SetError(file, RelativeMessage(error, m_Root));
        return;
    }
    ClearError(file);
    if (std::find(m_SceneFiles.begin(), m_SceneFiles.end(), file) == m_SceneFiles.end())
        m_SceneFiles.push_back(file);
}

void LiveReload::ApplyInPlace(const std::string& file, const fs::path& path) {
    World* world = World::Current();
    std::string error;
    const auto text = Files::ReadAllText(path, &error);
    if (!text) {
        SetError(file, RelativeMessage(error, m_Root));
        return;
    }
    if (!ParseJson(*text, file, &error)) {
        SetError(file, error);
        return;
    }
    const std::string resourcePath = ResourcePathOfFile(file);
    auto* asset = world != nullptr ? dynamic_cast<ParamAsset*>(world->Assets().Find(resourcePath).get()) : nullptr;
    if (asset == nullptr) {
        // Nothing holds it yet: the next load reads the file as it is now.
        ClearError(file);
        Log::Info("reloaded {}: not in use yet", file);
        return;
    }
    auto fresh = std::dynamic_pointer_cast<ParamAsset>(world->Assets().LoadFresh(resourcePath, &error));
    if (!fresh) {
        SetError(file, WithFieldPosition(RelativeMessage(error, m_Root), *text));
        return;
    }
    const Rule* rule = RuleFor(file);
    if (rule->apply && !rule->apply(file, &error)) {
        SetError(file, RelativeMessage(error, m_Root));
        return;
    }
    ClearError(file);
    const std::vector<std::string> changed = asset->TakeValuesFrom(*fresh);
    std::string fields;
    for (const std::string& name : changed)
        fields += (fields.empty() ? "" : ", ") + name;
    Log::Info("reloaded {}: {}", file, fields.empty() ? std::string("no value changed") : fields);
}

bool LiveReload::Validate(const std::string& file, const fs::path& path, std::string* error) const {
    if (!EndsWith(file, ".json"))
        return true;  // pictures and sounds are read by their loaders when the scene is built
    const auto text = Files::ReadAllText(path, error);
    if (!text)
        return false;
    const auto json = ParseJson(*text, file, error);
    if (!json)
        return false;
    World* world = World::Current();
    if (world == nullptr)
        return true;
    const std::string resourcePath = ResourcePathOfFile(file);
    if (file.rfind("scenes/", 0) == 0 && file != "scenes/scenes.json") {
        if (!World::ReadScene(*text, file, error))
            return false;
    } else if (world->Assets().Find(resourcePath) != nullptr && !world->Assets().LoadFresh(resourcePath, error)) {
        *error = WithFieldPosition(*error, *text);
        return false;
    }
    return true;
}

void LiveReload::SetError(const std::string& file, std::string message) {
    Log::Error("{} did not reload, the values in use stay: {}", file, message);
    m_Errors[file] = std::move(message);
    ++m_ErrorsVersion;
}

void LiveReload::ClearError(const std::string& file) {
    if (m_Errors.erase(file) > 0)
        ++m_ErrorsVersion;
}

void LiveReload::ReloadSceneIfSafe() {
    World* world = World::Current();
    if (m_SceneFiles.empty() || world == nullptr || world->IsSceneLoadPending())
        return;
    if (m_IsSafe && !m_IsSafe())
        return;
    // Parameter assets stay the same objects (everyone holds them); the rest is read afresh.
    world->Assets().ForgetIf([](const Asset& asset) { return dynamic_cast<const ParamAsset*>(&asset) == nullptr; });
    world->RequestSceneLoad(world->ActiveScene().Name());
    for (const std::string& file : m_SceneFiles)
        Log::Info("reloaded {}: scene reloaded", file);
    m_SceneFiles.clear();
}

}  // namespace engine
