/*
 * Sets up a complete skin for one test and takes it down with the scope. The constructor names the
 * text file, installs the property managers, builds a manifest from the given ids, loads it
 * through its own resource manager and creates the skin on that. The skin, the managers and the
 * text file name are static state, so two of these must not overlap. A test checks ok() before
 * relying on the properties.
 */
#pragma once
// The language skin of a test over its property managers (PropertyManagers.h), whose image and
// font resources are the given images and fonts under their ids and whose language texts, when
// given, are read from "texts.xml" in the test's folder; taken away again when the scope ends.
#include "PropertyManagers.h"

#include "properties/PropertyViewHolder.h"
#include "sexy/Font.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/ResourceManager.h"
#include "tovak/popcap/gui/Skin.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace guitest {

class SkinImages {
public:
    using Images = std::map<std::string, std::shared_ptr<Sexy::Image>>;
    using Fonts = std::map<std::string, std::shared_ptr<Sexy::Font>>;

    SkinImages(const testsupport::TempDir& dir, const std::string& lang_xml, const std::string& common_xml,
               Images images, const std::string& texts_xml = {}, Fonts fonts = {})
        : images_(std::move(images)), fonts_(std::move(fonts))
    {
        // The text file is named before Skin::create below, which reads the texts.
        if (!texts_xml.empty()) {
            testsupport::write_file(dir.file("texts.xml"), texts_xml);
            tovak::popcap::Skin::set_lang_text_file(dir.file("texts.xml"));
        }
        selecter_ = install_property_managers(dir, lang_xml, common_xml);
        // Both loaders capture this object and search its maps, which is why it cannot be copied.
        // An unknown path gives a null image.
        resources_.set_image_loader([this](const std::string& path) -> std::shared_ptr<Sexy::Image> {
            auto it = images_.find(path);
            return it == images_.end() ? nullptr : it->second;
        });
        resources_.set_font_loader([this](const std::string& path) -> std::shared_ptr<Sexy::Font> {
            auto it = fonts_.find(path);
            return it == fonts_.end() ? nullptr : it->second;
        });
        // Each id serves as its path too, so the loaders find the entry under the map's key. Ids
        // go in as they stand and must need no XML escaping.
        std::string manifest = "<ResourceManifest><Resources id=\"test\">";
        for (const auto& [id, image] : images_)
            manifest += "<Image id=\"" + id + "\" path=\"" + id + "\"/>";
        for (const auto& [id, font] : fonts_)
            manifest += "<Font id=\"" + id + "\" path=\"" + id + "\"/>";
        manifest += "</Resources></ResourceManifest>";
        // A fatal assertion cannot be used in a constructor, so a failed load is recorded and the
        // skin is created all the same.
        if (!resources_.ParseResourcesText(manifest, "test") || !resources_.LoadResources("test"))
            ADD_FAILURE() << "the test's resources do not load: " << resources_.GetErrorText();
        tovak::popcap::Skin::create(&resources_);
    }
    // The body runs before the members go, so the skin is gone before the resource manager it
    // points to.
    ~SkinImages()
    {
        tovak::popcap::Skin::destroy();
        tovak::popcap::Skin::set_lang_text_file("");
        tovak::properties::PropertyViewHolder::destroy();
        tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
    }
    SkinImages(const SkinImages&) = delete;
    SkinImages& operator=(const SkinImages&) = delete;

    bool ok() const { return selecter_ != nullptr; }

private:
    Images images_;
    Fonts fonts_;
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter_;
    // Declared last and destroyed first, while the maps its loaders search still exist.
    tovak::popcap::ResourceManager resources_{nullptr};
};

} // namespace guitest
