// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "quantiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

namespace picturegen {

namespace {

using Colour = std::array<int, 3>;

// Turns a rendered picture into a palette and one index per pixel. The opaque pixels are rounded
// and counted in a histogram, median cut splits those colours into one box per entry, and repeated
// reassignment then moves the cluster centres for as long as the palette keeps its full number of
// distinct colours. Box number, cluster number and palette index are the same number, so the order
// of the boxes fixes the order of the palette. Indices come either from a colour's cluster or from
// error diffusion, which works on the unrounded pixels and may still rewrite palette entries.
struct Entry {
    Colour colour;
    long count;
};

struct Box {
    std::vector<Entry> entries;

    long weight() const {
        long total = 0;
        for (const Entry& e : entries)
            total += e.count;
        return total;
    }
    // Weighted spread along the widest channel; the box with the most of it
    // is split next.
    double spread(int& channel) const {
        // The sum of squares is not divided by the pixel count, so well-filled boxes score higher:
        // one pixel each at 10 and 20 gives 500 - 900 / 2 = 50, three each give 1500 - 8100 / 6 =
        // 150. The box must hold an entry, or n would be 0.
        double best = -1;
        for (int c = 0; c < 3; ++c) {
            double sum = 0, sumSq = 0, n = 0;
            for (const Entry& e : entries) {
                sum += double(e.colour[c]) * double(e.count);
                sumSq += double(e.colour[c]) * double(e.colour[c]) * double(e.count);
                n += double(e.count);
            }
            const double variance = sumSq - sum * sum / n;
            if (variance > best) {
                best = variance;
                channel = c;
            }
        }
        return best;
    }
};

int clampChannel(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

// Counts in sixteenths cut to a whole number, so near ties become equal: 2.03 and 2.05 both give
// 32, and the k-means loop then keeps the lower cluster.
long distanceSq(const Colour& a, const std::array<double, 3>& b) {
    double d = 0;
    for (int c = 0; c < 3; ++c)
        d += (double(a[c]) - b[c]) * (double(a[c]) - b[c]);
    return static_cast<long>(d * 16);
}

double distanceSq(const std::array<double, 3>& a, const Rgb& b) {
    const double dr = a[0] - b.red, dg = a[1] - b.green, db = a[2] - b.blue;
    return dr * dr + dg * dg + db * db;
}

// Searches only the first colourCount entries, so an opaque pixel cannot land on the transparent
// slot or an unfilled one. The strict comparison gives ties to the lower index.
int nearestEntry(const std::array<double, 3>& colour, const IndexedPicture& picture,
                 int colourCount) {
    int best = 0;
    double bestDistance = distanceSq(colour, picture.palette[0]);
    for (int k = 1; k < colourCount; ++k) {
        const double d = distanceSq(colour, picture.palette[static_cast<std::size_t>(k)]);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

// Serpentine Floyd-Steinberg over the opaque pixels; no error flows into or
// across the transparent ones, so the cut-out edge keeps its colours.
void diffuseErrors(IndexedPicture& picture, const std::vector<ColourPixel>& pixels,
                   int colourCount) {
    const int width = picture.width, height = picture.height;
    // Holds each pixel's own colour plus the error passed on by pixels visited earlier.
    std::vector<std::array<double, 3>> wanted(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        wanted[i] = {pixels[i].red, pixels[i].green, pixels[i].blue};
    auto index = [&](int x, int y) { return static_cast<std::size_t>(y * width + x); };
    for (int y = 0; y < height; ++y) {
        const bool leftToRight = y % 2 == 0;
        const int step = leftToRight ? 1 : -1;
        for (int n = 0; n < width; ++n) {
            const int x = leftToRight ? n : width - 1 - n;
            const std::size_t i = index(x, y);
            if (!pixels[i].opaque) {
                picture.indices[i] = kTransparentIndex;
                continue;
            }
            std::array<double, 3>& colour = wanted[i];
            // Clamping comes before the choice and the error, so error piled up beyond the range
            // of a channel is dropped here instead of travelling on.
            for (double& c : colour)
                c = std::clamp(c, 0.0, 255.0);
            const int k = nearestEntry(colour, picture, colourCount);
            picture.indices[i] = static_cast<std::uint8_t>(k);
            const Rgb& chosen = picture.palette[static_cast<std::size_t>(k)];
            const std::array<double, 3> error = {colour[0] - chosen.red, colour[1] - chosen.green,
                                                 colour[2] - chosen.blue};
            // The sideways offset is multiplied by step, so "ahead" means left on odd rows and
            // each share reaches a pixel not yet visited. A share aimed outside the picture or at
            // a transparent pixel is lost, not given to the other neighbours.
            auto spread = [&](int dx, int dy, double share) {
                const int nx = x + dx * step, ny = y + dy;
                if (nx < 0 || nx >= width || ny >= height || !pixels[index(nx, ny)].opaque)
                    return;
                for (int c = 0; c < 3; ++c)
                    wanted[index(nx, ny)][static_cast<std::size_t>(c)] +=
                        error[static_cast<std::size_t>(c)] * share;
            };
            // With greys 100 and 120 in the palette, a pixel of 109 takes 100 and leaves an error
            // of 9. The next pixel, also 109, gets 9 * 7 / 16 = 3.94 more, and at 112.94 it takes
            // 120.
            spread(1, 0, 7.0 / 16);
            spread(-1, 1, 3.0 / 16);
            spread(0, 1, 5.0 / 16);
            spread(1, 1, 1.0 / 16);
        }
    }

    // Every entry must occur. An unused one becomes the exact colour of the
    // pixel that diffusion left furthest from what it wanted (a colour no
    // other entry has), and that pixel takes it.
    std::vector<int> uses(static_cast<std::size_t>(colourCount), 0);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i].opaque)
            ++uses[picture.indices[i]];
    for (int k = 0; k < colourCount; ++k) {
        if (uses[static_cast<std::size_t>(k)] > 0)
            continue;
        std::size_t worst = pixels.size();
        double worstDistance = -1;
        Rgb worstColour;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // A pixel is taken only from an entry with another user left, so filling one gap never
            // opens a new one, and entries filled earlier in this loop keep their single pixel.
            if (!pixels[i].opaque || uses[picture.indices[i]] < 2)
                continue;
            const Rgb own{static_cast<std::uint8_t>(clampChannel(pixels[i].red)),
                          static_cast<std::uint8_t>(clampChannel(pixels[i].green)),
                          static_cast<std::uint8_t>(clampChannel(pixels[i].blue))};
            // The pixel's rounded colour must be new to the palette, or two entries would hold the
            // same colour.
            if (std::find(picture.palette.begin(), picture.palette.begin() + colourCount, own) !=
                picture.palette.begin() + colourCount)
                continue;
            const double d = distanceSq({pixels[i].red, pixels[i].green, pixels[i].blue},
                                        picture.palette[picture.indices[i]]);
            if (d > worstDistance) {
                worst = i;
                worstDistance = d;
                worstColour = own;
            }
        }
        if (worst == pixels.size())
            throw std::runtime_error("too few distinct pixels for the palette");
        // The counts are kept in step with the indices because the search for the next unused
        // entry relies on them.
        --uses[picture.indices[worst]];
        picture.palette[static_cast<std::size_t>(k)] = worstColour;
        picture.indices[worst] = static_cast<std::uint8_t>(k);
        ++uses[static_cast<std::size_t>(k)];
    }
}

} // namespace

IndexedPicture quantise(int width, int height, const std::vector<ColourPixel>& pixels,
                        int colourCount, Mapping mapping) {
    std::map<Colour, long> histogram;
    std::vector<Colour> rounded(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!pixels[i].opaque)
            continue;
        // Transparent pixels keep a zero colour in rounded, which is not read later because the
        // final mapping tests opaque first.
        rounded[i] = {clampChannel(pixels[i].red), clampChannel(pixels[i].green),
                      clampChannel(pixels[i].blue)};
        ++histogram[rounded[i]];
    }
    if (static_cast<int>(histogram.size()) < colourCount)
        throw std::runtime_error("picture has only " + std::to_string(histogram.size()) +
                                 " colours, " + std::to_string(colourCount) + " wanted");

