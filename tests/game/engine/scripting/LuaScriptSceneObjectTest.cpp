// The script object's stored form: its name, class and three parameters read back, and a cut
// record fails the stream rather than leaving a half-read object.
#include "game/engine/scripting/LuaScriptSceneObject.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using tovak::popcap_game::kr_engine::LuaScriptSceneObject;

std::string written(const LuaScriptSceneObject& object)
{
    std::stringbuf buf(std::ios::out | std::ios::binary);
    tovak::io::OStream out(&buf);
    object.save(out);
    return buf.str();
}

bool read(LuaScriptSceneObject& object, const std::string& bytes)
{
    std::stringbuf buf(bytes, std::ios::in | std::ios::binary);
    tovak::io::IStream in(&buf);
    try {
        object.load(in);
    } catch (const std::exception&) {
        return false;
    }
    return in.good();
}

TEST(LuaScriptSceneObject, RoundTripsAndACutRecordFails)
{
    LuaScriptSceneObject bird("bird", "Bird");
    bird.set_param_1("x");
    bird.set_param_3("z");
    const std::string bytes = written(bird);
    LuaScriptSceneObject back;
    ASSERT_TRUE(read(back, bytes));
    EXPECT_EQ(back.name(), "bird");
    EXPECT_EQ(back.script_class(), "Bird");
    EXPECT_EQ(back.param_1(), "x");
    EXPECT_EQ(back.param_2(), "");
    EXPECT_EQ(back.param_3(), "z");
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        LuaScriptSceneObject part;
        EXPECT_FALSE(read(part, bytes.substr(0, cut))) << cut;
    }
    std::string newer = bytes;
    newer[0] = 1;
    LuaScriptSceneObject refused;
    EXPECT_FALSE(read(refused, newer)) << "a newer record";
}

} // namespace
