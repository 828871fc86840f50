/*
 * Links the property editor window, which lives in a module loaded at run time, to the program's
 * property managers. PropertyWnd loads the module once, gives the window its callback and forwards
 * calls such as show, select and popup to it. PropertyWndCallback works the other way: it answers
 * the window's questions about nodes, styles, previews and values, and as a listener on the
 * managers passes their changes on. show() refreshes the callback's node list and holder counts
 * before the window appears. List and command requests from the window end in the handlers the
 * program has registered.
 */
#include "properties/popcap/PropertyWnd.h"

#include "properties/Properties.h"
#include "properties/PropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyViewHolder.h"
#include "properties/PropertyWndStyleHolder.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/PropertyWndInfoHolder.h"

#include "win32/Library.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tovak::popcap {

namespace {
std::unique_ptr<PropertyWnd>& instance_slot()
{
    static std::unique_ptr<PropertyWnd> link;
    return link;
}
} // namespace

namespace {
// Without a selecter the list is empty, so the loops over it simply do nothing.
std::vector<properties::PropertyManager*> all_managers()
{
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    return selecter ? selecter->managers() : std::vector<properties::PropertyManager*>{};
}

// Copies the keys of either handler map, so a dispatch holds no iterator that an unregistering
// handler could invalidate.
template <class Map>
std::vector<int32_t> ids_of(const Map& handlers)
{
    std::vector<int32_t> ids;
    ids.reserve(handlers.size());
    for (const auto& entry : handlers)
        ids.push_back(entry.first);
    return ids;
}

bool path_is(const properties::Properties* node, const std::string& text)
{
    const BasicStrDup& path = node->path();
    return std::string_view(path.c_str()) == text;
}
} // namespace

// Undoes the add_listener calls of refresh() on the managers the selecter holds at this moment.
PropertyWndCallback::~PropertyWndCallback()
{
    for (properties::PropertyManager* manager : all_managers())
        manager->remove_listener(this);
}

// An index is good until the next change of the list: when node 4 is removed, node 5 becomes node
// 4.
properties::Properties* PropertyWndCallback::node_at(uint32_t index)
{
    if (index >= nodes_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return nodes_[index];
}

// Presence is enough, because on_holder_removed erases an entry as soon as its count reaches zero.
bool PropertyWndCallback::has_holders(properties::Properties* node)
{
    std::lock_guard<std::mutex> guard(holder_counts_lock_);
    return holder_counts_.count(node) != 0;
}

properties::PropertyValueSelecter* PropertyWndCallback::get_value_selecter(const std::string& path,
                                                                           const std::string& name)
{
    properties::SelecterRegistry* registry = properties::selecter_registry();
    return registry ? properties::find_value_selecter(*registry, path, name).get() : nullptr;
}

properties::PropertyView* PropertyWndCallback::get_property_view(const std::string& path, const std::string& name)
{
    properties::PropertyViewHolder* views = properties::PropertyViewHolder::instance();
    return views ? views->view(path, name).get() : nullptr;
}

const properties::PropertyWndStyle* PropertyWndCallback::get_path_style(const std::string& path)
{
    return properties::property_wnd_style(BasicStrDup(path));
}

const properties::PropertyWndStyle* PropertyWndCallback::get_attribute_style(const std::string& path,
                                                                             const std::string& name)
{
    return properties::property_wnd_attribute_style(BasicStrDup(path), BasicStrDup(name));
}

void PropertyWndCallback::set_value(properties::Property* attribute, const std::string& text)
{
    if (attribute)
        attribute->set_value(text);
}

// Copies the attributes of a node and of those below it to the same places under the destination.
// With source "a/b" and destination "c", node "a/b" goes to "c" and "a/b/x" to "c/x". Nodes of the
// language manager are copied within it; the others go to the first other manager found with a
// node at the destination.
void PropertyWndCallback::copy_subtree(const std::string& source, const std::string& destination)
{
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    properties::PropertyManager* preferred = selecter ? selecter->manager(lang_property_manager_id) : nullptr;
    properties::PropertyManager* destination_manager = nullptr;
    std::vector<properties::Properties*> subtree;
    for (properties::Properties* node : nodes_) {
        const std::string path = node->path().str();
        // The added slash keeps siblings out: for source "a/b" it accepts "a/b/x" but not "a/bc".
        if (path == source || path.rfind(source + "/", 0) == 0)
            subtree.push_back(node);
        if (!destination_manager && path.rfind(destination, 0) == 0 && node->manager() != preferred)
            destination_manager = node->manager();
    }
    // Copying is a second pass because a write can create nodes, and on_node_added then appends to
    // nodes_, which would invalidate the iterators of the loop above.
    for (properties::Properties* node : subtree) {
        const std::string new_path = destination + node->path().str().substr(source.size());
        properties::PropertyManager* target = node->manager() == preferred ? preferred : destination_manager;
        if (!target)
            continue; // no manager holds the destination: nothing to copy into
        properties::PropertyHolder holder(*target, new_path);
        for (const auto& [name, attribute] : node->attributes()) {
            const std::string value = attribute->value().str();
            // Asked again for every attribute, since there may be no node until a first value has
            // been written.
            properties::Properties* target_node = holder.properties();
            if (properties::Properties::PropertyPtr existing = target_node ? target_node->find_property(name) : nullptr)
                existing->set_value(value);
            else
                holder.value(name.str(), value);
        }
    }
}

void PropertyWndCallback::remove_path(const std::string& path)
{
    nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(),
                                [&](const properties::Properties* node) { return path_is(node, path); }),
                 nodes_.end());
    // The node and every node below it; a manager removes one node at a time.
    const std::string below = path + "/";
    for (properties::PropertyManager* manager : all_managers()) {
        // Paths are collected as strings first: removing a node changes the list being walked and
        // may free the text that p views.
        std::vector<std::string> doomed;
        for (const auto& node : manager->nodes()) {
            const std::string_view p = node->path().c_str();
            // For path "a" the prefix is "a/", so "a/b" goes and "ab" stays. A path shorter than
            // the prefix is safe to compare, because substr stops at its end.
            if (p == path || p.substr(0, below.size()) == below)
                doomed.emplace_back(p);
        }
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) // children before their parent
            manager->remove(*it);
    }
}

