#pragma once
// Checked indexing of the lists scripts see, counted from 1: an index outside them raises the
// error the binding library shows as "std::logic_error: 'invalid vector<T> subscript'".
#include <stdexcept>
#include <vector>

namespace tovak::popcap_game {

template <class T>
const T& script_element(const std::vector<T>& list, int index)
{
    if (index < 1 || static_cast<size_t>(index) > list.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return list[static_cast<size_t>(index - 1)];
}

} // namespace tovak::popcap_game
