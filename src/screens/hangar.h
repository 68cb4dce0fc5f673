// The hangar between flights: the last result, the XP and credit balances, shield repair, the
// ship upgrades (ship tab) and the equipment and consumables (equipment tab, hangar_gear.cpp).
#pragma once

#include <string>

#include "app/screen.h"
#include "app/scroll.h"
#include "app/widgets.h"
#include "game/equipment.h"
#include "game/records.h"
#include "game/upgrades.h"
#include "gfx/draw.h"

namespace screens {

// What one buy or repair button shows and whether it acts, worked out from the progress alone
// so that the cards and their tests agree.
struct Offer {
  std::string label;
  ui::Style style = ui::Style::Normal;
  bool enabled = false;
};

// missing: the missing shield points, already limited to the ship's maximum.
Offer repairOffer(const game::Progress& progress, double missing);
Offer upgradeOffer(const game::Progress& progress, game::Upgrade u);
Offer equipOffer(const game::Progress& progress, game::Equip e);
Offer consumableOffer(const game::Progress& progress, game::Consumable c);
// "count / 9" of a consumable card; counts beyond the limit read as the limit.
std::string countText(int count);

// Missing shield points of the ship as it will fly next, limited to its maximum, and that maximum.
double shieldMissing(const game::Progress& progress, double* maxShield);

class Hangar : public app::Screen {
 public:
  explicit Hangar(int level) : level(level) {}
  ~Hangar() override {}
  void update(app::Ctx& ctx) override;
  // The backdrop is drawn first on every frame, over the whole window.
  bool coversWindow() const override { return true; }
  // The equipment tab inside the content rectangle r, between the frame's ui::begin and end.
  void drawGear(app::Ctx& ctx, const gfx::Rect& r);

  int tab = 0;  // 0 ship, 1 equipment
  ui::Scroll gearScroll;
  int level = 0;  // the level just completed; 0 from the menu, below 0 from the start-up switch
  ui::Focus focus;
  ui::Scroll shipScroll;

 private:
  void drawStatus(app::Ctx& ctx, const gfx::Rect& panel, double missing, double maxShield);
  void drawShip(app::Ctx& ctx, const gfx::Rect& r);
};

// The height of the card of key at the given width: 82 at scale 1, taller where the legible
// size needs room for two description lines or the description needs more lines to be read
// whole; cards follow each other 10 apart.
double cardHeight(app::Ctx& ctx, const char* key, double width);
// The card frame shared by both tabs: panel, name and description; returns the buy button's
// rectangle.
gfx::Rect drawCard(app::Ctx& ctx, const gfx::Rect& card, const char* key);
// Level or stage pips along the card's bottom left.
void drawPips(app::Ctx& ctx, const gfx::Rect& card, int count, int filled, uint32_t color);

}  // namespace screens
