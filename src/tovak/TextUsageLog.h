#pragma once
// Which display texts were shown during the run, and how many whole seconds after the log's start
// each was first shown. Recording is off until switched on. Main thread only (no lock).
#include <cstdint>
#include <map>
#include <string>

namespace tovak {

class TextUsageLog {
public:
    // Orders wide texts by their UTF-16 code units, as the stored list is sorted.
    struct Utf16Less {
        bool operator()(const std::wstring& a, const std::wstring& b) const;
    };
    using Texts = std::map<std::wstring, uint32_t, Utf16Less>;

    static TextUsageLog& instance(); // created on the first call, which takes the start time

    void set_enabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // Records a non-empty text not yet recorded, while enabled; a known text keeps its first time.
    void note_text(const std::wstring& text);
    uint32_t first_use(const std::wstring& text) const; // 0 when not recorded
    bool empty() const { return texts_.empty(); }
    const Texts& texts() const { return texts_; }

    TextUsageLog();

private:
    Texts texts_;
    uint32_t start_ms_;
    bool enabled_ = false;
};

} // namespace tovak
