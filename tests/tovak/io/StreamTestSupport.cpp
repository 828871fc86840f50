#include "StreamTestSupport.h"

#include "tovak/LogChannel.h"

namespace streamtest {

int Node::alive = 0;

namespace {
tovak::Factory<T, 3> t_factory("class T");
tovak::Factory<Node, 3> node_factory("class tovak::test::Node");
tovak::Factory<Sloppy> sloppy_factory("class tovak::test::Sloppy");
} // namespace

std::string log_of(const std::function<void()>& fn)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("test.log");
    int rc = testsupport::run_in_child([&] {
        tovak::default_log_stream().buffer()->set_file(path, tovak::file_write | tovak::file_create);
        try {
            fn();
        } catch (...) {
            return 2;
        }
        tovak::default_log_stream().flush();
        return 0;
    });
    std::string text = testsupport::read_file(path);
    if (rc != 0)
        text += "\n<child failed>";
    return text;
}

} // namespace streamtest
