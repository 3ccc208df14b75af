// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "supersample.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace picturegen {

// Renders the picture on several threads that run the same row loop and share two things, the
// atomic row counter and the pixel buffer. Each sample's colour is summed only where the drawing
// covers it, then scaled to 0..255.
std::vector<ColourPixel> supersample(int width, int height, int samplesPerSide,
                                     const std::function<Sample(double x, double y)>& draw) {
    std::vector<ColourPixel> pixels(static_cast<std::size_t>(width * height));
    std::atomic<int> nextRow{0};
    auto renderRows = [&] {
        // The atomic increment hands each row to exactly one thread, so writes to the buffer never
        // overlap and need no lock.
        for (int y = nextRow++; y < height; y = nextRow++) {
            for (int x = 0; x < width; ++x) {
                Vec3 sum;
                int covered = 0;
                for (int sy = 0; sy < samplesPerSide; ++sy) {
                    for (int sx = 0; sx < samplesPerSide; ++sx) {
                        // Samples sit at the centres of their cells: four per side gives offsets
                        // 0.125, 0.375, 0.625 and 0.875.
                        const Sample sample =
                            draw(x + (sx + 0.5) / samplesPerSide, y + (sy + 0.5) / samplesPerSide);
                        if (sample.covered) {
                            sum = sum + sample.colour;
                            ++covered;
                        }
                    }
                }
                ColourPixel& pixel = pixels[static_cast<std::size_t>(y * width + x)];
                // Doubling avoids integer division: of 16 samples, 8 make the pixel opaque, 7 do
                // not.
                pixel.opaque = covered * 2 >= samplesPerSide * samplesPerSide;
                pixel.coverage = double(covered) / (samplesPerSide * samplesPerSide);
                if (covered > 0) {
                    // Dividing by the covered count keeps uncovered samples from darkening edges.
                    sum = sum * (255.0 / covered);
                    pixel.red = sum.x;
                    pixel.green = sum.y;
                    pixel.blue = sum.z;
                }
            }
        }
    };
    // hardware_concurrency may return 0, hence the floor of one thread.
    const unsigned threadCount = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < threadCount; ++i)
        threads.emplace_back(renderRows);
    // The threads hold references to this function's locals, so all must end before it returns.
    for (std::thread& thread : threads)
        thread.join();
    return pixels;
}

} // namespace picturegen
