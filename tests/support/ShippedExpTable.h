#pragma once
// The shipped experience table's requirements, read the way its loader reads them, for tests that
// grow a character outside the boot (no ExpTable service is running there).

#include "data/ExpTable.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace forcerun::test {

inline std::vector<int> ShippedExpRequirements() {
    ExpTable::Table table;
    std::string error;
    const auto text = engine::Resources::LoadText("DataTable/ExpTable", &error);
    EXPECT_TRUE(text && ExpTable::ParseTable(*text, "ExpTable", table, &error)) << error;
    std::vector<int> req;
    for (const auto& level : table.Elements)
        req.push_back(level.RequireExp);
    return req;
}

}  // namespace forcerun::test
