#include "tovak/io/NameIdIo.h"

#include "tovak/NameIdRegistry.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <string>

void write_name_id(tovak::io::OStream& out, uint32_t id)
{
    out.write_u32_le(0);
    out.write_string(name_of_id(id));
}

void read_name_id(tovak::io::IStream& in, uint32_t& id)
{
    uint32_t ignored = 0;
    in.read_u32_le(ignored);
    std::string name;
    in.read_string(name);
    if (in.good())
        id = intern_name_id(name);
}
