// Contour extraction: outlines of the rock of a sampled field function.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "core/vec2.h"

namespace core {

// A field function sampled on a regular grid; a sample above 0 is inside rock.
struct Grid {
  Vec2 origin;  // position of sample (0, 0), m
  double step = 1.0;
  int nx = 0;                 // samples per row
  int ny = 0;                 // rows
  std::vector<float> values;  // nx*ny, rows of nx, lowest row first

  // Bilinear read-back; -1 outside the grid and in its last row and column.
  double sample(double x, double y) const;
};

using FieldFunction = std::function<double(double x, double y)>;

Grid makeGrid(double x0, double y0, double x1, double y1, double step, const FieldFunction& f);

// Closed outlines of the inside of the grid (rock on the left, counter-clockwise
// around rock), each simplified with tolerance tol when it has more than 7 points.
std::vector<std::vector<Vec2>> contours(const Grid& grid, double tol);

// Douglas-Peucker on the stretch a..b of pts: sets keep[i] for every point that
// the simplification keeps strictly between a and b (a and b themselves are the
// caller's to mark). keep must be at least as long as pts.
void douglasPeucker(const std::vector<Vec2>& pts, std::size_t a, std::size_t b, double tol,
                    std::vector<char>& keep);

}  // namespace core
