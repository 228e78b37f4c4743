#include "data/SaveDataManager.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <exception>
#include <optional>
#include <string>

namespace forcerun {

void SaveDataManager::LoadSaveData() {
    m_IsLoading = true;
    forcerun::SaveData loaded;
    try {
        // Saves cut short by a crash leave their temporaries; the file itself is whole.
        engine::Files::RemoveStaleTemporaries(GetSavePath());
        m_HasUnreadBytes = false;
        if (const std::optional<std::string> text = engine::Files::ReadAllText(GetSavePath())) {
            std::optional<forcerun::SaveData> read = forcerun::SaveData::TryFromJson(*text);
            // A cut-short empty file has nothing in it worth keeping; anything else that did
            // not read is kept aside before the first write over it.
            m_HasUnreadBytes = !read && !text->empty();
            loaded = read.value_or(forcerun::SaveData{});
        }
    } catch (const std::exception& e) {
        // Out of memory or a data folder that cannot be made: play on with a fresh record.
        engine::Log::Error("Save data not read: {}", e.what());
        loaded = {};
    }
    m_SaveData = std::move(loaded);
    m_IsLoading = false;
    m_IsLoaded = true;
}

bool SaveDataManager::SaveCurrentProgress() {
    // Nothing may escape into the frame: the record stays in memory for the next try.
    try {
        const std::filesystem::path path = GetSavePath();
        std::string error;
        if (m_HasUnreadBytes && !KeepUnreadBytes(path, &error)) {
            engine::Log::Repeating(engine::LogLevel::Error,
                                   fmt::format("Progress not saved: the save that did not read is not written over "
                                               "until its bytes are kept aside: {}",
                                               error));
            return false;
        }
        if (engine::Files::WriteAllTextAtomic(path, m_SaveData.ToJson(), &error))
            return true;
        if (error.empty())
            error = "Cannot write \"" + path.string() + "\"";
        engine::Log::Repeating(engine::LogLevel::Error, fmt::format("Progress not saved: {}", error));
    } catch (const std::exception& e) {
        engine::Log::Repeating(engine::LogLevel::Error, fmt::format("Progress not saved: {}", e.what()));
    }
    return false;
}

bool SaveDataManager::KeepUnreadBytes(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) {
        // Gone since it was read (removed by hand): nothing is left to write over.
        m_HasUnreadBytes = false;
        return true;
    }
    const std::optional<std::filesystem::path> kept = engine::Files::KeepAside(path, error);
    if (!kept)
        return false;
    engine::Log::Warning("\"{}\" did not read; a fresh record is played and its bytes are kept in \"{}\"",
                         path.string(), kept->string());
    m_HasUnreadBytes = false;
    return true;
}

std::filesystem::path SaveDataManager::GetSavePath() {
    return engine::Files::PersistentDataPath() / "savedata.json";
}

bool SaveDataManager::IsSaveFileLocked() {
    const int fd = ::open(GetSavePath().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    // Exclusive and non-blocking: anyone else holding a lock on it makes it "locked".
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

}  // namespace forcerun

ENGINE_REGISTER_COMPONENT_AS(forcerun::SaveDataManager, "SaveDataManager")
