// The rock of a site as outlines with an edge grid, and its queries for physics and drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "core/vec2.h"

namespace core {

// One closed rock outline; the side from the last point back to the first is implied.
struct Polygon {
  std::vector<Vec2> points;
  Vec2 lo;  // box of the outline, filled in by Terrain::finish
  Vec2 hi;
};

// The solid rock of a site: everything inside an odd number of outlines
// (even-odd over all edges, so an outline inside another is a hole).
//
// Build it by appending polygons with only their points filled, then call
// finish() once. Afterwards it is read-only: paint workers query it from other
// threads without a lock, so every query is const and keeps no caches (what
// finish() works out ahead, such as `fill`, is never written by a query).
// The queries never allocate.
struct Terrain {
  struct Edge {
    Vec2 a;
    Vec2 b;
  };

  // Side of a grid cell. Only an outline spread over kilometres (a damaged level)
  // gets larger cells, so that the grid keeps within kMaxGridSide cells a side and
  // kMaxCells in all, and its index lists within kMaxListed entries (or 4 per edge,
  // should the edges alone need more).
  static constexpr double kCellSize = 2.0;
  static constexpr double kMaxGridSide = 4096;
  static constexpr double kMaxCells = 1 << 20;
  static constexpr double kMaxListed = 1 << 22;

  std::vector<Polygon> polygons;
  Vec2 lo;  // box around all outline points
  Vec2 hi;
  std::vector<Edge> edges;              // one per outline side, closing sides included
  std::vector<std::vector<int>> cells;  // edge indices per grid cell, row-major
  int cols = 0;                         // 0 when there are no edges (or no finite box)
  int rows = 0;
  Vec2 origin;                  // lower-left corner of cell (0, 0)
  double cellSize = kCellSize;  // larger only for a huge outline, see above
  // Per grid cell, row-major: kAir or kRock for a cell that lists no edge, so that
  // inside() answers there at once and a ray walk ends at the first such cell;
  // kWalk where the walk must look (edges, or a crossing right of the cell that
  // rounding may carry into it).
  static constexpr std::uint8_t kAir = 0;
  static constexpr std::uint8_t kRock = 1;
  static constexpr std::uint8_t kWalk = 2;
  std::vector<std::uint8_t> fill;

  // Builds boxes, edges and the grid from the polygons; calling it again rebuilds all.
  void finish();

  // Grid column / row of a coordinate, clamped into the grid.
  int cellX(double x) const;
  int cellY(double y) const;
  // The edge list of one cell, or null outside the grid.
  const std::vector<int>* cell(int col, int row) const;

  // p lies in rock.
  bool inside(Vec2 p) const;
  // The closed segment a-b crosses or touches some rock edge.
  bool segmentHits(Vec2 a, Vec2 b) const;
  // A top surface exists at x = p.x between p.y - maxDepth and p.y: writes the
  // highest one's height and upward unit normal through the non-null pointers.
  // Undersides of overhangs and ceilings are passed over.
  bool groundBelow(Vec2 p, double maxDepth, double* groundY, Vec2* normal) const;
};

}  // namespace core
