// The title's classes that saved games create by name, each under its run-time type name (the
// word "class", a blank and the qualified name) and no other: saved games store these names.
#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLInventoryGameObject.h"
#include "titles/velmora/VLTasksGameObject.h"

#include "tovak/Factory.h"

namespace tovak::popcap_game::velmora {

namespace {

Factory<VLGame, 2> game_factory("class tovak::popcap_game::velmora::VLGame");
Factory<VLInventoryGameObject, 2> inventory_factory("class tovak::popcap_game::velmora::VLInventoryGameObject");
Factory<VLTasksGameObject, 2> tasks_factory("class tovak::popcap_game::velmora::VLTasksGameObject");

} // namespace

} // namespace tovak::popcap_game::velmora

// The marker by which every link of the title takes this file.
extern "C" const int velmora_titles_classes = 1;
