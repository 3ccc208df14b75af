// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "artwork.h"
#include "fullcolour.h"
#include "quantiser.h"
#include "shading.h"
#include "supersample.h"

#include <stdexcept>
#include <utility>
#include <vector>

// The heads are modelled as signed distance fields and ray-marched in an
// orthographic view, several samples to a pixel. Light works in linear
// units: a warm key from above left with soft shadows, a warm fill from the
// right as off a reflector, a faint rim from behind, and ambient occlusion.
// Skin scatters light under its surface (its red wraps further round into
// the shadow than its blue); hair is drawn as strands that follow a combed direction and catch
// the light along their length. The result is reduced to its palette with
// error diffusion.
namespace picturegen {

namespace {

enum class Mouth { Smile, Grin, ClosedSmile };

// How the hair is combed: away from a side parting, or out from a crown.
enum class Combing { SideParting, Crown };

struct HeadStyle {
    int width = 0, height = 0, colours = 0;
    std::uint32_t seed = 0;
    Vec3 skin, hair, iris, lips;
    double faceWidth = 1; // jaw and cheeks, as a share of the skull's width
    double jawLength = 1; // how far the chin drops
    double noseSize = 1;
    double earSize = 1;
    double hairline = 0.45;   // height of the hairline above the eyes
    double temples = 0;       // how far the hair recedes at the temples
    double hairlineSlant = 0; // how much higher the hairline lies on the viewer's right
    double hairVolume = 0.08;
    double hairTousle = 0.3;      // how far strands wander from the combing
    double hairRoughness = 0.006; // how much the tufts roughen the outline
    double strandDensity = 90;    // strands per unit across the combing
    double strandBreaks = 8;      // how often a strand ends, per unit along it
    double fringeLength = 0.07;   // how far the longest strands reach below the hairline
    int looseHairs = 40;          // single hairs standing out of the outline
    double looseHairLength = 0.06;
    Combing combing = Combing::Crown;
    double partingX = 0; // where the parting or crown lies across the head
    double browThickness = 0.045;
    double browLift = 0;  // how much higher the brow on the viewer's right sits
    double fairBrows = 0; // how much of the hair's own colour the brows keep
    Mouth mouth = Mouth::Smile;
    double smileTilt = 0; // how much higher the mouth's corner on the viewer's right lifts
    bool glasses = false;
    double stubble = 0;     // how dark the shaved beard shows
    double ruddiness = 0.5; // how warm cheeks, nose and ears are
    double freckles = 0;    // how many freckles over the nose and cheeks
    // The pose, in radians: turned to the viewer's right, tilted towards
    // the right shoulder, nodding down.
    double turn = 0, tilt = 0, nod = 0;
    // How much taller than wide a unit of the head is drawn. The game shows
    // every head at about 102 x 105 pixels, so a picture that is taller than
    // that carries its head drawn long, to be squeezed back on the screen:
    // (102 / width) / (105 / height).
    double stretch = 1;
};

HeadStyle styleFor(game::PictureId id) {
    switch (id) {
    case game::PictureId::PicHeadLeft: // young, glasses, smiling
        return {.width = 130,
                .height = 181,
                .colours = 159,
                .seed = 101,
                .skin = rgb(214, 170, 150),
                .hair = rgb(88, 58, 36),
                .iris = rgb(74, 104, 132),
                .lips = rgb(178, 96, 90),
                .faceWidth = 0.86,
                .jawLength = 0.96,
                .noseSize = 0.95,
                .earSize = 1.0,
                .hairline = 0.42,
                .temples = 0.1,
                .hairlineSlant = 0.08,
                .hairVolume = 0.085,
                .hairTousle = 0.4,
                .hairRoughness = 0.012,
                .strandDensity = 95,
                .strandBreaks = 5,
                .looseHairs = 40,
                .looseHairLength = 0.06,
                .combing = Combing::SideParting,
                .partingX = -0.3,
                .browThickness = 0.07,
                .browLift = 0.012,
                .mouth = Mouth::Smile,
                .smileTilt = 0.05,
                .glasses = true,
                .stubble = 0.05,
                .ruddiness = 0.65,
                .freckles = 0.25,
                .turn = 0.14,
                .tilt = 0.04,
                .nod = 0.04,
                // 130 x 181 on the screen at 102 x 105
                .stretch = 1.35};
    case game::PictureId::PicHeadMiddle: // broad grin
        return {.width = 149,
                .height = 150,
                .colours = 149,
                .seed = 202,
                .skin = rgb(200, 153, 133),
                .hair = rgb(132, 98, 62),
                .iris = rgb(96, 116, 80),
                .lips = rgb(176, 90, 84),
                .faceWidth = 0.86,
                .jawLength = 1.06,
                .noseSize = 1.08,
                .earSize = 0.95,
                .hairline = 0.48,
                .temples = 0.16,
                .hairlineSlant = -0.1,
                .hairVolume = 0.09,
                .hairTousle = 0.6,
                .hairRoughness = 0.014,
                .strandDensity = 80,
                .strandBreaks = 12,
                .looseHairs = 50,
                .looseHairLength = 0.07,
                .combing = Combing::SideParting,
                .partingX = 0.3,
                .browThickness = 0.048,
                .browLift = -0.01,
                .fairBrows = 0.5,
                .mouth = Mouth::Grin,
                .smileTilt = -0.04,
                .glasses = false,
                .stubble = 0.06,
                .ruddiness = 0.4,
                .freckles = 0.8,
                .turn = -0.1,
                .tilt = -0.06,
                .nod = -0.03};
    case game::PictureId::PicHeadRight: // closed-mouth smile
        return {.width = 158,
                .height = 161,
                .colours = 194,
                .seed = 303,
                .skin = rgb(178, 138, 118),
                .hair = rgb(46, 38, 34),
                .iris = rgb(82, 56, 36),
                .lips = rgb(150, 84, 76),
                .faceWidth = 0.94,
                .jawLength = 1.0,
                .noseSize = 1.05,
                .earSize = 1.0,
                .hairline = 0.46,
                .temples = 0.18,
                .hairVolume = 0.07,
                .hairTousle = 0.8,
                .hairRoughness = 0.02,
                .strandDensity = 110,
                .strandBreaks = 18,
                .fringeLength = 0.06,
                .looseHairs = 60,
                .looseHairLength = 0.035,
                .combing = Combing::Crown,
                .partingX = -0.05,
                .browThickness = 0.08,
                .browLift = 0.008,
                .mouth = Mouth::ClosedSmile,
                .smileTilt = 0.06,
                .glasses = false,
                .stubble = 0.14,
                .ruddiness = 0.55,
                .turn = 0.2,
                .tilt = 0.03,
                .nod = 0.05};
    default:
        throw std::logic_error("not a head picture");
    }
}

enum class Material { Skin, Hair, Eye, Teeth, Frame, Mouth };

double sdEllipsoid(Vec3 p, Vec3 r) {
    const double k0 = length({p.x / r.x, p.y / r.y, p.z / r.z});
    const double k1 = length({p.x / (r.x * r.x), p.y / (r.y * r.y), p.z / (r.z * r.z)});
    return k1 > 0 ? k0 * (k0 - 1.0) / k1 : -std::min({r.x, r.y, r.z});
}

double sdCapsule(Vec3 p, Vec3 a, Vec3 b, double r) {
    const Vec3 pa = p - a, ba = b - a;
    const double h = clamp01(dot(pa, ba) / dot(ba, ba));
    return length(pa - ba * h) - r;
}

double smin(double a, double b, double k) {
    const double h = clamp01(0.5 + 0.5 * (b - a) / k);
    return mix(b, a, h) - k * h * (1 - h);
}

double smax(double a, double b, double k) { return -smin(-a, -b, k); }

// A rounded rectangle in the plane of the glasses.
double sdRoundRect(double x, double y, double hx, double hy, double r) {
    const double qx = std::abs(x) - hx + r, qy = std::abs(y) - hy + r;
    return length({std::max(qx, 0.0), std::max(qy, 0.0), 0}) + std::min(std::max(qx, qy), 0.0) - r;
}

double gauss(double v, double width) { return std::exp(-(v / width) * (v / width)); }

Vec3 reflect(Vec3 direction, Vec3 n) { return direction - n * (2 * dot(direction, n)); }

Vec3 toLinear(Vec3 c) { return {std::pow(c.x, 2.2), std::pow(c.y, 2.2), std::pow(c.z, 2.2)}; }

Vec3 toDisplay(Vec3 c) {
    // A soft shoulder keeps highlights from clipping flat; after the gamma a
    // gentle S-curve gives the mid-tones the contrast of a print, mild
    // enough that the shadow side stays open and warm.
    auto channel = [](double v) {
        const double shown = std::pow(std::max(0.0, v / (1 + 0.25 * v)) * 1.35, 1 / 2.2);
        return mix(shown, smoothstep(0.0, 1.0, shown), 0.3);
    };
    const Vec3 shown{channel(c.x), channel(c.y), channel(c.z)};
    // Film keeps a little less colour in its deepest shadows.
    const double luma = 0.3 * shown.x + 0.59 * shown.y + 0.11 * shown.z;
    const Vec3 toned =
        mix(Vec3{luma, luma, luma}, shown, 0.95 + 0.05 * smoothstep(0.08, 0.45, luma));
    // and prints its shadows a little warmer and its highlights a little
    // yellower than a renderer's neutral grey.
    const double t = smoothstep(0.15, 0.85, luma);
    return toned * mix(Vec3{1.02, 0.97, 0.95}, Vec3{1.01, 1.0, 0.95}, t);
}

const Vec3 kSkullCentre{0, 0.24, -0.05};
const Vec3 kSkullRadii{0.74, 0.78, 0.84};
constexpr double kEyeY = 0.06;
constexpr double kEyeX = 0.29;
constexpr double kEyeZ = 0.61;
constexpr double kEyeRadius = 0.135;
constexpr double kEyeHalfWidth = 0.14;
constexpr double kNoseLength = 1.1;
constexpr double kGlassesZ = 0.98;
constexpr double kLensHalfWidth = 0.2, kLensHalfHeight = 0.125, kLensCorner = 0.07;

// Where a point lies among the strands: across them, along them, and the
// direction they run there in the picture plane.
struct StrandPlace {
    double across = 0, along = 0;
    Vec3 direction;
};

// A single hair standing out of the outline, bent once.
struct LooseHair {
    Vec3 root, bend, tip;
};

// Thick enough to cover most of a pixel's samples where it crosses one, so
// it shows against the cut-out as a line a pixel wide.
constexpr double kLooseHairRadius = 0.0075;

class HeadModel {
public:
    explicit HeadModel(const HeadStyle& style) : m_style(style) { m_looseHairs = growLooseHairs(); }

