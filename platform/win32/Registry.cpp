/*
 * Keeps registry values in a text file that is parsed anew for each read and write, with no copy
 * held in memory between calls. The public functions wrap a typed value and go through read_value
 * or write, which take g_mutex, ask file_locked for the path and load the file into a Hive. A read
 * copies one value out; a write changes the Hive and saves it whole. quote and unquote must stay
 * each other's inverse, as must save and load.
 */
#include "win32/Registry.h"

#include "win32/AtomicFile.h"
#include "win32/Folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

// File format, one entry a line, in the spirit of the registry's own export files:
//   [Software\Brandelore\CommonParam\AppPos\widescreen]
//   @="120; 80"
//   "Width"=dword:00000500
// Strings escape "\", '"' and control characters (\n, \r, \t, \xHH).

namespace win32 {

namespace {

// Guards g_override and is held across a whole read or write of the file.
std::mutex g_mutex;
std::string g_override;

// One named value: dword tells whether number or text holds the data. An empty name is the key's
// default value, written as "@".
struct Value {
    std::string name;
    bool dword = false;
    uint32_t number = 0;
    std::string text;
};

// A key and its values in file order. load keeps paths normalised and both paths and value names
// unique without regard to case.
struct Key {
    std::string path;
    std::vector<Value> values;
};

using Hive = std::vector<Key>;

// Folds only ASCII letters, so "Width" equals "WIDTH" while the bytes of other UTF-8 characters
// must match exactly. Folding never changes the length, so different sizes settle it at once.
bool same_name(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Strips the backslashes at both ends, so "\Software\Product\" and "Software\Product" name the
// same key; inner ones stay. A key of nothing but backslashes becomes empty.
std::string normal_key(const std::string& key)
{
    size_t b = key.find_first_not_of('\\');
    size_t e = key.find_last_not_of('\\');
    return b == std::string::npos ? std::string() : key.substr(b, e - b + 1);
}

// Control characters must be escaped because load splits the file at line ends: a raw newline in a
// text would cut its entry in two. Byte 0x1B becomes \x1B.
std::string quote(const std::string& s)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char c : s) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not count as negative, pass for control
        // characters and get escaped.
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += "\\x";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted string starting at s[pos] == '"'; pos ends after the closing quote.
bool unquote(const std::string& s, size_t& pos, std::string& out)
{
    if (pos >= s.size() || s[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++pos >= s.size())
            return false;
        switch (s[pos]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // pos is at the 'x' and both digits must exist. Skipping two leaves pos on the last
            // digit, and the loop's own step goes past it: \x1B gives 1 * 16 + 11 = 27.
            if (pos + 2 >= s.size())
                return false;
            int h = hex_digit(s[pos + 1]), l = hex_digit(s[pos + 2]);
            if (h < 0 || l < 0)
                return false;
            out += static_cast<char>(h * 16 + l);
            pos += 2;
            break;
        }
        default: return false;
        }
    }
    // The text ended before a closing quote.
    return false;
}

// Reads one name=value line. The line must not be empty, which load sees to; on false, v may be
// partly filled and is to be thrown away.
bool parse_value(const std::string& line, Value& v)
{
    size_t pos = 0;
    if (line[0] == '@') {
        v.name.clear();
        pos = 1;
    } else if (!unquote(line, pos, v.name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=')
        return false;
    ++pos;
    if (line.compare(pos, 6, "dword:") == 0) {
        std::string digits = line.substr(pos + 6);
        // Eight hex digits are the most that fit 32 bits, so n cannot overflow; "00000500" gives
        // 1280.
        if (digits.empty() || digits.size() > 8)
            return false;
        uint32_t n = 0;
        for (char c : digits) {
            int d = hex_digit(c);
            if (d < 0)
                return false;
            n = n * 16 + static_cast<uint32_t>(d);
        }
        v.dword = true;
        v.number = n;
        return true;
    }
    v.dword = false;
    // Anything after the closing quote makes the line unreadable.
    return unquote(line, pos, v.text) && pos == line.size();
}

// The key of the (normalised) path, the last one that matches, added at the end when missing.
Key& key_of(Hive& hive, const std::string& path)
{
    Key* found = nullptr;
    for (Key& k : hive)
        if (same_name(k.path, path))
            found = &k;
    if (!found) {
        // Adding a key can move the others in memory, so a reference from an earlier call must not
        // be used after this one.
        hive.push_back(Key{path, {}});
        found = &hive.back();
    }
    return *found;
}

// The file's keys; `damaged` (when asked) tells whether a line could not be read, and `bytes` gets
// the file as it is, so that a write can keep it before replacing it.
Hive load(const std::string& path, bool* damaged = nullptr, std::string* bytes = nullptr)
{
    Hive hive;
    std::ifstream file(path, std::ios::binary);
    std::stringstream whole;
    // A missing file leaves the text empty, which gives an empty hive with no damage; the first
    // write relies on this.
    whole << file.rdbuf();
    if (bytes)
        *bytes = whole.str();
    std::istringstream in(whole.str());
    std::string line;
    Key* current = nullptr;
    bool unreadable = false;
    while (std::getline(in, line)) {
        // Accepts files with Windows line ends.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // The last bracket ends the path, so a path may hold "]" itself: "[a]b]" names the key
            // "a]b".
            size_t end = line.rfind(']');
            // Cleared first, so that values below a broken header count as unreadable and do not
            // land in the key before it.
            current = nullptr;
            if (end == std::string::npos) {
                unreadable = true;
                continue;
            }
            current = &key_of(hive, normal_key(line.substr(1, end - 1)));
            continue;
        }
        Value v;
        if (!current || !parse_value(line, v)) {
            unreadable = true;
            continue;
        }
        bool replaced = false;
        for (Value& old : current->values)
            if (same_name(old.name, v.name)) {
                // A name that comes twice under a key keeps its first place but takes the later
                // entry.
                old = v;
                replaced = true;
            }
        if (!replaced)
            current->values.push_back(v);
    }
    if (damaged)
        *damaged = unreadable;
    return hive;
}

bool make_folders(const std::string& file)
{
    // Starts past a leading slash and makes each folder that a slash follows: "/a/b/c.ini" makes
    // "/a" and "/a/b", not the file. A folder that exists already is no failure.
    for (size_t pos = file.find('/', 1); pos != std::string::npos; pos = file.find('/', pos + 1)) {
        std::string folder = file.substr(0, pos);
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool save(const std::string& path, const Hive& hive)
{
    std::ostringstream out;
    out << "; The current user's registry keys.\n";
    for (const Key& k : hive) {
        out << "\n[" << k.path << "]\n";
        for (const Value& v : k.values) {
            out << (v.name.empty() ? std::string("@") : quote(v.name)) << '=';
            if (v.dword) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "dword:%08x", v.number);
                out << buf << '\n';
            } else {
                out << quote(v.text) << '\n';
            }
        }
    }
    if (!make_folders(path))
        return false;
    return write_file_atomically(path, out.str());
}

// The caller must hold g_mutex, which cannot be locked twice by one thread.
std::string file_locked()
{
    if (!g_override.empty())
        return g_override;
    std::string config = config_folder();
    return config.empty() ? std::string() : config + "/velmora/registry.ini";
}

// The pointer leads into the hive and is valid only as long as that is neither changed nor
// destroyed; read_value copies the value out in time.
const Value* find(const Hive& hive, const std::string& key, const std::string& name)
{
    std::string k = normal_key(key);
    for (const Key& entry : hive)
        if (same_name(entry.path, k))
            for (const Value& v : entry.values)
                if (same_name(v.name, name))
                    return &v;
    return nullptr;
}

// The stored value of the name under the key, from the registry file; false when there is none.
bool read_value(const std::string& key, const std::string& name, Value& out)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string path = file_locked();
    if (path.empty())
        return false;
    Hive hive = load(path);
    const Value* v = find(hive, key, name);
    if (!v)
        return false;
    out = *v;
    return true;
}

bool write(const std::string& key, const Value& value)
{
    // Held from load to save, so that two threads' writes cannot each start from the same file and
    // lose one change.
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string path = file_locked();
    if (path.empty())
        return false;
    bool damaged = false;
    std::string bytes;
    Hive hive = load(path, &damaged, &bytes);
    // Lines that could not be read are not written back: the file as it was is kept beside it.
    if (damaged && !write_file_atomically(path + ".bad", bytes))
        return false;
    Key* target = &key_of(hive, normal_key(key));
    bool replaced = false;
    for (Value& v : target->values)
        if (same_name(v.name, value.name)) {
            // Writing "WIDTH" over "Width" changes type and data but leaves "Width" in the file.
            std::string kept = v.name; // the spelling of the first write stays
            v = value;
            v.name = kept;
            replaced = true;
        }
    if (!replaced)
        target->values.push_back(value);
    return save(path, hive);
}

} // namespace

std::string registry_file()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return file_locked();
}

void set_registry_file_override(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_override = path;
}

bool reg_read_dword(const std::string& key, const std::string& name, uint32_t& out)
{
    Value v;
    // A value of the other type is refused, not converted, and out stays untouched.
    if (!read_value(key, name, v) || !v.dword)
        return false;
    out = v.number;
    return true;
}

bool reg_read_string(const std::string& key, const std::string& name, std::string& out)
{
    Value v;
    if (!read_value(key, name, v) || v.dword)
        return false;
    out = v.text;
    return true;
}

bool reg_write_dword(const std::string& key, const std::string& name, uint32_t value)
{
    Value v;
    v.name = name;
    v.dword = true;
    v.number = value;
    return write(key, v);
}

bool reg_write_string(const std::string& key, const std::string& name, const std::string& value)
{
    // dword stays false by default, which marks the value as a string.
    Value v;
    v.name = name;
    v.text = value;
    return write(key, v);
}

} // namespace win32
