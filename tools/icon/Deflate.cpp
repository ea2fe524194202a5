// The icon's zlib streams: stored blocks, and fixed Huffman codes over two kinds of repeat.
#include "Deflate.h"

#include <algorithm>
#include <array>

namespace kolvain {

namespace {

void PutAdler(std::vector<std::uint8_t>& z, const std::vector<std::uint8_t>& raw)
{
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t adler = b << 16 | a;
    for (int shift = 24; shift >= 0; shift -= 8)
        z.push_back(static_cast<std::uint8_t>(adler >> shift));
}

// Bits go into each byte from its lowest bit up; Huffman codes go most significant bit first.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void Bits(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            Bit((value >> i) & 1u);
    }
    void Code(std::uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            Bit((code >> i) & 1u);
    }
    void Flush()
    {
        if (used_ > 0)
            out_.push_back(current_);
        current_ = 0;
        used_ = 0;
    }

private:
    void Bit(std::uint32_t bit)
    {
        current_ = static_cast<std::uint8_t>(current_ | bit << used_);
        if (++used_ == 8)
            Flush();
    }
    std::vector<std::uint8_t>& out_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of a symbol 0-287.
void Symbol(BitWriter& bits, unsigned symbol)
{
    if (symbol < 144)
        bits.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        bits.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        bits.Code(symbol - 256, 7);
    else
        bits.Code(0xC0 + symbol - 280, 8);
}

constexpr std::array<unsigned, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<unsigned, 30> DistanceBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                   33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> DistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::size_t MaxLength = 258;
constexpr std::size_t MaxDistance = 32768;

void Copy(BitWriter& bits, std::size_t length, std::size_t distance)
{
    std::size_t l = LengthBase.size() - 1;
    while (LengthBase[l] > length)
        --l;
    Symbol(bits, static_cast<unsigned>(257 + l));
    bits.Bits(static_cast<std::uint32_t>(length - LengthBase[l]), LengthExtra[l]);
    std::size_t d = DistanceBase.size() - 1;
    while (DistanceBase[d] > distance)
        --d;
    bits.Code(static_cast<std::uint32_t>(d), 5);
    bits.Bits(static_cast<std::uint32_t>(distance - DistanceBase[d]), DistanceExtra[d]);
}

std::size_t MatchLength(const std::vector<std::uint8_t>& raw, std::size_t at, std::size_t distance)
{
    if (distance == 0 || distance > at || distance > MaxDistance)
        return 0;
    std::size_t n = 0;
    const std::size_t limit = std::min(MaxLength, raw.size() - at);
    while (n < limit && raw[at + n] == raw[at + n - distance])
        ++n;
    return n;
}

} // namespace

std::vector<std::uint8_t> ZlibStored(const std::vector<std::uint8_t>& raw)
{
    std::vector<std::uint8_t> z = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    PutAdler(z, raw);
    return z;
}

std::vector<std::uint8_t> ZlibRepeats(const std::vector<std::uint8_t>& raw, std::size_t near, std::size_t rowBytes)
{
    std::vector<std::uint8_t> z = {0x78, 0x01};
    BitWriter bits(z);
    bits.Bits(1, 1); // the last block
    bits.Bits(1, 2); // fixed codes
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t byNear = MatchLength(raw, at, near);
        const std::size_t byRow = MatchLength(raw, at, rowBytes);
        const std::size_t length = std::max(byNear, byRow);
        if (length >= 3) {
            Copy(bits, length, byRow >= byNear ? rowBytes : near);
            at += length;
        } else {
            Symbol(bits, raw[at]);
            ++at;
        }
    }
    Symbol(bits, 256); // the end of the block
    bits.Flush();
    PutAdler(z, raw);
    return z;
}

} // namespace kolvain
