// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "artwork.h"
#include "fullcolour.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace picturegen {

namespace {

// One palette slot per part of the body; the three bodies share the index
// picture and differ only in the colours of these slots.
enum Part : std::uint8_t {
    Shirt,
    Outline,
    Tie,
    TieStripe,
    TieStripeDark,
    Hand,
    HandLight,
    Belt,
    Buckle,
    Trousers,
    Grey,
    SockOrange,
    SockYellow,
    Shoe,
};

constexpr int kWidth = 80;
constexpr int kHeight = 214;

class BodyCanvas {
public:
    BodyCanvas() {
        m_picture.width = kWidth;
        m_picture.height = kHeight;
        m_picture.indices.assign(kWidth * kHeight, kTransparentIndex);
    }

    void set(int x, int y, std::uint8_t part) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
            m_picture.at(x, y) = part;
    }
    // Sets a pixel and its mirror image across the body's centre line.
    void setBoth(int x, int y, std::uint8_t part) {
        set(x, y, part);
        set(kWidth - 1 - x, y, part);
    }
    void rowBoth(int x0, int x1, int y, std::uint8_t part) {
        for (int x = x0; x <= x1; ++x)
            setBoth(x, y, part);
    }
    std::uint8_t get(int x, int y) const { return m_picture.at(x, y); }
    IndexedPicture& picture() { return m_picture; }

private:
    IndexedPicture m_picture;
};

// Left edge of the shirt (sleeve included) on row y, for the left half.
int shirtOuter(int y) {
    if (y < 12)
        return 33;
    if (y < 16)
        return 33 - (y - 11) * 5; // the shoulder
    return static_cast<int>(std::lround(12.0 - 8.0 * (y - 16) / 84.0));
}

// The hands hang below the cuffs, fingers towards the body: an ellipse
// inside these pixels of the left half, mirrored on the right.
constexpr int kHandLeft = 2, kHandRight = 18, kHandTop = 101, kHandBottom = 115;

// The left hand at a point of the left half, in pixels from the picture's
// top-left corner, if it lies there. The lines between the fingers are whole
// rows.
std::optional<std::uint8_t> handAt(double x, double y) {
    const double cx = 9.5, cy = 107.0, rx = 6.8, ry = 7.6;
    const double u = (x - cx) / rx, v = (y - cy) / ry;
    const double r = u * u + v * v;
    if (r > 1.0)
        return std::nullopt;
    const int column = static_cast<int>(std::floor(x)), row = static_cast<int>(std::floor(y));
    return r > 0.6 || (column > 10 && (row == 108 || row == 111)) ? Hand : HandLight;
}

IndexedPicture drawBodyShape(bool withHands) {
    BodyCanvas c;

    // Neck, under the head.
    for (int y = 0; y < 14; ++y) {
        c.rowBoth(34, 39, y, Shirt);
        c.setBoth(33, y, Outline);
    }

    // Shirt with sleeves, outlined.
    for (int y = 11; y <= 112; ++y) {
        const int outer = shirtOuter(y);
        const bool sleeveRow = y <= 100;
        int from = sleeveRow ? outer : 19;
        c.rowBoth(from, 39, y, Shirt);
        c.setBoth(from, y, Outline);
        if (y == 11)
            c.rowBoth(from, 33, y, Outline);
        if (y > 11 && y < 16)
            c.rowBoth(from, shirtOuter(y - 1), y, Outline);
        if (sleeveRow && y >= 34)
            c.rowBoth(18, 19, y, Outline); // where the sleeve meets the body
        if (y >= 97 && y <= 100)
            c.rowBoth(outer, 17, y, y == 97 || y == 100 ? Outline : Shirt); // cuff
        if (y > 100)
            c.setBoth(19, y, Outline);
    }
    for (int x = 18; x <= 19; ++x)
        for (int y = 30; y < 34; ++y)
            if (y - 30 >= 19 - x)
                c.setBoth(x, y, Outline);

    // Collar: a V from the neck down to the knot.
    for (int i = 0; i <= 8; ++i) {
        c.setBoth(33 + i * 5 / 8, 12 + i, Outline);
        c.setBoth(32 + i * 5 / 8, 12 + i, Outline);
    }

    // Tie: knot, then a blade that widens to a point.
    for (int y = 14; y <= 20; ++y)
        c.rowBoth(37, 39, y, Tie);
    c.setBoth(36, 15, Tie);
    c.setBoth(36, 19, Tie);
    for (int y = 21; y <= 86; ++y) {
        const int half = y <= 78 ? 2 + (y - 21) * 4 / 57 : 6 - (y - 78) * 6 / 8;
        for (int x = 39 - half; x <= 39; ++x) {
            const bool edge = x == 39 - half;
            // Diagonal stripes running down to the wearer's left.
            const int band = ((kWidth - 1 - x) + y) % 9;
            std::uint8_t part = Tie;
            if (!edge && band < 2)
                part = TieStripe;
            else if (!edge && band >= 5 && band < 7)
                part = TieStripeDark;
            c.set(x, y, part);
            const int mirrorBand = (x + y) % 9;
            part = Tie;
            if (!edge && mirrorBand < 2)
                part = TieStripe;
            else if (!edge && mirrorBand >= 5 && mirrorBand < 7)
                part = TieStripeDark;
            c.set(kWidth - 1 - x, y, part);
        }
    }

    if (withHands) {
        for (int y = kHandTop; y <= kHandBottom; ++y)
            for (int x = kHandLeft; x <= kHandRight; ++x)
                if (const auto part = handAt(x + 0.5, y + 0.5))
                    c.setBoth(x, y, *part);
    }

    // Belt and buckle.
    for (int y = 113; y <= 118; ++y) {
        c.rowBoth(19, 39, y, Belt);
        c.rowBoth(36, 39, y, Buckle);
    }
    c.rowBoth(38, 39, 115, Belt);
    c.rowBoth(38, 39, 116, Belt);

    // Trousers: two legs, edged in grey, with a crease down each.
    for (int y = 119; y <= 188; ++y) {
        const int outer = 19 + (y - 119) * 3 / 69;
        const int inner = y < 134 ? 39 : 37;
        c.rowBoth(outer, inner, y, Trousers);
        c.setBoth(outer, y, Grey);
        if (y >= 134)
            c.setBoth(inner, y, Grey);
        if (y > 124)
            c.setBoth((outer + inner) / 2, y, y % 7 == 0 ? Trousers : Grey);
        if (y == 119)
            c.rowBoth(outer, inner, y, Grey);
    }

    // Ankle bands and striped socks.
    for (int y = 189; y <= 191; ++y)
        c.rowBoth(24, 36, y, Belt);
    for (int y = 192; y <= 201; ++y)
        c.rowBoth(25, 35, y, (y / 2) % 2 == 0 ? SockOrange : SockYellow);

    // Shoes pointing outwards, with grey soles and a shine on the toe.
    for (int y = 202; y <= 213; ++y) {
        const int toe = y < 205 ? 22 - (y - 202) * 2 : (y < 211 ? 13 : 11);
        c.rowBoth(toe, 37, y, y >= 211 ? Grey : Shoe);
    }
    c.rowBoth(15, 18, 206, Grey);
    c.rowBoth(14, 15, 207, Grey);
    return c.picture();
}