// The four results are written together or not at all. Without a preview holder or a size they
// keep what the caller put there, so the caller has to set them beforehand.
void PropertyWndCallback::get_preview_size_by_key(const char* path, const char* name, const char* file, int32_t* width,
                                                  int32_t* height, int32_t* stride, int32_t* format, int32_t mask)
{
    PropertyWndInfoHolder* previews = PropertyWndInfoHolder::instance();
    if (!previews)
        return;
    if (auto size = previews->preview_size(path, name, file, mask)) {
        *width = size->width;
        *height = size->height;
        *stride = size->stride;
        *format = size->pixel_format;
    }
}

// Looks up by path alone and leaves the results untouched in the same cases as
// get_preview_size_by_key.
void PropertyWndCallback::get_preview_size(const char* path, int32_t* width, int32_t* height, int32_t* stride,
                                           int32_t* format, int32_t mask)
{
    PropertyWndInfoHolder* previews = PropertyWndInfoHolder::instance();
    if (!previews)
        return;
    if (auto size = previews->preview_size(path, mask)) {
        *width = size->width;
        *height = size->height;
        *stride = size->stride;
        *format = size->pixel_format;
    }
}

// Returns what render_preview reports, or 0 when there is no preview holder.
int32_t PropertyWndCallback::get_preview_image_by_key(const char* path, const char* name, const char* file,
                                                      void* buffer, size_t size, int32_t mask)
{
    PropertyWndInfoHolder* previews = PropertyWndInfoHolder::instance();
    return previews ? static_cast<int32_t>(previews->render_preview(path, name, file, buffer, size, mask)) : 0;
}

int32_t PropertyWndCallback::get_preview_image(const char* path, void* buffer, size_t size, int32_t mask)
{
    PropertyWndInfoHolder* previews = PropertyWndInfoHolder::instance();
    return previews ? static_cast<int32_t>(previews->render_preview(path, buffer, size, mask)) : 0;
}

// The result is a member reused by every call, so the window has to read it before asking again.
// The pointer is never null: without a list function the list is just empty.
const std::vector<std::string>* PropertyWndCallback::list_values(const std::string& key)
{
    list_result_.clear();
    if (list_function)
        list_function(key, list_result_);
    return &list_result_;
}

