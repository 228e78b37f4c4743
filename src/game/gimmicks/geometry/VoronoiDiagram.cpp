/*
 * Empties a diagram for reuse and finds where a site's edges end, which is where the next site's
 * run starts.
 */
#include "game/gimmicks/geometry/VoronoiDiagram.h"

namespace forcerun {

void VoronoiDiagram::Clear() {
    Triangulation.Clear();
    Sites.clear();
    Vertices.clear();
    Edges.clear();
    FirstEdgeBySite.clear();
}

int VoronoiDiagram::EndEdgeOfSite(int site) const {
    const std::size_t next = static_cast<std::size_t>(site) + 1;
    return next < FirstEdgeBySite.size() ? FirstEdgeBySite[next] : static_cast<int>(Edges.size());
}

}  // namespace forcerun
