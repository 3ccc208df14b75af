#include "artwork.h"
#include "quantiser.h"
#include "shading.h"

#include <atomic>
#include <stdexcept>
#include <thread>

// The heads are modelled as signed distance fields, ray-marched in an
// orthographic view, lit by a key, a fill and a rim light with soft shadows
// and ambient occlusion, and then reduced to their palettes.
namespace picturegen {

namespace {

enum class Mouth { Smile, Grin, ClosedSmile };

struct HeadStyle {
    int width, height, colours;
    std::uint32_t seed;
    Vec3 skin, hair, iris, lips;
    double faceWidth;   // jaw and cheeks, as a share of the skull's width
    double jawLength;   // how far the chin drops
    double noseSize;
    double earSize;
    double hairline;    // height of the hairline above the eyes
    double temples;     // how far the hair recedes at the temples
    double hairVolume;  // thickness of the hair over the skull
    double hairCurl;    // roughness of the hair's surface
    double brow;        // thickness of the eyebrows
    Mouth mouth;
    bool glasses;
    double stubble;
    double parting; // how dark the parting shows, 0 for none
};

HeadStyle styleFor(game::PictureId id)
{
    switch (id) {
    case game::PictureId::PicHeadLeft: // young, glasses, smiling
        return {130, 181, 159, 101, rgb(232, 186, 160), rgb(92, 60, 34), rgb(70, 104, 140),
                rgb(190, 104, 100), 0.86, 0.92, 0.95, 1.15, 0.44, 0.0, 0.09, 0.35, 0.04,
                Mouth::Smile, true, 0.0, 0.0};
    case game::PictureId::PicHeadMiddle: // broad grin
        return {149, 150, 149, 202, rgb(226, 166, 136), rgb(150, 108, 62), rgb(92, 120, 84),
                rgb(180, 90, 84), 1.02, 0.96, 1.1, 1.3, 0.56, 0.12, 0.06, 0.6, 0.045,
                Mouth::Grin, false, 0.0, 0.0};
    case game::PictureId::PicHeadRight: // closed-mouth smile
        return {158, 161, 194, 303, rgb(198, 146, 108), rgb(34, 28, 26), rgb(78, 54, 34),
                rgb(160, 94, 80), 0.96, 1.0, 1.05, 1.2, 0.47, 0.05, 0.13, 0.25, 0.05,
                Mouth::ClosedSmile, false, 0.35, 0.5};
    default:
        throw std::logic_error("not a head picture");
    }
}

enum class Material { Skin, Hair, Eye, Teeth, Frame, Mouth };

double sdEllipsoid(Vec3 p, Vec3 r)
{
    const double k0 = length({p.x / r.x, p.y / r.y, p.z / r.z});
    const double k1 = length({p.x / (r.x * r.x), p.y / (r.y * r.y), p.z / (r.z * r.z)});
    return k1 > 0 ? k0 * (k0 - 1.0) / k1 : -std::min({r.x, r.y, r.z});
}

double sdCapsule(Vec3 p, Vec3 a, Vec3 b, double r)
{
    const Vec3 pa = p - a, ba = b - a;
    const double h = clamp01(dot(pa, ba) / dot(ba, ba));
    return length(pa - ba * h) - r;
}

double smin(double a, double b, double k)
{
    const double h = clamp01(0.5 + 0.5 * (b - a) / k);
    return mix(b, a, h) - k * h * (1 - h);
}

double smax(double a, double b, double k) { return -smin(-a, -b, k); }

// A rounded rectangle in the plane of the glasses.
double sdRoundRect(double x, double y, double hx, double hy, double r)
{
    const double qx = std::abs(x) - hx + r, qy = std::abs(y) - hy + r;
    return length({std::max(qx, 0.0), std::max(qy, 0.0), 0}) + std::min(std::max(qx, qy), 0.0) - r;
}

class HeadModel {
public:
    explicit HeadModel(const HeadStyle& style)
        : s(style)
    {
    }

    const HeadStyle& s;

    static constexpr double kEyeY = 0.06;
    static constexpr double kEyeX = 0.29;
    static constexpr double kEyeZ = 0.61;
    static constexpr double kEyeRadius = 0.135;
    static constexpr double kGlassesZ = 0.98;

