#pragma once
// A hand-made time-table record for tests of the stage's layout: stage 9 with the given pieces,
// gates and items.

#include "data/TimeTable.h"

#include <utility>
#include <vector>

namespace forcerun::test {

inline TimeTable::Data StageRecord(std::vector<TimeTable::Course> courses, std::vector<TimeTable::Gimmick> gimmicks = {},
                                   std::vector<TimeTable::Object> objects = {}) {
    TimeTable::Data data;
    data.StageId = 9;
    data.Courses = std::move(courses);
    data.Gimmicks = std::move(gimmicks);
    data.Objects = std::move(objects);
    return data;
}

}  // namespace forcerun::test
