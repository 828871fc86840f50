#include "tovak/popcap/gui/EditBox.h"

#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/WidgetContainer.h"
#include "tovak/popcap/gui/Skin.h"

namespace tovak::popcap {

namespace impl {

EditBoxRegistry& EditBoxRegistry::instance()
{
    static EditBoxRegistry registry;
    return registry;
}

int EditBoxRegistry::add(EditBox* box)
{
    boxes_[++counter_] = box;
    return counter_;
}
void EditBoxRegistry::bind(int id, EditBox* box) { boxes_[id] = box; }
void EditBoxRegistry::remove(int id) { boxes_.erase(id); }
EditBox* EditBoxRegistry::find(int id) const
{
    auto it = boxes_.find(id);
    return it == boxes_.end() ? nullptr : it->second;
}

bool EBListener::AllowKey(int id, Sexy::KeyCode key)
{
    EditBox* box = EditBoxRegistry::instance().find(id);
    return box && box->allow_key(key);
}
bool EBListener::AllowChar(int id, wchar_t ch)
{
    EditBox* box = EditBoxRegistry::instance().find(id);
    return box && box->allow_char(ch);
}
bool EBListener::AllowText(int id, const std::wstring& text)
{
    EditBox* box = EditBoxRegistry::instance().find(id);
    return box && box->allow_text(text);
}

} // namespace impl

struct EditBox::Impl {
    std::string path;
    std::shared_ptr<Sexy::Image> background;
    std::function<void(const std::wstring&)> on_enter;
    std::function<void()> on_change;
    std::wstring last_text;
    std::function<bool(wchar_t)> filter;
    Sexy::WidgetContainer* parent = nullptr;
    EditBox* owner = nullptr;

    ~Impl()
    {
        if (parent && owner)
            parent->RemoveWidget(owner);
    }
};

void impl::EBListener::EditWidgetText(int id, const std::wstring&)
{
    EditBox* box = EditBoxRegistry::instance().find(id);
    if (box)
        box->notify_enter();
}

EditBox::EditBox(Sexy::WidgetContainer* parent, const std::string& path)
    : EditWidget(impl::EditBoxRegistry::instance().add(nullptr), impl::EditBoxRegistry::instance().listener()),
      impl(std::make_unique<Impl>())
{
    impl::EditBoxRegistry::instance().bind(mId, this);
    impl->path = path;
    impl->parent = parent;
    impl->owner = this;
    load(path);
}

EditBox::EditBox(Sexy::WidgetContainer* parent)
    : EditWidget(impl::EditBoxRegistry::instance().add(nullptr), impl::EditBoxRegistry::instance().listener()),
      impl(std::make_unique<Impl>())
{
    impl::EditBoxRegistry::instance().bind(mId, this);
    impl->parent = parent;
    impl->owner = this;
    if (parent)
        parent->AddWidget(this);
}

EditBox::~EditBox() { impl::EditBoxRegistry::instance().remove(mId); }

void EditBox::load(const std::string& path)
{
    if (Skin* skin = Skin::instance()) {
        const Skin::Pair p = skin->position(path), d = skin->dimensions(path);
        Resize(p.x(), p.y(), d.x(), d.y());
        SetFont(skin->id_font(path + "/font"));
        impl->background = skin->find_image_id(path);
        SetColor(COLOR_BKG, Sexy::Color(0, 0, 0, 0));
        SetColor(COLOR_OUTLINE, Sexy::Color(0, 0, 0, 0));
        auto color_of = [&](const char* key, int index) {
            if (skin->has_value(path + key, "color"))
                SetColor(index, skin->color(path + key));
        };
        if (!impl->background) {
            color_of("/background", COLOR_BKG);
            color_of("/border", COLOR_OUTLINE);
        }
        color_of("/text", COLOR_TEXT);
        color_of("/hilite", COLOR_HILITE);
        color_of("/hilite_text", COLOR_HILITE_TEXT);
    }
    if (impl->parent)
        impl->parent->AddWidget(this);
}

void EditBox::Update()
{
    EditWidget::Update();
    if (mString != impl->last_text) {
        if (impl->on_change)
            impl->on_change();
        impl->last_text = mString;
    }
}

void EditBox::Draw(Sexy::Graphics* g)
{
    if (impl->background)
        g->DrawImage(impl->background.get(), 0, 0);
    EditWidget::Draw(g);
}

bool EditBox::allow_key(Sexy::KeyCode) { return true; }
bool EditBox::allow_char(wchar_t ch) { return !impl->filter || impl->filter(ch); }
bool EditBox::allow_text(const std::wstring&) { return true; }

void EditBox::set_background(std::shared_ptr<Sexy::Image> image) { impl->background = std::move(image); }
void EditBox::set_on_enter(std::function<void(const std::wstring&)> f) { impl->on_enter = std::move(f); }
void EditBox::set_on_change(std::function<void()> f) { impl->on_change = std::move(f); }
void EditBox::set_char_filter(std::function<bool(wchar_t)> f) { impl->filter = std::move(f); }

void EditBox::notify_enter()
{
    if (impl->on_enter)
        impl->on_enter(mString);
}

} // namespace tovak::popcap
