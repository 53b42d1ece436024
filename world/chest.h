// The chest, the one world object of the game: what it holds at the start, where it stands, how
// many slots it has, its name and kind, its making at start-up, and its opening and closing (the
// container's open mark, the lid's motion, the sound). Platform-free: start-up makes
// it on the device, the tests on the null device, both from these same tables.
#pragma once

#include <cstdint>
#include <vector>

#include "d3dx/d3dx9.h"
#include "items/inventory.h"
#include "world/world_object.h"

// One start item: a catalogue name and a count of its own (0 keeps the catalogue's count).
struct ChestStartItem {
    const char* name;
    std::uint32_t count;
};

// The start contents in slot order.
extern const ChestStartItem kChestStartItems[];
extern const int kChestStartItemCount;

extern const char* const kChestModelFile;   // in the models folder
extern const char* const kChestName;        // its caption and its panel's footer
const std::int8_t kChestSlots = 20;

// Scaled by 0.6, turned -2.6 about Y and moved to (-6, 71.3, -5): near the player's start.
D3DXMATRIX ChestPlacement();
// The anchor in the model's own space, a little off its origin: through the placement it is the
// point the reach test and the caption use.
D3DXVECTOR3 ChestAnchorOffset();

// The start contents as catalogue items, in table order; a name the catalogue lacks is left out.
std::vector<Item> ChestStartContents();

// Gives the chest its items as a new game has them: kChestSlots slots, the start contents
// first, titled with its name, both bulk transfers (Store All, Loot All) allowed. Needs no model.
void FillChest(WorldObject& chest);

// The chest opens: its container is marked open and its lid opens over the next frames, with
// its sound. The chest must have a container.
void OpenChest(WorldObject& chest);
// An open chest closes: its container is unmarked and its lid closes over the next frames, with
// the same sound. A chest that is not open, or has no container, is left as it is.
void CloseChest(WorldObject& chest);

// Makes the chest: its model, placement, kind and name, then its items. A model that does not
// load leaves it out of the world (no items, not reachable, not drawn); returns whether it is in.
bool CreateChest(WorldObject& chest);

// The one chest, allocated before WinMain and destroyed by shutdown's release of graphics.
extern WorldObject* g_chest;
