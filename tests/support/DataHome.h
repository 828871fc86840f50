#pragma once
// The per-user data folder (XDG_DATA_HOME) set to a folder of the test for the scope, with the
// application's folders worked out for it. At the end the variable is put back and the folders are
// worked out again, so that what a later test saves in the product folder (the player's files, the
// resource groups' state) lands nowhere near this test's folder, which is gone by then.
#include "app/AppPaths.h"
#include "support/GlobalGuard.h"

#include <optional>
#include <string>

namespace testsupport {

class DataHome {
public:
    explicit DataHome(const std::string& folder) : variable_(std::in_place, "XDG_DATA_HOME", folder)
    {
        tovak::popcap::set_product_postfix("");
    }
    ~DataHome()
    {
        variable_.reset();
        tovak::popcap::set_product_postfix("");
    }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

private:
    std::optional<EnvVar> variable_;
};

} // namespace testsupport
