#include "bmpencoder.h"

namespace picturegen {

namespace {

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xff));
}

} // namespace

std::vector<std::uint8_t> encodeBmp(int width, int height, const std::vector<Rgb>& pixels)
{
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    constexpr std::uint32_t headerBytes = 14 + 40;

    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    putLittleEndian(out, headerBytes + imageBytes, 4);
    putLittleEndian(out, 0, 4); // reserved
    putLittleEndian(out, headerBytes, 4);

    putLittleEndian(out, 40, 4);
    putLittleEndian(out, static_cast<std::uint32_t>(width), 4);
    putLittleEndian(out, static_cast<std::uint32_t>(height), 4); // positive: bottom-up
    putLittleEndian(out, 1, 2);                                    // planes
    putLittleEndian(out, 24, 2);                                   // bits per pixel
    putLittleEndian(out, 0, 4);                                    // no compression
    putLittleEndian(out, imageBytes, 4);
    putLittleEndian(out, 3780, 4); // 96 dots per inch
    putLittleEndian(out, 3780, 4);
    putLittleEndian(out, 0, 4); // no colour table
    putLittleEndian(out, 0, 4);

    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb& c = pixels[static_cast<std::size_t>(y * width + x)];
            out.push_back(c.blue);
            out.push_back(c.green);
            out.push_back(c.red);
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

} // namespace picturegen
