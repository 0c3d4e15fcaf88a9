/*
 * Writes a string as its 32-bit byte count followed by its bytes.
 */
#include "protocol/wire_writer.h"

namespace TazmerinServer::Common {

void WireWriter::String(std::string_view utf8)
{
    Int(static_cast<std::int32_t>(utf8.size()));
    _buffer.insert(_buffer.end(), utf8.begin(), utf8.end());
}

} // namespace TazmerinServer::Common
