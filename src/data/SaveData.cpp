#include "data/SaveData.h"

#include "engine/core/Json.h"
#include "engine/core/RecordJson.h"

#include <limits>
#include <utility>

namespace forcerun {
namespace {

constexpr int kCountMax = std::numeric_limits<int>::max();

// Stops at the maximum because signed overflow would be undefined behaviour.
void AddSaturating(int& count) {
    if (count < kCountMax)
        ++count;
}

// One value through the engine's own field reading, so the save file accepts exactly what
// every other data file does; a value that does not fit leaves the field as it was.
template <class T>
void ReadValue(const nlohmann::json& object, const char* key, T& field) {
    const auto it = object.find(key);
    if (it == object.end())
        return;
    engine::ReadContext context("savedata.json");
    try {
        engine::FieldTypeOf<T>().read(&field, *it, context);
    } catch (const engine::LoadError&) {
        // Wrong type: the fresh value stays.
    }
}

}  // namespace

void SaveData::WriteStageClear(int stageId, int score) {
    AddSaturating(stage_clear_count);
    // Only a win of stage 2 raises the flag, and only while once is false; it is not lowered here.
    if (!isFirstClear && stageId == 2 && !once)
        isFirstClear = true;
    if (!stage_data)
        stage_data.emplace();
    StageData* entry = GetStageDataFromStageId(stageId);
    // Appending may move the list, so entry pointers obtained before this call can dangle.
    if (entry == nullptr)
        entry = &stage_data->emplace_back(StageData{stageId, 0, 0});
    AddSaturating(entry->clear_count);
    // Scores of 50 and then 30 leave a high score of 50 and a count of 2. A new entry starts at 0,
    // so a negative score is not kept.
    if (score > entry->high_score)
        entry->high_score = score;
}

SaveData::StageData* SaveData::GetStageDataFromStageId(int stageId) {
    // Reuses the const search; the cast only takes off the const that as_const added.
    return const_cast<StageData*>(std::as_const(*this).GetStageDataFromStageId(stageId));
}

const SaveData::StageData* SaveData::GetStageDataFromStageId(int stageId) const {
    if (!stage_data)
        return nullptr;
    for (const StageData& entry : *stage_data) {
        if (entry.stageId == stageId)
            return &entry;
    }
    return nullptr;
}

int SaveData::GetClearCount(int stageId) const {
    const StageData* entry = GetStageDataFromStageId(stageId);
    return entry != nullptr ? entry->clear_count : 0;
}

int SaveData::GetHighScore(int stageId) const {
    const StageData* entry = GetStageDataFromStageId(stageId);
    return entry != nullptr ? entry->high_score : 0;
}

std::string SaveData::ToJson() const {
    engine::JsonOut out = engine::JsonOut::object();
    out["stage_id"] = stage_id;
    out["stage_clear_count"] = stage_clear_count;
    if (stage_data) {
        engine::JsonOut& list = out["stage_data"] = engine::JsonOut::array();
        // Copied because VisitFields is not const, while the entries are const in this method.
        for (StageData entry : *stage_data)
            list.push_back(engine::WriteJson(entry));
    }
    out["once"] = once;
    out["isFirstClear"] = isFirstClear;
    return out.dump();
}

SaveData SaveData::FromJson(std::string_view text) {
    return TryFromJson(text).value_or(SaveData{});
}

std::optional<SaveData> SaveData::TryFromJson(std::string_view text) {
    SaveData data;
    const auto json = engine::ParseJson(text, "savedata.json", nullptr);
    if (!json || !json->is_object())
        return std::nullopt;
    ReadValue(*json, "stage_id", data.stage_id);
    ReadValue(*json, "stage_clear_count", data.stage_clear_count);
    if (const auto it = json->find("stage_data"); it != json->end() && it->is_array()) {
        data.stage_data.emplace();
        for (const nlohmann::json& element : *it) {
            // A whole entry or nothing: half an entry would invent clears of some stage.
            StageData entry;
            if (element.is_object() &&
                engine::ReadJson(entry, element, "savedata.json", nullptr, engine::UnknownKeys::Ignore))
                data.stage_data->push_back(entry);
        }
    }
    ReadValue(*json, "once", data.once);
    ReadValue(*json, "isFirstClear", data.isFirstClear);
    return data;
}

}  // namespace forcerun
