#pragma once
// The time table: for every stage, the course pieces in running order and the gates and items
// along them, each placed by running time. Loaded once at start-up, read by stage assembly.

#include "data/DataTableLoader.h"
#include "engine/core/Reflection.h"

#include <optional>
#include <vector>

namespace forcerun {

// Keys a record does not declare are ignored, and a key the file leaves out keeps the default
// below (0, or an empty list); the shipped file carries every key.
class TimeTable : public DataTableLoader<TimeTable> {
public:
    struct Course {
        int Id = 0;  // a course piece kind: Straight 1, LeftCurve 2, RightCurve 3, Cliff 4
        float Duration = 0.0f;
        void VisitFields(engine::FieldVisitor& v) {
            v("Id", Id);
            v("Duration", Duration);
        }
    };
    struct Gimmick {
        int Id = 0;  // a gimmick type
        int CourseIndex = 0;
        float Duration = 0.0f;
        void VisitFields(engine::FieldVisitor& v) {
            v("Id", Id);
            v("CourseIndex", CourseIndex);
            v("Duration", Duration);
        }
    };
    struct Object {
        int Id = 0;  // an item type
        int CourseIndex = 0;
        int LaneIndex = 0;
        float Duration = 0.0f;
        void VisitFields(engine::FieldVisitor& v) {
            v("Id", Id);
            v("CourseIndex", CourseIndex);
            v("LaneIndex", LaneIndex);
            v("Duration", Duration);
        }
    };
    struct Data {
        int StageId = 0;
        std::vector<Course> Courses;
        std::vector<Gimmick> Gimmicks;  // grouped by CourseIndex, ascending
        std::vector<Object> Objects;    // grouped by CourseIndex, ascending
        void VisitFields(engine::FieldVisitor& v) {
            v("StageId", StageId);
            v("Courses", Courses);
            v("Gimmicks", Gimmicks);
            v("Objects", Objects);
        }
    };
    struct Table {
        std::vector<Data> Elements;
        void VisitFields(engine::FieldVisitor& v) { v("Elements", Elements); }
    };

    TimeTable() : DataTableLoader(DataTableImport::Table::Time) {}

    /// The first stage record with this id; nullptr when there is none or the table is not
    /// loaded yet.
    const Data* GetData(int id) const {
        return FindElement([id](const Data& data) { return data.StageId == id; });
    }

    /// The stage played after a win of `stageId`: the next record in the table's order, the
    /// first again after the last. Records that repeat an earlier id are never played (GetData
    /// finds the first), so they are passed over. nullopt when the table is not loaded or lacks
    /// `stageId`.
    std::optional<int> NextStageId(int stageId) const;

    const Table& GetTable() const { return m_Table; }

private:
    friend class DataTableLoader<TimeTable>;

    Table m_Table;
};

}  // namespace forcerun