    double mouthY(double x) const
    {
        const double curve = s.mouth == Mouth::ClosedSmile ? 0.55 : 0.75;
        return -0.50 * s.jawLength + curve * x * x;
    }
    double mouthHalfWidth() const { return s.mouth == Mouth::Grin ? 0.33 : 0.25; }

    double skin(Vec3 p) const
    {
        const double fw = s.faceWidth;
        double d = sdEllipsoid(p - Vec3{0, 0.28, -0.05}, {0.74, 0.86, 0.84});
        // Jaw, cheeks and chin.
        d = smin(d, sdEllipsoid(p - Vec3{0, -0.30 * s.jawLength, 0.10}, {0.60 * fw, 0.62 * s.jawLength, 0.66}), 0.22);
        d = smin(d, sdEllipsoid(p - Vec3{0, -0.80 * s.jawLength, 0.42}, {0.24 * fw, 0.16, 0.2}), 0.16);
        const double cheekLift = s.mouth == Mouth::Grin ? 0.05 : 0.02;
        for (double side : {-1.0, 1.0})
            d = smin(d, sdEllipsoid(p - Vec3{side * 0.34 * fw, -0.22 + cheekLift, 0.48}, {0.2, 0.16, 0.18}), 0.14);
        // Brow ridge above the eyes.
        d = smin(d, sdCapsule(p, {-0.38, 0.22, 0.64}, {0.38, 0.22, 0.64}, 0.1), 0.12);
        // Eye sockets.
        for (double side : {-1.0, 1.0})
            d = smax(d, -eyeOpening(p, side), 0.03);
        // Nose: bridge, tip and wings.
        const double n = s.noseSize;
        d = smin(d, sdCapsule(p, {0, 0.12, 0.70}, {0, -0.22 * n, 0.82 + 0.1 * n}, 0.06 * n), 0.08);
        d = smin(d, sdEllipsoid(p - Vec3{0, -0.25 * n, 0.86 + 0.08 * n}, Vec3{0.085, 0.08, 0.08} * n), 0.06);
        for (double side : {-1.0, 1.0})
            d = smin(d, sdEllipsoid(p - Vec3{side * 0.085 * n, -0.29 * n, 0.78 + 0.05 * n}, Vec3{0.07, 0.055, 0.06} * n), 0.04);
        // Lips.
        const double mx = p.x / mouthHalfWidth();
        if (std::abs(mx) < 1.4) {
            d = smin(d, sdEllipsoid(p - Vec3{0, mouthUpper(p.x) + 0.022, 0.75}, {mouthHalfWidth() * 1.05, 0.032, 0.09}), 0.03);
            d = smin(d, sdEllipsoid(p - Vec3{0, mouthLower(p.x) - 0.03, 0.73}, {mouthHalfWidth() * 0.95, 0.04, 0.1}), 0.03);
        }
        if (s.mouth == Mouth::Grin || s.mouth == Mouth::Smile)
            d = smax(d, -mouthOpening(p), 0.015);
        // Ears.
        const double e = s.earSize;
        for (double side : {-1.0, 1.0}) {
            const Vec3 q = p - Vec3{side * 0.72, 0.02, 0.02};
            double ear = sdEllipsoid(q, Vec3{0.08, 0.2, 0.13} * e);
            ear = smax(ear, -sdEllipsoid(q - Vec3{side * 0.06, 0, 0.01}, Vec3{0.05, 0.13, 0.08} * e), 0.02);
            d = smin(d, ear, 0.05);
        }
        return d;
    }

    // The almond between the lids; a smile pushes the lower lid up.
    double eyeOpening(Vec3 p, double side) const
    {
        const double height = s.mouth == Mouth::Grin ? 0.058 : 0.066;
        const double lx = p.x - side * kEyeX;
        const double tilt = 0.12 * side * lx; // outer corners a little higher
        return sdEllipsoid(p - Vec3{side * kEyeX, kEyeY - 0.004 + tilt, kEyeZ + 0.15}, {0.17, height, 0.14});
    }

