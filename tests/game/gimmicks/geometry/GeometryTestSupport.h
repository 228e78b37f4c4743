#pragma once
// Point sets and references shared by the fracture geometry tests: seeded random input, CGAL's
// Delaunay triangulation as index triples, and checks of clipped cells against true Voronoi cells.

#include "game/gimmicks/geometry/Vec.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace forcerun::test {

using Triple = std::array<int, 3>;

/// Uniform points in [-scale, scale]^2: in general position for any seed worth testing.
inline std::vector<Vec2> UniformPoints(int count, unsigned seed, float scale = 100.0f) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(-scale, scale);
    std::vector<Vec2> points;
    for (int i = 0; i < count; ++i) {
        const float x = coord(rng);
        points.emplace_back(x, coord(rng));
    }
    return points;
}

/// A triple turned so that its smallest index comes first; the orientation is kept.
inline Triple Canonical(Triple t) {
    const auto smallest = std::min_element(t.begin(), t.end());
    std::rotate(t.begin(), smallest, t.end());
    return t;
}

/// Index triples of a flat triangle list, canonical and sorted.
inline std::vector<Triple> Triples(const std::vector<int>& triangles) {
    std::vector<Triple> out;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        out.push_back(Canonical({triangles[i], triangles[i + 1], triangles[i + 2]}));
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// CGAL's Delaunay triangulation (exact predicates) of the same points, as canonical triples.
inline std::vector<Triple> CgalTriples(const std::vector<Vec2>& points) {
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Vb = CGAL::Triangulation_vertex_base_with_info_2<int, K>;
    using Tds = CGAL::Triangulation_data_structure_2<Vb>;
    using Delaunay = CGAL::Delaunay_triangulation_2<K, Tds>;
    std::vector<std::pair<K::Point_2, int>> input;
    for (std::size_t i = 0; i < points.size(); ++i) {
        input.emplace_back(K::Point_2(points[i].x, points[i].y), static_cast<int>(i));
    }
    Delaunay dt(input.begin(), input.end());
    std::vector<Triple> out;
    for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) {
        out.push_back(Canonical({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()}));
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// Checks a triangulation against CGAL's exact predicates: every triangle strictly
/// counter-clockwise, no input point strictly inside any triangle's circumcircle, and as many
/// triangles as CGAL makes of the distinct points (so the hull is covered, without overlaps).
/// Returns an empty string when sound, else what is wrong.
inline std::string ExactDelaunayFault(const std::vector<Vec2>& points, const std::vector<int>& triangles) {
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    const auto at = [&](int i) {
        const Vec2& p = points[static_cast<std::size_t>(i)];
        return K::Point_2(p.x, p.y);
    };
    if (triangles.size() % 3 != 0) {
        return "a partial triple";
    }
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        const K::Point_2 a = at(triangles[t]);
        const K::Point_2 b = at(triangles[t + 1]);
        const K::Point_2 c = at(triangles[t + 2]);
        if (CGAL::orientation(a, b, c) != CGAL::LEFT_TURN) {
            return "triangle " + std::to_string(t / 3) + " is not counter-clockwise";
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (CGAL::side_of_oriented_circle(a, b, c, at(static_cast<int>(i))) == CGAL::ON_POSITIVE_SIDE) {
                return "point " + std::to_string(i) + " lies inside the circle of triangle " + std::to_string(t / 3);
            }
        }
    }
    std::vector<K::Point_2> input;
    for (std::size_t i = 0; i < points.size(); ++i) {
        input.push_back(at(static_cast<int>(i)));
    }
    CGAL::Delaunay_triangulation_2<K> dt(input.begin(), input.end());
    if (static_cast<std::size_t>(dt.number_of_faces()) != triangles.size() / 3) {
        return std::to_string(triangles.size() / 3) + " triangles, CGAL makes " + std::to_string(dt.number_of_faces());
    }
    return {};
}

inline double Distance(const Vec2& a, const Vec2& b) {
    return std::hypot(static_cast<double>(a.x) - static_cast<double>(b.x),
                      static_cast<double>(a.y) - static_cast<double>(b.y));
}

/// Signed area in double precision, independent of the code under test.
inline double AreaOf(const std::vector<Vec2>& polygon) {
    double sum = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& p = polygon[i];
        const Vec2& q = polygon[(i + 1) % polygon.size()];
        sum += static_cast<double>(p.x) * static_cast<double>(q.y) -
               static_cast<double>(q.x) * static_cast<double>(p.y);
    }
    return 0.5 * sum;
}

/// True when no corner of the cell lies nearer to another site than to its own (by more than
/// `tolerance`). Cells and true Voronoi cells are both convex, so this keeps the whole cell
/// inside its site's true cell, and cells of different sites cannot overlap.
inline bool InsideTrueCell(const std::vector<Vec2>& cell, const std::vector<Vec2>& sites, std::size_t site,
                           double tolerance) {
    for (const Vec2& v : cell) {
        const double own = Distance(v, sites[site]);
        for (const Vec2& other : sites) {
            if (Distance(v, other) + tolerance < own) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace forcerun::test
