/*
 * Builds a small game around one scene whose properties come from XML given by the test, and logs
 * what happens in it. Actions the scene runs and clicks on its objects go into the scene's events
 * in the order they occur, while the recording screen notes what is added for drawing. The free
 * functions make a simple animation and turn objects into bytes and back, with hex text for
 * comparing them.
 */
#include "support/engine/objects/ObjectsHarness.h"

#include "game/engine/base/data/EngineConstants.h"

#include "animation/TextureControllers.h"
#include "properties/Properties.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <sstream>

namespace objectstest {

using tovak::popcap::a3d::Animation;

std::shared_ptr<Animation> square_animation(float length, bool loops, float w, float h)
{
    using namespace tovak::popcap::a3d;
    auto a = std::make_shared<Animation>();
    auto o = std::make_shared<Object>();
    auto mesh = std::make_shared<Mesh>();
    // The animation's y axis points up; the square lies below the origin on the screen.
    mesh->vertices = {{0, 0, 0, 0, 0, 0xFFFFFFFF},
                      {w, 0, 0, 1, 0, 0xFFFFFFFF},
                      {w, -h, 0, 1, 1, 0xFFFFFFFF},
                      {0, -h, 0, 0, 1, 0xFFFFFFFF}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    mesh->indices = {0, 1, 2, 0, 2, 3};
    o->set_mesh(mesh);
    o->material.set_alpha(1);
    o->material.diffuse_color = Sexy::Color(255, 255, 255, 255);
    o->material.maps[0].set_image(opaque_image(4, 4));
    o->set_kind(Object::draws_mesh);
    o->material.set_two_sided(true);
    // The alpha stays at 1, so this controller changes nothing on the screen; its end is where the
    // requested length enters the animation.
    auto c = std::make_shared<MaterialAlphaController>();
    c->start = 0;
    c->end = length;
    c->mode = loops ? 1 : 0;
    c->value = 1; // opaque all along
    o->material.add_controller(c);
    o->transformation.start = o->transformation.end = 0;
    a->objects.push_back(o);
    a->loops = loops;
    return a;
}

// Returns whether any record ran: an empty list, or one of nulls only, gives false. Without a
// session the records are still logged but not dispatched.
bool HarnessScene::execute_action_options(const ActionList& actions, logic::BaseSceneObject* object)
{
    (void)object;
    logic::ActionDispatcher* dispatcher =
        owner() && owner()->session() ? &owner()->session()->actions_dispatcher() : nullptr;
    bool ran = false;
    for (const auto& record : actions) {
        if (!record)
            continue;
        // Logged before the dispatch, so whatever a handler adds to the events comes after the
        // action that caused it.
        events.push_back("custom_action " + record->name.str());
        this->ran.push_back(*record);
        ran = true;
        if (dispatcher)
            dispatcher->dispatch(logic::CustomActionEvent(*record));
    }
    return ran;
}

// Splits the names at semicolons, so "a; b;;" gives the two records a and b. Each record takes its
// texts from the attributes of the node named after it below node_path; without such a node it is
// still added, just with no texts.
void HarnessScene::read_actions(const std::string& names, const std::string& node_path, const std::string& manager_id,
                                ActionList& out)
{
    out.clear();
    std::stringstream list(names);
    std::string name;
    while (std::getline(list, name, ';')) {
        // For a name of spaces only, this erases everything and the next line has nothing to cut,
        // so the check below skips it.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (name.empty())
            continue;
        auto record = std::make_shared<NamedProperties>(tovak::BasicStrDup(name));
        tovak::popcap::PopCapPropertyHolder holder(node_path + "/" + name, manager_id);
        if (holder.properties())
            for (const auto& [key, attribute] : holder.properties()->attributes())
                record->set_text(key, attribute->value().str());
        out.push_back(record);
    }
}

RecordingScreen::RecordingScreen(logic::ActionDispatcher& dispatcher) : registrator_(&dispatcher)
{
    registrator_.add(logic::actions::add_renderable(), [this](const logic::BaseAction& action) {
        const auto& a = static_cast<const RenderableAction&>(action);
        added.push_back({a.renderable, a.render_set, a.layer});
        // Every addition is noted above, but the layers are filled only when the test asks for it.
        // The range check guards the index into the three render sets.
        if (keep && a.render_set >= 0 && a.render_set < 3)
            layers[a.render_set].add(a.renderable, a.layer);
    });
}

Harness::Harness(const std::string& scene_xml, const std::string& scene_name, const std::string& common_xml)
    : scene_name(scene_name)
{
    // The selector and both property files must be in place before the scene is made and added,
    // since objects look up their properties through this global instance.
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    testsupport::write_file(dir.file(scene_name + ".xml"), scene_xml);
    testsupport::write_file(dir.file("common.xml"), common_xml);
    selecter->add(scene_name, dir.file(scene_name + ".xml"));
    selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
    game = std::make_shared<logic::BaseGame>();
    scene = std::make_shared<HarnessScene>(scene_name);
    screen = std::make_unique<RecordingScreen>(session.actions_dispatcher());
    session.attach_game(game, true);
    game->add_game_object(scene);
    // The engine's scene answers a click by running the state's actions and posting the click.
    scene_clicks_ = std::make_unique<logic::PacketActionRegistrator>(&session.actions_dispatcher());
    scene_clicks_->add(ids::click_material_object, [this](const logic::BaseAction& action) {
        const auto& a = static_cast<const logic::GameEvent&>(action);
        auto clicked = a.as<RenderableSceneObject>();
        // Gives lines such as "click door own". An object of another type is logged as "-" and
        // counts as foreign.
        scene->events.push_back(std::string("click ") + (clicked ? clicked->name() : "-") +
                                (clicked && clicked->owner() == scene.get() ? " own" : " foreign"));
        if (on_click)
            on_click(a);
    });
}

Harness::~Harness()
{
    // The listeners hold a pointer to the session's dispatcher, so they go before the game is
    // detached.
    scene_clicks_.reset();
    screen.reset();
    session.detach_game();
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
}

void Harness::add_and_start(const std::shared_ptr<logic::BaseSceneObject>& object)
{
    scene->add_object(object);
    // The first object added starts the scene with an update of zero time; later ones join a scene
    // already running and get no update here.
    if (!scene->is_started())
        scene->update(0);
}

std::string Harness::attribute(const std::string& path, const std::string& name, const std::string& id)
{
    tovak::popcap::PopCapPropertyHolder holder(path, id.empty() ? scene_name : id);
    if (!holder.properties())
        return "<no node>";
    for (const auto& [key, attribute] : holder.properties()->attributes())
        if (key.str() == name)
            return attribute->value().str();
    return "<none>";
}

std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a byte above 127 could be negative as a plain char and give a negative
    // index. The byte 0x3F becomes "3F".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Spaces may stand anywhere: "0A FF" gives two bytes. A single digit left at the end is dropped,
// and a pair that doesn't start with a hex digit makes std::stoi throw.
std::string unhex(const std::string& text)
{
    std::string clean, out;
    for (char c : text)
        if (c != ' ')
            clean += c;
    for (size_t i = 0; i + 1 < clean.size(); i += 2)
        out += static_cast<char>(std::stoi(clean.substr(i, 2), nullptr, 16));
    return out;
}

std::string saved(const tovak::io::Object& object)
{
    std::stringbuf buffer;
    tovak::io::OStream out(&buffer);
    object.save(out);
    return buffer.str();
}

// The stream's state is reported only if the caller passes a flag, which lets a test check that
// cut-off bytes are noticed.
void load_from(tovak::io::Object& object, const std::string& bytes, bool* good)
{
    std::stringbuf buffer(bytes);
    tovak::io::IStream in(&buffer);
    object.load(in);
    if (good)
        *good = in.good();
}

} // namespace objectstest
