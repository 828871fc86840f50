#pragma once
// Entry names: upper case with "\" between folders, as the archives' table keeps them.
#include <string>
#include <string_view>

namespace paklib {

// Upper-cases the ASCII letters, byte by byte.
std::string upper_case_name(std::string_view name);

// The look-up form of a name or pattern: an absolute name inside the current folder loses that
// prefix; "/" and "\" become one "\"; a ".." after a separator removes the folder before it; every
// byte is upper-cased. "data/x/../a.txt" and "DATA//A.TXT" both give "DATA\A.TXT".
std::string normalize_pak_name(std::string_view name);

} // namespace paklib
