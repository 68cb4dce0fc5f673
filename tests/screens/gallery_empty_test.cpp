// The mission gallery of a player with no completed level (and no made-up solves).
#include <gtest/gtest.h>

#include <stdlib.h>

#include "game/records.h"
#include "platform/store.h"
#include "screen_test_util.h"

namespace {

using qdtest::ScreenHarness;

TEST(GalleryEmpty, ShowsOnlyBackTitleAndTheHint) {
  unsetenv("TQDELVEWICK_SOLVES");
  *store::progress() = game::Progress{};
  store::progress()->records[5].done = false;  // begun, never completed
  ScreenHarness h;
  qdtest::startOn(h, nav::Id::Gallery);
  h.navFrame();
  auto light = [](uint32_t p) { return qdtest::red(p) > 150 && qdtest::blue(p) > 150; };
  EXPECT_GT(qdtest::countPixels(h, 200, 345, 1080, 375, light), 50) << "the hint in the middle";
  EXPECT_EQ(qdtest::countPixels(h, 84, 70, 1196, 114, light), 0) << "page buttons";
  EXPECT_EQ(qdtest::countPixels(h, 84, 70, 1196, 114, qdtest::orange), 0) << "page buttons";
  nav::reset();
}

}  // namespace