    // Upper and lower edges of the open mouth, across x.
    double mouthUpper(double x) const
    {
        const double u = clamp01(1 - std::pow(x / mouthHalfWidth(), 2));
        return mouthY(x) + (s.mouth == Mouth::Grin ? 0.03 : 0.012) * u;
    }
    double mouthLower(double x) const
    {
        const double u = clamp01(1 - std::pow(x / mouthHalfWidth(), 2));
        return mouthY(x) - (s.mouth == Mouth::Grin ? 0.115 : 0.04) * std::pow(u, 0.7);
    }

    double mouthOpening(Vec3 p) const
    {
        if (s.mouth == Mouth::ClosedSmile)
            return 1e9;
        const double hw = mouthHalfWidth() * 0.92;
        const double up = mouthUpper(p.x), low = mouthLower(p.x);
        const double centre = 0.5 * (up + low), half = std::max(0.002, 0.5 * (up - low));
        const double across = std::abs(p.x) - hw;
        const double vertical = std::abs(p.y - centre) - half;
        const double inOut = std::abs(p.z - 0.8) - 0.22;
        return 0.7 * std::max({across, vertical, inOut});
    }

    double teeth(Vec3 p) const
    {
        if (s.mouth == Mouth::ClosedSmile)
            return 1e9;
        const double hw = mouthHalfWidth() * 0.9;
        // The upper row hangs from the upper lip; a grin shows the lower row
        // too, with a dark gap between them.
        const double archZ = 0.66 - 1.1 * p.x * p.x;
        const double upperRow = sdEllipsoid({p.x, p.y - mouthUpper(p.x) + 0.012, p.z - archZ},
                                            {hw, s.mouth == Mouth::Grin ? 0.036 : 0.03, 0.06});
        if (s.mouth != Mouth::Grin)
            return upperRow;
        const double lowerRow = sdEllipsoid({p.x, p.y - mouthLower(p.x) - 0.012, p.z - archZ + 0.02},
                                            {hw * 0.85, 0.022, 0.05});
        return std::min(upperRow, lowerRow);
    }

    double hairlineY(Vec3 p) const
    {
        const double front = clamp01((p.z + 0.05) / 0.7);
        const double ax = std::abs(p.x);
        // High over the forehead, receding at the temples, down to the top
        // of the ears at the sides and lower at the back.
        double line = kEyeY + s.hairline + s.temples * std::exp(-std::pow((ax - 0.42) / 0.16, 2))
                      - 0.08 * std::pow(ax / 0.8, 2);
        line = mix(0.14, line, front);
        if (p.z < 0.12)
            line = mix(line, -0.2, smoothstep(0.12, -0.2, p.z));
        return line + 0.012 * noise3(p * 40.0, s.seed + 1);
    }

    double hair(Vec3 p) const
    {
        const double line = hairlineY(p);
        // Full volume well above the hairline, none at it, so the hair lies
        // flat where it starts instead of ending in a ledge.
        const double grow = smoothstep(line - 0.02, line + 0.3, p.y);
        const double side = clamp01(std::abs(p.x) / 0.75);
        const double volume = s.hairVolume * grow * (1.0 - 0.45 * side * side) + 0.012;
        double d = sdEllipsoid(p - Vec3{0, 0.28, -0.05}, {0.74 + volume, 0.86 + volume * 1.2, 0.84 + volume});
        d += s.hairCurl * 0.05 * grow * fbm(p * 8.0, 3, s.seed);
        d -= 0.012 * grow * noise3({p.x * 45, p.y * 12, p.z * 45}, s.seed + 2);
        return smax(d, line - p.y, 0.02);
    }

    double eyes(Vec3 p) const
    {
        double d = 1e9;
        for (double side : {-1.0, 1.0})
            d = std::min(d, length(p - Vec3{side * kEyeX, kEyeY, kEyeZ}) - kEyeRadius);
        return d;
    }

