#pragma once
// An input object stream over a file. Opening reads the header (or takes the file as legacy);
// callers use exception mask 13 so that any failure raises tovak::io::Failure.
#include "tovak/io/FStreamMixin.h"
#include "tovak/io/IStream.h"

#include <string>

namespace tovak::io {

class IFStream : public IStream, public FStreamMixin {
public:
    // The mode bits are added to read and binary.
    IFStream(const std::string& path, uint32_t mode, uint32_t exception_mask);
    ~IFStream() override;

    void open(const std::string& path, uint32_t mode, uint32_t exception_mask);
};

} // namespace tovak::io
