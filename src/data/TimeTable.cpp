/*
 * Registers TimeTable as an engine component; its loading and lookup live in headers.
 */
#include "data/TimeTable.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::TimeTable, "TimeTable")
