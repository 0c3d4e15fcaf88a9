#include "protocol/chat_text.h"

#include <vector>

#include "text/utf8.h"

namespace TazmerinServer::Common {

namespace {

enum class Kind { Keep, Drop, Space, OpenIsolate, CloseIsolate };

Kind KindOf(char32_t c)
{
    if (c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == 0x85 || c == 0x2028 ||
        c == 0x2029) {
        return Kind::Space;
    }
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        return Kind::Drop;
    }
    if (c >= 0x202A && c <= 0x202E) { // LRE, RLE, PDF, LRO, RLO
        return Kind::Drop;
    }
    if (c >= 0x2066 && c <= 0x2068) { // LRI, RLI, FSI
        return Kind::OpenIsolate;
    }
    if (c == 0x2069) { // PDI
        return Kind::CloseIsolate;
    }
    return Kind::Keep;
}

struct Piece {
    std::size_t Begin = 0;
    std::size_t Length = 0;
    Kind What = Kind::Keep;
};

// The pieces of the text, with isolates that are not closed, and pops that close nothing,
// marked to be dropped.
std::vector<Piece> Pieces(std::string_view utf8)
{
    std::vector<Piece> pieces;
    std::vector<std::size_t> open;
    for (std::size_t offset = 0; offset < utf8.size();) {
        const auto decoded = Tazmerin::Utf8::DecodeAt(utf8, offset);
        const std::size_t length = decoded.Length == 0 ? 1 : decoded.Length;
        Kind kind = decoded.Valid ? KindOf(decoded.CodePoint) : Kind::Drop;
        if (kind == Kind::OpenIsolate) {
            open.push_back(pieces.size());
        } else if (kind == Kind::CloseIsolate) {
            if (open.empty()) {
                kind = Kind::Drop;
            } else {
                pieces[open.back()].What = Kind::Keep;
                open.pop_back();
                kind = Kind::Keep;
            }
        }
        pieces.push_back({offset, length, kind});
        offset += length;
    }
    for (const std::size_t unclosed : open) {
        pieces[unclosed].What = Kind::Drop;
    }
    return pieces;
}

} // namespace

std::string CleanChatText(std::string_view utf8)
{
    std::string clean;
    clean.reserve(utf8.size());
    // The spaces seen since the last visible character, and whether a break was among them:
    // a run with a break becomes one space, a run of plain spaces stays as typed.
    std::size_t spaces = 0;
    bool broken = false;
    for (const Piece& piece : Pieces(utf8)) {
        if (piece.What == Kind::Drop) {
            continue;
        }
        if (piece.What == Kind::Space || (piece.Length == 1 && utf8[piece.Begin] == ' ')) {
            ++spaces;
            broken = broken || piece.What == Kind::Space;
            continue;
        }
        if (!clean.empty() && spaces > 0) {
            clean.append(broken ? 1 : spaces, ' ');
        }
        spaces = 0;
        broken = false;
        clean.append(utf8.substr(piece.Begin, piece.Length));
    }
    return clean;
}

} // namespace TazmerinServer::Common
