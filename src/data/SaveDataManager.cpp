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
        if (const std::optional<std::string> text = engine::Files::ReadAllText(GetSavePath()))
            loaded = forcerun::SaveData::FromJson(*text);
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
        if (engine::Files::WriteAllTextAtomic(path, m_SaveData.ToJson(), &error))
            return true;
        if (error.empty())
            error = "Cannot write \"" + path.string() + "\"";
        engine::Log::Error("Progress not saved: {}", error);
    } catch (const std::exception& e) {
        engine::Log::Error("Progress not saved: {}", e.what());
    }
    return false;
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
