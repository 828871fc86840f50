#pragma once
// The live property editor's choices that the engine offers for its own attributes.
#include "properties/ValueSelecter.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

// The global inventory items: for every resource of the running session's game resources whose id
// begins with "inventory/", the text after the id's last "/"; listed anew at every count.
class GlobalInventoryItemsPropertyValueSelecter : public properties::StringListPropertyValueSelecter {
public:
    explicit GlobalInventoryItemsPropertyValueSelecter(bool flag) : flag_(flag) {}
    static std::shared_ptr<GlobalInventoryItemsPropertyValueSelecter> create(bool flag);

    bool flag_a() const override { return flag_; }
    bool flag_b() const override { return false; }
    bool flag_c() const override { return false; }
    int32_t count() const override;
    const char* item(int32_t index) const override;

private:
    bool flag_;
    mutable std::vector<std::string> names_;
};

} // namespace tovak::popcap_game::kr_engine
