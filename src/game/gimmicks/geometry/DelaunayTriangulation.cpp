/*
 * Empties a triangulation and checks one, making sure the index list is well formed before testing
 * every vertex against each triangle's circumcircle.
 */
#include "game/gimmicks/geometry/DelaunayTriangulation.h"

#include "game/gimmicks/geometry/Geom.h"

namespace forcerun {

void DelaunayTriangulation::Clear() {
    Vertices.clear();
    Triangles.clear();
}

bool DelaunayTriangulation::Verify() const {
    if (Triangles.size() % 3 != 0) {
        return false;
    }
    const int count = static_cast<int>(Vertices.size());
    // Must finish before the loop below, which indexes `Vertices` unchecked.
    for (const int index : Triangles) {
        if (index < 0 || index >= count) {
            return false;
        }
    }
    for (std::size_t t = 0; t < Triangles.size(); t += 3) {
        const Vec2& c0 = Vertices[static_cast<std::size_t>(Triangles[t])];
        const Vec2& c1 = Vertices[static_cast<std::size_t>(Triangles[t + 1])];
        const Vec2& c2 = Vertices[static_cast<std::size_t>(Triangles[t + 2])];
        for (const Vec2& p : Vertices) {
            // A triangle's own corners need no skipping: they lie exactly on the circle, which
            // counts as outside. The sign assumes counter-clockwise corners.
            if (Geom::InsideCircumcircle(p, c0, c1, c2)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace forcerun