    std::vector<Box> boxes(1);
    for (const auto& [colour, count] : histogram)
        boxes[0].entries.push_back({colour, count});
    // The histogram holds at least colourCount colours, so while there are fewer boxes than that,
    // some box has two or more entries and bestBox gets set.
    while (static_cast<int>(boxes.size()) < colourCount) {
        int bestBox = -1, bestChannel = 0;
        double bestScore = -1;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].entries.size() < 2)
                continue;
            int channel = 0;
            const double score = boxes[b].spread(channel);
            if (score > bestScore) {
                bestScore = score;
                bestBox = static_cast<int>(b);
                bestChannel = channel;
            }
        }
        Box& box = boxes[static_cast<std::size_t>(bestBox)];
        // Distinct colours differ in some channel, and the channel of widest spread therefore has
        // at least two values to cut between.
        std::stable_sort(box.entries.begin(), box.entries.end(),
                         [&](const Entry& a, const Entry& b) {
                             return a.colour[bestChannel] < b.colour[bestChannel];
                         });
        // Split at the weighted median, but between two different values so
        // that the halves lie on either side of a plane.
        const long half = box.weight() / 2;
        long seen = 0;
        std::size_t cut = 1;
        for (std::size_t i = 0; i + 1 < box.entries.size(); ++i) {
            seen += box.entries[i].count;
            cut = i + 1;
            if (seen >= half &&
                box.entries[i].colour[bestChannel] != box.entries[i + 1].colour[bestChannel])
                break;
        }
        // The loop above can run out without finding a change of value at or after the median, so
        // the cut moves past any run of equal values.
        while (cut < box.entries.size() &&
               box.entries[cut - 1].colour[bestChannel] == box.entries[cut].colour[bestChannel])
            ++cut;
        // The run reached the end, which would leave the upper half empty, so the cut goes after
        // the first run instead. Values 10, 20, 20 with counts 1, 1, 5 arrive here with cut 3 and
        // leave with cut 1.
        if (cut == box.entries.size()) {
            cut = 1;
            while (box.entries[cut - 1].colour[bestChannel] == box.entries[cut].colour[bestChannel])
                ++cut;
        }
        Box upper;
        upper.entries.assign(box.entries.begin() + static_cast<std::ptrdiff_t>(cut),
                             box.entries.end());
        box.entries.resize(cut);
        // This may move the boxes in memory, so the reference box must not be used after it.
        boxes.push_back(std::move(upper));
    }

    // Each distinct colour belongs to one cluster; clusters never share a
    // rounded centre because the median cut separates them by planes.
    std::map<Colour, int> cluster;
    for (std::size_t b = 0; b < boxes.size(); ++b)
        for (const Entry& e : boxes[b].entries)
            cluster[e.colour] = static_cast<int>(b);

    // Averages the colours of each cluster, weighted by pixel count. An empty palette is the
    // signal that some cluster received no colour. For the first assignment, a cut between 90 and
    // 91 keeps one mean at 90 or below and the other at 91 or above, so rounding cannot merge
    // them.
    auto centres = [&](const std::map<Colour, int>& assignment) {
        std::vector<std::array<double, 4>> sums(static_cast<std::size_t>(colourCount),
                                                {0, 0, 0, 0});
        for (const auto& [colour, count] : histogram) {
            auto& s = sums[static_cast<std::size_t>(assignment.at(colour))];
            for (int c = 0; c < 3; ++c)
                s[c] += double(colour[c]) * double(count);
            s[3] += double(count);
        }
        std::vector<Rgb> palette;
        std::vector<std::array<double, 3>> exact;
        for (const auto& s : sums) {
            if (s[3] == 0)
                return std::pair{std::vector<Rgb>{}, exact};
            exact.push_back({s[0] / s[3], s[1] / s[3], s[2] / s[3]});
            palette.push_back({static_cast<std::uint8_t>(clampChannel(s[0] / s[3])),
                               static_cast<std::uint8_t>(clampChannel(s[1] / s[3])),
                               static_cast<std::uint8_t>(clampChannel(s[2] / s[3]))});
        }
        return std::pair{palette, exact};
    };
    auto distinct = [](std::vector<Rgb> palette) {
        std::sort(palette.begin(), palette.end(), [](const Rgb& a, const Rgb& b) {
            return std::tie(a.red, a.green, a.blue) < std::tie(b.red, b.green, b.blue);
        });
        return std::adjacent_find(palette.begin(), palette.end()) == palette.end();
    };

    auto [palette, exact] = centres(cluster);
    // Each round assigns the colours to the unrounded centres of the last accepted round, since
    // rounded ones would hide small movements.
    for (int round = 0; round < 8; ++round) {
        std::map<Colour, int> next;
        for (const auto& [colour, count] : histogram) {
            int best = 0;
            long bestDistance = -1;
            for (int k = 0; k < colourCount; ++k) {
                const long d = distanceSq(colour, exact[static_cast<std::size_t>(k)]);
                if (bestDistance < 0 || d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            next[colour] = best;
        }
        auto [nextPalette, nextExact] = centres(next);
        // Stopping before the three moves leaves cluster, palette and exact all from the same
        // accepted round, with every cluster filled and every entry distinct.
        if (nextPalette.empty() || !distinct(nextPalette))
            break;
        cluster = std::move(next);
        palette = std::move(nextPalette);
        exact = std::move(nextExact);
    }

    IndexedPicture picture;
    picture.width = width;
    picture.height = height;
    std::copy(palette.begin(), palette.end(), picture.palette.begin());
    // Written after the copy so that slot 255 is white whatever the palette holds. The colours
    // have to fit below it, so colourCount may be at most 255.
    picture.palette[kTransparentIndex] = kWhite;
    picture.indices.resize(pixels.size());
    if (mapping == Mapping::DiffuseErrors) {
        diffuseErrors(picture, pixels, colourCount);
        return picture;
    }
    // A colour follows its cluster even if the last move of the centres brought another entry
    // slightly nearer. That way each entry keeps at least one pixel.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        picture.indices[i] = pixels[i].opaque ? static_cast<std::uint8_t>(cluster.at(rounded[i]))
                                              : static_cast<std::uint8_t>(kTransparentIndex);
    return picture;
}

} // namespace picturegen
