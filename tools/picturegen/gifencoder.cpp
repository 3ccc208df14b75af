#include "gifencoder.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace picturegen {

namespace {

constexpr int kMinCodeSize = 8;
constexpr int kClearCode = 1 << kMinCodeSize;
constexpr int kEndCode = kClearCode + 1;
constexpr int kMaxCode = 4095;

void putWord(std::vector<std::uint8_t>& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

// Packs variable-width codes least significant bit first.
class BitWriter {
public:
    void put(int code, int width)
    {
        m_buffer |= static_cast<std::uint32_t>(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.push_back(static_cast<std::uint8_t>(m_buffer & 0xff));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    std::vector<std::uint8_t> finish()
    {
        if (m_bits > 0)
            m_bytes.push_back(static_cast<std::uint8_t>(m_buffer & 0xff));
        m_buffer = 0;
        m_bits = 0;
        return std::move(m_bytes);
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_buffer = 0;
    int m_bits = 0;
};

std::vector<std::uint8_t> compressLzw(const std::vector<std::uint8_t>& symbols)
{
    // children[prefix * 256 + symbol] is the code of prefix+symbol, or 0.
    std::vector<std::uint16_t> children(static_cast<std::size_t>(kMaxCode + 1) * 256, 0);
    BitWriter bits;
    int codeSize = kMinCodeSize + 1;
    int nextCode = kEndCode + 1;
    bits.put(kClearCode, codeSize);
    if (symbols.empty()) {
        bits.put(kEndCode, codeSize);
        return bits.finish();
    }
    int prefix = symbols.front();
    for (std::size_t i = 1; i < symbols.size(); ++i) {
        const int symbol = symbols[i];
        const std::size_t slot = static_cast<std::size_t>(prefix) * 256 + static_cast<std::size_t>(symbol);
        if (children[slot] != 0) {
            prefix = children[slot];
            continue;
        }
        bits.put(prefix, codeSize);
        if (nextCode <= kMaxCode) {
            children[slot] = static_cast<std::uint16_t>(nextCode);
            // The decoder widens its codes one step behind us, when its own
            // table reaches the next power of two.
            if (nextCode == (1 << codeSize) && codeSize < 12)
                ++codeSize;
            ++nextCode;
        } else {
            bits.put(kClearCode, codeSize);
            std::fill(children.begin(), children.end(), std::uint16_t{0});
            codeSize = kMinCodeSize + 1;
            nextCode = kEndCode + 1;
        }
        prefix = symbol;
    }
    bits.put(prefix, codeSize);
    bits.put(kEndCode, codeSize);
    return bits.finish();
}

std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    constexpr int starts[] = {0, 4, 2, 1};
    constexpr int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    return rows;
}

} // namespace

std::vector<std::uint8_t> encodeGif(const IndexedPicture& picture, bool interlaced)
{
    if (picture.palette[kTransparentIndex] != kWhite)
        throw std::logic_error("palette entry 255 must be white");
    std::vector<std::uint8_t> out;
    for (char c : std::string_view("GIF89a"))
        out.push_back(static_cast<std::uint8_t>(c));
    putWord(out, picture.width);
    putWord(out, picture.height);
    out.push_back(0xf7); // global table, 8 bits of colour resolution, 256 entries
    out.push_back(0);    // background index
    out.push_back(0);    // no aspect ratio
    for (const Rgb& c : picture.palette) {
        out.push_back(c.red);
        out.push_back(c.green);
        out.push_back(c.blue);
    }

    // Graphic control extension: transparency on, no disposal, no delay.
    for (int byte : {0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, kTransparentIndex, 0x00})
        out.push_back(static_cast<std::uint8_t>(byte));

    out.push_back(0x2c);
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, picture.width);
    putWord(out, picture.height);
    out.push_back(interlaced ? 0x40 : 0x00);

    std::vector<std::uint8_t> symbols;
    symbols.reserve(picture.indices.size());
    for (int y : rowOrder(picture.height, interlaced))
        for (int x = 0; x < picture.width; ++x)
            symbols.push_back(picture.at(x, y));

    out.push_back(kMinCodeSize);
    const std::vector<std::uint8_t> data = compressLzw(symbols);
    for (std::size_t start = 0; start < data.size(); start += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - start);
        out.push_back(static_cast<std::uint8_t>(length));
        for (std::size_t i = start; i < start + length; ++i)
            out.push_back(data[i]);
    }
    out.push_back(0x00);
    out.push_back(0x3b);
    return out;
}

} // namespace picturegen
