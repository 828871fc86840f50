/*
 * Gives the toolkit process-wide access to the running application and to skin values, with
 * defaults that work when nothing is installed. The installed objects are held through plain
 * pointers that do not own them, and each object empties its own slot when destroyed. The text,
 * animation, bool and float readers all go through has_value and value, which find nothing in the
 * base class.
 */
#include "tovak/popcap/gui/GuiHost.h"

#include "animation/render/AnimationRender.h"
#include "resources/ResourceA3d.h"
#include "sexy/Clipboard.h"
#include "tovak/popcap/gui/SkinAccess.h"

#include <cstdlib>
#include <thread>

namespace tovak::popcap {

namespace {
GuiHost* g_host = nullptr;
SkinAccess* g_skin = nullptr;
SkinAccess* g_neutral = nullptr;
} // namespace

GuiHost::~GuiHost()
{
    // Only the installed host clears the slot, so destroying one that was replaced earlier leaves
    // its successor in place.
    if (g_host == this)
        g_host = nullptr;
}

GuiHost& GuiHost::get()
{
    static GuiHost fallback;
    return g_host ? *g_host : fallback;
}

void GuiHost::install(GuiHost* host) { g_host = host; }

std::wstring GuiHost::clipboard_text() const { return Sexy::GetClipboard(); }

void GuiHost::sleep_ms(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

SkinAccess::~SkinAccess()
{
    if (g_skin == this)
        g_skin = nullptr;
    if (g_neutral == this)
        g_neutral = nullptr;
}

SkinAccess& SkinAccess::skin()
{
    static SkinAccess empty;
    return g_skin ? *g_skin : empty;
}

SkinAccess& SkinAccess::neutral_skin()
{
    static SkinAccess empty;
    return g_neutral ? *g_neutral : empty;
}

void SkinAccess::install(SkinAccess* skin, SkinAccess* neutral)
{
    g_skin = skin;
    g_neutral = neutral;
}

bool SkinAccess::has_value(const std::string&, const std::string&) const { return false; }
std::string SkinAccess::value(const std::string&, const std::string&) const { return {}; }
std::shared_ptr<Sexy::Image> SkinAccess::find_image(const std::string&) const { return {}; }

namespace {

// A text's path split into its node and the attribute after the last "@"; false without an "@".
bool split_text_path(const std::string& path, std::string& node, std::string& attribute)
{
    const size_t at = path.rfind('@');
    if (at == std::string::npos)
        return false;
    // A slash before the "@" is dropped: "a/b/@c" and "a/b@c" both give node "a/b" and attribute
    // "c". Testing at > 0 first keeps path[at - 1] inside the string when the "@" leads.
    const size_t node_end = at > 0 && path[at - 1] == '/' ? at - 1 : at;
    node = path.substr(0, node_end);
    attribute = path.substr(at + 1);
    return true;
}

} // namespace

std::string SkinAccess::language_text(const std::string& path) const
{
    std::string node, attribute;
    return split_text_path(path, node, attribute) ? value(node, attribute) : std::string();
}

bool SkinAccess::has_language_text(const std::string& path) const
{
    std::string node, attribute;
    return split_text_path(path, node, attribute) && has_value(node, attribute);
}

std::shared_ptr<a3d::AnimationRender> SkinAccess::path_animation(const std::string& path) const
{
    // The player is returned even when the path has no value or no animation is found, so the
    // result is never null.
    auto player = std::make_shared<a3d::AnimationRender>();
    if (const std::string v = value(path, "path"); !v.empty())
        if (std::shared_ptr<a3d::Animation> animation = get_animation_resource(v))
            player->set_animation(std::move(animation));
    return player;
}

bool SkinAccess::bool_value(const std::string& path, const std::string& attribute, bool default_value) const
{
    if (!has_value(path, attribute))
        return default_value;
    const std::string v = value(path, attribute);
    // An attribute that exists with other text, such as "TRUE" or nothing, is false whatever the
    // default.
    return v == "1" || v == "true" || v == "yes" || v == "on";
}

float SkinAccess::float_value(const std::string& path, const std::string& attribute, float default_value) const
{
    if (!has_value(path, attribute))
        return default_value;
    const std::string v = value(path, attribute);
    char* end = nullptr;
    // Parsing stops at the first unusable character: "12px" gives 12, while "px" leaves end at the
    // start and gives the default.
    const float f = std::strtof(v.c_str(), &end);
    return end == v.c_str() ? default_value : f;
}

} // namespace tovak::popcap
