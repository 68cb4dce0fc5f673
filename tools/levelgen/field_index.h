// The signed rock field of a level's shapes (positive in rock), at one point or over the grid
// the rock is traced on, where each cell asks only the shapes that can change the value there.
#pragma once

#include <cstdint>
#include <vector>

#include "levelgen/shapes.h"

namespace levelgen {

struct FieldShapes {
  const std::vector<Box>* air;         // caves, shafts and tunnels cut into the rock
  const std::vector<Blob>* blobs;      // cave chambers
  const std::vector<Box>* slabs;       // floors kept under cave rooms
  const std::vector<Tube>* tubes;      // ways between the chambers
  const std::vector<Spike>* spikes;    // hanging rock
  const std::vector<Box>* inner;       // rock standing inside caves
  const std::vector<Island>* islands;  // floating rock
  const std::vector<Tube>* rockTubes;  // rock masses standing in chambers
};

// The field at (x, y) where the ground line lies at `ground`: the air cut into the rock under
// it, the floors put back, the tunnels cut through them, then the rock put back in the caves.
double fieldOf(const FieldShapes& s, double ground, double x, double y);

// fieldOf over a box, the same value to the last bit, for the hundreds of thousands of points a
// level's rock is traced on: each cell of the box lists the shapes by a bound of what they can
// do to the field there, and a point stops at the first shape that can change nothing.
class FieldIndex {
 public:
  FieldIndex(const FieldShapes& s, double x0, double y0, double x1, double y1);
  double at(double ground, double x, double y) const;

 private:
  struct Entry {
    double bound;
    std::uint32_t k;  // the shape, kOther set for the group's second kind
  };
  static constexpr std::uint32_t kOther = 1u << 31;
  static constexpr int kGroups = 4;
  FieldShapes s_;
  double x0_, y0_;
  int nx_ = 0, ny_ = 0;
  std::vector<std::uint32_t> first_;  // entries of cell c's group g: [first_[i], first_[i + 1])
  std::vector<Entry> entries_;
};

}  // namespace levelgen
