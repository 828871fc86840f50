// Action lists and conditions of level data: every "actions" list of a level file read into action
// records, with the conditions of each record evaluated without a scene.
#include "FuzzSupport.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/Conditions.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Runs once per input in a long-lived process, so the selecter is set up on the first call and
// kept. Each input replaces the file held under the name "hall"; a file that is refused or throws
// while being added ends the run early. Exceptions from reading actions or testing conditions are
// not caught here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tovak::popcap_game::kr_engine;
    static const std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter = [] {
        auto s = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
        tovak::popcap::PropertyManagerSelecter::set_instance(s);
        s->set_read_only_all();
        return s;
    }();
    // The previous input's entry goes first, because the same name is added again below.
    selecter->remove("hall");
    const std::string path = fuzzsupport::write_input("hall.xml", data, size);
    try {
        if (!selecter->add("hall", path))
            return 0;
    } catch (const std::exception&) {
        return 0;
    }
    tovak::properties::PropertyManager* manager = selecter->manager("hall");
    if (!manager)
        return 0;
    for (const auto& node : manager->nodes()) {
        const auto actions = node->find_property("actions");
        if (!actions)
            continue;
        ActionList list;
        read_actions(actions->value().str(), node->path().str(), "hall", list);
        for (const ActionPtr& record : list) {
            // The null argument stands for the absent scene.
            test_active_conditions(*record, nullptr);
            test_marked_for_hint_conditions(*record, nullptr);
        }
    }
    return 0;
}
