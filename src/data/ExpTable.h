#pragma once
// The experience table: the experience each level needs, in ascending order. Loaded once at
// start-up; the character's experience reads the requirement list by position.

#include "data/DataTableLoader.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace forcerun {

// Keys a record does not declare are ignored, and a key the file leaves out keeps the default
// below (0, or an empty list); the shipped file carries every key.
class ExpTable : public DataTableLoader<ExpTable> {
public:
    struct Data {
        int Level = 0;
        int RequireExp = 0;
        void VisitFields(engine::FieldVisitor& v) {
            v("Level", Level);
            v("RequireExp", RequireExp);
        }
    };
    struct Table {
        std::vector<Data> Elements;  // ascending by RequireExp
        void VisitFields(engine::FieldVisitor& v) { v("Elements", Elements); }
    };

    ExpTable() : DataTableLoader(DataTableImport::Table::Exp) {}

    /// The first record of this level; nullptr when there is none or the table is not loaded yet.
    const Data* GetData(int level) const {
        return FindElement([level](const Data& data) { return data.Level == level; });
    }

    /// Every RequireExp in file order, not sorted. The list itself, so holders see a reload; it
    /// stays the same object for the component's life.
    const std::vector<int>& GetRequireExps() const { return m_RequireExps; }

    const Table& GetTable() const { return m_Table; }

protected:
    void OnLoadedTable() override;

private:
    friend class DataTableLoader<ExpTable>;

    Table m_Table;
    std::vector<int> m_RequireExps;
};

}  // namespace forcerun