void PropertyWndCallback::run_command(const std::string& key, const std::string& value)
{
    if (command_function)
        command_function(key, value);
}

// Has a result list of its own, so a call here leaves the answer of list_values intact.
const std::vector<std::string>* PropertyWndCallback::list_values_ex(const std::string& key1, const std::string& key2)
{
    list_ex_result_.clear();
    if (list_ex_function)
        list_ex_function(key1, key2, list_ex_result_);
    return &list_ex_result_;
}

void PropertyWndCallback::run_command_ex(const std::string& a, const std::string& b, const std::string& c,
                                         const std::string& d)
{
    if (command_ex_function)
        command_ex_function(a, b, c, d);
}

void PropertyWndCallback::save_all()
{
    for (properties::PropertyManager* manager : all_managers())
        manager->save_if_modified();
}

// Rebuilds both caches from nothing, so nodes of managers that have since gone do not linger.
// Listening to the managers then keeps the caches current through the on_ methods.
void PropertyWndCallback::refresh()
{
    nodes_.clear();
    {
        std::lock_guard<std::mutex> guard(holder_counts_lock_);
        holder_counts_.clear();
    }
    for (properties::PropertyManager* manager : all_managers()) {
        for (const properties::PropertyManager::NodePtr& node : manager->nodes())
            nodes_.push_back(node.get());
        // Fetched before the lock is taken, so no manager code runs while the counts are locked.
        const std::vector<properties::Properties*> held = manager->holder_nodes();
        {
            std::lock_guard<std::mutex> guard(holder_counts_lock_);
            // A node listed twice gets a count of 2 and so needs two removals before has_holders
            // turns false.
            for (properties::Properties* node : held)
                ++holder_counts_[node];
        }
        manager->add_listener(this);
    }
}

void PropertyWndCallback::on_node_added(properties::Properties& node)
{
    // Recorded before the window hears of it, so a window that asks back through node_at already
    // finds the node.
    nodes_.push_back(&node);
    if (window_)
        window_->node_added(&node);
}

void PropertyWndCallback::on_node_removed(properties::Properties& node)
{
    // The node leaves the list first, so the window can no longer reach it through node_at while
    // handling the removal.
    nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), &node), nodes_.end());
    if (window_)
        window_->node_removed(&node);
}

void PropertyWndCallback::on_property_changed(properties::Property& attribute)
{
    if (window_)
        window_->property_changed(&attribute);
}

// The inner block releases the lock before the window is called. The mutex is not recursive, so a
// window that called has_holders from here would otherwise deadlock.
void PropertyWndCallback::on_holder_added(properties::PropertyHolder& holder)
{
    {
        std::lock_guard<std::mutex> guard(holder_counts_lock_);
        ++holder_counts_[holder.properties()];
    }
    if (window_)
        window_->holder_attached(&holder);
}

void PropertyWndCallback::on_holder_removed(properties::PropertyHolder& holder)
{
    {
        std::lock_guard<std::mutex> guard(holder_counts_lock_);
        auto it = holder.properties() ? holder_counts_.find(holder.properties()) : holder_counts_.end();
        // A holder whose node has no count is ignored, and the window is not told about it either.
        if (it == holder_counts_.end())
            return;
        // From 2 the count drops to 1 and the entry stays; from 1 it drops to 0 and the entry
        // goes.
        if (--it->second <= 0)
            holder_counts_.erase(it);
    }
    if (window_)
        window_->holder_detached(&holder);
}

PropertyWnd& PropertyWnd::instance()
{
    std::unique_ptr<PropertyWnd>& slot = instance_slot();
    if (!slot)
        slot.reset(new PropertyWnd());
    return *slot;
}

// A later instance() call builds a new object, which tries to load the module again.
void PropertyWnd::destroy_instance() { instance_slot().reset(); }

