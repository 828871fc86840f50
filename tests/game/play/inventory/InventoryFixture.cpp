/*
 * Builds a playable session around one inventory and records what it does. The constructor writes
 * the XML trees, hooks up the recorders, then attaches the game, its scene and the inventory; the
 * destructor undoes this. The selecter and statistics sink are static settings, so the newest
 * fixture holds them.
 */
#include "tests/game/play/inventory/InventoryFixture.h"

#include "game/engine/objects/SettingsReaders.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Constants.h"

#include "support/TestSupport.h"

namespace playtest {

Play::Play(const std::string& hall_xml, const std::string& common_xml, const std::string& common_scene_xml,
           std::shared_ptr<InventoryGameObject> made)
{
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    testsupport::write_file(dir.file("hall.xml"), hall_xml);
    testsupport::write_file(dir.file("common.xml"), common_xml);
    testsupport::write_file(dir.file("common_scene.xml"), common_scene_xml);
    selecter->add("hall", dir.file("hall.xml"));
    selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
    selecter->add("common_scene", dir.file("common_scene.xml"));
    forget_interface_modes();
    InventoryGameObject::set_statistics_sink([this](const std::string& event) { posted.push_back(event); });
    // The recorders are in place before the inventory joins the game, so actions it raises on
    // joining are caught too. An event without a slot item is logged as "-".
    listener.add(ids::take_inventory_item, [this](const logic::BaseAction& a) {
        auto item = static_cast<const logic::GameEvent&>(a).as<InventorySlotGameObject>();
        raised.push_back("take_inventory_item:" + (item ? item->item_name().str() : std::string("-")));
    });
    listener.add(ids::add_renderable, [this](const logic::BaseAction& a) {
        const auto& added = static_cast<const RenderableAction&>(a);
        // Keeping a shared pointer lets a test kill a flight, or update it after the inventory has
        // gone.
        renderables.push_back(added.renderable);
        raised.push_back("add_renderable:" + std::to_string(added.render_set) + "," + std::to_string(added.layer));
    });
    // Set before attaching, because current_scene() returns this field.
    game->scene = scene;
    session.attach_game(game, true);
    game->add_game_object(scene);
    inventory = made ? std::move(made) : std::make_shared<InventoryGameObject>();
    game->add_game_object(inventory);
}

Play::~Play()
{
    // A test may already have removed or reset the inventory, so both cases are checked.
    if (inventory && inventory->owner())
        game->remove_game_object(inventory.get());
    session.detach_game();
    // The sink captured this object, so it must not outlive it.
    InventoryGameObject::set_statistics_sink(nullptr);
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
    forget_interface_modes();
}

std::shared_ptr<InventoryItemSceneObject> Play::hall_item(const std::string& name)
{
    auto item = std::make_shared<InventoryItemSceneObject>(name, 0);
    scene->add_object(item);
    return item;
}

// For example, "add_global_inventory_item" with name "key" ends up in posted as
// "inventory_item&name=key&action=get".
void Play::custom(const std::string& name, std::initializer_list<std::pair<const char*, std::string>> values)
{
    NamedProperties record{tovak::BasicStrDup(name)};
    for (const auto& [key, value] : values)
        record.set_text(tovak::BasicStrDup(std::string(key)), value);
    session.actions_dispatcher().dispatch(logic::CustomActionEvent(record));
}

} // namespace playtest
