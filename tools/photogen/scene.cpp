#include "scene.h"

#include <limits>
#include <numbers>

#include "noise.h"
#include "regions.h"

namespace photogen {
namespace {

// The sun stands high at the car's front left, well off the camera's axis, so the flank is lit
// at a slant and the shadow falls behind and under the car.
const Vec3 kSunDir = normalize(Vec3{0.70, 0.80, -0.38});
constexpr Vec3 kSunLight{2.75, 2.60, 2.35};
constexpr Vec3 kHazeColour{0.62, 0.70, 0.80};
constexpr double kHedgeFront = 6.0, kHedgeBack = 7.6;
// A second hedge runs behind the photographer, this far nearer; the car's flanks mirror it.
constexpr double kHedgeBehind = 36.0;
constexpr int kMaxDepth = 2;

bool rayBox(const Vec3& o, const Vec3& d, const Vec3& lo, const Vec3& hi, double& t0, double& t1) {
    t0 = 0;
    t1 = 1e30;
    const double os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const double los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        const double inv = 1.0 / ds[i];
        double a = (los[i] - os[i]) * inv, b = (his[i] - os[i]) * inv;
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    return t0 <= t1;
}

bool raySphere(const Vec3& o, const Vec3& d, const Vec3& c, double r, double& t) {
    const Vec3 oc = o - c;
    const double b = dot(oc, d), cc = dot(oc, oc) - r * r;
    const double disc = b * b - cc;
    if (disc < 0)
        return false;
    const double s = std::sqrt(disc);
    t = -b - s;
    if (t < 1e-4)
        t = -b + s;
    return t > 1e-4;
}

double fresnel(double cosTheta, double f0) {
    return f0 + (1 - f0) * std::pow(1 - clamp01(cosTheta), 5);
}

// Reflectance of a dielectric seen through a linear polariser whose axis is `axis`. Car
// photographers shoot through one to cut glare: with the axis vertical it removes most of what
// near-horizontal surfaces such as the windscreen reflect, and passes what the upright side
// glass reflects. The exposure makes up for the half of unpolarised light that it stops.
double polarisedReflectance(const Vec3& d, const Vec3& n, double f0, const Vec3& axis) {
    const double eta = (1 + std::sqrt(f0)) / (1 - std::sqrt(f0));
    const double ci = clamp01(-dot(d, n));
    const double st = std::sqrt(std::max(0.0, 1 - ci * ci)) / eta;
    const double ct = std::sqrt(std::max(0.0, 1 - st * st));
    const double rs = sq((ci - eta * ct) / (ci + eta * ct));
    const double rp = sq((ct - eta * ci) / (ct + eta * ci));
    const Vec3 sDir = cross(d, n);
    const double sLen = length(sDir);
    if (sLen < 1e-6)
        return (rs + rp) / 2;
    const Vec3 a = normalize(axis - d * dot(axis, d));
    const double cs2 = sq(dot(sDir / sLen, a));
    return rs * cs2 + rp * (1 - cs2);
}

// Distance between a ray and a segment, with the ray parameter of the closest approach.
double raySegment(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, double& t) {
    const Vec3 u = b - a, w = o - a;
    const double uu = dot(u, u), ud = dot(u, d), uw = dot(u, w), dw = dot(d, w);
    const double den = uu - ud * ud;
    double s = den > 1e-12 ? std::clamp((uw - ud * dw) / den, 0.0, 1.0) : 0.0;
    t = std::max(0.0, ud * s - dw);
    s = std::clamp((dot(o + d * t - a, u)) / uu, 0.0, 1.0);
    return length(o + d * t - (a + u * s));
}

// How much road film and mud a body point carries, 0 to 1: the car has been driven down the
// track, so the sills and the panels behind the wheels wear a dusty film, streaked along the
// spray, and flecks of dried mud.
double roadDirt(const Vec3& p) {
    const double low = smoothstep(0.62, 0.20, p.y);
    double spray = 0;
    for (double ax : {kFrontAxleX, kRearAxleX})
        spray =
            std::max(spray, smoothstep(0.9, 0.2, std::hypot((p.x - ax + 0.45) * 0.8, p.y - 0.25)));
    const double streaks = fbm(Vec3{p.x * 2.5, p.y * 30, p.z * 2.5}, 3);
    const double film = clamp01((0.22 * low + 0.18 * spray) * (0.4 + streaks));
    const double fleck = valueNoise(p * 150.0) * (0.6 + 0.6 * valueNoise(p * 23.0));
    return std::max(film, smoothstep(0.70, 0.78, fleck) * (0.3 + 0.7 * low + 0.4 * spray));
}

Vec3 jitterDir(const Vec3& d, double amount, std::uint32_t seed) {
    const Vec3 r{unitFloat(hash32(seed, 1)) - 0.5, unitFloat(hash32(seed, 2)) - 0.5,
                 unitFloat(hash32(seed, 3)) - 0.5};
    return normalize(d + r * amount);
}

}  // namespace

double liftForShift(const Camera& camera, const Vec3& p, double pixels) {
    double u = 0, v0 = 0, v = 0;
    camera.project(p, u, v0);
    double lo = 0, hi = 0.3;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        camera.project(p + Vec3{0, mid, 0}, u, v);
        (v0 - v < pixels ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

Scene::Scene(const Camera& camera, unsigned retouches) : camera_(camera) {
    // The polariser is turned 10 degrees from upright, where it best dims the windscreen's glare.
    const double turn = -10.0 * std::numbers::pi / 180;
    polariserAxis_ = camera.up() * std::cos(turn) + camera.right() * std::sin(turn);
    tintSide_ = retouches & kSideTint;
    tintScreen_ = retouches & kScreenTint;
    car_.bodyKit = retouches & kBodyKit;
    blackBonnet_ = retouches & kBlackBonnet;
    if (retouches & kLowered) {
        tufts_ = true;
        const Vec3 front{kFrontAxleX, kWheelRadius, -kTrackHalf - 0.1};
        const Vec3 rear{kRearAxleX, kWheelRadius, -kTrackHalf - 0.1};
        car_.frontLift = liftForShift(camera, front, kFrontWheelShift);
        car_.rearLift = liftForShift(camera, rear, kRearWheelShift);
    }

    // Background objects are placed by the image column they should stand at and their distance.
    // Distances are given for a 520-pixel lens and scaled with the focal length, so each object
    // keeps its size in the picture and the caption bands stay open sky.
    const double reach = camera.focal / 520.0;
    auto groundAt = [&](double column, double distance) {
        Vec3 d = camera.direction(column, 300);
        d.y = 0;
        Vec3 p = camera.position + normalize(d) * (distance * reach);
        p.y = 0;
        return p;
    };
    castleBase_ = groundAt(100, 170);
    poleBase_ = groundAt(705, 26);
    wireEnd_ = groundAt(-250, 45) + Vec3{0, 8.3, 0};
    auto groundPixel = [&](double u, double v) {
        const Vec3 d = camera.direction(u, v);
        return camera.position + d * (-camera.position.y / d.y);
    };
    trackA_ = groundPixel(430, 599);
    trackB_ = groundPixel(799, 462);
    trackSide_ = normalize(cross(trackB_ - trackA_, Vec3{0, 1, 0}));
    if (dot(groundPixel(799, 599) - trackA_, trackSide_) < 0)
        trackSide_ = -trackSide_;

    std::uint32_t seed = 1234;
    auto rnd = [&seed]() { return unitFloat(seed = hash32(seed)); };
    struct Spec {
        double column, distance, height, width;
        bool cypress;
    };
    const Spec specs[] = {
        {-40, 30, 9, 7, false},
        {-10, 60, 13, 9, false},
        {215, 70, 9, 2.4, true},
        {330, 45, 10, 8, false},
        {265, 17, 8.2, 8, false},
        {395, 60, 14, 9, false},
        {470, 40, 8, 7, false},
        {540, 75, 12, 2.2, true},
        {560, 32, 9, 7, false},
        {620, 50, 11, 9, false},
        {760, 35, 10, 8, false},
        {820, 48, 12, 9, false},
        {440, 90, 13, 2.4, true},
        {90, 110, 12, 2.3, true},
        {660, 95, 11, 2.2, true},
        // Behind the photographer, out of the frame: the car's flanks mirror them.
        {-950, -25, 11, 8, false},
        {-700, -22, 12, 9, false},
        {-560, -35, 15, 2.4, true},
        {-450, -28, 13, 9, false},
        {-250, -20, 10, 8, false},
    };
    for (const Spec& s : specs) {
        // Each tree draws from its own sequence, so one tree's shape leaves the others alone.
        seed = hash32(1234, static_cast<std::uint32_t>(&s - specs));
        Tree tree;
        const Vec3 base = groundAt(s.column, s.distance);
        const double h = s.height * (0.9 + 0.2 * rnd());
        if (s.cypress) {
            tree.crown = base + Vec3{0, h * 0.5, 0};
            tree.radius = {s.width / 2, h * 0.5, s.width / 2};
        } else {
            tree.crown = base + Vec3{0, h * 0.62, 0};
            tree.radius = {s.width / 2, h * 0.40, s.width / 2};
        }
        tree.trunkRadius = s.cypress ? 0 : 0.22;
        tree.dense = s.cypress;
        tree.clumpRadius = std::min(tree.radius.x, tree.radius.y) * (s.cypress ? 0.40 : 0.12);
        // A broadleaf crown is many loosely gathered lobes of leaf clumps, one for each main
        // bough, with sky showing between them; the clumps crowd towards each lobe's surface and
        // thin out underneath, which keeps the outline ragged.
        const int lobes = s.cypress ? 1 : 6 + static_cast<int>(rnd() * 4);
        for (int l = 0; l < lobes; ++l) {
            const Vec3 offset =
                s.cypress ? Vec3{}
                          : Vec3{(rnd() - 0.5) * 1.45, (rnd() - 0.35) * 1.0, (rnd() - 0.5) * 1.45};
            const double size = s.cypress ? 1.0 : 0.30 + 0.15 * rnd();
            if (!s.cypress) {
                // The bough that carries the lobe leaves the trunk below the crown's middle.
                const Vec3 fork =
                    Vec3{base.x, tree.crown.y - tree.radius.y * (0.3 + 0.4 * rnd()), base.z};
                tree.boughs.push_back({fork, mix(fork, tree.crown + offset * tree.radius, 0.6)});
            }
            const int count = s.cypress ? 90 : 75;
            for (int i = 0; i < count; ++i) {
                Vec3 c;
                do {
                    c = {rnd() * 2 - 1, rnd() * 2 - 1, rnd() * 2 - 1};
                } while (dot(c, c) > 1 || (!s.cypress && dot(c, c) < 0.15) ||
                         (c.y < -0.5 && rnd() < 0.6));
                tree.clumps.push_back(tree.crown + (offset + c * size) * tree.radius);
            }
        }
        tree.bound = 0;
        for (const Vec3& c : tree.clumps)
            tree.bound = std::max(tree.bound, length(c - tree.crown));
        tree.bound += tree.clumpRadius;
        tree.tint = s.cypress
                        ? Vec3{0.009, 0.017, 0.009}
                        : Vec3{0.050 + 0.02 * rnd(), 0.072 + 0.02 * rnd(), 0.030 + 0.012 * rnd()};
        trees_.push_back(std::move(tree));
    }
}

Vec3 Scene::skyLight(const Vec3& n) const {
    const Vec3 skyUp{0.36, 0.46, 0.66}, groundBounce{0.10, 0.11, 0.07};
    return mix(groundBounce, skyUp, 0.5 + 0.5 * n.y);
}

Vec3 Scene::haze(const Vec3& colour, double distance) const {
    return mix(colour, kHazeColour, 1 - std::exp(-distance / 2500.0));
}

Vec3 Scene::background(const Vec3& d) const {
    const double e = std::max(d.y, 0.0);
    // Pale near the horizon, deepening to a saturated blue well above the top of the frame.
    const Vec3 horizon{0.60, 0.72, 0.88}, mid{0.21, 0.39, 0.85}, zenith{0.10, 0.22, 0.60};
    Vec3 sky = e < 0.5 ? mix(horizon, mid, std::pow(e / 0.5, 0.8))
                       : mix(mid, zenith, smoothstep(0.5, 0.9, e));
    // Circumsolar brightening: the sky behind the camera, which the car mirrors, is the bright
    // part.
    sky += Vec3{1.0, 0.92, 0.8} * (0.35 * std::pow(std::max(0.0, dot(d, kSunDir)), 6));

    // Clouds on a high layer, denser towards the upper right of the picture.
    if (d.y > 0.01) {
        const double t = 1200.0 / d.y;
        const Vec3 q = d * t;
        const Vec3 uv{q.x / 900.0, 0, q.z / 900.0};
        const Vec3 level = normalize(Vec3{d.x, 0, d.z});
        const double towardsRight = dot(level, camera_.right());
        const Vec3 ahead = normalize(Vec3{camera_.forward().x, 0, camera_.forward().z});
        // Clouds gather at the upper right of the frame; the sky behind the camera is clear.
        const double coverage =
            (0.30 + 0.62 * smoothstep(-0.3, 0.55, towardsRight) + 0.1 * smoothstep(0.1, 0.5, d.y)) *
            smoothstep(-0.3, 0.3, dot(level, ahead));
        // Domain-warped noise gives heaped, cumulus-like shapes rather than streaks.
        const Vec3 warp{fbm(uv * 2.0 + Vec3{1.7, 0, 9.2}, 4) - 0.5, 0,
                        fbm(uv * 2.0 + Vec3{8.3, 0, 2.8}, 4) - 0.5};
        const Vec3 cuv = uv + warp * 0.5 + Vec3{3.1, 0.0, 7.7};
        const double dens = fbm(cuv, 6) - (1.0 - coverage * 0.72);
        if (dens > 0) {
            const Vec3 toSun = normalize(Vec3{kSunDir.x, 0, kSunDir.z}) * 0.06;
            const double lit = fbm(cuv + toSun, 6) - (1.0 - coverage * 0.72);
            // Thin edges are bright; thick cores and the side away from the sun go grey, more so
            // low in the sky where we see the clouds' bellies.
            const double thickness = smoothstep(0.05, 0.35, dens);
            const double light = clamp01(1.0 - 0.9 * thickness - 2.5 * (lit - dens) +
                                         0.35 * smoothstep(0.15, 0.45, d.y));
            const double alpha = smoothstep(0.0, 0.08, dens);
            const Vec3 grey{0.56, 0.59, 0.66}, white{1.08, 1.06, 1.03};
            const Vec3 cloud = mix(grey, white, light);
            sky = mix(sky, cloud, alpha);
        }
    }

    // Far tree line and cypresses closing the horizon, a few hundred metres away.
    const double az = std::atan2(d.x, d.z);
    double line = 0.024 + 0.018 * fbm(Vec3{az * 12, 0.5, 0}, 4);
    const double spikes = valueNoise(Vec3{az * 55, 1.5, 0});
    if (spikes > 0.80)
        line += 0.03 * smoothstep(0.80, 1.0, spikes);
    // Each crown along the line rounds its own top.
    const double crowns = az * 130 + 3.0 * fbm(Vec3{az * 25, 4.5, 0}, 2);
    const double within = crowns - std::floor(crowns) - 0.5;
    const double size = sq(valueNoise(Vec3{std::floor(crowns) * 1.7, 7.5, 0}));
    line += 0.007 * size * (std::sqrt(std::max(0.0, 0.25 - within * within)) * 2 - 1);
    if (d.y < line && d.y > -0.01) {
        const double leaf = fbm(Vec3{az * 400, d.y * 400, 0}, 3);
        // Sunlit towards their tops, in shade under the crowns.
        const double lit = 0.45 + 0.75 * smoothstep(-0.005, line, d.y);
        const Vec3 trees = Vec3{0.05, 0.075, 0.04} * ((0.35 + 0.9 * leaf * leaf) * lit);
        return haze(trees * 1.3, 500);
    }
    return sky;
}

// -- the car -------------------------------------------------------------------------------

bool Scene::marchCar(const Vec3& o, const Vec3& d, double tmax, double& t) const {
    double t0 = 0, t1 = 0;
    if (!rayBox(o, d, kCarMin, kCarMax, t0, t1))
        return false;
    t = std::max(t0, 0.0);
    t1 = std::min(t1, tmax);
    for (int i = 0; i < 256 && t < t1; ++i) {
        const double dist = carDistance(o + d * t, car_);
        if (dist < 2e-4 * (1 + t))
            return true;
        t += std::max(dist * 0.75, 1e-4);
    }
    return false;
}

Vec3 Scene::carNormal(const Vec3& p) const {
    constexpr double e = 6e-4;
    const Vec3 a{e, -e, -e}, b{-e, -e, e}, c{-e, e, -e}, f{e, e, e};
    return normalize(a * carDistance(p + a, car_) + b * carDistance(p + b, car_) +
                     c * carDistance(p + c, car_) + f * carDistance(p + f, car_));
}

double Scene::sunShadow(const Vec3& p) const {
    double t0 = 0, t1 = 0;
    if (!rayBox(p, kSunDir, kCarMin, kCarMax, t0, t1))
        return 1;
    double res = 1, t = std::max(t0, 0.01);
    for (int i = 0; i < 96 && t < t1; ++i) {
        const double h = carDistance(p + kSunDir * t, car_);
        if (h < 1e-4)
            return 0;
        res = std::min(res, 14 * h / t);
        t += std::clamp(h, 0.004, 0.25);
    }
    return smoothstep(0.0, 1.0, res);
}

double Scene::carOcclusion(const Vec3& p, const Vec3& n) const {
    if (p.x < kCarMin.x - 1.5 || p.x > kCarMax.x + 1.5 || std::abs(p.z) > kCarMax.z + 1.5 ||
        p.y > 2)
        return 1;
    double occ = 0, w = 1;
    for (int i = 1; i <= 5; ++i) {
        const double h = 0.04 * i * i;
        occ += w * std::max(0.0, h - carDistance(p + n * h, car_));
        w *= 0.6;
    }
    return clamp01(1 - 2.2 * occ);
}

Vec3 Scene::throughCabin(const Vec3& p, const Vec3& d, int depth, std::uint32_t seed) const {
    double t = 0.03;
    for (int i = 0; i < 160; ++i) {
        const Vec3 q = p + d * t;
        const double body = -carDistance(q, car_);
        const double cabin = cabinDistance(q);
        if (cabin < 1e-3) {
            const double stripe = 0.85 + 0.15 * valueNoise(q * 60.0);
            return Vec3{0.055, 0.055, 0.06} * stripe * skyLight(Vec3{0, 1, 0}) * 0.45;
        }
        if (body < 1e-3 && t > 0.06) {
            const Vec3 n = carNormal(q);
            const CarPart part = classifyCar(q, n, car_);
            if (part == CarPart::SideGlass || part == CarPart::Windscreen ||
                part == CarPart::RearScreen)
                return paneOf(part).transmission *
                       radiance(q + d * 0.01, d, depth + 1, seed, nullptr);
            // Headliner above, dark door cards and dashboard below.
            const double light = q.y > 1.2 ? 0.20 : 0.045;
            return Vec3{light, light, light * 1.05} * skyLight(Vec3{0, 1, 0}) * 0.5;
        }
        t += std::max(std::min(body, cabin) * 0.8, 2e-3);
    }
    return {0.005, 0.005, 0.005};
}

Scene::Pane Scene::paneOf(CarPart part) const {
    // Factory side glass is faintly green; the film of the tint options is a smoked blue-black,
    // bluer and greener on the windscreen, where it is laid outside and its own blue-green face
    // gives the reflections their cast. The rear screen is tinted from the factory.
    constexpr Vec3 clearSide{1.0, 1.0, 0.82}, clearScreen{0.78, 1.0, 1.0};
    constexpr Vec3 smokedSide{0.36, 0.36, 0.17}, smokedScreen{0.03, 0.15, 0.20};
    constexpr Vec3 plain{1, 1, 1}, blueGreen{0.40, 0.85, 0.92};
    switch (part) {
        case CarPart::SideGlass:
            return {tintSide_ ? smokedSide : clearSide, 0.28, plain};
        case CarPart::Windscreen:
            return {tintScreen_ ? smokedScreen : clearScreen, 0.17,
                    tintScreen_ ? blueGreen : plain};
        default:
            return {smokedSide, 0.10, plain};
    }
}

Vec3 Scene::shadeCar(const Vec3& p, const Vec3& d, int depth, std::uint32_t seed,
                     std::uint8_t* seen) const {
    Vec3 n = carNormal(p);
    const CarPart part = classifyCar(p, n, car_);
    if (seen) {
        switch (part) {
            case CarPart::SideGlass:
                *seen = kSeenSideGlass;
                break;
            case CarPart::Windscreen:
                *seen = kSeenWindscreen;
                break;
            case CarPart::Bonnet:
                *seen = kSeenBonnet | kSeenBody;
                break;
            case CarPart::Tyre:
            case CarPart::Rim:
            case CarPart::Brake:
                break;
            default:
                *seen = kSeenBody;
                break;
        }
    }
    const double cosv = std::max(0.0, -dot(d, n));
    // The polariser acts on what reaches the camera directly; deeper bounces count as unpolarised.
    auto reflectance = [&](double f0) {
        return depth == 0 ? polarisedReflectance(d, n, f0, polariserAxis_) : fresnel(cosv, f0);
    };
    const double shadow = sunShadow(p + n * 0.003);
    const double ao = carOcclusion(p, n);
    const double ndl = std::max(0.0, dot(n, kSunDir));
    // Near the ground a panel sees less sky and more of the shaded grass under the car.
    const double lowSky = 0.55 + 0.45 * smoothstep(0.15, 0.95, p.y);
    auto diffuse = [&](const Vec3& albedo) {
        return albedo * (kSunLight * (ndl * shadow) + skyLight(n) * (ao * lowSky));
    };
    auto reflection = [&](double roughness) {
        if (depth >= kMaxDepth)
            return background(reflect(d, n)) * ao;
        Vec3 r = reflect(d, n);
        if (roughness > 0)
            r = jitterDir(r, roughness, seed + 77);
        if (r.y < -0.2 && dot(r, n) < 0)
            r = reflect(d, n);
        return radiance(p + n * 0.004, r, depth + 1, hash32(seed, 91), nullptr);
    };
    auto sunGlint = [&](double power, double strength) {
        const double s = std::pow(std::max(0.0, dot(reflect(d, n), kSunDir)), power);
        return kSunLight * (s * strength * shadow);
    };

    switch (part) {
        case CarPart::Paint:
        case CarPart::Bonnet: {
            // Orange peel: the clear coat's faint ripple keeps reflections from looking machined.
            // The kit's fresh paint is flatted smooth.
            const double peel = car_.bodyKit ? 0.0 : 0.012;
            n = normalize(n + Vec3{valueNoise(p * 260.0) - 0.5,
                                   valueNoise(p * 260.0 + Vec3{3, 7, 1}) - 0.5,
                                   valueNoise(p * 260.0 + Vec3{9, 2, 5}) - 0.5} *
                                  peel);
            const bool black = part == CarPart::Bonnet && blackBonnet_;
            // A metallic red: under the clear coat, flakes mirror the surroundings tinted red, so
            // the horizon, the hedge and the sky show on the flanks as well as on the bonnet. The
            // kit's paint is a brighter solid red under the same clear coat: few flakes, so it
            // mirrors less, but its gloss still shapes the panels.
            Vec3 base = car_.bodyKit ? Vec3{0.80, 0.092, 0.092} : Vec3{0.54, 0.054, 0.068};
            Vec3 flake = car_.bodyKit ? Vec3{0.15, 0.016, 0.016} : Vec3{1.30, 0.110, 0.120};
            double coat = 1.0;
            if (black) {
                base = {0.026, 0.024, 0.021};
                flake = {};
                coat = 0.19;  // a satin finish: softer, weaker highlights than the gloss paint
            }
            // The kit's fresh paint and the bonnet on top are clean.
            const double dirt = car_.bodyKit || part == CarPart::Bonnet ? 0.0 : roadDirt(p);
            base = mix(base, Vec3{0.21, 0.17, 0.13}, dirt);
            flake = flake * (1 - dirt);
            const double f = reflectance(0.04) * coat * (1 - dirt);
            const double lines = shutLineShade(p, car_);
            // The coat mirrors sharply; the flakes, tilted every way, blur what they mirror.
            const Vec3 flakes = black ? Vec3{} : reflection(0.03) * flake;
            // A sharp glint for the sun itself and a broad sheen round it from the clear coat.
            // The satin black and, faintly, the kit's fresh coat mirror a little less sharply.
            const double spread = black ? 0.06 : car_.bodyKit ? 0.03 : 0.0;
            const Vec3 c = (diffuse(base) + flakes) * (1 - f) + reflection(spread) * f +
                           sunGlint(black ? 300 : 900, 18 * f) + sunGlint(40, 0.5 * f);
            return c * lines;
        }
        case CarPart::SideGlass:
        case CarPart::Windscreen:
        case CarPart::RearScreen: {
            const Pane pane = paneOf(part);
            const double outer = reflectance(0.04);
            // The side panes' solar-control coating lies on their inner face, so a tint film laid
            // over it hides its reflection as well as the cabin.
            const double inner = reflectance(pane.coating);
            const Vec3 tr = pane.transmission;
            const Vec3 refl = (pane.sheen * outer + tr * tr * inner) * reflection(0.0) +
                              sunGlint(2000, 30 * outer);
            const Vec3 through =
                depth < kMaxDepth ? throughCabin(p, d, depth, seed) : Vec3{0.01, 0.01, 0.01};
            return refl + tr * through * (1 - outer - inner);
        }
        case CarPart::Rim: {
            // Bright painted-silver alloy under lacquer: a broad metallic sheen of everything
            // round it, with the spokes' own shadows kept by the diffuse part.
            // Down between the spokes the dish sees little of the sky.
            const double rho =
                std::hypot(p.x - (p.x > 0 ? kFrontAxleX : kRearAxleX),
                           p.y - kWheelRadius - (p.x > 0 ? car_.frontLift : car_.rearLift));
            const double depthIn = std::abs(p.z) - kTrackHalf;
            const double dish = rho < 0.19 ? mix(0.18, 1.0, smoothstep(0.03, 0.075, depthIn)) : 1.0;
            const double f = fresnel(cosv, 0.55);
            return (diffuse({0.22, 0.22, 0.235}) * (1 - f) + reflection(0.35) * (f * 0.75) +
                    sunGlint(60, 0.8 * shadow)) *
                   dish;
        }
        case CarPart::Brake:
            return diffuse({0.05, 0.045, 0.04}) * 0.5;
        case CarPart::Tyre: {
            const double tread = 0.85 + 0.15 * valueNoise(p * 180.0);
            return diffuse(Vec3{0.042, 0.042, 0.044} * tread) +
                   skyLight(n) * (fresnel(cosv, 0.03) * 0.2 * ao);
        }
        case CarPart::Headlamp: {
            const double f = reflectance(0.05);
            // Under the clear lens: a black housing rim, and two chrome reflector bowls that
            // mirror the surroundings.
            const double u = (std::abs(p.z) - 0.36) / 0.44, v = (p.y - 0.53) / 0.115;
            const double edge = std::min(std::min(u, 1 - u) * 0.44, std::min(v, 1 - v) * 0.115);
            if (edge < 0.01)
                return diffuse({0.02, 0.02, 0.02}) + reflection(0.0) * f;
            const double bowl = std::min(std::hypot((u - 0.3) * 0.44, (v - 0.5) * 0.115),
                                         std::hypot((u - 0.72) * 0.44, (v - 0.5) * 0.115));
            // The whole reflector is silvered; its two bowls are polished brightest.
            const double chrome = smoothstep(0.055, 0.04, bowl);
            return diffuse(Vec3{0.05, 0.05, 0.055}) * ((1 - f) * (1 - chrome)) +
                   reflection(0.35) * mix(0.35, 0.85, chrome) + reflection(0.0) * f +
                   sunGlint(1500, 25 * f);
        }
        case CarPart::TailLamp: {
            // A dark bezel round the cluster; inside, a ribbed red lens over a chrome reflector,
            // with the amber indicator as a strip along its foot.
            const double f = reflectance(0.05);
            if (tailLampInset(p) < 0.012)
                return diffuse({0.02, 0.02, 0.022}) * (1 - f) + reflection(0.0) * f;
            const bool indicator = p.y < 0.715;
            const double ribs = 0.6 + 0.4 * std::abs(std::sin(p.y * 230));
            const Vec3 lens = indicator ? Vec3{0.45, 0.16, 0.01} : Vec3{0.42, 0.015, 0.02};
            return diffuse(lens * ribs) * (1 - f) + reflection(0.3) * (lens * 0.6) +
                   reflection(0.0) * f + sunGlint(1500, 25 * f);
        }
        case CarPart::Repeater:
            return diffuse({0.50, 0.13, 0.01}) + reflection(0.0) * reflectance(0.05) +
                   sunGlint(900, 0.5);
        case CarPart::Plate: {
            const bool band = p.z < -0.545;
            return diffuse(band ? Vec3{0.02, 0.04, 0.22} : Vec3{0.70, 0.70, 0.66}) +
                   sunGlint(80, 0.05);
        }
        case CarPart::FogLamp: {
            const double f = reflectance(0.05);
            // A chrome bowl behind a clear lens, like the headlamps: it gathers light from every
            // side, so it reads pale, ringed by its dark housing.
            const double ring = sq((p.z + 0.66) / 0.075) + sq((p.y - 0.245) / 0.038);
            if (ring > 0.6)
                return diffuse({0.02, 0.02, 0.02}) + reflection(0.0) * f;
            return diffuse({0.05, 0.05, 0.05}) * (1 - f) + reflection(0.6) * 0.7 +
                   reflection(0.0) * f + sunGlint(1500, 20 * f);
        }
        case CarPart::Grille: {
            const double slat = 0.5 + 0.5 * std::sin(p.y * 260);
            return diffuse(Vec3{0.02, 0.02, 0.02} + Vec3{0.03, 0.03, 0.03} * slat);
        }
        case CarPart::Vent:
            return diffuse({0.008, 0.008, 0.008}) * 0.4;
        case CarPart::WheelWell:
            return diffuse({0.02, 0.02, 0.02}) * 0.35;
        case CarPart::Underbody:
            return diffuse({0.03, 0.03, 0.03}) * 0.3;
        case CarPart::Trim: {
            const double f = reflectance(0.04) * 0.6;
            return diffuse({0.022, 0.022, 0.024}) * (1 - f) + reflection(0.12) * f;
        }
    }
    return {};
}

// -- ground and background -----------------------------------------------------------------

double Scene::tuftHeight(double x, double z) const {
    double h = 0;
    for (auto [ax, lift] :
         {std::pair{kFrontAxleX, car_.frontLift}, std::pair{kRearAxleX, car_.rearLift}}) {
        const double ragged = 0.35 * valueNoise(Vec3{x * 25, 0, z * 25});
        const double e = sq((x - ax) / 0.30) + sq((z + kTrackHalf + 0.04) / 0.14) + ragged;
        if (e < 1) {
            const double blades = valueNoise(Vec3{x * 160, z * 50, 2.0});
            h = std::max(h,
                         (lift + 0.03) * smoothstep(1.0, 0.45, e) * (0.35 + 0.8 * blades * blades));
        }
    }
    return h;
}

Vec3 Scene::shadeGround(const Vec3& p, const Vec3& surface) const {
    // Gravel track: a band between two ground points chosen in the image.
    const double across = dot(p - trackA_, trackSide_);
    const double edge = 0.30 * (fbm(p * 3.0, 3) - 0.5);
    const double gravelMix = smoothstep(-0.08, 0.12, across + edge) * smoothstep(3.0, 2.7, across);

    const double patches = fbm(Vec3{p.x * 0.6, 0, p.z * 0.6}, 4);
    const double fine = fbm(Vec3{p.x * 28, 0, p.z * 28}, 3);
    const double blades = valueNoise(Vec3{p.x * 160, 0, p.z * 45});
    const double dry = smoothstep(0.45, 0.8, fbm(Vec3{p.x * 2.5, 0, p.z * 2.5}, 3));
    Vec3 grass =
        mix(Vec3{0.045, 0.070, 0.022}, Vec3{0.075, 0.082, 0.030}, smoothstep(0.3, 0.7, patches));
    grass = mix(grass, Vec3{0.115, 0.100, 0.050}, 0.55 * dry);
    grass = grass * (0.55 + 0.45 * fine + 0.45 * blades * blades);
    // Daisies and buttercups in a few patches.
    if (valueNoise(Vec3{p.x * 3, 0, p.z * 3}) > 0.66) {
        const double flower = cellular(Vec3{p.x * 30, 0, p.z * 30}, 21);
        if (flower < 0.2) {
            const bool yellow = valueNoise(Vec3{p.x * 30, 1, p.z * 30}) > 0.6;
            grass = mix(grass, yellow ? Vec3{0.55, 0.42, 0.04} : Vec3{0.62, 0.62, 0.55},
                        smoothstep(0.2, 0.12, flower));
        }
    }

    // Pebbles: rounded bumps, each with its own tone, lit by the sun for their relief.
    // The lawn's relief: clumps of blades lean every way, so the sun picks out their tops and
    // leaves hollows between them; the grass drawn over the lowered tyres is shaded alike.
    Vec3 n = surface;
    {
        const Vec3 q{p.x * 22, 0, p.z * 22};
        constexpr double e = 0.08;
        const double h = fbm(q, 3), hx = fbm(q + Vec3{e, 0, 0}, 3), hz = fbm(q + Vec3{0, 0, e}, 3);
        const double tilt = 0.9 * (1 - gravelMix);
        n = normalize(Vec3{-(hx - h) / e * tilt, 1, -(hz - h) / e * tilt});
        grass = grass * (0.7 + 0.6 * h);
    }
    Vec3 gravel;
    if (gravelMix > 0) {
        const Vec3 q{p.x * 45, 0, p.z * 45};
        constexpr double e = 0.05;
        const double h = 1 - cellular(q, 7);
        const double hx = 1 - cellular(q + Vec3{e, 0, 0}, 7),
                     hz = 1 - cellular(q + Vec3{0, 0, e}, 7);
        n = normalize(
            mix(n, normalize(Vec3{-(hx - h) / e * 0.35, 1, -(hz - h) / e * 0.35}), gravelMix));
        const double tone = fbm(Vec3{p.x * 6, 0, p.z * 6}, 3);
        const double stone = valueNoise(q * 0.9);
        gravel = mix(Vec3{0.085, 0.078, 0.066}, Vec3{0.15, 0.135, 0.112}, tone);
        gravel = gravel * mix(Vec3{0.75, 0.75, 0.78}, Vec3{1.25, 1.15, 1.0}, stone) *
                 (0.55 + 0.55 * smoothstep(0.1, 0.6, h));
        const double rut = std::min(std::abs(across - 0.6), std::abs(across - 2.1));
        gravel = gravel * (0.85 + 0.15 * smoothstep(0.05, 0.25, rut));
    }

    const Vec3 albedo = mix(grass, gravel, gravelMix);
    const double shadow = sunShadow(p + Vec3{0, 0.002, 0});
    // Even under the car some light arrives, bounced off the sunlit grass around it.
    const double ao = std::max(carOcclusion(p, surface), 0.24);
    const double ndl = std::max(0.0, dot(n, kSunDir));
    return albedo * (kSunLight * (ndl * shadow) + skyLight(n) * ao);
}

namespace {

// The hedge is a row of shrubs about two metres wide, each with its own height and kind.
constexpr double kShrubWidth = 2.1;

double shrubRandom(double x, std::uint32_t salt) {
    return unitFloat(hash32(
        static_cast<std::uint32_t>(static_cast<int>(std::floor(x / kShrubWidth)) + 1000), salt));
}

// Blends a per-shrub value across the joints between neighbouring shrubs.
double acrossShrubs(double x, std::uint32_t salt) {
    const double f = x / kShrubWidth - std::floor(x / kShrubWidth);
    const double here = shrubRandom(x, salt);
    const double next = shrubRandom(x + kShrubWidth, salt),
                 prev = shrubRandom(x - kShrubWidth, salt);
    if (f > 0.8)
        return mix(here, next, smoothstep(0.8, 1.2, f));
    if (f < 0.2)
        return mix(prev, here, smoothstep(-0.2, 0.2, f));
    return here;
}

}  // namespace

double Scene::hedgeDistance(const Vec3& p) const {
    const double f = p.x / kShrubWidth - std::floor(p.x / kShrubWidth);
    const double dome = 0.14 * sq(2 * f - 1);
    const double top =
        0.95 + 0.35 * acrossShrubs(p.x, 5) - dome + 0.08 * fbm(Vec3{p.x * 0.8, 0, 0}, 3);
    const double box = std::max({kHedgeFront - p.z, p.z - kHedgeBack, p.y - top});
    // Big clumps of shoots, each broken into smaller sprays, so no two bumps look alike.
    const double clumps =
        0.16 * (1 - cellular(p * 3.4, 11)) + 0.07 * (1 - cellular(p * 8.5 + Vec3{3, 1, 7}, 13));
    const double leaves = 0.08 * fbm(p * 12.0, 2);
    return box + 0.18 - clumps - leaves;
}

Vec3 Scene::shadeHedge(const Vec3& p) const {
    const Vec3 n = fieldNormal([this](const Vec3& q) { return hedgeDistance(q); }, p, 0.01);
    // Short march towards the sun for the clumps' shadows on one another.
    double sun = 1;
    for (double t = 0.06; t < 0.8; t *= 1.6)
        sun = std::min(sun, clamp01(hedgeDistance(p + kSunDir * t) / t * 4 + 0.1));
    const double cavity =
        clamp01(0.7 * cellular(p * 3.4, 11) + 0.45 * cellular(p * 8.5 + Vec3{3, 1, 7}, 13));
    // Dull green, dark green and brownish shrubs, with patches of brown within each.
    const double kind = acrossShrubs(p.x, 9);
    Vec3 albedo = kind < 0.45  ? Vec3{0.042, 0.060, 0.026}
                  : kind < 0.7 ? Vec3{0.030, 0.046, 0.022}
                               : Vec3{0.068, 0.060, 0.038};
    const double brown = smoothstep(0.5, 0.8, fbm(Vec3{p.x * 0.9, p.y * 1.5, 3.0}, 4));
    albedo = mix(albedo, Vec3{0.072, 0.062, 0.042}, 0.5 * brown);
    const double leaves = valueNoise(p * 30.0);
    albedo = albedo * (0.45 + 1.0 * leaves * leaves) * (0.8 + 0.4 * fbm(p * 6.0, 2));
    const double ndl = std::max(0.0, dot(n, kSunDir));
    const double ao = 1 - 0.75 * smoothstep(0.5, 1.0, cavity);
    // Little light reaches the foot of the hedge.
    const double foot = 0.45 + 0.55 * smoothstep(0.0, 0.4, p.y);
    return albedo * (kSunLight * (ndl * sun * ao) + skyLight(n) * ao) * foot;
}

Vec3 Scene::shadeTree(const Vec3& p, int index) const {
    const Tree& tree = trees_[static_cast<std::size_t>(index)];
    const double distance = length(p - camera_.position);
    const Vec3 local = (p - tree.crown) / tree.radius;
    // Find the clump this point lies on, for its own rounded normal.
    Vec3 clumpNormal = normalize(local);
    double nearest = 1e30;
    for (const Vec3& c : tree.clumps) {
        const double dd = dot(p - c, p - c);
        if (dd < nearest) {
            nearest = dd;
            clumpNormal = normalize(p - c);
        }
    }
    const Vec3 outward = normalize(local);
    const Vec3 bump{valueNoise(p * 5.0) - 0.5, valueNoise(p * 5.0 + Vec3{5, 5, 5}) - 0.5,
                    valueNoise(p * 5.0 + Vec3{9, 9, 9}) - 0.5};
    const Vec3 n = normalize(clumpNormal * 0.6 + outward * 0.5 + bump * 1.2);
    // The crown shades its own far side; inner clumps see less sky.
    const double selfShade = 0.15 + 0.85 * smoothstep(-0.6, 0.7, dot(outward, kSunDir));
    const double ao = 0.2 + 0.8 * smoothstep(0.35, 1.05, length(local));
    const double leaves = valueNoise(p * 14.0);
    const double leaf = (0.45 + 0.9 * leaves * leaves) * (0.8 + 0.4 * fbm(p * 2.0, 2));
    // Leaves let some sunlight through, so the shaded side is not black.
    const double sun = (std::max(0.0, dot(n, kSunDir)) * 0.85 + 0.15) * selfShade;
    const Vec3 lit = tree.tint * leaf * (kSunLight * sun + skyLight(n) * ao);
    return haze(lit, distance);
}

Vec3 Scene::shadeBark(const Vec3& p, int index) const {
    const Tree& tree = trees_[static_cast<std::size_t>(index)];
    const Vec3 n = normalize(Vec3{p.x - tree.crown.x, 0, p.z - tree.crown.z});
    const Vec3 bark =
        Vec3{0.06, 0.05, 0.04} * (0.7 + 0.5 * valueNoise(Vec3{p.x * 20, p.y * 3, p.z * 20}));
    // The crown shades the trunk and boughs beneath it.
    const double under = p.y > tree.crown.y - tree.radius.y ? 0.35 : 1.0;
    return haze(bark * (kSunLight * (std::max(0.0, dot(n, kSunDir)) * 0.4 * under) +
                        skyLight(n) * (0.6 * under)),
                length(p - camera_.position));
}

double Scene::castleDistance(const Vec3& p) const {
    const Vec3 q = p - castleBase_;
    // Two round towers with conical roofs, a main block between them.
    double d = 1e9;
    for (double side : {-11.0, 11.0}) {
        const double r = std::hypot(q.x - side * camera_.right().x, q.z - side * camera_.right().z);
        const double tower = std::max(r - 3.6, std::max(q.y - 17.0, -q.y));
        const double h = q.y - 17.0;
        const double cone = std::max(r - 4.2 * (1 - h / 8.0), std::max(-h, h - 8.0));
        d = std::min({d, tower, cone * 0.7});
    }
    const Vec3 rr = camera_.right();
    const double u = q.x * rr.x + q.z * rr.z, w = -q.x * rr.z + q.z * rr.x;
    const double block = std::max({std::abs(u) - 10.0, std::abs(w) - 6.0, q.y - 13.0, -q.y});
    const double roof =
        std::max({std::abs(u) - 10.0, q.y - 13.0 - (6.0 - std::abs(w)), 13.0 - q.y});
    return std::min({d, block, roof * 0.7});
}

Vec3 Scene::shadeCastle(const Vec3& p) const {
    const Vec3 n = fieldNormal([this](const Vec3& q) { return castleDistance(q); }, p, 0.05);
    const double y = p.y - castleBase_.y;
    const bool roof = n.y > 0.25 && y > 12.5;
    Vec3 albedo = roof ? Vec3{0.05, 0.055, 0.07} : Vec3{0.22, 0.20, 0.165};
    if (!roof) {
        const double stone = fbm(p * 1.5, 3);
        albedo = albedo * (0.8 + 0.35 * stone);
        const double winRow = std::fmod(y, 4.5);
        const double winCol = std::fmod(std::abs(p.x * 0.7 + p.z * 0.7) + 100, 3.2);
        if (y > 3 && y < 15 && winRow > 2.2 && winRow < 3.8 && winCol > 1.2 && winCol < 2.0)
            albedo = {0.04, 0.04, 0.05};
    }
    // The sun rounds the towers: lit on the side towards it, in shade on the far side.
    const Vec3 c =
        albedo * (kSunLight * (0.6 * std::max(0.0, dot(n, kSunDir))) + skyLight(n) * 0.55);
    return haze(c, length(p - camera_.position));
}

Vec3 Scene::shadePole(const Vec3& p, int index) const {
    if (index > 0)
        return haze(Vec3{0.02, 0.02, 0.02}, length(p - camera_.position));
    const Vec3 n = normalize(Vec3{p.x - poleBase_.x, 0, p.z - poleBase_.z});
    const double grain = 0.8 + 0.3 * fbm(Vec3{p.y * 8, 0, 0}, 2);
    const Vec3 c =
        Vec3{0.12, 0.09, 0.06} * grain * (kSunLight * std::max(0.0, dot(n, kSunDir)) + skyLight(n));
    return haze(c, length(p - camera_.position));
}

Scene::Hit Scene::trace(const Vec3& o, const Vec3& d, bool withCar) const {
    Hit hit;
    if (d.y < 0) {
        hit.t = -o.y / d.y;
        hit.kind = Kind::Ground;
    }
    if (tufts_ && d.y < 0) {
        double t0 = 0, t1 = 0;
        const Vec3 lo{kRearAxleX - 0.35, 0, -kTrackHalf - 0.2},
            hi{kFrontAxleX + 0.35, 0.12, -kTrackHalf + 0.16};
        if (rayBox(o, d, lo, hi, t0, t1)) {
            for (double t = t0; t < std::min(t1, hit.t); t += 0.004) {
                const Vec3 q = o + d * t;
                if (q.y < tuftHeight(q.x, q.z)) {
                    hit.t = t;
                    hit.kind = Kind::Tuft;
                    break;
                }
            }
        }
    }
    double t = 0;
    if (withCar && marchCar(o, d, hit.t, t) && t < hit.t) {
        hit.t = t;
        hit.kind = Kind::Car;
    }
    // Hedge slabs.
    for (int behind = 0; behind < 2; ++behind) {
        const Vec3 shift{0, 0, behind * kHedgeBehind};
        double t0 = 0, t1 = 0;
        if (rayBox(o, d, Vec3{-60, 0, kHedgeFront - 0.3} - shift,
                   Vec3{60, 1.85, kHedgeBack} - shift, t0, t1) &&
            t0 < hit.t) {
            double s = t0;
            for (int i = 0; i < 120 && s < std::min(t1, hit.t); ++i) {
                const double h = hedgeDistance(o + d * s + shift);
                if (h < 0.003) {
                    hit.t = s;
                    hit.kind = Kind::Hedge;
                    hit.index = behind;
                    break;
                }
                s += std::max(h * 0.6, 0.004);
            }
        }
    }
    for (std::size_t i = 0; i < trees_.size(); ++i) {
        const Tree& tree = trees_[i];
        double tb = 0;
        if (!raySphere(o, d, tree.crown, tree.bound, tb) && length(o - tree.crown) > tree.bound)
            continue;
        for (const Vec3& c : tree.clumps) {
            // A clump is porous: the ray may pass between its leaves to deeper clumps or sky.
            const Vec3 oc = o - c;
            const double b = dot(oc, d), disc = b * b - (dot(oc, oc) - sq(tree.clumpRadius));
            if (disc < 0)
                continue;
            const double root = std::sqrt(disc);
            const double t0 = -b - root, t1 = -b + root;
            if (t1 < 1e-4 || t0 > hit.t)
                continue;
            const double step = tree.clumpRadius * 0.22;
            for (double tc = std::max(t0, 1e-4); tc < std::min(t1, hit.t); tc += step) {
                const Vec3 q = o + d * tc;
                // Leaves thin out towards the clump's rim, which frays its outline.
                const double r2 = dot(q - c, q - c) / sq(tree.clumpRadius);
                if (valueNoise(q * 18.0) + 0.5 * valueNoise(q * 41.0) >
                    (tree.dense ? 0.1 + 0.6 * r2 : 0.70 + 0.45 * r2)) {
                    hit.t = tc;
                    hit.kind = Kind::Tree;
                    hit.index = static_cast<int>(i);
                    break;
                }
            }
        }
        if (tree.trunkRadius > 0) {
            double tt = 0;
            const Vec3 base{tree.crown.x, 0, tree.crown.z};
            if (raySegment(o, d, base, tree.crown, tt) < tree.trunkRadius && tt < hit.t) {
                hit.t = tt;
                hit.kind = Kind::Bark;
                hit.index = static_cast<int>(i);
            }
            for (const auto& [from, to] : tree.boughs)
                if (raySegment(o, d, from, to, tt) < tree.trunkRadius * 0.35 && tt < hit.t) {
                    hit.t = tt;
                    hit.kind = Kind::Bark;
                    hit.index = static_cast<int>(i);
                }
        }
    }
    // Castle.
    {
        double t0 = 0, t1 = 0;
        const Vec3 lo = castleBase_ - Vec3{18, 0.5, 18}, hi = castleBase_ + Vec3{18, 26, 18};
        if (rayBox(o, d, lo, hi, t0, t1) && t0 < hit.t) {
            double s = t0;
            for (int i = 0; i < 100 && s < t1; ++i) {
                const double h = castleDistance(o + d * s);
                if (h < 0.02) {
                    if (s < hit.t) {
                        hit.t = s;
                        hit.kind = Kind::Castle;
                    }
                    break;
                }
                s += h;
            }
        }
    }
    // Utility pole, its cross-arm and three sagging wires, strung one above another so that they
    // stay apart in the picture.
    {
        double tt = 0;
        const Vec3 top = poleBase_ + Vec3{0, 9.0, 0};
        if (raySegment(o, d, poleBase_, top, tt) < 0.14 && tt < hit.t) {
            hit.t = tt;
            hit.kind = Kind::Pole;
            hit.index = 0;
        }
        const Vec3 arm = normalize(Vec3{camera_.forward().x, 0, camera_.forward().z}) * 0.9;
        if (raySegment(o, d, top - arm - Vec3{0, 0.5, 0}, top + arm - Vec3{0, 0.5, 0}, tt) < 0.07 &&
            tt < hit.t) {
            hit.t = tt;
            hit.kind = Kind::Pole;
            hit.index = 1;
        }
        for (int w = -1; w <= 1; ++w) {
            const Vec3 drop{0, 0.45 + 0.55 * (w + 1), 0};
            const Vec3 a = top + arm * (w * 0.3) - drop;
            const Vec3 b = wireEnd_ + arm * (w * 0.3) - drop;
            Vec3 prev = a;
            for (int k = 1; k <= 8; ++k) {
                const double s = k / 8.0;
                const Vec3 cur = mix(a, b, s) - Vec3{0, 1.6 * 4 * s * (1 - s), 0};
                if (raySegment(o, d, prev, cur, tt) < 0.035 && tt < hit.t) {
                    hit.t = tt;
                    hit.kind = Kind::Pole;
                    hit.index = 2;
                }
                prev = cur;
            }
        }
    }
    return hit;
}

Vec3 Scene::radiance(const Vec3& o, const Vec3& d, int depth, std::uint32_t seed,
                     std::uint8_t* seen) const {
    const Hit hit = trace(o, d, true);
    const Vec3 p = o + d * hit.t;
    switch (hit.kind) {
        case Kind::None:
            return background(d);
        case Kind::Car:
            return shadeCar(p, d, depth, seed, seen);
        case Kind::Ground:
            return haze(shadeGround(p, {0, 1, 0}), hit.t);
        case Kind::Tuft: {
            // Blades lit at their tips, darker down among the stems.
            const double blade = valueNoise(Vec3{p.x * 140, p.y * 60, p.z * 60});
            return shadeGround(p, {0, 1, 0}) *
                   (0.6 + 0.35 * p.y / (car_.frontLift + 0.04) + 0.25 * blade);
        }
        case Kind::Hedge:
            return haze(shadeHedge(p + Vec3{0, 0, hit.index * kHedgeBehind}), hit.t);
        case Kind::Tree:
            return shadeTree(p, hit.index);
        case Kind::Bark:
            return shadeBark(p, hit.index);
        case Kind::Castle:
            return shadeCastle(p);
        case Kind::Pole:
            return shadePole(p, hit.index);
    }
    return {};
}

Label Scene::label(const Vec3& origin, const Vec3& dir) const {
    const Hit hit = trace(origin, dir, true);
    if (hit.kind != Kind::Car)
        return kLabelScenery;
    const Vec3 p = origin + dir * hit.t;
    switch (classifyCar(p, carNormal(p), car_)) {
        case CarPart::Paint:
            return onNearFrontDoor(p) ? kLabelFrontDoor : kLabelPaint;
        case CarPart::Bonnet:
            return kLabelBonnet;
        case CarPart::SideGlass:
            return kLabelSideGlass;
        case CarPart::Windscreen:
            return kLabelWindscreen;
        case CarPart::RearScreen:
            return kLabelRearScreen;
        case CarPart::Tyre:
        case CarPart::Rim:
        case CarPart::Brake:
            return kLabelWheel;
        case CarPart::Headlamp:
        case CarPart::TailLamp:
        case CarPart::Repeater:
            return kLabelLamp;
        case CarPart::FogLamp:
            return kLabelFogLamp;
        case CarPart::Plate:
            return kLabelPlate;
        case CarPart::Trim:
        case CarPart::Grille:
        case CarPart::Vent:
        case CarPart::WheelWell:
        case CarPart::Underbody:
            return kLabelTrim;
    }
    return kLabelScenery;
}

Vec3 Scene::cameraRay(const Vec3& origin, const Vec3& dir, std::uint32_t seed,
                      std::uint8_t& seen) const {
    seen = 0;
    return radiance(origin, dir, 0, seed, &seen);
}

}  // namespace photogen
