/*
 * Sets up and takes down the surroundings of a journal test. The constructor installs the property
 * selecter, the sound and statistics sinks and the recording listeners, and then attaches the game
 * to the session. The destructor undoes this, ending with the process-wide hooks, so that the next
 * world starts without them.
 */
#include "tests/game/play/journal/JournalFixture.h"

#include "game/engine/objects/SettingsReaders.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Constants.h"
#include "game/logic/Difficulty.h"
#include "game/play/hints/HintGameObject.h"

namespace journaltest {

JournalWorld::JournalWorld() : selecter(std::make_shared<tovak::popcap::PropertyManagerSelecter>())
{
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    kr::forget_interface_modes();
    // Empty trees give both ids something to read from; a test replaces one by calling load with
    // the same id.
    load(tovak::popcap::common_property_manager_id, "<root/>");
    load("hall", "<root/>");
    kr::HintGameObject::set_sound_sink([this](const std::string& name) { sounds.push_back(name); });
    kr::set_statistics_poster([this](const std::string& event) { statistics.push_back(event); });
    // The listeners are in place before the game is attached below, so actions raised during
    // attaching are recorded too.
    listener_.add(tovak::popcap_game::ids::attach_control, [this](const logic::BaseAction& a) {
        const auto& attach = static_cast<const tovak::popcap_game::AttachControlAction&>(a);
        controls.push_back({attach.control, nullptr, attach.host, attach.order});
    });
    listener_.add(tovak::popcap_game::ids::add_renderable, [this](const logic::BaseAction& a) {
        const auto& added = static_cast<const kr::RenderableAction&>(a);
        renderables.push_back({nullptr, added.renderable, added.render_set, added.layer});
    });
    listener_.add(tovak::popcap_game::ids::custom_action, [this](const logic::BaseAction& a) {
        fired.push_back(static_cast<const logic::CustomActionEvent&>(a).properties);
    });
    session.attach_game(game, true);
}

JournalWorld::~JournalWorld()
{
    // Cleared only while it is still this session, so that another one made current in the
    // meantime is left alone.
    if (logic::current_game_session() == &session)
        logic::set_current_game_session(nullptr);
    session.detach_game();
    game.reset();
    // Both sinks capture this world and write into its lists, so they are taken away before the
    // lists are destroyed.
    kr::HintGameObject::set_sound_sink(nullptr);
    kr::set_statistics_poster(nullptr);
    kr::forget_interface_modes();
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
}

void JournalWorld::load(const std::string& id, const std::string& xml)
{
    const std::string path = dir.file(id + ".xml");
    // The old tree is removed before its file is rewritten, which lets a test load the same id
    // again with other content.
    selecter->remove(id);
    testsupport::write_file(path, xml);
    selecter->add(id, path);
}

void JournalWorld::enter()
{
    game->add_game_object(hall);
    game->current = hall;
}

void JournalWorld::add_inventory()
{
    inventory = std::make_shared<enginetest::InventoryGameObject>();
    inventory->set_show_controller(shower);
    game->add_game_object(inventory);
}

void JournalWorld::custom(const std::string& name, std::initializer_list<std::pair<const char*, std::string>> values)
{
    NamedProperties record{tovak::BasicStrDup(name)};
    for (const auto& [key, value] : values)
        record.set_text(tovak::BasicStrDup(std::string(key)), value);
    fire(logic::CustomActionEvent(record));
}

std::vector<std::string> JournalWorld::custom_names() const
{
    // Names come in the order fired, with repeats kept.
    std::vector<std::string> names;
    for (const NamedProperties& record : fired)
        names.push_back(record.name.str());
    return names;
}

} // namespace journaltest
