#pragma once
// An animator controller: the states an animator can be in, each playing one clip, and the float
// parameters its users set. States and parameters are looked up by the name hash of
// Animator::StringToHash.
//
// JSON form ("animations/Runner.json"):
//   { "parameters": { "Speed": 1 },
//     "defaultState": "Idle",
//     "states": [
//       { "name": "Idle", "clip": "animations/RunnerIdle", "loop": true },
//       { "name": "Run", "clip": "animations/RunnerRun", "loop": true, "speedParameter": "Speed" },
//       { "name": "Kick", "clip": "animations/RunnerKick", "speed": 1.5 },
//       { "name": "Rebellion", "clip": "animations/RunnerRebellion",
//         "exit": { "to": "Run", "duration": 0.1, "exitTime": 1 } } ] }
// "parameters" maps each float parameter to its starting value. A state plays at "speed" (1)
// times its "speedParameter" when it names one; "loop" is false unless set, and a state that does
// not loop holds its last pose. "exit" moves on to another state by itself once the state's
// normalised time reaches "exitTime" (1: the clip's end), cross-fading over "duration" seconds.
// "defaultState" is where an animator starts (the first state when left out).

#include "engine/anim/AnimationClip.h"
#include "engine/core/Assets.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimatorController final : public Asset {
public:
    struct Exit {
        int to = -1;  // state index; -1: no exit
        float duration = 0.0f;
        float exitTime = 1.0f;
    };
    struct State {
        std::string name;
        std::int32_t hash = 0;
        std::shared_ptr<AnimationClip> clip;
        bool loop = false;
        float speed = 1.0f;
        int speedParameter = -1;  // parameter index; -1: none
        Exit exit;
    };
    struct Parameter {
        std::string name;
        std::int32_t hash = 0;
        float defaultValue = 0.0f;
    };

    template <class Self>
    static std::shared_ptr<Asset> LoadAs(std::string_view resourcePath, std::string* error) {
        return LoadJsonAsset<AnimatorController>(resourcePath, error);
    }
    /// nullptr with the reason (naming `file`) when the description is broken. Clips load through
    /// the current world's asset cache.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json, const std::string& file,
                                                        std::string* error);

    const std::vector<State>& States() const { return m_States; }
    const std::vector<Parameter>& Parameters() const { return m_Parameters; }
    int DefaultState() const { return m_DefaultState; }
    /// Index of the state or parameter with this name hash, or -1.
    int FindState(std::int32_t hash) const;
    int FindParameter(std::int32_t hash) const;

private:
    std::vector<State> m_States;
    std::vector<Parameter> m_Parameters;
    int m_DefaultState = 0;
};

}  // namespace engine