    const HeadStyle& style() const { return m_style; }

    double mouthY(double x) const {
        const double curve = m_style.mouth == Mouth::ClosedSmile ? 0.85 : 0.8;
        // Closed lips that smile tuck their corners up into the cheeks.
        const double corners = m_style.mouth == Mouth::ClosedSmile
                                   ? 0.035 * smoothstep(0.5, 1.0, std::abs(x) / 0.25)
                                   : 0.0;
        // No smile is quite even: one corner lifts a little more.
        return -0.585 * m_style.jawLength + curve * x * x + corners + m_style.smileTilt * x;
    }
    double mouthHalfWidth() const {
        switch (m_style.mouth) {
        case Mouth::Grin:
            return 0.3;
        case Mouth::Smile:
            return 0.27;
        case Mouth::ClosedSmile:
            break;
        }
        return 0.25;
    }
    // Upper and lower edges of the open mouth, across x.
    double mouthUpper(double x) const {
        const double u = clamp01(1 - std::pow(x / mouthHalfWidth(), 2));
        return mouthY(x) + (m_style.mouth == Mouth::Grin ? 0.03 : 0.012) * u;
    }
    double mouthLower(double x) const {
        const double u = clamp01(1 - std::pow(x / mouthHalfWidth(), 2));
        double drop = 0.045;
        if (m_style.mouth == Mouth::Grin)
            drop = 0.08;
        else if (m_style.mouth == Mouth::ClosedSmile)
            drop = 0.012; // the lips meet
        return mouthY(x) - drop * std::pow(u, 0.7);
    }

    double skin(Vec3 p) const {
        const HeadStyle& s = m_style;
        const double fw = s.faceWidth;
        double d = sdEllipsoid(p - kSkullCentre, kSkullRadii);
        // Jaw, cheeks and chin.
        d = smin(d,
                 sdEllipsoid(p - Vec3{0, -0.30 * s.jawLength, 0.10},
                             {0.60 * fw, 0.62 * s.jawLength, 0.66}),
                 0.22);
        d = smin(d, sdEllipsoid(p - Vec3{0, -0.80 * s.jawLength, 0.42}, {0.27 * fw, 0.16, 0.2}),
                 0.16);
        // The jaw runs in nearly straight lines from below the ears to a
        // chin with corners, instead of rounding off like an egg.
        for (double side : {-1.0, 1.0}) {
            const double ax = 0.56 * fw, ay = -0.4 * s.jawLength;
            const double cx = 0.32 * fw, cy = -1.0 * s.jawLength;
            const double nx = ay - cy, ny = cx - ax; // outward normal of the line
            const double nl = std::sqrt(nx * nx + ny * ny);
            const double plane = ((side * p.x - cx) * nx + (p.y - cy) * ny) / nl;
            d = smax(d, plane, 0.16);
        }
        // The chin's underside is flatter than a ball's.
        d = smax(d, -0.98 * s.jawLength - p.y + 0.25 * std::max(0.0, 0.42 - p.z), 0.08);
        // The angles of the jaw below the ears.
        for (double side : {-1.0, 1.0})
            d = smin(
                d,
                sdEllipsoid(p - Vec3{side * 0.46 * fw, -0.4 * s.jawLength, 0.0}, {0.1, 0.14, 0.24}),
                0.16);
        const double cheekLift = s.mouth == Mouth::Grin ? 0.06 : 0.03;
        for (double side : {-1.0, 1.0}) {
            d = smin(
                d,
                sdEllipsoid(p - Vec3{side * 0.34 * fw, -0.2 + cheekLift, 0.47}, {0.18, 0.14, 0.17}),
                0.14);
            // Cheekbones, high and to the side.
            d = smin(d, sdEllipsoid(p - Vec3{side * 0.45 * fw, -0.02, 0.4}, {0.16, 0.08, 0.14}),
                     0.1);
        }
        // Brow ridge above the eyes, with a dip over the nose.
        d = smin(d, sdCapsule(p, {-0.36, 0.2, 0.655}, {0.36, 0.2, 0.655}, 0.1), 0.12);
        for (double side : {-1.0, 1.0})
            d = smax(d, -eyeOpening(p, side), 0.03);
        d = smax(d, -sdEllipsoid(p - Vec3{0, kEyeY + 0.02, 0.86}, {0.05, 0.08, 0.1}), 0.05);
        // Nose: bridge, tip and wings.
        // A grown man's nose is long: its base lies as far below the brows
        // as the chin lies below it.
        const double n = s.noseSize, nl = kNoseLength * n;
        d = smin(d, sdCapsule(p, {0, 0.1, 0.71}, {0, -0.22 * nl, 0.82 + 0.1 * n}, 0.05 * n), 0.08);
        // The bony bridge, narrower than the tip.
        d = smin(d, sdCapsule(p, {0, 0.08, 0.73}, {0, -0.12 * nl, 0.83 + 0.06 * n}, 0.03 * n),
                 0.04);
        d = smin(
            d, sdEllipsoid(p - Vec3{0, -0.25 * nl, 0.86 + 0.08 * n}, Vec3{0.075, 0.075, 0.08} * n),
            0.06);
        for (double side : {-1.0, 1.0}) {
            const Vec3 wing = p - Vec3{side * 0.09 * n, -0.29 * nl, 0.79 + 0.05 * n};
            d = smin(d, sdEllipsoid(wing, Vec3{0.07, 0.055, 0.06} * n), 0.04);
            // Nostrils, seen from below.
            d = smax(
                d,
                -sdEllipsoid(wing - Vec3{-side * 0.02, -0.045, 0.02}, Vec3{0.03, 0.02, 0.04} * n),
                0.01);
        }
        // The groove from the nose to the upper lip.
        d = smax(d, -sdCapsule(p, {0, -0.33 * nl, 0.86}, {0, mouthY(0) + 0.05, 0.82}, 0.01), 0.03);
        // Lips.
        if (std::abs(p.x) < 1.4 * mouthHalfWidth()) {
            // Closed lips pressed into a smile lie flatter than parted ones.
            const double pressed = s.mouth == Mouth::ClosedSmile ? 1.0 : 0.0;
            d = smin(d,
                     sdEllipsoid(p - Vec3{0, mouthUpper(p.x) + 0.022, 0.76 - 0.025 * pressed},
                                 {mouthHalfWidth() * 1.02, 0.03 - 0.006 * pressed, 0.09}),
                     0.03);
            d = smin(d,
                     sdEllipsoid(
                         p - Vec3{0, mouthLower(p.x) - 0.032, 0.74 - 0.035 * pressed},
                         {mouthHalfWidth() * (0.9 - 0.1 * pressed), 0.042 - 0.01 * pressed, 0.1}),
                     0.03);
        }
        // The fold under the lower lip.
        d = smax(d,
                 -sdCapsule(p, {-0.1, mouthLower(0) - 0.13, 0.73},
                            {0.1, mouthLower(0) - 0.13, 0.73}, 0.012),
                 0.05);
        if (s.mouth != Mouth::ClosedSmile)
            d = smax(d, -mouthOpening(p), 0.015);
        // Ears.
        const double e = s.earSize;
        for (double side : {-1.0, 1.0}) {
            // An ear stands out from the head at its back edge, so its bowl
            // turns a little towards the front and shows behind the rim.
            constexpr double kFlare = 0.45;
            const Vec3 out{side * std::cos(kFlare), 0, std::sin(kFlare)},
                back{-side * std::sin(kFlare), 0, std::cos(kFlare)};
            const Vec3 w = p - Vec3{side * 0.7, 0.0, -0.07};
            const Vec3 q{dot(w, out), w.y, dot(w, back)};
            double ear = sdEllipsoid(q, Vec3{0.07, 0.18, 0.12} * e);
            ear =
                smax(ear, -sdEllipsoid(q - Vec3{0.06, 0, 0.01}, Vec3{0.05, 0.13, 0.08} * e), 0.02);
            d = smin(d, ear, 0.05);
        }
        // No face is smooth or symmetric: gentle unevenness over it all.
        return d + 0.003 * noise3(p * 5.0, s.seed + 60) + 0.002 * noise3(p * 13.0, s.seed + 61);
    }

