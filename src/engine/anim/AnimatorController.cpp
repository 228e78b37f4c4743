/*
 * Turns a JSON description into a controller whose states and parameters refer to each other by
 * index, and finds either by name hash. Loading runs in a fixed order: parameters, then the names
 * of the states, then their remaining settings, then the default state, so each name is looked up
 * only after its list is complete. The read context carries the path of the value being read, and
 * a broken description leaves through LoadError, which FromJson turns into a null result and a
 * message.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/Animator.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using json = nlohmann::json;

namespace {

// Stops at the first key that is not in `known`, so a misspelt optional key is reported instead of
// quietly leaving its default in place. `list` is the same set worded for the message and has to
// change together with `known`.
void CheckKeys(const json& j, std::initializer_list<std::string_view> known, std::string_view list,
               ReadContext& ctx) {
    for (const auto& [key, value] : j.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            // Not popped again, because Fail leaves by throwing; the pushed name completes the
            // path in the message. The other failure branches rely on this too.
            ctx.PushField(key);
            ctx.Fail(fmt::format("unknown key ({})", list));
        }
    }
}

// Reads a member with the reader that designer fields of type T use, with its name on the path
// while that runs. The key must exist: operator[] on a const json object does not allow a missing
// one, so callers test contains first.
template <class T>
T ReadField(const json& j, std::string_view name, ReadContext& ctx) {
    T value{};
    ctx.PushField(name);
    FieldTypeOf<T>().read(&value, j[std::string(name)], ctx);
    ctx.PopField();
    return value;
}

}  // namespace

// A linear search that returns the first match. FromJson refuses a second state with the same
// hash, so a loaded controller has at most one match. During loading it sees only the states added
// so far.
int AnimatorController::FindState(std::int32_t hash) const {
    for (std::size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].hash == hash)
            return static_cast<int>(i);
    return -1;
}

// Works like FindState, with uniqueness of the hashes again ensured by FromJson.
int AnimatorController::FindParameter(std::int32_t hash) const {
    for (std::size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].hash == hash)
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& j, const std::string& file,
                                                                 std::string* error) {
    try {
        ReadContext ctx(file);
        if (!j.is_object())
            ctx.Fail("expected a controller: an object with \"states\"");
        CheckKeys(j, {"parameters", "defaultState", "states"}, "parameters, defaultState or states", ctx);
        auto controller = std::make_shared<AnimatorController>();

        if (j.contains("parameters")) {
            ctx.PushField("parameters");
            if (!j["parameters"].is_object())
                ctx.Fail("expected an object of parameter names and starting values");
            for (const auto& [name, value] : j["parameters"].items()) {
                ctx.PushField(name);
                Parameter p;
                p.name = name;
                p.hash = Animator::StringToHash(name);
                FieldTypeOf<float>().read(&p.defaultValue, value, ctx);
                // The hash is how users reach a parameter, so two names with one hash cannot both work.
                if (const int other = controller->FindParameter(p.hash); other >= 0)
                    ctx.Fail(fmt::format("'{}' has the same name hash as '{}'", name,
                                         controller->m_Parameters[static_cast<std::size_t>(other)].name));
                // Added only after the hash test, which would otherwise find the parameter itself.
                controller->m_Parameters.push_back(std::move(p));
                ctx.PopField();
            }
            ctx.PopField();
        }

        // Stays on the path through both passes, so an error inside a state names the list, the
        // index and the field.
        ctx.PushField("states");
        // Requiring at least one state keeps the initial default index of 0 valid when
        // "defaultState" is left out.
        if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
            ctx.Fail("expected an array of one or more states");
        const json& states = j["states"];
        // Names first, so that exits may lead to states further down the list.
        for (std::size_t i = 0; i < states.size(); ++i) {
            ctx.PushIndex(i);
            const json& s = states[i];
            if (!s.is_object())
                ctx.Fail("expected a state: an object with \"name\" and \"clip\"");
            CheckKeys(s, {"name", "clip", "loop", "speed", "speedParameter", "exit"},
                      "name, clip, loop, speed, speedParameter or exit", ctx);
            if (!s.contains("name") || !s.contains("clip"))
                ctx.Fail("a state needs a \"name\" and a \"clip\"");
            State state;
            state.name = ReadField<std::string>(s, "name", ctx);
            if (state.name.empty())
                ctx.Fail("a state's name may not be empty");
            state.hash = Animator::StringToHash(state.name);
            // Equal hashes can mean a repeated name or two different names that collide; comparing
            // the names picks the message that fits.
            if (const int other = controller->FindState(state.hash); other >= 0) {
                const std::string& otherName = controller->m_States[static_cast<std::size_t>(other)].name;
                ctx.Fail(otherName == state.name
                             ? fmt::format("a second state named '{}'", state.name)
                             : fmt::format("'{}' has the same name hash as '{}'", state.name, otherName));
            }
            controller->m_States.push_back(std::move(state));
            ctx.PopField();
        }
        // The second pass adds no states, so entry i of the JSON array still matches m_States[i]
        // and the reference taken below stays valid.
        for (std::size_t i = 0; i < states.size(); ++i) {
            ctx.PushIndex(i);
            const json& s = states[i];
            State& state = controller->m_States[i];
            ctx.PushField("clip");
            // is_string has to come first: get_ref throws json's own exception on another type,
            // and the handler below catches only LoadError.
            if (!s["clip"].is_string() || s["clip"].get_ref<const std::string&>().empty())
                ctx.Fail("expected the resource path of a clip");
            FieldTypeOf<std::shared_ptr<AnimationClip>>().read(&state.clip, s["clip"], ctx);
            ctx.PopField();
            if (s.contains("loop"))
                state.loop = ReadField<bool>(s, "loop", ctx);
            if (s.contains("speed")) {
                state.speed = ReadField<float>(s, "speed", ctx);
                // Refuses only NaN and the infinities; zero and negative speeds pass.
                if (!std::isfinite(state.speed)) {
                    ctx.PushField("speed");
                    ctx.Fail("expected a finite number");
                }
            }
            if (s.contains("speedParameter")) {
                const auto name = ReadField<std::string>(s, "speedParameter", ctx);
                // Kept as an index into m_Parameters, which is already complete here. With "Speed"
                // as the only parameter the result is 0, and an undeclared name gives -1.
                state.speedParameter = controller->FindParameter(Animator::StringToHash(name));
                if (state.speedParameter < 0) {
                    ctx.PushField("speedParameter");
                    ctx.Fail(fmt::format("no parameter named '{}' (declare it under \"parameters\")", name));
                }
            }
            if (s.contains("exit")) {
                ctx.PushField("exit");
                const json& e = s["exit"];
                if (!e.is_object())
                    ctx.Fail("expected an object with \"to\", \"duration\" and \"exitTime\"");
                CheckKeys(e, {"to", "duration", "exitTime"}, "to, duration or exitTime", ctx);
                if (!e.contains("to"))
                    ctx.Fail("an exit needs the state it goes \"to\"");
                const auto to = ReadField<std::string>(e, "to", ctx);
                // With states Idle, Run and Kick in that order, "to": "Run" becomes 1. A state may
                // also name itself, as it is in the list by now.
                state.exit.to = controller->FindState(Animator::StringToHash(to));
                if (state.exit.to < 0) {
                    ctx.PushField("to");
                    ctx.Fail(fmt::format("no state named '{}'", to));
                }
                if (e.contains("duration")) {
                    state.exit.duration = ReadField<float>(e, "duration", ctx);
                    // Negated so that NaN fails as well; 0 is accepted.
                    if (!(state.exit.duration >= 0.0f)) {
                        ctx.PushField("duration");
                        ctx.Fail("a fade lasts 0 seconds or more");
                    }
                }
                // When left out, the exit time stays 1. Values above 1 are accepted: 2.5 on a
                // looping state is reached halfway through its third round.
                if (e.contains("exitTime")) {
                    state.exit.exitTime = ReadField<float>(e, "exitTime", ctx);
                    // Above 0, so that a chain of exits cannot pass through states without playing them.
                    if (!(state.exit.exitTime > 0.0f)) {
                        ctx.PushField("exitTime");
                        ctx.Fail("the exit time is a normalised time above 0 (1: the clip's end)");
                    }
                }
                ctx.PopField();
            }
            ctx.PopField();
        }
        ctx.PopField();

        if (j.contains("defaultState")) {
            const auto name = ReadField<std::string>(j, "defaultState", ctx);
            controller->m_DefaultState = controller->FindState(Animator::StringToHash(name));
            if (controller->m_DefaultState < 0) {
                ctx.PushField("defaultState");
                ctx.Fail(fmt::format("no state named '{}'", name));
            }
        }
        return controller;
    } catch (const LoadError& e) {
        // The caller may pass no error string. The half-built controller is released as the
        // exception leaves the try block, so no partial result gets out.
        if (error != nullptr)
            *error = e.what();
        return nullptr;
    }
}

}  // namespace engine
