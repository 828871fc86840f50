// The dialog manager's stored form: an idle manager's, and stored requests, which it cannot read,
// refused with an error.
#include "game/engine/dialogs/KRDialogManager.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using tovak::popcap_game::kr_engine::KRDialogManager;

std::string form(uint32_t queued, uint8_t shown, uint32_t padding)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    out.write_i32_le(0);
    out.write_u32_le(queued);
    out.write_u8(shown);
    for (uint32_t i = 0; i < padding; ++i)
        out.write_u8(0);
    return buf.str();
}

TEST(KRDialogManager, AnIdleManagerRoundTripsAndStoredRequestsAreRefused)
{
    KRDialogManager manager({}, {}, {});
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    manager.save(out);
    EXPECT_EQ(buf.str(), form(0, 0, 0));

    struct Case {
        uint32_t queued;
        uint8_t shown;
        bool refused;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, true}}) {
        std::stringbuf in_buf(form(c.queued, c.shown, 64));
        tovak::io::IStream in(&in_buf);
        if (c.refused)
            EXPECT_THROW(manager.load(in), tovak::Exception) << c.queued << " " << int(c.shown);
        else
            EXPECT_NO_THROW(manager.load(in));
    }
}

} // namespace