    double frame(Vec3 p) const
    {
        if (!s.glasses)
            return 1e9;
        double d = 1e9;
        for (double side : {-1.0, 1.0}) {
            const double ring = std::abs(sdRoundRect(p.x - side * kEyeX, p.y - kEyeY + 0.01, 0.2, 0.13, 0.07)) - 0.018;
            const double z = std::abs(p.z - kGlassesZ) - 0.015;
            d = std::min(d, length({std::max(ring, 0.0), std::max(z, 0.0), 0}) + std::min(std::max(ring, z), 0.0));
            d = std::min(d, sdCapsule(p, {side * 0.48, kEyeY + 0.06, kGlassesZ - 0.02}, {side * 0.72, kEyeY + 0.08, 0.1}, 0.016));
        }
        d = std::min(d, sdCapsule(p, {-0.09, kEyeY + 0.06, kGlassesZ}, {0.09, kEyeY + 0.06, kGlassesZ}, 0.017));
        return d;
    }

    double distance(Vec3 p, Material* material = nullptr) const
    {
        const double dSkin = skin(p), dHair = hair(p), dEye = eyes(p), dTeeth = teeth(p), dFrame = frame(p);
        double d = dSkin;
        Material m = Material::Skin;
        if (dHair < d) {
            d = dHair;
            m = Material::Hair;
        }
        if (dEye < d) {
            d = dEye;
            m = Material::Eye;
        }
        if (dTeeth < d) {
            d = dTeeth;
            m = Material::Teeth;
        }
        if (dFrame < d) {
            d = dFrame;
            m = Material::Frame;
        }
        if (material) {
            *material = m;
            if (m == Material::Skin && mouthOpening(p) < 0.01 && p.z < 0.74)
                *material = Material::Mouth;
        }
        return d;
    }

    Vec3 normal(Vec3 p) const
    {
        constexpr double e = 0.002;
        return normalize({distance(p + Vec3{e, 0, 0}) - distance(p - Vec3{e, 0, 0}),
                          distance(p + Vec3{0, e, 0}) - distance(p - Vec3{0, e, 0}),
                          distance(p + Vec3{0, 0, e}) - distance(p - Vec3{0, 0, e})});
    }

    double softShadow(Vec3 p, Vec3 light) const
    {
        double result = 1.0, t = 0.02;
        for (int i = 0; i < 40 && t < 2.5; ++i) {
            const double h = distance(p + light * t);
            if (h < 0.0005)
                return 0.0;
            result = std::min(result, 10.0 * h / t);
            t += std::clamp(h, 0.01, 0.2);
        }
        return clamp01(result);
    }

