#pragma once
// The modal error box whose text ends with the last lines of the log.
#include <cstdint>
#include <string>

namespace tovak {

// Box types (bits) and answers.
enum : uint32_t { report_cancel = 1, report_retry = 2, report_ignore = 4 };
enum : int { report_answer_ok = 0, report_answer_cancel = 1, report_answer_retry = 2, report_answer_ignore = 4 };

// Shows the box and returns the answer. The text is the message, a blank line, the recent log
// entries and the closing text.
int report_error(const char* message, const char* title, uint32_t type, void* owner, const char* closing);

// The recent-entries block of the report ("Recent log entries (...):" and at most nine lines), or
// empty when the log has no file.
std::string recent_log_entries();

// Answer of the failed-assertion dialog (0 retry, 1 ignore, 2 abort): retry breaks into the
// debugger (true), ignore continues (false), anything else ends the process.
bool answer_to_action(int answer);

} // namespace tovak

namespace t = tovak;
