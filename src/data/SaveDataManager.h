#pragma once
// Holds the player's progress for the whole run: read once at start-up, written after every
// won stage. File reads and writes are synchronous; the record is a few dozen bytes.

#include "foundation/SingletonComponent.h"
#include "data/SaveData.h"

#include <filesystem>

namespace forcerun {

class SaveDataManager : public SingletonComponent<SaveDataManager> {
public:
    /// A record is in memory, read from the file or fresh.
    bool IsLoaded() const { return m_IsLoaded; }
    /// True only while LoadSaveData runs.
    bool IsLoading() const { return m_IsLoading; }

    /// The record, owned here; callers read and change it in place.
    forcerun::SaveData& SaveData() { return m_SaveData; }
    const forcerun::SaveData& SaveData() const { return m_SaveData; }

    /// Reads the save file. A missing, unreadable, empty or unusable file gives a fresh record,
    /// silently: a first start looks the same.
    void LoadSaveData();

    /// Replaces the save file with the record. The write is atomic (a crash leaves the old file
    /// or the new one); a failure logs an error naming the path and the reason (once while it
    /// keeps failing), keeps the record and returns false, so the next won stage tries again.
    /// A file that did not read is first kept aside ("savedata.json.damaged"), with a warning
    /// naming the copy; while that cannot be done the file is not written over.
    bool SaveCurrentProgress();

    /// The persistent data folder / "savedata.json".
    static std::filesystem::path GetSavePath();

    /// Whether the file cannot be opened for reading and writing under an exclusive lock right
    /// now; a missing file counts as locked.
    static bool IsSaveFileLocked();

private:
    /// Copies the file that did not read beside itself (engine::Files::KeepAside) and says where.
    bool KeepUnreadBytes(const std::filesystem::path& path, std::string* error);

    forcerun::SaveData m_SaveData;
    // The file on disk did not read: its bytes go aside before the first write over them.
    bool m_HasUnreadBytes = false;
    bool m_IsLoaded = false;
    bool m_IsLoading = false;
};

}  // namespace forcerun