    // The almond between the lids; a smile pushes the lower lid up.
    double eyeOpening(Vec3 p, double side) const {
        const double lx = p.x - side * kEyeX;
        const double tilt = 0.12 * side * lx; // outer corners a little higher
        return sdEllipsoid(p - Vec3{side * kEyeX, kEyeY - 0.004 + tilt, kEyeZ + 0.15},
                           {kEyeHalfWidth, eyeHalfHeight(), 0.14});
    }
    // A grin's cheeks push the lower lids up.
    double eyeHalfHeight() const { return m_style.mouth == Mouth::Grin ? 0.05 : 0.056; }
    // Where the upper and lower lids' rims cross x, seen from the front.
    double lidRimY(double x, double side, double upper) const {
        const double lx = x - side * kEyeX;
        const double open = std::sqrt(clamp01(1 - std::pow(lx / kEyeHalfWidth, 2)));
        return kEyeY - 0.004 + 0.12 * side * lx + upper * eyeHalfHeight() * open;
    }

    double mouthOpening(Vec3 p) const {
        const double hw = mouthHalfWidth() * 0.92;
        const double up = mouthUpper(p.x), low = mouthLower(p.x);
        const double centre = 0.5 * (up + low), half = std::max(0.002, 0.5 * (up - low));
        const double across = std::abs(p.x) - hw;
        const double vertical = std::abs(p.y - centre) - half;
        const double inOut = std::abs(p.z - 0.8) - 0.22;
        return 0.7 * std::max({across, vertical, inOut});
    }

    double teeth(Vec3 p) const {
        if (m_style.mouth == Mouth::ClosedSmile)
            return 1e9;
        const double hw = mouthHalfWidth() * 0.9;
        const bool grin = m_style.mouth == Mouth::Grin;
        // The upper row hangs from the upper lip, nearly down to the lower
        // one in a smile; a grin shows the lower row too, with a dark gap
        // between them.
        const double archZ = 0.7 - 1.1 * p.x * p.x; // just behind the lips
        const double upperRow =
            sdEllipsoid({p.x, p.y - mouthUpper(p.x) + (grin ? 0.008 : 0.014), p.z - archZ - 0.02},
                        {hw, grin ? 0.072 : 0.052, 0.06});
        if (!grin)
            return upperRow;
        const double lowerRow =
            sdEllipsoid({p.x, p.y - mouthLower(p.x) - 0.018, p.z - archZ}, {hw * 0.8, 0.028, 0.05});
        return std::min(upperRow, lowerRow);
    }

    double hairlineY(Vec3 p) const {
        const double front = clamp01((p.z + 0.05) / 0.7);
        const double ax = std::abs(p.x);
        // High over the forehead, receding at the temples, down to the top
        // of the ears at the sides and lower at the back.
        double line = kEyeY + m_style.hairline + m_style.hairlineSlant * p.x +
                      m_style.temples * gauss(ax - 0.42, 0.16) - 0.08 * std::pow(ax / 0.8, 2);
        line = mix(0.16, line, front);
        if (p.z < 0.12)
            line = mix(line, -0.2, smoothstep(0.12, -0.2, p.z));
        return line + 0.012 * fbm(p * 16.0, 2, m_style.seed + 1);
    }

    StrandPlace strandPlace(Vec3 p) const {
        const HeadStyle& s = m_style;
        const double wander = s.hairTousle * 0.12 * fbm(p * 3.5, 2, s.seed + 20);
        StrandPlace place;
        if (s.combing == Combing::SideParting) {
            // Strands leave the parting sideways and bend down over the
            // sides; the long side sweeps flatter than the short one.
            const double dx = p.x - s.partingX;
            const double side = dx >= 0 ? 1.0 : -1.0;
            const double longSide = s.partingX < 0 ? 1.0 : -1.0;
            const double bend = side == longSide ? 0.75 : 1.6;
            place.across = p.y + bend * dx * dx + 0.4 * p.z * (1 - p.y) + wander;
            place.along = std::abs(dx);
            place.direction = normalize({side, -2 * bend * std::abs(dx), -0.3});
        } else {
            // Strands run out from a crown at the back of the top, over the
            // head and down towards the forehead and the ears.
            const double cx = p.x - s.partingX, cy = p.y - 1.0, cz = p.z + 0.6;
            place.across = std::atan2(cx, cz + 0.3 * std::max(0.0, cy)) * 1.1 + wander;
            place.along = std::sqrt(cx * cx + cy * cy + cz * cz);
            place.direction = normalize({cx, cy - 0.4, cz});
        }
        return place;
    }

    // Just above the hairline the hair thins out, and the skin shows
    // between single strands and tufts.
    bool scalpShows(Vec3 p) const {
        const double above = p.y - hairlineY(p);
        if (above > 0.09 || p.z < 0.05)
            return false;
        const StrandPlace place = strandPlace(p);
        const int strand = static_cast<int>(std::floor(place.across * m_style.strandDensity * 0.5));
        const int piece = static_cast<int>(std::floor(place.along * 30));
        const double chance = double(hash3(strand, piece, 13, m_style.seed) & 0xffff) / 65535.0;
        return chance < 0.75 * smoothstep(0.09, 0.0, above);
    }

    // Whether a strand lies over the skin at a point, 0..1: every strand
    // reaches the hairline, and some of them a little further, so the
    // hairline breaks up into single strands.
    double strandCover(Vec3 p) const {
        const StrandPlace place = strandPlace(p);
        const double u = place.across * m_style.strandDensity;
        const double strand = std::floor(u);
        const double lengthJitter =
            double(hash3(int(strand), 7, 3, m_style.seed) & 0xffff) / 65535.0;
        const double edge = p.y - hairlineY(p) + m_style.fringeLength * std::pow(lengthJitter, 3);
        return smoothstep(-0.005, 0.005, edge);
    }

    double hair(Vec3 p) const {
        const HeadStyle& s = m_style;
        const double line = hairlineY(p);
        // Full volume well above the hairline, none at it, so the hair lies
        // flat where it starts instead of ending in a ledge.
        const double grow = smoothstep(line - 0.02, line + 0.3, p.y);
        const double side = clamp01(std::abs(p.x) / 0.75);
        // Below the hairline the shell lies under the skin, so the hair grows
        // out of it instead of ending in a ledge.
        const double volume =
            (s.hairVolume * (1.0 - 0.45 * side * side) + 0.01) * grow - 0.015 * (1 - grow);
        double d = sdEllipsoid(p - kSkullCentre, kSkullRadii + Vec3{volume, volume * 1.2, volume});
        // Locks stand out from the mass, and the strands roughen its edge.
        const StrandPlace place = strandPlace(p);
        const double lock = noise3({place.across * 14, place.along * 3, 0.5}, s.seed + 4);
        d -= grow * s.hairVolume * 0.35 * lock;
        d -= grow * s.hairRoughness *
             noise3({place.across * s.strandDensity * 0.5, place.along * 8, 1.5}, s.seed + 5);
        d -= grow * 0.7 * s.hairRoughness *
             noise3({place.across * s.strandDensity * 0.25, place.along * 3, 4.5}, s.seed + 6);
        // Tufts lift out of the mass here and there, so the outline is
        // never one smooth curve.
        d -= grow * s.hairVolume * 0.3 *
             std::max(0.0, noise3({place.across * 30, place.along * 5, 7.5}, s.seed + 36) - 0.1);
        return smax(d, line - 0.06 - p.y, 0.02);
    }

    double eyes(Vec3 p) const {
        double d = 1e9;
        for (double side : {-1.0, 1.0})
            d = std::min(d, length(p - Vec3{side * kEyeX, kEyeY, kEyeZ}) - kEyeRadius);
        return d;
    }

