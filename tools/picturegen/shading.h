// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// Small vector maths and noise for the painted and rendered pictures. Every
// function is pure, so the generator draws the same bytes on every run.
namespace picturegen {

// Gives the drawings a three-part value that serves as both a point and a colour, so the same
// operators move positions and blend paint. Noise is built in layers: hash3 turns a lattice corner
// and a seed into bits, noise3 blends the eight corners around a point, and fbm adds up several
// scales of noise3.
struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(double s, Vec3 a) { return a * s; }
inline Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
// A zero vector comes back unchanged, which avoids dividing by zero.
inline Vec3 normalize(Vec3 a) {
    const double l = length(a);
    return l > 0 ? a * (1.0 / l) : a;
}
// t is not limited here, so values outside 0..1 overshoot both ends; clamp it first where that
// matters.
inline Vec3 mix(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }
inline double mix(double a, double b, double t) { return a + (b - a) * t; }
inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// The edges must differ. With edges 2 and 6, a value of 3 gives t = 0.25 and a result of 0.15625.
inline double smoothstep(double e0, double e1, double v) {
    const double t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Colours are written 0..255 in code and kept 0..1 while shading.
inline Vec3 rgb(double r, double g, double b) { return {r / 255, g / 255, b / 255}; }

// Unsigned arithmetic wraps, so negative coordinates work too. Changing a constant or the order of
// the steps changes every texture drawn from the noise.
inline std::uint32_t hash3(int x, int y, int z, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9e3779b9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85ebca6bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xc2b2ae35u;
    h = (h << 17) | (h >> 15);
    h ^= static_cast<std::uint32_t>(z) * 0x27d4eb2fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Smooth value noise in -1..1.
inline double noise3(Vec3 p, std::uint32_t seed) {
    // floor, unlike a plain cast, rounds down below zero: -0.3 lies in cell -1 at fraction 0.7, so
    // the pattern runs on smoothly across 0.
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const double u = fade(p.x - fx), v = fade(p.y - fy), w = fade(p.z - fz);
    auto corner = [&](int dx, int dy, int dz) {
        // The low 16 bits, 0..65535, map onto -1..1.
        return double(hash3(ix + dx, iy + dy, iz + dz, seed) & 0xffffu) / 32767.5 - 1.0;
    };
    const double x00 = mix(corner(0, 0, 0), corner(1, 0, 0), u);
    const double x10 = mix(corner(0, 1, 0), corner(1, 1, 0), u);
    const double x01 = mix(corner(0, 0, 1), corner(1, 0, 1), u);
    const double x11 = mix(corner(0, 1, 1), corner(1, 1, 1), u);
    return mix(mix(x00, x10, v), mix(x01, x11, v), w);
}

// Amplitudes halve from 0.5, so three octaves stay within 0.875 of zero. Octave i uses seed + i,
// so calls meant to be unrelated need seeds at least octaves apart.
inline double fbm(Vec3 p, int octaves, std::uint32_t seed) {
    double sum = 0, amplitude = 0.5;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * noise3(p, seed + static_cast<std::uint32_t>(i));
        p = p * 2.03;
        amplitude *= 0.5;
    }
    return sum;
}

} // namespace picturegen
