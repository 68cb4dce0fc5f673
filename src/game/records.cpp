// The records are plain aggregates; this unit keeps their header compiled on
// its own so a missing include shows up here first.
#include "game/records.h"
