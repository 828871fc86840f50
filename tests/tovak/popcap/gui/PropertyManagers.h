#pragma once
// The common and the language property managers of a test: read from "common.xml" and "lang.xml"
// written into the test's folder, and installed read-only as the process's managers (the test
// takes them away with PropertyManagerSelecter::set_instance(nullptr)), and edits of their values.
#include "properties/Properties.h"
#include "properties/PropertyViewHolder.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace guitest {

// The installed selecter; null, with the failure recorded, when a file does not read.
inline std::shared_ptr<tovak::popcap::PropertyManagerSelecter>
install_property_managers(const testsupport::TempDir& dir, const std::string& lang_xml,
                          const std::string& common_xml = "<root/>")
{
    using tovak::popcap::PropertyManagerSelecter;
    testsupport::write_file(dir.file("common.xml"), common_xml);
    testsupport::write_file(dir.file("lang.xml"), lang_xml);
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    if (!selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml")) ||
        !selecter->add(tovak::popcap::lang_property_manager_id, dir.file("lang.xml"))) {
        ADD_FAILURE() << "the property files of " << dir.path() << " do not read";
        return nullptr;
    }
    selecter->set_read_only_all();
    PropertyManagerSelecter::set_instance(selecter);
    return selecter;
}

// An edit of a language property made in the property editor: updaters see it at once.
inline void edit_property(const std::string& path, const std::string& name, const std::string& value)
{
    tovak::popcap::PopCapPropertyHolder editor(path, tovak::popcap::lang_property_manager_id);
    editor.properties()->find_property(name)->set_value(value);
}

// A test over its own property files: `install` in SetUp; TearDown takes the managers and the
// property views away (a fixture that adds its own tear-down calls this one last).
class PropertyFilesTest : public ::testing::Test {
protected:
    void install(const std::string& lang_xml, const std::string& common_xml = "<root/>")
    {
        selecter_ = install_property_managers(dir_, lang_xml, common_xml);
        ASSERT_NE(selecter_, nullptr);
    }
    void TearDown() override
    {
        tovak::properties::PropertyViewHolder::destroy();
        tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
    }
    testsupport::TempDir dir_;
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter_;
};

} // namespace guitest
