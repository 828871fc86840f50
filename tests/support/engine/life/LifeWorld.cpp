/*
 * Sets up a game session around one scene and logs the custom actions and zoom blocks raised on
 * its bus. The constructor installs the property selector as the global instance and attaches the
 * game before it connects the recorders; the destructor undoes this in reverse. The scene joins
 * the game only in enter, so a test can load its property files first.
 */
#include "support/engine/life/LifeWorld.h"

#include "game/logic/ActionNames.h"
#include "game/logic/Constants.h"

namespace lifetest {

LifeWorld::LifeWorld(std::shared_ptr<kr::KestrelRoadScene> scene)
    : selecter(std::make_shared<tovak::popcap::PropertyManagerSelecter>()), game(std::make_shared<LifeGame>()),
      hall(scene ? std::move(scene) : std::make_shared<kr::KestrelRoadScene>("hall"))
{
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    session.attach_game(game, 1);
    logic::ActionDispatcher& bus = session.actions_dispatcher();
    recorders_.push_back(bus.connect(tovak::popcap_game::ids::custom_action, [this](const logic::BaseAction& a) {
        // The cast relies on the action id to tell the type. The properties are copied, so the
        // record outlives the action.
        fired.push_back(static_cast<const logic::CustomActionEvent&>(a).properties);
    }));
    recorders_.push_back(bus.connect(tovak::popcap_game::ids::add_zoom_block, [this](const logic::BaseAction& a) {
        const auto& block = static_cast<const tovak::popcap_game::kr_engine::AddZoomBlockAction&>(a);
        added_blocks.push_back(block);
        blocks_.push_back("+" + block.name);
    }));
    recorders_.push_back(bus.connect(tovak::popcap_game::ids::remove_zoom_block, [this](const logic::BaseAction& a) {
        blocks_.push_back("-" + static_cast<const tovak::popcap_game::kr_engine::RemoveZoomBlockAction&>(a).name);
    }));
}

LifeWorld::~LifeWorld()
{
    // The recorders write to this object, so they must leave the bus before its members go.
    for (int recorder : recorders_)
        session.actions_dispatcher().disconnect(recorder);
    session.detach_game();
    game.reset();
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
}

void LifeWorld::load(const std::string& id, const std::string& xml)
{
    const std::string path = dir.file(id + ".xml");
    // Drops any manager already registered under the id, so a test can load it again with new XML.
    selecter->remove(id);
    testsupport::write_file(path, xml);
    selecter->add(id, path);
}

void LifeWorld::enter()
{
    game->add_game_object(hall);
    game->current = hall;
}

void LifeWorld::leave()
{
    // The world still holds the scene in hall, so it can be entered again later.
    game->current.reset();
    game->remove_game_object(hall.get());
}

std::vector<std::string> LifeWorld::custom_names() const
{
    std::vector<std::string> names;
    for (const NamedProperties& record : fired)
        names.push_back(record.name.str());
    return names;
}

std::vector<std::string> LifeWorld::zoom_blocks() const { return blocks_; }

} // namespace lifetest
