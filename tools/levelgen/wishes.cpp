// The worlds' wishes of a level's caves.
#include "levelgen/wishes.h"

#include "levelkit/traits.h"

namespace levelgen {

int wishesMissed(int n, const levelkit::CaveFigures& f) {
  const int world = levelkit::decadeOf(n);
  if (world == 0) return 0;
  int missed = 0;
  if (f.span < (world == 1 ? 0.28 : 0.35)) ++missed;
  if (world >= 2 && f.fill < kFillWish) ++missed;
  if (!f.branching) ++missed;
  return missed;
}

}  // namespace levelgen
