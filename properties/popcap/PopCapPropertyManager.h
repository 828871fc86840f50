#pragma once
// The property manager of XML property files: elements become nodes by their element path,
// attributes their properties; elements named with a trailing "." are numbered list items
// (item.00001, item.00002, ...). Saving writes through F + ".tmp" and keeps F + ".prev" (the
// atomic writer's previous copy, cut to fit a long name) until the new file is in place; loading
// reads that copy when only it exists.
#include "properties/PropertyManager.h"

#include <memory>

namespace tovak::popcap {

class PopCapPropertyManager : public properties::PropertyManager {
public:
    PopCapPropertyManager() = default;
    ~PopCapPropertyManager() override;

    // A missing file gives an empty tree; a file that does not parse raises "Error loading ...".
    void load(const char* file_name) override;
    // A failed write or rename is shown as "Properties was not saved: " + file name and leaves the
    // previous file in place; an error while the document is built leaves this operation.
    void save(const char* file_name) override;
    std::unique_ptr<properties::PropertyManager> new_instance() const override;
};

} // namespace tovak::popcap
