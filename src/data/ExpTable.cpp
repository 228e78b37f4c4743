/*
 * Rebuilds the flat requirement list after each successful load, in place, so references handed
 * out earlier stay valid.
 */
#include "data/ExpTable.h"

#include "engine/core/TypeRegistry.h"

namespace forcerun {

void ExpTable::OnLoadedTable() {
    m_RequireExps.clear();
    m_RequireExps.reserve(m_Table.Elements.size());
    for (const Data& data : m_Table.Elements)
        m_RequireExps.push_back(data.RequireExp);
}

}  // namespace forcerun

ENGINE_REGISTER_COMPONENT_AS(forcerun::ExpTable, "ExpTable")
