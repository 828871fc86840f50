#pragma once
// The factory references of streams with a header: a new name is 0, its length and its bytes; a
// later one is its id.
#include "tovak/io/BasicRegistry.h"

namespace tovak::io {

class Registry2 : public BasicRegistry {
public:
    bool write_factory(OStream& out, std::string_view class_name) override;
    AbstractFactory* read_factory(IStream& in, bool report_missing) override;
};

} // namespace tovak::io
