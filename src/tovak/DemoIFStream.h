#pragma once
// The object input stream of saved profiles, the player list and saved games. It reads a plain file,
// except while the application records or plays back a demo: recording keeps a copy of every byte
// read in the demo's store, playback reads those bytes instead of the disk, so a recorded run
// replays with exactly the data it read. The n-th file opened gets the store's n-th entry.
#include "tovak/io/IStream.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

namespace tovak::popcap {

enum class DemoMode { plain, recording, playback };

// The recorded files of a demo: "any_file" + n, n counted from 0 per recording or playback.
class DemoFileStore {
public:
    DemoMode mode = DemoMode::plain;
    std::map<std::string, std::vector<uint8_t>> files;
    std::map<std::string, int32_t> counters;

    // The vector of the next "any_file" key (a missing key gets a new, empty one).
    // Used on the thread that opens the game's files.
    std::vector<uint8_t>& next_recorded_file();
};

// The application's store; none outside recording and playback.
void set_demo_file_store(DemoFileStore* store);
DemoFileStore* demo_file_store();

class DemoIFStreamBuf : public std::streambuf {
public:
    DemoIFStreamBuf() = default;
    ~DemoIFStreamBuf() override;
    DemoIFStreamBuf(const DemoIFStreamBuf&) = delete;
    DemoIFStreamBuf& operator=(const DemoIFStreamBuf&) = delete;

    bool open(const std::string& path);
    bool is_open() const;
    void close();

protected:
    std::streamsize xsgetn(char* out, std::streamsize n) override;
    int_type underflow() override;
    int_type uflow() override;
    std::streamsize showmanyc() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir origin, std::ios_base::openmode) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override;

private:
    // Makes the window hold count bytes from the position, reading the file when it does not; false
    // when the file ends first (the window then reaches the file's end).
    bool fill_window(size_t count);

    std::FILE* file_ = nullptr;
    std::vector<uint8_t>* recorded_ = nullptr;
    DemoMode mode_ = DemoMode::plain;
    uint64_t position_ = 0;
    // The file is read in blocks into a window, and its size is taken once at opening, so that the
    // position and the bytes left, which the object stream asks for before most reads, cost no
    // system call: a seek only moves the position, and the file is read again only when a read
    // leaves the window.
    int64_t file_size_ = -1; // -1 when the file cannot tell it
    std::vector<uint8_t> window_;
    uint64_t window_start_ = 0;
};

class DemoIFStream : public io::IStream {
public:
    explicit DemoIFStream(const std::string& path);
    ~DemoIFStream() override;

    // Clears the exception mask, opens the buffer and reads the header when it opened.
    void open(const std::string& path);
    bool is_open() const { return buffer_.is_open(); }

private:
    DemoIFStreamBuf buffer_;
};

} // namespace tovak::popcap
