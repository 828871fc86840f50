#include "properties/popcap/PropertyWnd.h"

#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyWndStyleHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "win32/Library.h"

namespace tovak::popcap {

namespace {
std::unique_ptr<PropertyWnd>& instance_slot()
{
    static std::unique_ptr<PropertyWnd> link;
    return link;
}
} // namespace

void PropertyWndCallback::refresh()
{
    if (!window_)
        return;
    for (const char* id : {common_property_manager_id, lang_property_manager_id, templates_property_manager_id})
        if (PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance())
            if (properties::PropertyManager* manager = selecter->manager(id))
                window_->manager_added(manager);
}

void PropertyWndCallback::list(const std::string& key, std::vector<std::string>& out)
{
    out.clear();
    if (list_fn)
        list_fn(key, out);
}

void PropertyWndCallback::command(const std::string& key, const std::string& value)
{
    if (command_fn)
        command_fn(key, value);
}

void PropertyWndCallback::list_ex(const std::string& key1, const std::string& key2, std::vector<std::string>& out)
{
    out.clear();
    if (list_ex_fn)
        list_ex_fn(key1, key2, out);
}

void PropertyWndCallback::command_ex(const std::string& a, const std::string& b, const std::string& c,
                                     const std::string& d)
{
    if (command_ex_fn)
        command_ex_fn(a, b, c, d);
}

PropertyWnd& PropertyWnd::instance()
{
    std::unique_ptr<PropertyWnd>& slot = instance_slot();
    if (!slot)
        slot.reset(new PropertyWnd());
    return *slot;
}

void PropertyWnd::destroy_instance() { instance_slot().reset(); }

PropertyWnd::~PropertyWnd()
{
    if (!module_)
        return;
    callback_.set_interface(nullptr);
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
    load_tried_ = true;
    module_ = win32::load_library("property_wnd");
    if (!module_)
        return;
    export_ = reinterpret_cast<prop_wnd::InterfaceExport>(win32::library_symbol(module_, "property_wnd_interface"));
    if (!export_)
        return;
    prop_wnd::PropertyWndInterface* w = export_();
    if (w) {
        w->set_callback(&callback_);
        w->set_string_pool(BasicStrDup::static_data());
    }
    callback_.set_interface(w);
    if (w)
        if (properties::PropertyWndStyleHolder* styles = properties::PropertyWndStyleHolder::instance())
            styles->set_change_callback([w](const BasicStrDup& path) { w->style_changed(path.str()); });
    callback_.list_fn = [this](const std::string& key, std::vector<std::string>& out) {
        for (auto& [id, pair] : handlers_)
            if (pair.first)
                pair.first(key, out);
    };
    callback_.command_fn = [this](const std::string& key, const std::string& value) {
        for (auto& [id, pair] : handlers_)
            if (pair.second)
                pair.second(key, value);
    };
    callback_.list_ex_fn = [this](const std::string& a, const std::string& b, std::vector<std::string>& out) {
        for (auto& [id, pair] : handlers_ex_)
            if (pair.first)
                pair.first(a, b, out);
    };
    callback_.command_ex_fn = [this](const std::string& a, const std::string& b, const std::string& c,
                                     const std::string& d) {
        for (auto& [id, pair] : handlers_ex_)
            if (pair.second)
                pair.second(a, b, c, d);
    };
    if (w && !text_.empty())
        w->set_text(text_);
}

prop_wnd::PropertyWndInterface* PropertyWnd::window()
{
    load_module();
    return export_ ? export_() : nullptr;
}

prop_wnd::PropertyWndInterface* PropertyWnd::loaded_window() const { return export_ ? export_() : nullptr; }

bool PropertyWnd::is_available() { return window() != nullptr; }

void* PropertyWnd::show()
{
    prop_wnd::PropertyWndInterface* w = window();
    if (!w)
        return nullptr;
    shown_ = true;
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

prop_wnd::NodeList PropertyWnd::node_list(properties::Properties* node) const
{
    prop_wnd::NodeList nodes{node};
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    if (!node || !selecter)
        return nodes;
    properties::PropertyManager* common = selecter->manager(common_property_manager_id);
    properties::PropertyManager* counterpart =
        node->manager() == common ? selecter->manager(lang_property_manager_id) : common;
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
    text_ = text;
    if (text_.empty())
        return;
    if (prop_wnd::PropertyWndInterface* w = loaded_window())
        w->set_text(text_);
}

int32_t PropertyWnd::register_handlers(ListHandler list, CommandHandler command)
{
    handlers_[next_handler_id_] = {std::move(list), std::move(command)};
    return next_handler_id_++;
}

void PropertyWnd::unregister_handlers(int32_t id) { handlers_.erase(id); }

int32_t PropertyWnd::register_handlers_ex(ListHandlerEx list, CommandHandlerEx command)
{
    handlers_ex_[next_handler_ex_id_] = {std::move(list), std::move(command)};
    return next_handler_ex_id_++;
}

void PropertyWnd::unregister_handlers_ex(int32_t id) { handlers_ex_.erase(id); }

} // namespace tovak::popcap