    double frame(Vec3 p) const {
        if (!m_style.glasses)
            return 1e9;
        double d = 1e9;
        for (double side : {-1.0, 1.0}) {
            const double ring =
                std::abs(sdRoundRect(p.x - side * kEyeX, p.y - kEyeY + 0.01, kLensHalfWidth,
                                     kLensHalfHeight, kLensCorner)) -
                0.011;
            const double z = std::abs(p.z - kGlassesZ) - 0.012;
            d = std::min(d, length({std::max(ring, 0.0), std::max(z, 0.0), 0}) +
                                std::min(std::max(ring, z), 0.0));
            // The arms run back over the ears.
            d = std::min(d, sdCapsule(p, {side * 0.48, kEyeY + 0.06, kGlassesZ - 0.02},
                                      {side * 0.74, kEyeY + 0.08, 0.1}, 0.011));
        }
        d = std::min(d, sdCapsule(p, {-0.09, kEyeY + 0.05, kGlassesZ},
                                  {0.09, kEyeY + 0.05, kGlassesZ}, 0.011));
        return d;
    }

    double distance(Vec3 p, Material* material = nullptr) const {
        const double dSkin = skin(p), dHair = hair(p), dEye = eyes(p), dTeeth = teeth(p),
                     dFrame = frame(p);
        double d = dSkin;
        Material m = Material::Skin;
        auto take = [&](double candidate, Material which) {
            if (candidate < d) {
                d = candidate;
                m = which;
            }
        };
        take(dHair, Material::Hair);
        take(dEye, Material::Eye);
        take(dTeeth, Material::Teeth);
        take(dFrame, Material::Frame);
        if (material) {
            if (m == Material::Skin && m_style.mouth != Mouth::ClosedSmile &&
                mouthOpening(p) < 0.01 && p.z < 0.74)
                m = Material::Mouth;
            *material = m;
        }
        return d;
    }

    Vec3 normal(Vec3 p) const {
        constexpr double e = 0.002;
        return normalize({distance(p + Vec3{e, 0, 0}) - distance(p - Vec3{e, 0, 0}),
                          distance(p + Vec3{0, e, 0}) - distance(p - Vec3{0, e, 0}),
                          distance(p + Vec3{0, 0, e}) - distance(p - Vec3{0, 0, e})});
    }

    double softShadow(Vec3 p, Vec3 light, double softness) const {
        double result = 1.0, t = 0.02;
        for (int i = 0; i < 48 && t < 2.5; ++i) {
            const double h = distance(p + light * t);
            if (h < 0.0005)
                return 0.0;
            result = std::min(result, softness * h / t);
            t += std::clamp(h, 0.008, 0.2);
        }
        return smoothstep(0, 1, clamp01(result));
    }

    // The glasses' own shadow, sharper than the face's: the frame is thin
    // and close to the skin.
    double frameShadow(Vec3 p, Vec3 light) const {
        if (!m_style.glasses)
            return 1.0;
        double result = 1.0, t = 0.01;
        for (int i = 0; i < 32 && t < 1.0; ++i) {
            const double h = frame(p + light * t);
            result = std::min(result, 24.0 * h / t);
            t += std::clamp(h, 0.005, 0.1);
        }
        return smoothstep(0, 1, clamp01(result));
    }

    double occlusion(Vec3 p, Vec3 n) const {
        double occ = 0, weight = 1;
        for (int i = 1; i <= 5; ++i) {
            const double h = 0.03 * i;
            occ += (h - distance(p + n * h)) * weight;
            weight *= 0.7;
        }
        return clamp01(1.0 - 1.6 * occ);
    }

    const std::vector<LooseHair>& looseHairs() const { return m_looseHairs; }

private:
    // Loose hairs rooted round the top and the sides of the hair, each
    // leaving it outwards and bending the way the hair is combed.
    std::vector<LooseHair> growLooseHairs() const {
        std::vector<LooseHair> hairs;
        auto random = [&](int i, int k) {
            return double(hash3(i, k, 21, m_style.seed) & 0xffff) / 65535.0;
        };
        for (int i = 0; i < m_style.looseHairs; ++i) {
            const double angle = (random(i, 0) * 2 - 1) * 1.75; // from straight up
            const Vec3 out =
                normalize({std::sin(angle), std::cos(angle), (random(i, 1) - 0.5) * 0.6});
            // Walk out from the skull's centre to the hair's surface.
            double inside = 0.3, outside = 1.5;
            for (int step = 0; step < 24; ++step) {
                const double middle = 0.5 * (inside + outside);
                (hair(kSkullCentre + out * middle) < 0 ? inside : outside) = middle;
            }
            const Vec3 root = kSkullCentre + out * (inside - 0.01);
            if (root.y < hairlineY(root) + 0.05)
                continue;
            const double length = m_style.looseHairLength * (0.4 + 0.6 * random(i, 2));
            const Vec3 combed = strandPlace(root).direction;
            const Vec3 first = normalize(out + combed * 0.6);
            const Vec3 second = normalize(first + combed * 0.8 + Vec3{0, -0.4 * random(i, 3), 0});
            const Vec3 bend = root + first * (0.5 * length);
            hairs.push_back({root, bend, bend + second * (0.5 * length)});
        }
        return hairs;
    }

    const HeadStyle& m_style;
    std::vector<LooseHair> m_looseHairs;
};

const Vec3 kKeyColour{1.0, 0.96, 0.91};
const Vec3 kFillColour{0.9, 0.76, 0.66};

Vec3 rotateX(Vec3 v, double a) {
    return {v.x, std::cos(a) * v.y - std::sin(a) * v.z, std::sin(a) * v.y + std::cos(a) * v.z};
}
Vec3 rotateY(Vec3 v, double a) {
    return {std::cos(a) * v.x + std::sin(a) * v.z, v.y, -std::sin(a) * v.x + std::cos(a) * v.z};
}
Vec3 rotateZ(Vec3 v, double a) {
    return {std::cos(a) * v.x - std::sin(a) * v.y, std::sin(a) * v.x + std::cos(a) * v.y, v.z};
}

// The camera and the lights, given in the head's own frame (x to its left,
// y up, z out of the face), where the model is built. In the viewer's frame
// the key comes from above left, the fill from the right and the rim from
// behind on the right.
struct Lights {
    Vec3 view, key, fill, rim;

