/*
 * Registers the test classes with factories under the same strings their class_name() returns, and
 * holds the one log that the logging hooks append to.
 */
#include "TestObjects.h"

#include "tovak/Factory.h"

namespace logictest {

std::string& hook_log()
{
    static std::string log;
    return log;
}

namespace {
tovak::Factory<LoggedObject> logged_object_factory("class logictest::LoggedObject");
tovak::Factory<LoggedScene> logged_scene_factory("class logictest::LoggedScene");
tovak::Factory<DataObject> data_object_factory("class logictest::DataObject");
tovak::Factory<SlotGame> slot_game_factory("class logictest::SlotGame");
} // namespace

} // namespace logictest
