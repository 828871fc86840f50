#pragma once
// Private to the property system: its process-wide locks and its log channel.
#include "tovak/LogChannel.h"

#include <mutex>

namespace tovak::properties::detail {

// Acquisition order: import, base, attribute. The registration lock guards the updater maps.
std::recursive_mutex& attribute_lock();
std::recursive_mutex& base_lock();
std::recursive_mutex& import_lock();
std::recursive_mutex& registration_lock();

const LogChannel& error_channel(); // "properties", error

} // namespace tovak::properties::detail
