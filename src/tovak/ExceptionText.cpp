/*
 * Rethrows the exception being handled to sort it by type, and copies its text into a string that
 * outlives the exception object.
 */
#include "tovak/ExceptionText.h"

#include <exception>

namespace tovak {

std::string current_exception_text()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return "no exception";
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown kind"; // the answer itself
    }
}

} // namespace tovak
