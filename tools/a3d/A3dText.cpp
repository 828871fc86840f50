/*
 * Turns the description into an animation in one pass over its lines, the first word of each
 * choosing what is done. An "object" line starts a new current object, and the mesh, material and
 * track statements after it change that object until the next one. Cameras go straight into the
 * animation and leave the current object alone. Order matters: an object comes before its
 * statements and vertices before the triangles that use them. Looping is the exception, as it is
 * noted during the pass and applied after the last line.
 */
#include "a3d/A3dText.h"

#include "animation/TextureControllers.h"

#include <exception>
#include <sstream>
#include <string>
#include <vector>

namespace a3dwriter {

using namespace tovak::popcap::a3d;

// Adds to the animation as it reads, without clearing it first. After a false return it still
// holds everything from before the wrong line, so the caller should not use it.
bool parse_description(const std::string& text, Animation& animation, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::shared_ptr<Object> object;
    std::shared_ptr<Camera> camera;
    std::vector<std::shared_ptr<Object>> looping;
    // Reads the line number by reference at the moment of failure. Numbers start at 1 and count
    // blank and comment lines too, so they match a text editor.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // The cut is made at the first '#' wherever it stands, so names and tags cannot contain
        // one.
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word))
            continue;
        auto need_object = [&] { return object != nullptr; };
        if (word == "object") {
            // Each object gets its own empty mesh, so vertex numbers start again at 0. The
            // animation shares the pointer from here on, and later statements change the object in
            // place.
            object = std::make_shared<Object>();
            object->set_mesh(std::make_shared<Mesh>());
            object->material.set_alpha(1);
            object->material.diffuse_color = Sexy::Color(255, 255, 255, 255);
            in >> object->tag;
            animation.objects.push_back(object);
            continue;
        }
        if (word == "camera") {
            camera = std::make_shared<Camera>();
            std::string name;
            float fov = 0, near = 0, far = 0, l = 0, t = 0, r = 0, b = 0;
            if (!(in >> name >> fov >> near >> far >> l >> t >> r >> b))
                return fail("camera NAME FOV NEAR FAR LEFT TOP RIGHT BOTTOM");
            camera->set_fov(fov);
            camera->set_near(near);
            camera->set_far(far);
            camera->set_viewport(l, t, r, b);
            // A second camera of the same name replaces the first in this table.
            animation.cameras[name] = camera;
            if (!animation.camera_track)
                animation.camera_track = std::make_shared<tovak::g::DiscreteStringTrack>();
            animation.camera_track->insert(name, 0);
            continue;
        }
        // Everything below needs a current object. Before the first "object" line even an unknown
        // word gets this message.
        if (!need_object())
            return fail("'" + word + "' outside an object");
        Mesh& mesh = *object->mesh;
        if (word == "texture") {
            in >> object->material.maps[0].texture_name;
        } else if (word == "mask") {
            in >> object->material.maps[1].texture_name;
        } else if (word == "alpha") {
            in >> object->material.alpha;
        } else if (word == "blend") {
            in >> object->material.blend_mode;
        } else if (word == "color") {
            // Numbers left out stay 0: "color 255" gives pure red. The alpha here is fixed at 255,
            // as opacity has its own statements, "alpha" and "fade".
            int r = 0, g = 0, b = 0;
            in >> r >> g >> b;
            object->material.diffuse_color = Sexy::Color(r, g, b, 255);
        } else if (word == "vertex") {
            Mesh::Vertex v;
            if (!(in >> v.x >> v.y >> v.z >> v.u >> v.v))
                return fail("vertex X Y Z U V [AARRGGBB]");
            // Without a colour the vertex stores 0, which the renderer reads as "use the draw
            // colour": only then do the material's colour and the fades reach the picture.
            v.color = 0;
            if (std::string color; in >> color) {
                // stoul stops quietly at the first character that is not a hex digit, so the count
                // it used must equal the word's length: "FF00ZZ" uses 4 of 6 and is refused. A
                // throw sets the count to 0, which fails the same test. The upper bound matters
                // where unsigned long has 64 bits and nine digits would fit.
                size_t used = 0;
                unsigned long value = 0;
                try {
                    value = std::stoul(color, &used, 16);
                } catch (const std::exception&) {
                    used = 0;
                }
                if (used != color.size() || value > 0xFFFFFFFFul)
                    return fail("vertex colour '" + color + "' is not AARRGGBB");
                v.color = static_cast<uint32_t>(value);
            }
            mesh.vertices.push_back(v);
        } else if (word == "triangle") {
            int a = 0, b = 0, c = 0;
            if (!(in >> a >> b >> c))
                return fail("triangle A B C");
            // Indices start at 0 and are checked against the vertices read so far: after three
            // vertices, 0 to 2 pass and 3 is refused.
            for (int i : {a, b, c}) {
                if (i < 0 || static_cast<size_t>(i) >= mesh.vertices.size())
                    return fail("vertex " + std::to_string(i) + " is not defined");
                mesh.indices.push_back(static_cast<uint16_t>(i));
            }
        } else if (word == "position" || word == "scale") {
            float t = 0, x = 0, y = 0, z = 0;
            if (!(in >> t >> x >> y >> z))
                return fail(word + " TIME X Y Z");
            auto& tc = object->transformation;
            // A reference to the object's own track pointer, so the track made below is stored in
            // the object and later lines add keys to it.
            auto& track = word == "position" ? tc.position_track : tc.scale_track;
            if (!track)
                track = std::make_shared<tovak::g::LinearVectorTrack>();
            track->insert({x, y, z}, t);
            // The range is taken again from the end keys after every insert: keys at 0 and then 2
            // leave it at 0 to 2. The setter comes last, so it is handed a track whose range is up
            // to date.
            track->start_time = track->keys.begin()->time;
            track->end_time = track->keys.rbegin()->time;
            tc.set_mode(0); // played once, like the fades
            if (word == "position")
                tc.set_position_track(track);
            else
                tc.set_scale_track(track);
        } else if (word == "loop") {
            // Only noted here, because a later position or scale line, or the object's first fade,
            // sets mode 0 and would undo it. Repeating "loop" does no harm.
            looping.push_back(object);
        } else if (word == "fade") {
            float t = 0, value = 0;
            if (!(in >> t >> value))
                return fail("fade TIME ALPHA");
            // All fades of an object share one alpha controller and its track. The first fade
            // makes it, and later ones find it by type among the material's controllers.
            std::shared_ptr<MaterialAlphaController> c;
            for (const auto& existing : object->material.controllers())
                if (dynamic_cast<MaterialAlphaController*>(existing.get()))
                    c = std::static_pointer_cast<MaterialAlphaController>(existing);
            if (!c) {
                c = std::make_shared<MaterialAlphaController>();
                c->track = std::make_shared<tovak::g::LinearFloatTrack>();
                c->set_mode(0);
                object->material.add_controller(c);
            }
            c->track->insert(value, t);
            c->track->start_time = c->track->keys.begin()->time;
            c->track->end_time = c->track->keys.rbegin()->time;
            // Called after each fade, because the new key may have moved the track's start or end.
            c->bind_range();
        } else {
            return fail("unknown statement '" + word + "'");
        }
    }
    // The tracks of a looping object repeat, whichever statements came after "loop".
    for (const auto& o : looping) {
        o->transformation.set_mode(1);
        for (const auto& c : o->material.controllers())
            c->set_mode(1);
    }
    return true;
}

} // namespace a3dwriter
