// The hangar's equipment tab: the nine pieces of equipment stage by stage and the four
// consumables up to nine each, bought with credits.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gfx/ui_palette.h"
#include "platform/audio.h"
#include "platform/i18n.h"
#include "platform/store.h"
#include "screens/hangar.h"

namespace screens {

namespace {

using i18n::T;

// Writes a reason to note on both outcomes, so callers may use it only when the result is false.
// An arm still at stage 0 is turned away before equipAvailable is asked; later arm stages go
// through the same check as the other pieces.
bool available(const game::Progress& p, game::Equip e, const char** note) {
  *note = e == game::Equip::LaserAuto ? "eq.needs_laser" : "eq.needs_arm";
  if (e == game::Equip::Arm && p.equipment[static_cast<int>(e)] == 0) {
    *note = "eq.arm_from3";
    return false;  // the first stage is a gift from level 3 on, not for sale
  }
  return game::equipAvailable(e, p.equipment);
}

// Zero stands for a full stock, not for a free item: with a limit of 9, owning 8 still gives the
// normal price and owning 9 gives 0. consumableOffer turns that 0 into the disabled maximum label.
int consumablePrice(const game::Progress& p, game::Consumable c) {
  return p.consumables[static_cast<int>(c)] >= game::kConsumableMaxCount ? 0
                                                                         : game::consumableCost(c);
}

}  // namespace

Offer equipOffer(const game::Progress& p, game::Equip e) {
  const int cost = game::equipCost(e, p.equipment[static_cast<int>(e)]);
  const char* note = nullptr;
  const bool open = available(p, e, &note);
  Offer offer;
  // A locked piece shows its reason even when its cost is 0; the maximum label needs the piece to
  // be open.
  offer.label = !open ? T(note) : cost == 0 ? T("hangar.max") : ui::fmt("hangar.buy_credits", cost);
  offer.style = cost == 0 ? ui::Style::Ghost : ui::Style::Normal;
  // The test for a positive cost is needed because any balance of 0 or more would otherwise cover
  // a cost of 0 and leave a finished piece buyable.
  offer.enabled = cost > 0 && open && p.credits >= cost;
  return offer;
}

std::string countText(int count) {
  char buf[32];
  // Clamping affects the text alone: a stored 12 reads "9 / 9" and a stored -1 reads "0 / 9",
  // while the progress keeps its value.
  std::snprintf(buf, sizeof buf, "%d / %d", std::clamp(count, 0, game::kConsumableMaxCount),
                game::kConsumableMaxCount);
  return buf;
}

Offer consumableOffer(const game::Progress& p, game::Consumable c) {
  const int price = consumablePrice(p, c);
  if (price == 0) return {T("hangar.max"), ui::Style::Ghost, false};
  return {ui::fmt("hangar.buy_credits", price), ui::Style::Normal, p.credits >= price};
}

void Hangar::drawGear(app::Ctx& ctx, const gfx::Rect& R) {
  const double s = ctx.scale;
  game::Progress& p = *store::progress();
  ui::scrollBegin(ctx, gearScroll, R);
  const double w = R.w - 10 * s;
  double y = R.y;
  for (int i = 0; i < game::kEquipCount; ++i) {
    const auto e = static_cast<game::Equip>(i);
    // The height must be asked for with the same width the card is drawn at, since drawCard sets
    // its description from that width and the cached text holds one width per key.
    const gfx::Rect C{R.x, y, w, cardHeight(ctx, game::equipKey(e), w)};
    y += C.h + 10 * s;
    const gfx::Rect b = drawCard(ctx, C, game::equipKey(e));
    drawPips(ctx, C, game::equipMax(e), p.equipment[i], 0x3AE0FF);
    const Offer offer = equipOffer(p, e);
    if (ui::button(ctx, focus, b, offer.label, offer.style, {}, offer.enabled)) {
      // The price is taken from the stage before it is raised; with these two lines swapped the
      // player would pay for the following stage. The balance is not checked again here, so the
      // purchase relies on the button reporting presses only while the offer is enabled.
      p.credits -= game::equipCost(e, p.equipment[i]);
      p.equipment[i] += 1;
      store::saveProgress();
      audio::pickup();
    }
  }

  gfx::TextStyle head;
  head.size = std::round(15 * s);
  head.bold = true;
  head.color = gfx::kUiAmber;
  gfx::drawText(ctx.cr, R.x + 4 * s, y + 4 * s, T("hangar.consumables"), head);
  y += 32 * s;

  gfx::TextStyle count;
  count.size = std::round(14 * s);
  count.bold = true;
  count.color = gfx::kUiGold;
  for (int i = 0; i < game::kConsumableCount; ++i) {
    const auto c = static_cast<game::Consumable>(i);
    const gfx::Rect C{R.x, y, w, cardHeight(ctx, game::consumableKey(c), w)};
    y += C.h + 10 * s;
    const gfx::Rect b = drawCard(ctx, C, game::consumableKey(c));
    gfx::drawText(ctx.cr, C.x + 16 * s, C.y + C.h - 24 * s, countText(p.consumables[i]), count);
    const Offer offer = consumableOffer(p, c);
    if (ui::button(ctx, focus, b, offer.label, offer.style, {}, offer.enabled)) {
      p.credits -= game::consumableCost(c);
      p.consumables[i] += 1;
      store::saveProgress();
      audio::coin();
    }
  }
  // The content height is how far y has moved from the top of the view, including the gap after
  // the last card.
  ui::scrollEnd(ctx, gearScroll, R, y - R.y);
}

}  // namespace screens
