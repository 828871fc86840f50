/*
 * Gathers the results of a package search into a list, and lower-cases found names so that they
 * can be compared without regard to case.
 */
#include "game/engine/base/data/FileSearch.h"

#include "paklib/PakApi.h"

#include <locale>

namespace tovak::popcap_game::kr_engine {

std::vector<paklib::FindData> find_files(const std::string& pattern)
{
    std::vector<paklib::FindData> found;
    paklib::FindData data;
    paklib::FindHandle handle = paklib::pak_find_first_file(pattern, data);
    if (handle == paklib::INVALID_HANDLE_VALUE)
        return found;
    // The first call has already filled data, so it is stored before the next entry is asked for.
    do
        found.push_back(data);
    while (paklib::pak_find_next_file(handle, data));
    paklib::pak_find_close(handle);
    return found;
}

std::string lower_case(std::string text)
{
    const std::locale locale;
    for (char& c : text)
        c = std::tolower(c, locale);
    return text;
}

} // namespace tovak::popcap_game::kr_engine
