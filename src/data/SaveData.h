#pragma once
// The player's progress: the stage to play next, clear counts, and the two flags that send the
// level-clear analytics event once. Stored as compact JSON, keys in declaration order.

#include "engine/core/Reflection.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forcerun {

struct SaveData {
    struct StageData {
        int stageId = 0;
        int clear_count = 0;  // saturates at the int maximum
        int high_score = 0;

        void VisitFields(engine::FieldVisitor& v) {
            v("stageId", stageId);
            v("clear_count", clear_count);
            v("high_score", high_score);
        }
        friend bool operator==(const StageData&, const StageData&) = default;
    };

    int stage_id = 0;                                  // below 2 means stage 1
    int stage_clear_count = 0;                         // saturates at the int maximum
    std::optional<std::vector<StageData>> stage_data;  // absent until the first win
    bool once = false;
    bool isFirstClear = false;

    /// Records a won stage in memory; the caller writes the file.
    void WriteStageClear(int stageId, int score);

    /// The first entry for the stage; nullptr when there is none.
    StageData* GetStageDataFromStageId(int stageId);
    const StageData* GetStageDataFromStageId(int stageId) const;
    int GetClearCount(int stageId) const;
    int GetHighScore(int stageId) const;

    /// The file's text: one JSON object without whitespace, `stage_data` left out while absent.
    std::string ToJson() const;

    /// Reads a save file's text; never fails. Text that is empty, does not parse or is not an
    /// object gives a fresh record. Key order does not matter, other keys are ignored and absent
    /// keys stay fresh. A value of the wrong type (a string for a number, a fraction or an
    /// out-of-range number for an int, a number for a flag) leaves its field fresh;
    /// `stage_data` that is not a list stays absent, and list entries that are not objects or
    /// hold a value of the wrong type are dropped, the others kept in order.
    static SaveData FromJson(std::string_view text);
    /// FromJson, but nullopt for text that yields no record at all (empty, not JSON, not an
    /// object): a file that did not read, whose bytes are worth keeping.
    static std::optional<SaveData> TryFromJson(std::string_view text);

    friend bool operator==(const SaveData&, const SaveData&) = default;
};

}  // namespace forcerun