// The colours of one body's parts.
std::array<Rgb, 256> bodyPalette(game::PictureId id) {
    std::array<Rgb, 256> p{};
    p[Outline] = {4, 4, 250};
    p[TieStripe] = {132, 4, 250};
    p[TieStripeDark] = {4, 68, 132};
    p[Hand] = {154, 143, 36};
    p[HandLight] = {175, 154, 15};
    p[Belt] = {132, 68, 4};
    p[Buckle] = {132, 132, 68};
    p[Trousers] = {186, 196, 207};
    p[Grey] = {132, 132, 132};
    p[SockOrange] = {250, 132, 68};
    p[SockYellow] = {250, 250, 132};
    p[Shoe] = {4, 4, 4};
    p[kTransparentIndex] = kWhite;
    switch (id) {
    case game::PictureId::PicBodyLeft:
        p[Shirt] = {132, 4, 250};
        p[Tie] = {4, 4, 250};
        break;
    case game::PictureId::PicBodyMiddle:
        p[Shirt] = {4, 132, 4};
        p[Tie] = {4, 132, 250};
        break;
    case game::PictureId::PicBodyRight:
        p[Shirt] = {4, 132, 132};
        p[Tie] = {4, 132, 250};
        break;
    default:
        throw std::logic_error("not a body picture");
    }
    return p;
}

} // namespace

IndexedPicture drawBody(game::PictureId id) {
    IndexedPicture picture = drawBodyShape(true);
    picture.width = kWidth;
    picture.height = kHeight;
    picture.palette = bodyPalette(id);
    return picture;
}

// The body is pixel art on its own pixels: every part keeps its whole pixels
// but the hands, which are drawn as the ellipse they are.
QImage drawBodyAt(game::PictureId id, int scale) {
    const IndexedPicture shape = drawBodyShape(false);
    const std::array<Rgb, 256> palette = bodyPalette(id);
    return toColourImage(kWidth * scale, kHeight * scale,
                         supersampleAt(kWidth, kHeight, scale, 4, [&](double x, double y) {
                             const int column = static_cast<int>(std::floor(x)),
                                       row = static_cast<int>(std::floor(y));
                             std::uint8_t part = shape.at(column, row);
                             const bool leftHalf = column < kWidth / 2;
                             const int handColumn = leftHalf ? column : kWidth - 1 - column;
                             if (row >= kHandTop && row <= kHandBottom && handColumn >= kHandLeft &&
                                 handColumn <= kHandRight) {
                                 if (const auto hand = handAt(leftHalf ? x : kWidth - x, y))
                                     part = *hand;
                             }
                             const Rgb& c = palette[part];
                             return Sample{part != kTransparentIndex, rgb(c.red, c.green, c.blue)};
                         }));
}

} // namespace picturegen
