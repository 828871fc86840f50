#pragma once
// The own value of an attribute.
#include "tovak/BasicStrDup.h"

namespace tovak::properties {

class Properties;

struct PropertyValue {
    BasicStrDup name;
    BasicStrDup text;
    Properties* node = nullptr;  // not owned; empty until the attribute is added to a node
    bool transient = false;      // not written back to the file
    bool base_reference = false; // the text is the path of a base node
    bool link_flag = false;      // editor bookkeeping (a one-time conversion ran); never saved
};

} // namespace tovak::properties
