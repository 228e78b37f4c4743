#pragma once
// Pastes two tokens after expanding them, for unique names in registration macros.
#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
