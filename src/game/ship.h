// The lander every flight starts from.
#pragma once

namespace core {
struct ShipSpec;
}

namespace game {

// The lander every flight starts from, built on first use and kept for the run.
const core::ShipSpec& baseShip();

}  // namespace game
