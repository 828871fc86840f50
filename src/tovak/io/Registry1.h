#pragma once
// The factory references of legacy streams (no header): a new name is its length (never 0) and its
// bytes; a later one is 0 and the id.
#include "tovak/io/BasicRegistry.h"

namespace tovak::io {

class Registry1 : public BasicRegistry {
public:
    bool write_factory(OStream& out, std::string_view class_name) override;
    AbstractFactory* read_factory(IStream& in, bool report_missing) override;
};

} // namespace tovak::io
