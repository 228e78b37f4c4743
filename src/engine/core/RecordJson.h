#pragma once
// Plain records (anything that declares VisitFields) to and from JSON, through the same field
// declarations that scenes and templates use. Keys are written in declaration order.

#include "engine/core/Reflection.h"

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>

namespace engine {

/// A record's fields as a JSON object, keys in declaration order (also for components and
/// parameter assets).
template <Reflectable T>
JsonOut WriteJson(T& record) {
    JsonOut out;
    WriteContext ctx;
    detail::WriteRecord(
        &record, [](void* r, FieldVisitor& v) { static_cast<T*>(r)->VisitFields(v); }, out, ctx);
    return out;
}

/// Reads a JSON object into a plain record over its current values. False with the reason in
/// `error` (naming `file` and the field) when a value does not fit; the record may then be
/// partly read, so callers that need all-or-nothing read into a fresh copy.
/// `skipKeys` are keys that belong to the caller rather than to a field. Keys that name no field
/// are errors, unless `unknownKeys` says to ignore them (files that other tools also write).
enum class UnknownKeys { Error, Ignore };
bool ReadJson(void (*visit)(void*, FieldVisitor&), void* record, const nlohmann::json& json,
              const std::string& file, std::string* error, std::span<const std::string_view> skipKeys = {},
              UnknownKeys unknownKeys = UnknownKeys::Error);
template <Reflectable T>
bool ReadJson(T& record, const nlohmann::json& json, const std::string& file, std::string* error,
              UnknownKeys unknownKeys = UnknownKeys::Error) {
    return ReadJson([](void* r, FieldVisitor& v) { static_cast<T*>(r)->VisitFields(v); }, &record, json, file,
                    error, {}, unknownKeys);
}

}  // namespace engine
