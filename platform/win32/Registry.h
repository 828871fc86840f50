#pragma once
// The current user's registry (HKEY_CURRENT_USER) as a settings file of the user:
// <config folder>/velmora/registry.ini. Keys are paths such as "Software\Company\Product" and are
// compared without regard to case, like value names; the empty value name is the key's default
// value. Every change rewrites the file through a temporary file and a rename, so an interrupted
// write leaves the previous file. Unreadable lines of the file are skipped. All calls are
// thread-safe; a failure (no config folder, unwritable file) answers false and changes nothing.
#include <cstdint>
#include <string>

namespace win32 {

std::string registry_file(); // empty when the user's config folder is unknown
// Tests keep their registry elsewhere; an empty path restores the real one.
void set_registry_file_override(const std::string& path);

// Reads fail when the key or value is missing or holds the other type.
bool reg_read_dword(const std::string& key, const std::string& name, uint32_t& out);
bool reg_read_string(const std::string& key, const std::string& name, std::string& out);

// Writes create the key when it is missing and replace a value of either type.
bool reg_write_dword(const std::string& key, const std::string& name, uint32_t value);
bool reg_write_string(const std::string& key, const std::string& name, const std::string& value);

} // namespace win32
