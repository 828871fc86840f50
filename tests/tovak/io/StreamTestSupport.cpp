/*
 * Defines the count of live nodes and one factory for each of three test classes, under the name
 * its class_name() returns.
 */
#include "StreamTestSupport.h"

#include "tovak/LogChannel.h"

namespace streamtest {

int Node::alive = 0;

namespace {
tovak::Factory<T, 3> t_factory("class T");
tovak::Factory<Node, 3> node_factory("class tovak::test::Node");
tovak::Factory<Sloppy> sloppy_factory("class tovak::test::Sloppy");
} // namespace

} // namespace streamtest
