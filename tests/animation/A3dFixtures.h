#pragma once
// Small animations for the reader and drawing tests, written by our own .a3d writer.
#include "a3d/A3dText.h"
#include "a3d/A3dWriter.h"
#include "animation/Factories.h"
#include "animation/Reader.h"
#include "animation/TextureControllers.h"
#include "tovak/io/IStream.h"

#include <memory>
#include <sstream>
#include <string>

namespace a3dtest {

using namespace tovak::popcap::a3d;

// A mesh object: a unit square of two triangles at depth z, textured with name.
inline std::shared_ptr<Object> square_object(float x = 0, float z = 0, const std::string& texture = "tex.png")
{
    auto o = std::make_shared<Object>();
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{x, 0, z, 0, 0, 0}, {x + 1, 0, z, 1, 0, 0}, {x + 1, 1, z, 1, 1, 0}, {x, 1, z, 0, 1, 0}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    o->set_mesh(mesh);
    o->material.set_alpha(1);
    o->material.maps[0].texture_name = texture;
    return o;
}

// The reference fixture: one object (mesh of 3 vertices, indices 0, 1, 2, two maps).
inline Animation triangle_animation()
{
    Animation a;
    auto o = std::make_shared<Object>();
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0, 0, 0, 0xFFFFFFFF}, {1, 0, 0, 1, 0, 0xFFFFFFFF}, {0, 1, 0, 0, 1, 0xFFFFFFFF}};
    mesh->indices = {0, 1, 2};
    o->set_mesh(mesh);
    o->material.set_alpha(0.5f);
    o->material.maps[0].texture_name = "base.png";
    o->material.maps[1].texture_name = "mask.png";
    o->set_tag("door");
    a.objects.push_back(o);
    return a;
}

struct Read {
    std::stringbuf buf;
    tovak::io::IStream in;
    Animation animation;
    explicit Read(const std::string& bytes, uint32_t mask = 0) : buf(bytes), in(&buf)
    {
        in.set_exception_mask(mask);
        in.read_header();
        read_animation(in, animation);
    }
};

} // namespace a3dtest
