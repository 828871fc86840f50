/*
 * Holds the process-wide overlay settings, together with the locks and the error channel that the
 * property code shares. The two switches are atomics, while the folder text needs a mutex. The
 * function-local statics are built on first use, so they work even when called during another
 * file's static initialisation.
 */
#include "properties/PropertySwitches.h"

#include "properties/properties_local.h"

#include <atomic>

namespace tovak::properties {

namespace {
std::atomic<bool> g_follow_links{false};
std::atomic<bool> g_edits_to_overlay{false};
std::mutex& folder_mutex()
{
    static std::mutex m;
    return m;
}
std::string& folder()
{
    static std::string f;
    return f;
}
} // namespace

void set_follow_links(bool on) { g_follow_links = on; }
bool follow_links() { return g_follow_links; }
void set_write_edits_to_overlay(bool on) { g_edits_to_overlay = on; }
bool write_edits_to_overlay() { return g_edits_to_overlay; }

void set_overlay_folder(const std::string& f)
{
    std::lock_guard<std::mutex> lock(folder_mutex());
    folder() = f;
}

// Returns a copy made under the lock; a reference would let the caller read the text while another
// thread replaces it.
std::string overlay_folder()
{
    std::lock_guard<std::mutex> lock(folder_mutex());
    return folder();
}

bool has_overlay_folder()
{
    std::lock_guard<std::mutex> lock(folder_mutex());
    return !folder().empty();
}

namespace detail {
// Recursive, so a thread already holding the lock can enter again through a nested call.
std::recursive_mutex& attribute_lock()
{
    static std::recursive_mutex m;
    return m;
}
std::recursive_mutex& base_lock()
{
    static std::recursive_mutex m;
    return m;
}
std::recursive_mutex& import_lock()
{
    static std::recursive_mutex m;
    return m;
}
std::recursive_mutex& registration_lock()
{
    static std::recursive_mutex m;
    return m;
}
const LogChannel& error_channel()
{
    static const LogChannel ch("properties", 1, 0);
    return ch;
}
} // namespace detail

} // namespace tovak::properties
