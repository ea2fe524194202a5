// A small zlib stream writer for the icon's PNGs: stored blocks, or one block of fixed Huffman
// codes over the repeats that flat pictures are made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kolvain {

// Uncompressed: each byte as it is, in stored blocks. The desktop icons are written this way.
std::vector<std::uint8_t> ZlibStored(const std::vector<std::uint8_t>& raw);

// Compressed: every byte either a literal or part of a copy of the bytes `near` back or
// `rowBytes` back (the pixel before, the row above), whichever repeats longer. Enough for the
// large icons of the web page, which are single colours over wide areas.
std::vector<std::uint8_t> ZlibRepeats(const std::vector<std::uint8_t>& raw, std::size_t near, std::size_t rowBytes);

} // namespace kolvain