    double occlusion(Vec3 p, Vec3 n) const
    {
        double occ = 0, weight = 1;
        for (int i = 1; i <= 5; ++i) {
            const double h = 0.03 * i;
            occ += (h - distance(p + n * h)) * weight;
            weight *= 0.7;
        }
        return clamp01(1.0 - 2.5 * occ);
    }
};

struct Hit {
    bool found = false;
    Vec3 colour;
};

Vec3 shade(const HeadModel& model, Vec3 p, Material material)
{
    const HeadStyle& s = model.s;
    Vec3 n = model.normal(p);
    const Vec3 view{0, 0, 1};
    const Vec3 key = normalize({-0.55, 0.55, 0.75});
    const Vec3 fill = normalize({0.75, 0.05, 0.6});
    const Vec3 rim = normalize({0.3, 0.6, -0.6});

    Vec3 albedo = s.skin;
    double specular = 0.12, shininess = 24, wrap = 0.35;
    Vec3 tangent{0, 1, 0};

    switch (material) {
    case Material::Skin: {
        const double grain = fbm(p * 40.0, 2, s.seed + 7);
        albedo = albedo * (1.0 + 0.04 * grain + 0.05 * fbm(p * 6.0, 2, s.seed + 8));
        // Folds from the nose to the corners of a smiling mouth.
        for (double side : {-1.0, 1.0}) {
            const Vec3 from{side * 0.15, -0.3, 0}, to{side * (model.mouthHalfWidth() + 0.05), model.mouthY(model.mouthHalfWidth()) - 0.03, 0};
            const double fold = sdCapsule({p.x, p.y, 0}, from, to, 0.0);
            const double depth = s.mouth == Mouth::Grin ? 0.3 : 0.15;
            albedo = albedo * (1.0 - depth * std::exp(-std::pow(fold / 0.018, 2)) * smoothstep(0.5, 0.65, p.z));
        }
        // Warmer cheeks, nose and ears.
        const double blush = std::exp(-std::pow((std::abs(p.x) - 0.36) / 0.16, 2) - std::pow((p.y + 0.2) / 0.14, 2))
                             + 0.6 * std::exp(-std::pow(p.x / 0.09, 2) - std::pow((p.y + 0.24) / 0.1, 2))
                             + 0.5 * clamp01((std::abs(p.x) - 0.66) / 0.1);
        albedo = mix(albedo, albedo * Vec3{1.05, 0.86, 0.84}, clamp01(blush) * 0.5);
        // Lips.
        const double my = model.mouthY(p.x);
        const double up = model.mouthUpper(p.x), low = model.mouthLower(p.x);
        const double upperLip = smoothstep(up + 0.062, up + 0.045, p.y) * smoothstep(up - 0.01, up, p.y);
        const double lowerLip = smoothstep(low - 0.078, low - 0.058, p.y) * smoothstep(low + 0.01, low, p.y);
        const double lipBand = std::max(upperLip, lowerLip)
                               * smoothstep(model.mouthHalfWidth() * 1.1, model.mouthHalfWidth() * 0.8, std::abs(p.x));
        albedo = mix(albedo, s.lips * (1.0 + 0.06 * noise3({p.x * 80, p.y * 20, 0}, s.seed + 12)),
                     clamp01(lipBand) * smoothstep(0.6, 0.7, p.z));
        // The line where closed lips meet.
        if (s.mouth == Mouth::ClosedSmile) {
            const double line = std::exp(-std::pow((p.y - my) / 0.012, 2)) * smoothstep(model.mouthHalfWidth() * 1.1, model.mouthHalfWidth() * 0.6, std::abs(p.x));
            albedo = albedo * (1.0 - 0.6 * line);
        }
        // Eyebrows: strands along an arch over each eye.
        for (double side : {-1.0, 1.0}) {
            const double bx = (p.x - side * HeadModel::kEyeX) / 0.22;
            const double arch = HeadModel::kEyeY + 0.16 + 0.04 * (1 - bx * bx) - 0.02 * side * bx;
            // Thick near the nose, thinning towards the temple.
            const double along = clamp01(0.5 - 0.5 * side * bx);
            const double thickness = s.brow * (0.55 + 0.6 * along);
            const double browMask = smoothstep(1.05, 0.75, std::abs(bx + 0.05 * side))
                                    * smoothstep(thickness, thickness * 0.35, std::abs(p.y - arch));
            const double strands = 0.55 + 0.45 * noise3({p.x * 140 + p.y * 60 * side, p.y * 25, 1}, s.seed + 9);
            albedo = mix(albedo, s.hair * 0.6, clamp01(browMask * strands * 1.3));
            // Lashes darken the rim of the upper lid.
            const double lid = model.eyeOpening(p, side);
            if (p.y > HeadModel::kEyeY - 0.01 && std::abs(p.x - side * HeadModel::kEyeX) < 0.16)
                albedo = albedo * (1.0 - 0.55 * smoothstep(0.025, 0.0, lid));
        }
        // Stubble over the jaw.
        if (s.stubble > 0) {
            const double jaw = smoothstep(-0.35, -0.55, p.y + 0.15 * std::abs(p.x)) * smoothstep(0.7, 0.5, std::abs(p.x));
            const double dots = smoothstep(0.1, 0.5, noise3(p * 90.0, s.seed + 5));
            albedo = mix(albedo, s.hair * 0.9 + albedo * 0.3, clamp01(jaw * s.stubble * (0.5 + 0.5 * dots)) * (1 - lipBand));
        }
        const double oily = std::exp(-std::pow(p.x / 0.12, 2)) * (p.y > -0.3 ? 1.0 : 0.3);
        specular = 0.06 + 0.12 * oily;
        break;
    }
    case Material::Hair: {
        // Strands run from the crown forwards and down.
        const double strand = noise3({p.x * 50, p.y * 8, p.z * 50}, s.seed + 3);
        const double clump = fbm(p * 10.0, 3, s.seed + 4);
        albedo = s.hair * (0.78 + 0.3 * strand + 0.25 * clump);
        // A parting on the left of the crown, the hair combed away from it.
        albedo = albedo * (1.0 - s.parting * std::exp(-std::pow((p.x + 0.28) / 0.02, 2)) * smoothstep(0.4, 0.6, p.y));
        n = normalize(n + Vec3{0.25 * strand, 0, 0.2 * clump});
        tangent = normalize(Vec3{p.x * 0.3, -0.4, 1.0} - n * dot(Vec3{p.x * 0.3, -0.4, 1.0}, n));
        specular = 0.25;
        shininess = 30;
        wrap = 0.2;
        break;
    }
    case Material::Eye: {
        const double side = p.x < 0 ? -1.0 : 1.0;
        const Vec3 centre{side * HeadModel::kEyeX, HeadModel::kEyeY, HeadModel::kEyeZ};
        const Vec3 dir = normalize(p - centre);
        const Vec3 gaze = normalize(Vec3{0, 0.05, 4.0} - centre); // both eyes on the viewer
        const double c = dot(dir, gaze);
        const double irisEdge = std::cos(0.45), pupilEdge = std::cos(0.17);
        const double radial = std::atan2(dir.y, dir.x);
        const Vec3 iris = s.iris * (0.75 + 0.35 * noise3({radial * 6, c * 30, 2}, s.seed + 11));
        albedo = rgb(226, 218, 212);
        albedo = mix(albedo, iris, smoothstep(irisEdge - 0.02, irisEdge + 0.02, c));
        // A darker ring round the iris.
        albedo = mix(albedo, iris * 0.6, smoothstep(irisEdge, irisEdge + 0.01, c) * smoothstep(irisEdge + 0.04, irisEdge + 0.015, c));
        albedo = mix(albedo, iris * 0.55, smoothstep(std::cos(0.26), std::cos(0.2), c));
        albedo = mix(albedo, rgb(12, 10, 10), smoothstep(pupilEdge - 0.015, pupilEdge + 0.01, c));
        specular = 0.9;
        shininess = 90;
        wrap = 0.1;
        break;
    }
    case Material::Teeth:
        albedo = rgb(238, 232, 214) * (0.9 + 0.1 * std::pow(std::abs(std::cos(p.x * 48.0)), 0.3));
        specular = 0.3;
        shininess = 40;
        break;
    case Material::Mouth:
        albedo = rgb(80, 22, 24);
        specular = 0.0;
        break;
    case Material::Frame:
        albedo = rgb(36, 30, 30);
        specular = 0.8;
        shininess = 60;
        wrap = 0.0;
        break;
    }

    double ao = model.occlusion(p, n);
    double shadow = model.softShadow(p + n * 0.004, key);
    if (material == Material::Teeth) {
        // Teeth are lit mostly by light bounced inside the mouth.
        ao = std::max(ao, 0.75);
        shadow = std::max(shadow, 0.7);
    }
    auto diffuse = [&](Vec3 l) { return clamp01((dot(n, l) + wrap) / (1 + wrap)); };
    const double keyLight = diffuse(key) * (0.25 + 0.75 * shadow);
    const double fillLight = diffuse(fill);
    const double rimLight = std::pow(clamp01(1 - dot(n, view)), 3) * clamp01(dot(n, rim) + 0.4);

    Vec3 colour = albedo * (0.22 * ao) // ambient
                  + albedo * Vec3{1.0, 0.95, 0.9} * (0.95 * keyLight)
                  + albedo * Vec3{0.85, 0.9, 1.0} * (0.32 * fillLight * ao)
                  + Vec3{0.9, 0.92, 1.0} * (0.25 * rimLight * ao);
    if (material == Material::Skin) {
        // Light scattered under the skin reddens the edge of the shadow.
        const double terminator = clamp01(diffuse(key) - keyLight) + 0.5 * (1 - shadow) * diffuse(key);
        colour = colour + Vec3{0.09, 0.02, 0.01} * terminator;
    }
    const Vec3 half = normalize(key + view);
    double highlight;
    if (material == Material::Hair) {
        const double th = dot(tangent, half);
        highlight = std::pow(std::sqrt(std::max(0.0, 1 - th * th)), shininess) * 0.9;
    } else {
        highlight = std::pow(clamp01(dot(n, half)), shininess);
    }
    colour = colour + Vec3{1.0, 0.97, 0.92} * (specular * highlight * shadow);
    return colour * (0.55 + 0.45 * ao);
}

Hit trace(const HeadModel& model, double x, double y, bool shadeHit = true)
{
    Hit hit;
    Vec3 p{x, y, 2.0};
    const Vec3 dir{0, 0, -1};
    double travelled = 0;
    for (int i = 0; i < 120 && travelled < 4.0; ++i) {
        const double d = model.distance(p);
        if (d < 0.0008) {
            Material material;
            model.distance(p, &material);
            hit.found = true;
            if (shadeHit)
                hit.colour = shade(model, p, material);
            break;
        }
        p = p + dir * (d * 0.9);
        travelled += d * 0.9;
    }
    // A lens in front of the eyes tints what lies behind and carries a glint.
    if (model.s.glasses && hit.found && p.z < HeadModel::kGlassesZ) {
        for (double side : {-1.0, 1.0}) {
            const double lx = x - side * HeadModel::kEyeX, ly = y - HeadModel::kEyeY + 0.01;
            if (sdRoundRect(lx, ly, 0.2, 0.13, 0.07) < 0) {
                hit.colour = hit.colour * Vec3{0.9, 0.93, 0.95};
                const double streak = std::exp(-std::pow((lx + ly * 1.1 + 0.06) / 0.035, 2))
                                      + 0.5 * std::exp(-std::pow((lx + ly * 1.1 - 0.05) / 0.015, 2));
                hit.colour = mix(hit.colour, Vec3{0.95, 0.96, 1.0}, clamp01(streak * 0.8) * smoothstep(0.05, -0.1, ly));
            }
        }
    }
    return hit;
}

} // namespace

IndexedPicture drawHead(game::PictureId id)
{
    const HeadStyle style = styleFor(id);
    const HeadModel model(style);
    constexpr int kSamples = 2;

    // Fit the model into the picture: the chin on the bottom row, the top of
    // the hair at the top or the ears at the sides, whichever comes first.
    auto rowHits = [&](double y, double& left, double& right) {
        bool any = false;
        for (double x = -1.3; x <= 1.3; x += 0.008) {
            if (trace(model, x, y, false).found) {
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
    const double scale = std::max((top - chin) / (style.height - 0.5), widest / style.width);
    const double chinY = chin + 0.3 * scale;

    std::vector<ColourPixel> pixels(static_cast<std::size_t>(style.width * style.height));
    // Rows are shared out among threads; each pixel depends on nothing but
    // its position, so the result is the same however they are scheduled.
    const unsigned threadCount = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::atomic<int> nextRow{0};
    auto renderRows = [&] {
    for (int y = nextRow++; y < style.height; y = nextRow++) {
        for (int x = 0; x < style.width; ++x) {
            Vec3 sum;
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double mx = (x + (sx + 0.5) / kSamples - style.width / 2.0) * scale;
                    const double my = chinY + (style.height - (y + (sy + 0.5) / kSamples)) * scale;
                    const Hit hit = trace(model, mx, my);
                    if (hit.found) {
                        sum = sum + hit.colour;
                        ++covered;
                    }
                }
            }
            auto& pixel = pixels[static_cast<std::size_t>(y * style.width + x)];
            pixel.opaque = covered * 2 >= kSamples * kSamples;
            if (pixel.opaque) {
                // Nothing is paler than the kiss's highlight.
                sum = sum * (1.0 / covered);
                pixel.red = std::min(246.0, 255 * sum.x);
                pixel.green = std::min(236.0, 255 * sum.y);
                pixel.blue = std::min(232.0, 255 * sum.z);
            }
        }
    }
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < threadCount; ++i)
        threads.emplace_back(renderRows);
    for (std::thread& thread : threads)
        thread.join();
    return quantise(style.width, style.height, pixels, style.colours);
}

} // namespace picturegen
