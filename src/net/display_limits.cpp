/*
 * Cuts text in place to the byte length of its UTF-16-limited prefix.
 */
#include "net/display_limits.h"

#include "protocol/utf8.h"

namespace DisplayLimits {

void Cut(std::string& text, std::size_t units)
{
    text.resize(TazmerinServer::Common::TruncateToUtf16Units(text, units).size());
}

} // namespace DisplayLimits
