/*
 * Saves and loads each of the least per-game objects through in-memory streams and checks the
 * exact bytes of the record.
 */
#include "game/logic/GameObjects.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

using namespace tovak::popcap_game::kr_engine;

// Every least per-game object stores its version alone under its own name and refuses a newer
// record.
TEST(LeastGameObjects, VersionRecordUnderTheirNames)
{
    const std::vector<std::shared_ptr<LeastGameObject>> objects{std::make_shared<BaseZoomedContentFactory>(),
                                                                std::make_shared<BaseTouchModeGameObject>()};
    for (const auto& object : objects) {
        const std::string name = object->class_name();
        // A search backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(name.rfind("class tovak::popcap_game::kr_engine::", 0), 0u) << name;
        std::stringbuf buf;
        tovak::io::OStream out(&buf);
        object->save(out);
        // The whole record is version 0 in four bytes.
        EXPECT_EQ(buf.str(), std::string(4, '\0')) << name;
        std::stringbuf same(buf.str());
        tovak::io::IStream in(&same);
        object->load(in);
        EXPECT_TRUE(in.good()) << name;
        // Version 1, low byte first. The length is given because the string would otherwise end at
        // the first zero byte.
        std::stringbuf newer(std::string("\1\0\0\0", 4));
        tovak::io::IStream newer_in(&newer);
        EXPECT_THROW(object->load(newer_in), tovak::io::IOVersionException) << name;
    }
}