// The order matters. First the callback forgets the window, so changes in the managers no longer
// reach it; then the window and the style holder let go of their callbacks into this object and
// the window. The module is freed last, because the window's code lives in it. Without a module
// nothing was connected.
PropertyWnd::~PropertyWnd()
{
    if (!module_)
        return;
    callback_.set_window(nullptr);
    if (prop_wnd::PropertyWndInterface* w = export_ ? export_() : nullptr)
        w->set_callback(nullptr);
    if (properties::PropertyWndStyleHolder* styles = properties::PropertyWndStyleHolder::instance())
        styles->set_change_callback(nullptr);
    win32::free_library(module_);
}

void PropertyWnd::load_module()
{
    if (load_tried_)
        return;
    // Set before the attempt, so a failure is remembered too: a missing module is not searched for
    // again during this object's life.
    load_tried_ = true;
    module_ = win32::load_library("property_wnd");
    if (!module_)
        return;
    export_ = reinterpret_cast<prop_wnd::InterfaceExport>(win32::library_symbol(module_, "property_wnd_interface"));
    if (!export_)
        return;
    prop_wnd::PropertyWndInterface* w = export_();
    if (w) {
        // The window gets its callback and string data before set_window below lets manager
        // changes through to it.
        w->set_callback(&callback_);
        w->set_string_pool(BasicStrDup::static_data());
    }
    callback_.set_window(w);
    if (w)
        if (properties::PropertyWndStyleHolder* styles = properties::PropertyWndStyleHolder::instance())
            styles->set_change_callback([w](const BasicStrDup& path) { w->style_changed(path.str()); });
    // A handler may unregister itself or another one while the window's request runs (a command
    // that closes its screen): the dispatch walks the ids present at its start and calls a copy of
    // each handler that is still registered.
    callback_.list_function = [this](const std::string& key, std::vector<std::string>& out) {
        // With handlers 1, 2 and 3, if 1 unregisters 2, the find for 2 fails and 3 is called next.
        // A handler registered during the dispatch is not among the ids and waits for the next
        // request.
        for (const int32_t id : ids_of(handlers_))
            if (auto it = handlers_.find(id); it != handlers_.end() && it->second.first) {
                const ListHandler handler = it->second.first;
                // All handlers receive the same list, so each can add to what the earlier ones, in
                // id order, have put there.
                handler(key, out);
            }
    };
    callback_.command_function = [this](const std::string& key, const std::string& value) {
        // Either half of a registered pair may be empty; the test of the second half skips entries
        // that only supply lists.
        for (const int32_t id : ids_of(handlers_))
            if (auto it = handlers_.find(id); it != handlers_.end() && it->second.second) {
                const CommandHandler handler = it->second.second;
                handler(key, value);
            }
    };
    callback_.list_ex_function = [this](const std::string& a, const std::string& b, std::vector<std::string>& out) {
        for (const int32_t id : ids_of(handlers_ex_))
            if (auto it = handlers_ex_.find(id); it != handlers_ex_.end() && it->second.first) {
                const ListHandlerEx handler = it->second.first;
                handler(a, b, out);
            }
    };
    callback_.command_ex_function = [this](const std::string& a, const std::string& b, const std::string& c,
                                           const std::string& d) {
        for (const int32_t id : ids_of(handlers_ex_))
            if (auto it = handlers_ex_.find(id); it != handlers_ex_.end() && it->second.second) {
                const CommandHandlerEx handler = it->second.second;
                handler(a, b, c, d);
            }
    };
    // Delivers a text that set_text stored while no window was loaded.
    if (w && !text_.empty())
        w->set_text(text_);
}

// Loads the module on first use, so a call that goes through here can have that effect. Null means
// that the module, its export or the window is missing.
prop_wnd::PropertyWndInterface* PropertyWnd::window()
{
    load_module();
    return export_ ? export_() : nullptr;
}

// Never loads anything, for callers that have news only for a window already there.
prop_wnd::PropertyWndInterface* PropertyWnd::loaded_window() const { return export_ ? export_() : nullptr; }

bool PropertyWnd::is_available() { return window() != nullptr; }

void* PropertyWnd::show()
{
    prop_wnd::PropertyWndInterface* w = window();
    if (!w)
        return nullptr;
    shown_ = true;
    // The window reads nodes through the callback, so the lists are brought up to date before it
    // is shown.
    callback_.refresh();
    return w->show();
}

