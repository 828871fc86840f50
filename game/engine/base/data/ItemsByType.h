#pragma once
// One group of a task to find objects of a type: the type, how many such objects the scene holds,
// how many must be found and how many are still to find.
#include "tovak/BasicStrDup.h"
#include "tovak/io/Object.h"

#include <cstdint>
#include <string>

namespace tovak::popcap_game::kr_engine {

class ItemsByType : public io::Object {
public:
    ItemsByType() = default;
    // needed: total when the configured number is 0 or above total, else the configured number.
    ItemsByType(const std::string& type, uint32_t total, uint32_t configured);

    // A word 0 (ignored when read), the type, total, needed and left.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::ItemsByType"; }

    void take_one(); // left decreases by one, never below 0

    const BasicStrDup& type() const { return type_; }
    uint32_t total() const { return total_; }
    uint32_t needed() const { return needed_; }
    uint32_t left() const { return left_; }

private:
    BasicStrDup type_;
    uint32_t total_ = 0;
    uint32_t needed_ = 0;
    uint32_t left_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