    explicit Lights(const HeadStyle& style)
        : m_turn(style.turn), m_tilt(style.tilt), m_nod(style.nod) {
        view = intoHead({0, 0, 1});
        key = intoHead(normalize({-0.6, 0.47, 0.62}));
        fill = intoHead(normalize({0.8, -0.05, 0.6}));
        rim = intoHead(normalize({0.55, 0.45, -0.7}));
    }
    // From the viewer's frame into the head's.
    Vec3 intoHead(Vec3 v) const { return rotateX(rotateY(rotateZ(v, -m_tilt), m_turn), -m_nod); }

private:
    double m_turn, m_tilt, m_nod;
};

// What a surface is made of at one point, before light falls on it.
struct Surface {
    Vec3 albedo; // linear
    Vec3 normal;
    Vec3 wrap;        // how far each channel's light reaches past the terminator
    double gloss = 0; // strength of the sharp highlight
    double shininess = 40;
    double sheen = 0.03;  // strength of the broad highlight
    bool strands = false; // highlights along a strand direction instead of a normal
    Vec3 tangent;
};

double strandValue(const HeadStyle& style, const StrandPlace& place, double& shift) {
    const double u = place.across * style.strandDensity;
    const int strand = static_cast<int>(std::floor(u));
    const double frac = u - std::floor(u);
    const double tone = double(hash3(strand, 1, 0, style.seed + 30) & 0xffff) / 65535.0;
    const double profile = 1 - std::pow(2 * frac - 1, 2);
    const double alongVariation =
        noise3({strand * 0.37, place.along * style.strandBreaks, 2.5}, style.seed + 31);
    const double clump = noise3({place.across * 12, place.along * 2.5, 3.5}, style.seed + 32);
    shift = 0.25 * clump + 0.1 * (tone - 0.5);
    return clamp01((0.4 + 0.5 * tone + 0.3 * alongVariation) * (0.5 + 0.5 * profile) *
                   (0.7 + 0.45 * smoothstep(-0.45, 0.45, clump)));
}

// How strongly a lock of a few strands shines at a point, 0..1.5: a few
// locks shine, most barely, and each one fades in and out along its length.
double lockGlint(const HeadStyle& style, const StrandPlace& place) {
    const double u = place.across * style.strandDensity * 0.3;
    const double lock = double(hash3(int(std::floor(u)), 4, 1, style.seed + 33) & 0xffff) / 65535.0;
    const double along =
        0.5 + 0.5 * noise3({std::floor(u) * 0.71, place.along * 6, 5.5}, style.seed + 34);
    return 1.2 * std::pow(lock, 2.5) * smoothstep(0.2, 0.8, along) + 0.1;
}

Surface hairSurface(const HeadModel& model, Vec3 p, Vec3 n) {
    const HeadStyle& s = model.style();
    const StrandPlace place = model.strandPlace(p);
    double shift = 0;
    const double value = strandValue(s, place, shift);
    // Locks of a few strands each lie a little apart, so darker gaps run
    // between them, at a scale that still shows when the picture is small.
    const double lockU = place.across * s.strandDensity * 0.3;
    const double lockEdge = std::abs(lockU - std::floor(lockU) - 0.5) * 2;
    const double lockTone =
        double(hash3(int(std::floor(lockU)), 6, 2, s.seed + 35) & 0xffff) / 65535.0;
    const double lockShade = (0.75 + 0.45 * lockTone) * (1 - 0.5 * smoothstep(0.4, 1.0, lockEdge));
    // Each lock is tilted its own way, so the light's band breaks into
    // streaks spread over the hair instead of one ring.
    shift +=
        0.35 * (double(hash3(int(std::floor(lockU)), 8, 3, s.seed + 37) & 0xffff) / 65535.0 - 0.5);
    Surface surface;
    surface.albedo = toLinear(s.hair) * ((0.35 + 0.9 * value) * lockShade);
    // The scalp shows through the parting.
    if (s.combing == Combing::SideParting) {
        // Strands dive into the parting, so it shows as a thin shaded line.
        const double towards = smoothstep(0.6, 0.85, p.y);
        surface.albedo = surface.albedo * (1 - 0.45 * gauss(p.x - s.partingX, 0.03) * towards);
        surface.albedo = mix(surface.albedo, toLinear(s.skin) * 0.3,
                             0.35 * gauss(p.x - s.partingX, 0.007) * towards);
    }
    surface.normal = normalize(n + place.direction * (0.4 * (value - 0.5)));
    surface.wrap = {0.3, 0.28, 0.26};
    surface.strands = true;
    surface.tangent =
        normalize(place.direction - surface.normal * dot(place.direction, surface.normal) +
                  surface.normal * shift);
    // Light catches some locks and misses the next, so the shine breaks
    // into streaks instead of lying over the hair like a glaze.
    const double lockShine = lockGlint(s, place);
    surface.gloss = 0.4 * lockShine;
    surface.shininess = 90;
    surface.sheen = 0.2 * lockShine;
    return surface;
}

// Short hairs in a band, each a stroke tilted along the band; used for the
// eyebrows and the beard's stubble. Returns how much of the point is hair.
double hairStrokes(double u, double v, double cellSize, double strokeLength, double tilt,
                   std::uint32_t seed) {
    double ink = 0;
    const int cu = static_cast<int>(std::floor(u / cellSize)),
              cv = static_cast<int>(std::floor(v / cellSize));
    for (int du = -1; du <= 1; ++du) {
        for (int dv = -1; dv <= 1; ++dv) {
            const std::uint32_t h = hash3(cu + du, cv + dv, 5, seed);
            const double ou = (cu + du + double(h & 0xff) / 255.0) * cellSize;
            const double ov = (cv + dv + double((h >> 8) & 0xff) / 255.0) * cellSize;
            const double angle = tilt + (double((h >> 16) & 0xff) / 255.0 - 0.5) * 0.5;
            const Vec3 a{ou, ov, 0},
                b{ou + std::cos(angle) * strokeLength, ov + std::sin(angle) * strokeLength, 0};
            const double d = sdCapsule({u, v, 0}, a, b, 0);
            ink = std::max(ink, smoothstep(cellSize * 0.35, cellSize * 0.1, d));
        }
    }
    return ink;
}

// Small round marks scattered over the skin: in each cell of a grid, one
// mark with the given chance, of a random size, place and strength.
double marks(double u, double v, double cell, double chance, double radius, std::uint32_t seed) {
    double ink = 0;
    const int cu = static_cast<int>(std::floor(u / cell)),
              cv = static_cast<int>(std::floor(v / cell));
    for (int du = -1; du <= 1; ++du) {
        for (int dv = -1; dv <= 1; ++dv) {
            if (double(hash3(cu + du, cv + dv, 11, seed) & 0xffff) / 65535.0 >= chance)
                continue;
            const std::uint32_t h = hash3(cu + du, cv + dv, 12, seed);
            const double ou = (cu + du + double(h & 0xff) / 255.0) * cell;
            const double ov = (cv + dv + double((h >> 8) & 0xff) / 255.0) * cell;
            const double r = radius * (0.5 + double((h >> 16) & 0xff) / 255.0);
            const double strength = 0.5 + 0.5 * double((h >> 24) & 0xff) / 255.0;
            const double d = std::sqrt((u - ou) * (u - ou) + (v - ov) * (v - ov));
            ink = std::max(ink, smoothstep(r, 0.3 * r, d) * strength);
        }
    }
    return ink;
}

// The skin's own colour: blotches and pores, warmth where blood shows
// through, freckles, moles and spots, and the shaved beard.
Vec3 skinTone(const HeadModel& model, Vec3 p, double pores) {
    const HeadStyle& s = model.style();
    Vec3 albedo = s.skin;
    const double ax = std::abs(p.x);
    // Blotches and pores.
    albedo = albedo * (1.0 + 0.1 * fbm(p * 5.0, 3, s.seed + 8));
    // Broad patches drift between sallow and pink.
    albedo = mix(albedo, albedo * Vec3{1.03, 0.97, 0.88},
                 0.8 * std::max(0.0, fbm(p * 2.5, 2, s.seed + 17)));
    albedo = mix(albedo, albedo * Vec3{1.04, 0.92, 0.94},
                 0.8 * std::max(0.0, -fbm(p * 2.5, 2, s.seed + 17)));
    albedo = mix(albedo, albedo * Vec3{1.04, 0.9, 0.9},
                 0.5 * std::max(0.0, fbm(p * 14.0, 2, s.seed + 16)));
    albedo = albedo * (1.0 + 0.05 * pores);
    // Warm cheeks, nose tip and ears, where blood shows through.
    const double warmth = gauss(ax - 0.34, 0.12) * gauss(p.y + 0.13, 0.12) +
                          0.8 * gauss(p.x, 0.08) * gauss(p.y + 0.3, 0.09) +
                          0.8 * smoothstep(0.62, 0.72, ax) * smoothstep(-0.25, 0.0, p.y) +
                          0.3 * gauss(p.y - kEyeY + 0.08, 0.04) * gauss(ax - kEyeX, 0.15);
    albedo = mix(albedo, albedo * Vec3{1.05, 0.82, 0.86}, clamp01(warmth) * s.ruddiness);
    // Redder round the wings of the nose, darker and a little violet under
    // the eyes.
    albedo = mix(albedo, albedo * Vec3{1.04, 0.84, 0.84},
                 0.6 * gauss(ax - 0.1, 0.05) * gauss(p.y + 0.34, 0.05));
    albedo = albedo * mix(Vec3{1, 1, 1}, Vec3{0.88, 0.84, 0.88},
                          gauss(p.y - kEyeY + 0.085, 0.035) * gauss(ax - kEyeX, 0.1));
    // The whole socket, lids and inner corners, is a shade darker and
    // pinker than the cheek.
    albedo = albedo * mix(Vec3{1, 1, 1}, Vec3{0.86, 0.8, 0.8},
                          gauss(p.y - kEyeY - 0.01, 0.08) * gauss(ax - kEyeX + 0.04, 0.13));
    // Nostrils: dark holes under the wings, whatever light reaches them.
    const double nose = s.noseSize, noseBase = -0.29 * kNoseLength * nose - 0.045;
    albedo = albedo * (1.0 - 0.7 * gauss(ax - 0.07 * nose, 0.022) * gauss(p.y - noseBase, 0.014) *
                                 smoothstep(0.72, 0.8, p.z));
    // Freckles over the nose and the cheeks, a few moles and spots anywhere.
    const double freckleArea = s.freckles * (gauss(p.y + 0.12, 0.14) * gauss(ax - 0.2, 0.25) +
                                             0.3 * smoothstep(0.3, 0.6, p.y));
    const double freckle =
        marks(p.x, p.y + 0.3 * p.z, 0.026, 0.6 * freckleArea, 0.009, s.seed + 50);
    albedo = mix(albedo, albedo * Vec3{0.86, 0.72, 0.62}, 0.55 * freckle);
    const double mole = marks(p.x, p.y + 0.3 * p.z, 0.22, 0.1, 0.011, s.seed + 51);
    albedo = mix(albedo, albedo * Vec3{0.5, 0.38, 0.32}, mole);
    const double spot = marks(p.x, p.y + 0.3 * p.z, 0.1, 0.12, 0.02, s.seed + 52);
    albedo = mix(albedo, albedo * Vec3{1.05, 0.8, 0.78}, 0.5 * spot);
    // The shaved beard: cooler and a little greyer over the whole lower
    // face, upper lip no more than the chin, so no shape stands out.
    const double aboveMouth =
        smoothstep(model.mouthY(0) - 0.02, model.mouthY(0) + 0.04, p.y) * smoothstep(0.3, 0.15, ax);
    const double beard = smoothstep(-0.28, -0.5, p.y + 0.1 * ax) * smoothstep(0.7, 0.48, ax) *
                         smoothstep(0.45, 0.6, p.z + 0.2 * (0.5 - ax)) * (1 - 0.65 * aboveMouth);
    const double grey = (albedo.x + albedo.y + albedo.z) / 3;
    albedo =
        mix(albedo, Vec3{grey * 0.92, grey * 0.96, grey * 1.02}, beard * (0.18 + 0.5 * s.stubble));
    if (s.stubble > 0) {
        const double stubble = hairStrokes(p.x, p.y, 0.012, 0.008, -1.3, s.seed + 9);
        albedo = mix(albedo, s.hair * 0.8, beard * stubble * s.stubble * 0.6);
    }
    return albedo;
}

// Folds beside a smiling mouth and the colour of the lips; lipBand says how
// much of the point is lip.
Vec3 withMouth(const HeadModel& model, Vec3 p, Vec3 albedo, double& lipBand) {
    const HeadStyle& s = model.style();
    const double ax = std::abs(p.x);
    // Nose-to-mouth folds of a smile.
    for (double side : {-1.0, 1.0}) {
        const Vec3 from{side * 0.13, -0.27, 0}, to{side * (model.mouthHalfWidth() + 0.06),
                                                   model.mouthY(model.mouthHalfWidth()) - 0.04, 0};
        const double fold = sdCapsule({p.x, p.y, 0}, from, to, 0.0);
        const double depth = s.mouth == Mouth::Grin ? 0.14 : 0.07;
        albedo = albedo * (1.0 - depth * gauss(fold, 0.028) * smoothstep(0.5, 0.65, p.z));
    }
    // Lips: only on the lips themselves, fading into the skin at the rim.
    const double up = model.mouthUpper(p.x), low = model.mouthLower(p.x);
    const double upperLip = smoothstep(up + 0.062, up + 0.03, p.y) * smoothstep(up - 0.01, up, p.y);
    const double lowerLip =
        smoothstep(low - 0.09, low - 0.05, p.y) * smoothstep(low + 0.01, low, p.y);
    const double onMouth =
        smoothstep(model.mouthHalfWidth() * 1.05, model.mouthHalfWidth() * 0.7, ax) *
        smoothstep(0.62, 0.7, p.z);
    lipBand = std::max(upperLip, lowerLip) * onMouth;
    // Fine creases run up and down the lips; the upper lip is the darker and
    // redder of the two. A man's lips are not much redder than his skin.
    const Vec3 lipColour =
        mix(s.lips, s.skin * 0.8, 0.4) * (1.0 + 0.1 * noise3({p.x * 90, p.y * 15, 0}, s.seed + 12));
    albedo = mix(albedo, lipColour * Vec3{0.86, 0.8, 0.82}, 0.8 * clamp01(upperLip * onMouth));
    albedo = mix(albedo, lipColour, 0.75 * clamp01(lowerLip * onMouth));
    // The corners of the mouth tuck into the cheeks, deep and dark.
    const double cornerX = model.mouthHalfWidth() * 0.98;
    const double corner = gauss(ax - cornerX, 0.03) * gauss(p.y - model.mouthY(cornerX), 0.025);
    albedo = albedo * (1.0 - 0.45 * corner);
    if (s.mouth == Mouth::ClosedSmile) {
        const double line =
            gauss(p.y - model.mouthY(p.x), 0.007) *
            smoothstep(model.mouthHalfWidth() * 1.1, model.mouthHalfWidth() * 0.5, ax);
        albedo = albedo * (1.0 - 0.55 * line);
    }
    return albedo;
}

// browBand says how much of the point is brow.
Vec3 withBrowsAndLashes(const HeadModel& model, Vec3 p, Vec3 albedo, double& browBand) {
    const HeadStyle& s = model.style();
    browBand = 0;
    for (double side : {-1.0, 1.0}) {
        // Eyebrows: hairs laid along an arch, slanting out from the nose.
        const double bx = (p.x - side * kEyeX) / 0.22;
        // The brow rises gently from its head by the nose to a peak two thirds
        // of the way out, then falls to its tail.
        const double fromPeak = side * bx - 0.3;
        const double arch =
            kEyeY + 0.15 + 0.04 * (1 - fromPeak * fromPeak) - 0.01 + (side > 0 ? s.browLift : 0.0);
        const double towardsNose = clamp01(0.5 - 0.5 * side * bx);
        // Thick and soft near the nose, thinning to a point at the temple.
        const double thickness = s.browThickness * std::sqrt(clamp01(towardsNose * 1.15 + 0.02)) *
                                 (1 + 0.25 * noise3({p.x * 30, 0, 7}, s.seed + 42));
        // The lower edge is the firmer one; upwards the hairs thin out.
        const double rise = p.y - arch;
        const double across = rise > 0 ? smoothstep(thickness * 1.5, thickness * 0.1, rise)
                                       : smoothstep(thickness * 1.0, thickness * 0.2, -rise);
        const double band = smoothstep(1.0, 0.6, std::abs(bx + 0.05 * side)) *
                            smoothstep(-1.15, -0.8, side * bx) * across;
        const double tilt =
            side > 0 ? 0.35 - 0.9 * towardsNose : 3.14159 - 0.35 + 0.9 * towardsNose;
        const double hairs =
            hairStrokes(p.x, p.y, 0.009, 0.04, tilt, s.seed + 40 + (side > 0 ? 1 : 0));
        // Brows are darker and browner than the hair on the head, unless
        // they are fair.
        const Vec3 brow =
            mix(mix(s.hair * Vec3{0.5, 0.43, 0.37}, rgb(52, 38, 30), 0.25), s.hair, s.fairBrows);
        albedo = mix(albedo, brow, clamp01(band * (0.5 + 0.5 * hairs)));
        browBand = std::max(browBand, band);
        // Lashes darken the rim of the upper lid.
        const double lid = model.eyeOpening(p, side);
        if (p.y > kEyeY - 0.01 && std::abs(p.x - side * kEyeX) < 0.16)
            albedo = albedo *
                     (1.0 - 0.55 * smoothstep(0.016, 0.0, lid) - 0.22 * gauss(lid - 0.034, 0.009));
    }
    return albedo;
}

Surface skinSurface(const HeadModel& model, Vec3 p, Vec3 n) {
    const HeadStyle& s = model.style();
    const double ax = std::abs(p.x);
    const double pores = fbm(p * 140.0, 2, s.seed + 7);
    double lipBand = 0, browBand = 0;
    Vec3 albedo = withBrowsAndLashes(
        model, p, withMouth(model, p, skinTone(model, p, pores), lipBand), browBand);
    // Where the hair thins out, its roots and shadow darken the scalp.
    const double roots = smoothstep(-0.03, 0.05, p.y - model.hairlineY(p));
    albedo = mix(albedo, mix(albedo * 0.7, s.hair, 0.4), 0.6 * roots);
    // The hair's edge shades the skin just below it.
    albedo = albedo * (1 - 0.22 * smoothstep(-0.09, 0.0, p.y - model.hairlineY(p)) * (1 - roots));
    // Fine, short hairs grow in front of the hairline, so it fades into
    // the forehead instead of ending in a line.
    const double belowLine = model.hairlineY(p) - p.y;
    if (belowLine > 0 && belowLine < 0.06) {
        const double wisps = hairStrokes(p.x, p.y, 0.006, 0.028, -1.57 + 0.6 * p.x, s.seed + 48);
        albedo = mix(albedo, s.hair * 0.85, 0.7 * wisps * smoothstep(0.06, 0.0, belowLine));
    }
    Surface surface;
    surface.albedo = toLinear(albedo);
    // Pores break up the highlights as well as the colour.
    // Pores, and the soft dents and swellings of real skin a few of them
    // across, keep the shading from running like plastic.
    surface.normal = normalize(
        n + Vec3{fbm(p * 160.0, 1, s.seed + 13), fbm(p * 160.0, 1, s.seed + 14), 0} * 0.08 +
        Vec3{noise3(p * 45.0, s.seed + 18), noise3(p * 45.0, s.seed + 19), 0} * 0.05 +
        Vec3{noise3(p * 18.0, s.seed + 21), noise3(p * 18.0, s.seed + 22), 0} * 0.05);
    surface.wrap = {0.55, 0.32, 0.24};
    // Skin shines on the forehead, the nose and the cheekbones.
    const double oily =
        gauss(p.x, 0.06) * gauss(p.y + 0.28 * kNoseLength * s.noseSize, 0.07) *
            smoothstep(0.8, 0.9, p.z) +
        0.3 * gauss(p.x, 0.04) * smoothstep(-0.3, -0.1, p.y) * smoothstep(0.75, 0.85, p.z) +
        0.8 * gauss(p.x + 0.1, 0.2) * smoothstep(0.25, 0.35, p.y) * smoothstep(0.7, 0.5, p.y) +
        0.6 * gauss(ax - 0.42, 0.08) * gauss(p.y + 0.05, 0.06);
    // The shine breaks up where the skin's fine relief turns it away; brow
    // hairs are matt.
    const double broken = 0.45 + 0.9 * std::max(0.0, noise3(p * 35.0, s.seed + 23));
    surface.gloss = (0.12 + 0.7 * clamp01(oily) * (0.7 + 0.6 * std::max(0.0, pores))) * broken *
                    (1 - 0.8 * browBand);
    surface.shininess = 90;
    surface.sheen = (0.08 + 0.1 * lipBand) * (1 - 0.8 * browBand);
    return surface;
}

Surface eyeSurface(const HeadModel& model, const Lights& lights, Vec3 p, Vec3 n) {
    const HeadStyle& s = model.style();
    const double side = p.x < 0 ? -1.0 : 1.0;
    const Vec3 centre{side * kEyeX, kEyeY, kEyeZ};
    const Vec3 dir = normalize(p - centre);
    const Vec3 gaze =
        normalize(lights.view * 4.0 + Vec3{0, 0.05, 0} - centre); // both on the viewer
    const double c = dot(dir, gaze);
    const double angle = std::acos(std::clamp(c, -1.0, 1.0));
    const double around = std::atan2(dir.y, dir.x);
    constexpr double kIris = 0.5, kPupil = 0.16;
    // Fibres run out from the pupil; a paler ring lies round it and a dark
    // one at the iris's rim.
    const double fibres = noise3({around * 9, angle * 6, 2}, s.seed + 11) +
                          0.5 * noise3({around * 23, angle * 14, 3}, s.seed + 15);
    Vec3 iris = s.iris * (1.0 + 0.35 * fibres);
    iris = mix(iris, s.iris * Vec3{1.3, 1.2, 0.9}, 0.35 * smoothstep(0.3, 0.18, angle));
    iris = mix(iris, s.iris * 0.45, smoothstep(0.32, 0.43, angle));
    Vec3 albedo = rgb(222, 210, 200);
    albedo = mix(albedo, rgb(206, 150, 140), 0.5 * smoothstep(0.5, 0.9, angle)); // pink corners
    albedo = mix(albedo, iris, smoothstep(kIris + 0.02, kIris - 0.02, angle));
    albedo = mix(albedo, rgb(8, 7, 7), smoothstep(kPupil + 0.02, kPupil - 0.01, angle));
    // The lashes fringe the upper lid's rim with a dark line over the
    // eyeball; the lower rim has a fainter one.
    const double upperRim = model.lidRimY(p.x, side, 1.0),
                 lowerRim = model.lidRimY(p.x, side, -1.0);
    albedo = albedo * (1.0 - 0.85 * smoothstep(upperRim - 0.02, upperRim - 0.006, p.y) -
                       0.3 * smoothstep(lowerRim + 0.016, lowerRim + 0.004, p.y));
    Surface surface;
    surface.albedo = toLinear(albedo);
    surface.normal = n;
    surface.wrap = {0.45, 0.36, 0.3}; // the white of the eye is translucent too
    surface.gloss = 1.2;
    surface.shininess = 400;
    surface.sheen = 0.02;
    return surface;
}

Surface plainSurface(Vec3 colour, Vec3 n, double gloss, double shininess) {
    Surface surface;
    surface.albedo = toLinear(colour);
    surface.normal = n;
    surface.wrap = {0.1, 0.1, 0.1};
    surface.gloss = gloss;
    surface.shininess = shininess;
    return surface;
}

Surface surfaceAt(const HeadModel& model, const Lights& lights, Vec3 p, Material material) {
    const Vec3 n = model.normal(p);
    switch (material) {
    case Material::Skin:
        return skinSurface(model, p, n);
    case Material::Hair:
        return hairSurface(model, p, n);
    case Material::Eye:
        return eyeSurface(model, lights, p, n);
    case Material::Teeth: {
        // Each tooth is rounded, so it darkens where it meets the next; the
        // two front teeth meet in the middle, and the rows fade into the
        // dark of the mouth towards its corners.
        const double u = std::abs(p.x) / (0.088 + 0.03 * std::abs(p.x));
        const double frac = u - std::floor(u);
        const double gap = smoothstep(0.0, 0.09, frac) * smoothstep(1.0, 0.93, frac);
        const double round = 0.9 + 0.1 * std::sin(3.14159 * frac);
        const double corner = 1.0 - 0.5 * smoothstep(0.1, model.mouthHalfWidth(), std::abs(p.x));
        // The lower row stands in the upper one's shadow.
        const double lower = smoothstep(model.mouthY(p.x) - 0.01, model.mouthY(p.x) - 0.05, p.y);
        const double tone = (0.94 + 0.06 * gap) * round * corner * (1.0 - 0.1 * lower);
        // Where they are shaded, the light that reaches them has bounced off
        // the lips and gums, so they darken warm rather than grey.
        const Vec3 shaded{std::pow(tone, 0.8), tone, std::pow(tone, 1.25)};
        return plainSurface(rgb(248, 238, 218) * shaded, n, 0.25 * gap, 60);
    }
    case Material::Frame:
        return plainSurface(rgb(40, 32, 30), n, 0.9, 120);
    case Material::Mouth:
        return plainSurface(rgb(92, 38, 36), n, 0, 10);
    }
    throw std::logic_error("unknown material");
}

Vec3 wrapped(double cosine, Vec3 wrap) {
    auto one = [&](double w) { return clamp01((cosine + w) / (1 + w)); };
    return {one(wrap.x), one(wrap.y), one(wrap.z)};
}

// The light leaving a point towards the viewer, in linear units.
Vec3 light(const HeadModel& model, const Lights& lights, Vec3 p, Material material,
           const Surface& surface) {
    const Vec3 n = surface.normal;
    double ao = model.occlusion(p, n);
    const double softness = material == Material::Skin ? 1.5 : 6.0;
    double shadow = model.softShadow(p + n * 0.004, lights.key, softness);
    if (material == Material::Skin || material == Material::Eye)
        shadow = std::min(shadow, 0.3 + 0.7 * model.frameShadow(p + n * 0.004, lights.key));
    if (material == Material::Teeth) {
        // Teeth are lit mostly by light bounced inside the mouth, though the
        // upper lip still shades the top of the upper row.
        ao = std::max(ao, 0.8);
        shadow = std::max(shadow, 0.7);
    }
    // Under the skin the red light travels furthest, so shadow edges and
    // the terminator turn red rather than grey.
    const Vec3 shadowed =
        material == Material::Skin
            ? Vec3{std::pow(shadow, 0.7), std::pow(shadow, 1.0), std::pow(shadow, 1.15)}
            : Vec3{shadow, shadow, shadow};
    const Vec3 key = wrapped(dot(n, lights.key), surface.wrap) * shadowed * kKeyColour * 1.5;
    const Vec3 fill = wrapped(dot(n, lights.fill), surface.wrap) * kFillColour * (0.3 * ao);
    const double sky = 0.5 + 0.5 * dot(n, lights.intoHead({0, 1, 0}));
    const Vec3 ambient = Vec3{0.55, 0.58, 0.66} * (0.16 * ao * (0.5 + 0.5 * sky));
    Vec3 colour = surface.albedo * (key + fill + ambient);

    // A faint rim from behind, strongest where the surface turns away; loose
    // hair at the outline lets more of it through than skin does.
    const double edge = std::pow(clamp01(1 - dot(n, lights.view)), 3);
    const double rim = surface.strands ? 0.4 : 0.15;
    colour = colour + Vec3{0.75, 0.8, 0.95} * (rim * edge * clamp01(dot(n, lights.rim) + 0.1) * ao);

    const Vec3 half = normalize(lights.key + lights.view);
    double highlight = 0, broad = 0;
    if (surface.strands) {
        const double th = dot(surface.tangent, half);
        const double sine = std::sqrt(std::max(0.0, 1 - th * th));
        highlight = std::pow(sine, surface.shininess);
        broad = std::pow(sine, 8.0);
    } else {
        highlight = std::pow(clamp01(dot(n, half)), surface.shininess);
        broad = std::pow(clamp01(dot(n, half)), 12.0);
    }
    const double fresnel = 0.6 + 0.4 * std::pow(1 - clamp01(dot(n, lights.view)), 4);
    // Light off hair is coloured by the hair it passed through; off skin,
    // eyes and glasses it keeps the light's colour.
    const Vec3 tint = surface.strands ? surface.albedo * 4.0 : Vec3{1, 1, 1};
    colour = colour + kKeyColour * (surface.gloss * highlight * shadow * fresnel * 1.6) +
             kKeyColour * tint * (surface.sheen * broad * shadow * fresnel * 1.6);
    if (material == Material::Eye) {
        // The catchlight: the key's broad source, the part of it nearest the
        // camera, mirrored in the cornea.
        const Vec3 mirrored = reflect(lights.view * -1.0, n);
        const Vec3 source = normalize(lights.key + lights.view * 2.0);
        colour = colour + Vec3{1.8, 1.8, 1.8} * smoothstep(0.955, 0.975, dot(mirrored, source));
        // The upper lid shades the top of the eyeball.
        colour = colour * (1.0 - 0.45 * smoothstep(kEyeY - 0.015, kEyeY + 0.05, p.y));
    }
    return colour;
}

struct Hit {
    bool found = false;
    Vec3 point;
    Material material = Material::Skin;
};

// Where a ray that misses the head crosses one of the loose hairs, if it
// does: seen along the view, a hair is a thin line.
Hit looseHairAt(const HeadModel& model, const Lights& lights, double x, double y) {
    auto flatten = [&](Vec3 q) { return q - lights.view * dot(q, lights.view); };
    const Vec3 ray = flatten(lights.intoHead({x, y, 0}));
    for (const LooseHair& hair : model.looseHairs()) {
        for (const auto& [a, b] :
             {std::pair{hair.root, hair.bend}, std::pair{hair.bend, hair.tip}}) {
            const Vec3 fa = flatten(a), fb = flatten(b);
            if (sdCapsule(ray, fa, fb, kLooseHairRadius) >= 0)
                continue;
            const double t = clamp01(dot(ray - fa, fb - fa) / dot(fb - fa, fb - fa));
            return {true, a + (b - a) * t, Material::Hair};
        }
    }
    return {};
}

Hit trace(const HeadModel& model, const Lights& lights, double x, double y) {
    Hit hit;
    Vec3 p = lights.intoHead({x, y, 2.0});
    const Vec3 direction = lights.view * -1.0;
    double travelled = 0;
    for (int i = 0; i < 160 && travelled < 4.0; ++i) {
        const double d = model.distance(p);
        if (d < 0.0008) {
            hit.found = true;
            hit.point = p;
            model.distance(p, &hit.material);
            break;
        }
        p = p + direction * (d * 0.8);
        travelled += d * 0.8;
    }
    if (hit.found) {
        // Strands of uneven length lie over the skin below the hairline.
        if (hit.material == Material::Skin && model.strandCover(hit.point) > 0.5)
            hit.material = Material::Hair;
        else if (hit.material == Material::Hair && model.scalpShows(hit.point))
            hit.material = Material::Skin;
        return hit;
    }
    return looseHairAt(model, lights, x, y);
}

// A lens tints what lies behind it, reflects a soft window of sky and
// carries a sharp glint.
Vec3 throughLens(Vec3 colour, const Lights& lights, double x, double y) {
    // Where the ray crosses the plane of the lenses.
    const Vec3 origin = lights.intoHead({x, y, 2.0});
    const Vec3 q = origin - lights.view * ((origin.z - kGlassesZ) / lights.view.z);
    for (double side : {-1.0, 1.0}) {
        const double lx = q.x - side * kEyeX, ly = q.y - kEyeY + 0.01;
        if (sdRoundRect(lx, ly, kLensHalfWidth, kLensHalfHeight, kLensCorner) >= 0)
            continue;
        colour = colour * Vec3{0.88, 0.91, 0.93};
        const double window =
            smoothstep(0.02, -0.03, sdRoundRect(lx + 0.06, ly - 0.05, 0.07, 0.045, 0.02));
        const double streak = gauss(lx + ly * 1.2 + 0.03, 0.012) * smoothstep(0.12, 0.0, ly);
        colour = colour + Vec3{0.11, 0.12, 0.13} * window + Vec3{0.22, 0.23, 0.25} * streak;
    }
    return colour;
}

Sample render(const HeadModel& model, const Lights& lights, double x, double y) {
    const Hit hit = trace(model, lights, x, y);
    if (!hit.found)
        return {};
    const Surface surface = surfaceAt(model, lights, hit.point, hit.material);
    Vec3 colour = light(model, lights, hit.point, hit.material, surface);
    if (model.style().glasses && hit.point.z < kGlassesZ)
        colour = throughLens(colour, lights, x, y);
    return {true, toDisplay(colour)};
}

// A lens and a print are never as sharp as a renderer: a slight blur over
// the head, taking nothing from the transparent pixels around it.
std::vector<ColourPixel> soften(int width, int height, const std::vector<ColourPixel>& pixels) {
    std::vector<ColourPixel> soft = pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const ColourPixel& centre = pixels[static_cast<std::size_t>(y * width + x)];
            if (!centre.opaque)
                continue;
            double red = 0, green = 0, blue = 0, weight = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const ColourPixel& n = pixels[static_cast<std::size_t>(ny * width + nx)];
                    if (!n.opaque)
                        continue;
                    const double w = dx == 0 && dy == 0 ? 6.0 : (dx == 0 || dy == 0 ? 1.0 : 0.5);
                    red += n.red * w;
                    green += n.green * w;
                    blue += n.blue * w;
                    weight += w;
                }
            }
            ColourPixel& out = soft[static_cast<std::size_t>(y * width + x)];
            out.red = red / weight;
            out.green = green / weight;
            out.blue = blue / weight;
        }
    }
    return soft;
}

