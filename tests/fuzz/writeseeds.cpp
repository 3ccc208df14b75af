// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT

// Writes the fuzz target's seed corpus: one file per odd score text, named
// after its row, so that the seeds and the tests' table are the same texts.
#include "support/oddscores.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::filesystem::path directory(argv[1]);
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    for (const game::test::OddScore& seed : game::test::oddScores()) {
        std::ofstream out(directory / seed.name, std::ios::binary);
        out.write(seed.text.data(), static_cast<std::streamsize>(seed.text.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", seed.name);
            return 1;
        }
    }
    return 0;
}
