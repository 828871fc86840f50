#include "game/play/hud/ZoomContents.h"

#include "game/engine/objects/PasswordHolderSceneObject.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "sexy/Font.h"
#include "sexy/Image.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Static.h"

namespace tovak::popcap_game::kr_engine {

namespace {

std::shared_ptr<logic::BaseScene> current_scene(const BaseZoomedContentFactory& factory)
{
    const auto* game = dynamic_cast<const PlayTimeSource*>(factory.owner());
    return game ? game->current_scene() : nullptr;
}

std::shared_ptr<popcap::StaticText> text_control(const std::string& text)
{
    auto control = std::make_shared<popcap::StaticText>();
    std::wstring wide;
    to_wide(text.c_str(), int(text.size()), wide);
    control->set_text(wide);
    return control;
}

} // namespace

void register_content_builders(BaseZoomedContentFactory& factory)
{
    const BaseZoomedContentFactory* self = &factory;
    factory.register_creator("static_image",
                             [self](popcap::PopCapPropertyHolder& node) { return build_static_image(node, *self); });
    factory.register_creator("static_text",
                             [self](popcap::PopCapPropertyHolder& node) { return build_static_text(node, *self); });
    factory.register_creator("print_password",
                             [self](popcap::PopCapPropertyHolder& node) { return build_print_password(node, *self); });
}

std::shared_ptr<popcap::Control> build_static_image(popcap::PopCapPropertyHolder& node,
                                                    const BaseZoomedContentFactory& factory)
{
    auto control = std::make_shared<popcap::StaticImage>();
    const std::string id = node.value("image", "");
    const logic::BaseGame* game = factory.owner();
    const std::shared_ptr<GameResources> resources = game && game->session() ? game->session()->resources() : nullptr;
    if (std::shared_ptr<Sexy::Image> image = resources && !id.empty() ? resources->image(id) : nullptr) {
        control->set_dimensions({image->mWidth, image->mHeight});
        control->set_image(std::move(image));
    }
    return control;
}

std::shared_ptr<popcap::Control> build_static_text(popcap::PopCapPropertyHolder& node,
                                                   const BaseZoomedContentFactory& factory)
{
    std::shared_ptr<popcap::StaticText> control = text_control(node.value("text", ""));
    // With a font of the game's resources the text is drawn in it and the control takes its size.
    const std::string font_id = node.value("font", "");
    const logic::BaseGame* game = factory.owner();
    const std::shared_ptr<GameResources> resources = game && game->session() ? game->session()->resources() : nullptr;
    if (std::shared_ptr<Sexy::Font> font = resources && !font_id.empty() ? resources->font(font_id) : nullptr) {
        const int width = font->StringWidth(control->text()) + 1; // one line, as wide as the text
        control->set_dimensions({width, font->GetHeight()});
        control->set_font(std::move(font));
        control->fit_to_text();
    }
    return control;
}

std::shared_ptr<popcap::Control> build_print_password(popcap::PopCapPropertyHolder&,
                                                      const BaseZoomedContentFactory& factory)
{
    const std::shared_ptr<logic::BaseScene> scene = current_scene(factory);
    if (!scene)
        return {};
    for (size_t i = 0; i < scene->objects_count(); ++i)
        if (auto* holder = dynamic_cast<PasswordHolderSceneObject*>(scene->object_at(unsigned(i)).get()))
            return text_control(holder->password());
    return {};
}

} // namespace tovak::popcap_game::kr_engine