// Film grain, strongest in the mid-tones, with a little colour in it as a
// camera's sensor has.
void addGrain(const HeadStyle& style, std::vector<ColourPixel>& pixels) {
    auto signedHash = [](std::uint32_t h) {
        return (double(h & 0xff) + double((h >> 8) & 0xff) - 255.0) / 255.0;
    };
    for (int y = 0; y < style.height; ++y) {
        for (int x = 0; x < style.width; ++x) {
            ColourPixel& pixel = pixels[static_cast<std::size_t>(y * style.width + x)];
            const double grain = signedHash(hash3(x, y, 77, style.seed));
            const double redShift = signedHash(hash3(x, y, 78, style.seed));
            const double blueShift = signedHash(hash3(x, y, 79, style.seed));
            const double luma = (pixel.red + pixel.green + pixel.blue) / 765.0;
            const double amount = 6.0 * (0.4 + 2.4 * luma * (1 - luma));
            pixel.red += grain * amount + redShift * amount * 0.35;
            pixel.green += grain * amount;
            pixel.blue += grain * amount + blueShift * amount * 0.35;
        }
    }
}

// The head rendered at scale times the picture's width and height, softened,
// grained and kept below the kiss's highlight. At a scale above 1 a pixel
// that any sample covers keeps its colour, for the alpha channel.
std::vector<ColourPixel> renderHead(const HeadStyle& style, int scale) {
    const HeadModel model(style);
    const Lights lights(style);
    constexpr int kSamples = 3;

    // Fit the model into the picture: the chin on the bottom row, the top of
    // the hair at the top or the ears at the sides, whichever comes first.
    auto rowHits = [&](double y, double& left, double& right) {
        bool any = false;
        for (double x = -1.3; x <= 1.3; x += 0.008) {
            if (trace(model, lights, x, y).found) {
                left = any ? std::min(left, x) : x;
                right = any ? std::max(right, x) : x;
                any = true;
            }
        }
        return any;
    };
    double left = 0, right = 0, chin = -1.6, top = 1.8;
    while (!rowHits(chin, left, right))
        chin += 0.004;
    while (!rowHits(top, left, right))
        top -= 0.004;
    double widest = 0;
    for (double y = chin; y <= top; y += 0.02)
        if (rowHits(y, left, right))
            widest = std::max(widest, 2 * std::max(-left, right) + 0.02);
    // Model units per pixel, down the picture and across it.
    const double scaleY =
        std::max((top - chin) / (style.height - 0.5), widest / (style.width * style.stretch));
    const double scaleX = scaleY * style.stretch;
    const double chinY = chin + 0.3 * scaleY;

    const auto draw = [&](double x, double y) {
        return render(model, lights, (x - style.width / 2.0) * scaleX,
                      chinY + (style.height - y) * scaleY);
    };
    const int width = style.width * scale, height = style.height * scale;
    std::vector<ColourPixel> pixels =
        scale == 1 ? supersample(width, height, kSamples, draw)
                   : supersampleAt(style.width, style.height, scale, kSamples, draw);
    if (scale > 1) {
        for (ColourPixel& pixel : pixels)
            pixel.opaque = pixel.coverage > 0;
    }
    pixels = soften(width, height, pixels);
    HeadStyle grained = style;
    grained.width = width;
    grained.height = height;
    addGrain(grained, pixels);
    // Nothing is paler than the kiss's highlight.
    for (ColourPixel& pixel : pixels) {
        pixel.red = std::min(pixel.red, 246.0);
        pixel.green = std::min(pixel.green, 236.0);
        pixel.blue = std::min(pixel.blue, 232.0);
    }
    return pixels;
}

} // namespace

IndexedPicture drawHead(game::PictureId id) {
    const HeadStyle style = styleFor(id);
    return quantise(style.width, style.height, renderHead(style, 1), style.colours,
                    Mapping::DiffuseErrors);
}

// In full colour, without the palette.
QImage drawHeadAt(game::PictureId id, int scale) {
    const HeadStyle style = styleFor(id);
    return toColourImage(style.width * scale, style.height * scale, renderHead(style, scale));
}

} // namespace picturegen