void PropertyWnd::hide()
{
    prop_wnd::PropertyWndInterface* w = window();
    if (!w)
        return;
    shown_ = false;
    w->hide();
}

// Appends to the list without clearing it. On false the list is unchanged, whether the window is
// missing or nothing is selected.
bool PropertyWnd::selection(std::list<properties::Properties*>& out)
{
    prop_wnd::PropertyWndInterface* w = window();
    if (!w)
        return false;
    const std::vector<properties::Properties*>* nodes = w->selection();
    if (!nodes || nodes->empty())
        return false;
    out.insert(out.end(), nodes->begin(), nodes->end());
    return true;
}

// Pairs a node with the one at the same path in the other manager, so the window gets both: a
// language node brings its common counterpart and a common node its language one. A node of any
// other manager is paired with the common tree. A null node gives a list holding just that null.
prop_wnd::NodeList PropertyWnd::node_list(properties::Properties* node) const
{
    prop_wnd::NodeList nodes{node};
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    if (!node || !selecter)
        return nodes;
    properties::PropertyManager* common = selecter->manager(common_property_manager_id);
    properties::PropertyManager* counterpart =
        node->manager() == common ? selecter->manager(lang_property_manager_id) : common;
    // When both ids lead to the same manager, this test keeps the node from being listed twice.
    if (counterpart && counterpart != node->manager())
        if (properties::PropertyManager::NodePtr other = counterpart->find(node->path()))
            nodes.push_back(other.get());
    return nodes;
}

void PropertyWnd::popup(properties::Properties* node, int x, int y)
{
    if (prop_wnd::PropertyWndInterface* w = window())
        w->popup(node_list(node), x, y);
}

void PropertyWnd::select(properties::Properties* node)
{
    if (prop_wnd::PropertyWndInterface* w = window())
        w->select(node_list(node));
}

void PropertyWnd::add_to_selection(properties::Properties* node)
{
    if (prop_wnd::PropertyWndInterface* w = window())
        w->add_to_selection(node_list(node));
}

void PropertyWnd::clear_selection()
{
    if (prop_wnd::PropertyWndInterface* w = window())
        w->clear_selection();
}

// Uses loaded_window, so registering managers at start-up does not pull the module in; show()
// collects them later through refresh().
void PropertyWnd::manager_added(properties::PropertyManager* manager)
{
    if (prop_wnd::PropertyWndInterface* w = loaded_window())
        w->manager_added(manager);
}

void PropertyWnd::manager_removed(properties::PropertyManager* manager)
{
    if (prop_wnd::PropertyWndInterface* w = loaded_window())
        w->manager_removed(manager);
}

// Goes through window() and therefore loads the module if that has not been tried yet.
void PropertyWnd::pages_changed()
{
    if (prop_wnd::PropertyWndInterface* w = window())
        w->pages_changed();
}

void PropertyWnd::page_changed(void* page)
{
    if (prop_wnd::PropertyWndInterface* w = window())
        w->page_changed(page);
}

void PropertyWnd::set_text(const std::string& text)
{
    // Stored whether or not a window exists, so load_module can pass it on later. An empty text is
    // stored but not sent.
    text_ = text;
    if (text_.empty())
        return;
    if (prop_wnd::PropertyWndInterface* w = loaded_window())
        w->set_text(text_);
}

// Ids count upwards and are not reused after unregistering, so an old id cannot hit a newer
// handler. Dispatch follows the same order, as the map is walked by id.
int32_t PropertyWnd::register_handlers(ListHandler list, CommandHandler command)
{
    handlers_[next_handler_id_] = {std::move(list), std::move(command)};
    return next_handler_id_++;
}

void PropertyWnd::unregister_handlers(int32_t id) { handlers_.erase(id); }

// These ids come from a separate counter and can equal those of register_handlers, so they belong
// to unregister_handlers_ex alone.
int32_t PropertyWnd::register_handlers_ex(ListHandlerEx list, CommandHandlerEx command)
{
    handlers_ex_[next_handler_ex_id_] = {std::move(list), std::move(command)};
    return next_handler_ex_id_++;
}

// An id that is unknown or already removed is ignored.
void PropertyWnd::unregister_handlers_ex(int32_t id) { handlers_ex_.erase(id); }

} // namespace tovak::popcap
