// Fracture geometry costs: our Delaunay triangulation against CGAL's on the same point sets, and
// a whole wall break (triangulate, build the diagram, clip every cell of 10 sites).
#include "game/gimmicks/geometry/DelaunayCalculator.h"
#include "game/gimmicks/geometry/VoronoiCalculator.h"
#include "game/gimmicks/geometry/VoronoiClipper.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace {

using forcerun::Vec2;

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int, K>;
using Tds = CGAL::Triangulation_data_structure_2<Vb>;
using CgalDelaunay = CGAL::Delaunay_triangulation_2<K, Tds>;

// Several sets per size, cycled through, so no single lucky set decides a figure. Uniform in
// [-100, 100]^2, the scale at which the single-precision predicates decide like exact ones.
std::vector<std::vector<Vec2>> UniformSets(int count) {
    const int sets = count <= 10 ? 256 : count <= 100 ? 64 : count <= 1000 ? 8 : 2;
    std::mt19937 rng(static_cast<unsigned>(count));
    std::uniform_real_distribution<float> coord(-100.0f, 100.0f);
    std::vector<std::vector<Vec2>> out(static_cast<std::size_t>(sets));
    for (auto& set : out) {
        for (int i = 0; i < count; ++i) {
            const float x = coord(rng);
            set.emplace_back(x, coord(rng));
        }
    }
    return out;
}

void BM_OurTriangulation(benchmark::State& state) {
    const auto sets = UniformSets(static_cast<int>(state.range(0)));
    forcerun::DelaunayCalculator calc;
    forcerun::DelaunayTriangulation result;
    std::size_t next = 0;
    for (auto _ : state) {
        calc.CalculateTriangulation(sets[next], result);
        benchmark::DoNotOptimize(result.Triangles.data());
        next = (next + 1) % sets.size();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Built from the indexed points (CGAL sorts them spatially first) and read back as index triples,
// the same output ours gives.
void BM_CgalTriangulation(benchmark::State& state) {
    const auto sets = UniformSets(static_cast<int>(state.range(0)));
    std::vector<std::vector<std::pair<K::Point_2, int>>> inputs;
    for (const auto& set : sets) {
        auto& input = inputs.emplace_back();
        for (std::size_t i = 0; i < set.size(); ++i) {
            input.emplace_back(K::Point_2(set[i].x, set[i].y), static_cast<int>(i));
        }
    }
    std::vector<int> triangles;
    std::size_t next = 0;
    for (auto _ : state) {
        CgalDelaunay dt(inputs[next].begin(), inputs[next].end());
        triangles.clear();
        for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) {
            triangles.push_back(f->vertex(0)->info());
            triangles.push_back(f->vertex(1)->info());
            triangles.push_back(f->vertex(2)->info());
        }
        benchmark::DoNotOptimize(triangles.data());
        next = (next + 1) % inputs.size();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_OurTriangulation)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CgalTriangulation)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

// The wall's break: 10 points at |N(0.5, 0.5)| from the centre of a 2 x 1 slab, at uniform angles.
std::vector<std::vector<Vec2>> BreakSets() {
    std::mt19937 rng(2024);
    std::normal_distribution<float> radius(0.5f, 0.5f);
    std::uniform_real_distribution<float> turn(0.0f, 1.0f);
    std::vector<std::vector<Vec2>> out(512);
    for (auto& set : out) {
        for (int i = 0; i < 10; ++i) {
            const float r = std::fabs(radius(rng));
            const float theta = turn(rng) * 2.0f * std::numbers::pi_v<float>;
            set.emplace_back(r * std::cos(theta), r * std::sin(theta));
        }
    }
    return out;
}

const std::vector<Vec2> kSlab = {{-1.0f, -0.5f}, {1.0f, -0.5f}, {1.0f, 0.5f}, {-1.0f, 0.5f}};

template <typename Break>
void RunBreaks(benchmark::State& state, Break&& doBreak) {
    const auto sets = BreakSets();
    std::size_t next = 0;
    for (auto _ : state) {
        doBreak(sets[next]);
        next = (next + 1) % sets.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// As the wall does it: a calculator and a clipper made for the break, reused for its cells.
void BM_WholeBreak(benchmark::State& state) {
    std::vector<Vec2> cell;
    RunBreaks(state, [&](const std::vector<Vec2>& points) {
        forcerun::VoronoiCalculator calc;
        forcerun::VoronoiClipper clipper;
        const forcerun::VoronoiDiagram diagram = calc.CalculateDiagram(points);
        for (int s = 0; s < static_cast<int>(points.size()); ++s) {
            clipper.ClipSite(diagram, kSlab, s, cell);
            benchmark::DoNotOptimize(cell.data());
        }
    });
}

// The same with the calculator, clipper and diagram kept from break to break: no allocation.
void BM_WholeBreakKeptLists(benchmark::State& state) {
    forcerun::VoronoiCalculator calc;
    forcerun::VoronoiClipper clipper;
    forcerun::VoronoiDiagram diagram;
    std::vector<Vec2> cell;
    RunBreaks(state, [&](const std::vector<Vec2>& points) {
        calc.CalculateDiagram(points, diagram);
        for (int s = 0; s < static_cast<int>(points.size()); ++s) {
            clipper.ClipSite(diagram, kSlab, s, cell);
            benchmark::DoNotOptimize(cell.data());
        }
    });
}

BENCHMARK(BM_WholeBreak);
BENCHMARK(BM_WholeBreakKeptLists);

}  // namespace

BENCHMARK_MAIN();
