#include "car.h"

#include <array>
#include <numbers>

namespace photogen {
namespace {

struct P2 {
    double x, y;
};

// Side profile, front bumper round over the roof to the tail, then along the sills.
constexpr std::array<P2, 24> kProfile{{
    {2.17, 0.20},   {2.30, 0.28},   {2.345, 0.42},  {2.33, 0.56},   {2.27, 0.655}, {1.80, 0.735},
    {1.22, 0.800},  {1.115, 0.856}, {0.78, 1.095},  {0.52, 1.285},  {0.34, 1.375}, {0.10, 1.395},
    {-0.40, 1.400}, {-0.75, 1.385}, {-0.97, 1.345}, {-1.30, 1.205}, {-1.58, 1.03}, {-2.12, 1.005},
    {-2.37, 0.985}, {-2.44, 0.90},  {-2.465, 0.66}, {-2.44, 0.36},  {-2.32, 0.21}, {0.00, 0.195},
}};

constexpr std::array<P2, 4> kWindscreenLine{
    {{1.115, 0.856}, {0.78, 1.095}, {0.52, 1.285}, {0.34, 1.375}}};
constexpr std::array<P2, 3> kRearScreenLine{{{-1.58, 1.03}, {-1.30, 1.205}, {-0.97, 1.345}}};

double polygonDistance(double px, double py) {
    double d = sq(px - kProfile[0].x) + sq(py - kProfile[0].y);
    double s = 1;
    for (std::size_t i = 0, j = kProfile.size() - 1; i < kProfile.size(); j = i, ++i) {
        const double ex = kProfile[j].x - kProfile[i].x, ey = kProfile[j].y - kProfile[i].y;
        const double wx = px - kProfile[i].x, wy = py - kProfile[i].y;
        const double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        d = std::min(d, sq(wx - ex * t) + sq(wy - ey * t));
        const bool c1 = py >= kProfile[i].y, c2 = py<kProfile[j].y, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

// x of a line given as points of increasing y, at height y.
template <std::size_t N>
double lineX(const std::array<P2, N>& line, double y) {
    if (y <= line.front().y)
        return line.front().x;
    for (std::size_t i = 1; i < N; ++i)
        if (y <= line[i].y)
            return mix(line[i - 1].x, line[i].x, (y - line[i - 1].y) / (line[i].y - line[i - 1].y));
    return line.back().x;
}

// Height of the roof and boot top line at x.
double topY(double x) {
    for (std::size_t i = 5; i + 1 < 19; ++i)
        if (x <= kProfile[i].x && x >= kProfile[i + 1].x)
            return mix(kProfile[i].y, kProfile[i + 1].y,
                       (x - kProfile[i].x) / (kProfile[i + 1].x - kProfile[i].x));
    return 0.7;
}

// The windscreen and rear screen wrap round: their edges lie further from the car's middle
// than their centres. Applied to the greenhouse only, as an x offset growing with z squared.
double greenhouseX(const Vec3& p) {
    const double wrap = (p.x > 0 ? 0.55 : 0.22) * sq(p.z) * smoothstep(0.84, 0.92, p.y);
    return p.x > 0 ? p.x + wrap : p.x - wrap;
}

double beltY(double x) {
    return 0.876 + 0.03 * clamp01((0.9 - x) / 2.6);
}

double lowerHalfWidth(double x, double y) {
    // A barrel-shaped flank with a crisp shoulder crease above the door handles.
    double w = 0.872 - 0.17 * sq((y - 0.70) / 0.50) - 0.45 * std::max(0.0, y - 0.80);
    if (x > 1.70)
        w -= 0.80 * sq(x - 1.70);
    if (x < -1.97)
        w -= 0.70 * sq(-x - 1.97);
    return w;
}

// A clamshell bonnet: it takes in the wings' tops, and its shut lines run along the shoulders.
double bonnetHalfWidth(double x) {
    return lowerHalfWidth(x, 0.80) + 0.03;
}

double upperHalfWidth(double x, double y) {
    double w = 0.80 - 0.40 * (y - 0.88);
    w -= 0.14 * sq(std::max(0.0, x - 0.45));
    w -= 0.12 * sq(std::max(0.0, -x - 0.95));
    return w;
}

double halfWidth(double x, double y) {
    return mix(lowerHalfWidth(x, y), upperHalfWidth(x, y), smoothstep(0.85, 0.94, y));
}

double roundBox(const Vec3& p, const Vec3& half, double r) {
    const Vec3 q{std::abs(p.x) - half.x + r, std::abs(p.y) - half.y + r,
                 std::abs(p.z) - half.z + r};
    const Vec3 m{std::max(q.x, 0.0), std::max(q.y, 0.0), std::max(q.z, 0.0)};
    return length(m) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0) - r;
}

double archCut(const Vec3& p, double axleX, double radius) {
    return std::max(std::hypot(p.x - axleX, p.y - kWheelRadius) - radius, 0.40 - std::abs(p.z));
}

constexpr double kArchRadius = 0.372;

double bodyDistance(const Vec3& p, const CarConfig& cfg) {
    const double az = std::abs(p.z);
    const double side = (az - halfWidth(p.x, p.y)) * 0.9;
    double d = smax(polygonDistance(greenhouseX(p), p.y), side, 0.07);

    if (cfg.bodyKit) {
        for (double ax : {kFrontAxleX, kRearAxleX}) {
            const double r = std::hypot(p.x - ax, p.y - kWheelRadius);
            double flare = std::max(std::abs(r - 0.41) - 0.05, az - 0.915);
            flare = std::max(flare, 0.24 - p.y);
            flare = std::max(flare, 0.55 - az);
            d = smin(d, flare, 0.06);
        }
        const double skirt = roundBox(p - Vec3{0.0, 0.21, 0.0}, {0.96, 0.075, 0.895}, 0.03);
        // The deeper front bumper follows the body's rounded corners in plan view, so it leaves
        // the number plate and the fog lamp in sight.
        const double front = smax(roundBox(p - Vec3{1.98, 0.25, 0.0}, {0.31, 0.13, 0.80}, 0.07),
                                  az - lowerHalfWidth(p.x, 0.35) - 0.025, 0.04);
        const double rear = roundBox(p - Vec3{-2.17, 0.29, 0.0}, {0.28, 0.15, 0.81}, 0.07);
        d = smin(d, skirt, 0.05);
        d = smin(d, front, 0.05);
        d = smin(d, rear, 0.05);
        // A vertical air intake at the outer corner of the deeper front bumper.
        const double vent =
            roundBox(Vec3{p.x - 1.90, p.y - 0.30, az - 0.84}, {0.03, 0.10, 0.06}, 0.015);
        d = std::max(d, -vent);
    } else {
        // Rubbing strips proud of the doors.
        const double strip =
            std::max(std::max(az - lowerHalfWidth(p.x, p.y) - 0.012, std::abs(p.y - 0.512) - 0.030),
                     std::abs(p.x - 0.025) - 1.03);
        d = smin(d, strip, 0.008);
    }
    for (double ax : {kFrontAxleX, kRearAxleX})
        d = smax(d, -archCut(p, ax, kArchRadius), 0.02);

    // Door mirrors: a housing that swells towards its outer end, on a slim arm from the door's
    // front corner.
    const double swell = mix(0.72, 1.0, clamp01((az - 0.83) / 0.15));
    const Vec3 housing{p.x - 0.88, (p.y - 0.99) / swell, az - 0.905};
    d = smin(d, roundBox(housing, {0.06, 0.058, 0.075}, 0.04) * 0.75, 0.02);
    const Vec3 arm{p.x - 0.91, p.y - 0.935, az - 0.80};
    d = smin(d, roundBox(arm, {0.05, 0.022, 0.10}, 0.012), 0.025);
    // Door handles.
    for (double hx : {0.40, -0.64}) {
        const Vec3 h{p.x - hx, p.y - 0.81, az - (lowerHalfWidth(hx, 0.81) + 0.004)};
        d = std::min(d, roundBox(h, {0.065, 0.013, 0.014}, 0.010));
    }
    return d;
}

double wheelDistance(const Vec3& p, double axleX, double lift, double& outRho, double& outW) {
    const double cz = p.z < 0 ? -kTrackHalf : kTrackHalf;
    const double qx = p.x - axleX, qy = p.y - kWheelRadius - lift;
    const double w = (p.z - cz) * (cz < 0 ? -1.0 : 1.0);  // positive outwards
    const double rho = std::hypot(qx, qy);
    outRho = rho;
    outW = w;
    if (rho > 0.34 || std::abs(w) > 0.13)
        return std::max(rho - 0.32, std::abs(w) - 0.11);

    const double tx = std::abs(rho - 0.265) - 0.052 + 0.045, ty = std::abs(w) - 0.102 + 0.045;
    const double tyre =
        std::hypot(std::max(tx, 0.0), std::max(ty, 0.0)) + std::min(std::max(tx, ty), 0.0) - 0.045;

    const double lip = std::max(std::abs(rho - 0.199) - 0.016, std::abs(w + 0.01) - 0.088);
    constexpr double sector = 2 * std::numbers::pi / 15;
    const double a = std::atan2(qy, qx);
    const double m = a - sector * std::round(a / sector);
    const double arc = rho * std::sin(m);
    // Fifteen slim spokes on a dished face: they stand proudest at the hub.
    const double spokeHalf = 0.008 + 0.011 * (1 - rho / 0.19);
    const double face = 0.045 + 0.032 * (1 - rho / 0.19);
    const double spoke =
        std::max({std::abs(arc) - spokeHalf, rho - 0.19, 0.04 - rho, w - face, 0.03 - w});
    const double hub = std::max(rho - 0.05, std::abs(w - 0.065) - 0.02);
    const double disc = std::max(rho - 0.19, std::abs(w + 0.035) - 0.012);
    return std::min({tyre, lip, spoke, hub, disc});
}

}  // namespace

double carDistance(const Vec3& p, const CarConfig& cfg) {
    double rho = 0, w = 0;
    double d = bodyDistance(p, cfg);
    d = std::min(d, wheelDistance(p, kFrontAxleX, cfg.frontLift, rho, w));
    d = std::min(d, wheelDistance(p, kRearAxleX, cfg.rearLift, rho, w));
    return d;
}

double cabinDistance(const Vec3& p) {
    const Vec3 q{p.x, p.y, std::abs(p.z)};
    const double frontBack = roundBox(q - Vec3{0.10, 0.78, 0.40}, {0.07, 0.30, 0.24}, 0.05);
    const double frontCushion = roundBox(q - Vec3{0.38, 0.46, 0.40}, {0.26, 0.07, 0.24}, 0.05);
    const double headrest = roundBox(q - Vec3{0.08, 1.20, 0.40}, {0.05, 0.09, 0.13}, 0.04);
    const double rearBack = roundBox(q - Vec3{-0.88, 0.76, 0.0}, {0.08, 0.30, 0.70}, 0.05);
    const double rearHead = roundBox(q - Vec3{-0.90, 1.12, 0.45}, {0.05, 0.08, 0.12}, 0.04);
    const double dash = roundBox(q - Vec3{0.95, 0.78, 0.0}, {0.22, 0.13, 0.78}, 0.06);
    return std::min({frontBack, frontCushion, headrest, rearBack, rearHead, dash});
}

// The door's front shut line leans back towards the sill, following the wheel arch.
double frontDoorEdgeX(double y) {
    return 1.06 - 0.10 * clamp01((0.55 - y) / 0.3);
}

double tailLampInset(const Vec3& p) {
    // The cluster wraps round the rear corner; its front edge on the flank leans back towards
    // the bumper.
    const double frontX = -2.15 - 0.08 * clamp01((0.86 - p.y) / 0.20);
    return std::min({0.86 - p.y, p.y - 0.66, frontX - p.x, std::abs(p.z) - 0.42});
}

bool onNearFrontDoor(const Vec3& p) {
    return p.z < -0.6 && p.y > 0.30 && p.y < beltY(p.x) && p.x > 0.03 && p.x < frontDoorEdgeX(p.y);
}

double shutLineShade(const Vec3& p, const CarConfig& cfg) {
    const double az = std::abs(p.z);
    double shade = 1;
    auto line = [&](double dist) { shade *= mix(0.25, 1.0, smoothstep(0.002, 0.0045, dist)); };
    const double belt = beltY(p.x);
    if (p.y < belt && p.y > 0.2 && az > 0.6) {
        // Front edge of the front door, the B-pillar joint and the rear edge of the rear door.
        if (p.y > 0.30 || !cfg.bodyKit) {
            line(std::abs(p.x - frontDoorEdgeX(p.y)));
            line(std::abs(p.x - 0.03));
            line(std::abs(p.x - (-1.00 + 0.08 * clamp01((0.62 - p.y) / 0.3))));
        }
        if (p.x < 1.06 && p.x > -1.00)
            line(std::abs(p.y - 0.30));
        // Handle recesses.
        for (double hx : {0.40, -0.64})
            if (std::abs(p.x - hx) < 0.07 && p.y < 0.80 && p.y > 0.783)
                shade *= 0.45;
    }
    // Bonnet and boot lid joints.
    if (p.x > 1.20 && p.y > 0.6)
        line(std::abs(az - bonnetHalfWidth(p.x)));
    if (p.x > 2.15 && p.y > 0.6)
        line(std::abs(p.x - 2.235));
    if (p.y > 0.6 && az < lowerHalfWidth(p.x, 0.80) - 0.08)
        line(std::abs(p.x - 1.20));
    return shade;
}

CarPart classifyCar(const Vec3& p, const Vec3& n, const CarConfig& cfg) {
    const double az = std::abs(p.z);
    for (auto [ax, lift] :
         {std::pair{kFrontAxleX, cfg.frontLift}, std::pair{kRearAxleX, cfg.rearLift}}) {
        const double rho = std::hypot(p.x - ax, p.y - kWheelRadius - lift);
        const double w = az - kTrackHalf;
        if (rho < 0.33 && std::abs(w) < 0.12 && (rho < 0.18 || az < 0.88)) {
            if (rho > 0.214)
                return CarPart::Tyre;
            if (w < -0.015 && rho < 0.19)
                return CarPart::Brake;
            return CarPart::Rim;
        }
        if (std::hypot(p.x - ax, p.y - kWheelRadius) < kArchRadius + 0.004 && az < 0.87 &&
            az > 0.38)
            return CarPart::WheelWell;
    }
    if (p.y < 0.205 && n.y < -0.5)
        return CarPart::Underbody;

    const double belt = beltY(p.x);
    if (p.y > belt + 0.012) {
        const double xa = lineX(kWindscreenLine, p.y) - (greenhouseX(p) - p.x);
        const double xc = lineX(kRearScreenLine, p.y) - (greenhouseX(p) - p.x);
        const double roof = topY(p.x);
        if (n.x > 0.25 && p.x > xa - 0.05 && az < halfWidth(p.x, p.y) - 0.045 && p.y < 1.31)
            return CarPart::Windscreen;
        if (n.x < -0.25 && p.x < xc + 0.05 && az < halfWidth(p.x, p.y) - 0.08 && p.y < 1.32)
            return CarPart::RearScreen;
        if (std::abs(n.z) > 0.3 && p.y < roof - 0.05) {
            const bool frontWindow = p.x < std::min(xa - 0.085, 0.45) && p.x > 0.065;
            const bool rearWindow = p.x < -0.025 && p.x > -0.915;
            const bool quarter = p.x < -0.975 && p.x > xc + 0.26;
            if (frontWindow || rearWindow || quarter)
                return CarPart::SideGlass;
            if (p.x < xa - 0.06 && p.x > xc + 0.10)
                return CarPart::Trim;  // pillars and surrounds
        }
    }

    const bool kit = cfg.bodyKit;
    if (p.x > 1.9 && n.x > 0.2) {
        if (p.y > 0.53 && p.y < 0.645 && az > 0.36 && az < 0.80)
            return CarPart::Headlamp;
        if (p.y > 0.51 && p.y < 0.63 && az < 0.34)
            return CarPart::Grille;
        if (p.y > 0.30 && p.y < 0.41 && p.z > -0.60 && p.z < -0.10 && n.x > 0.6)
            return CarPart::Plate;
        if (sq((p.z + 0.66) / 0.075) + sq((p.y - 0.245) / 0.038) < 1)
            return CarPart::FogLamp;
        if (!kit && p.y > 0.435 && p.y < 0.485)
            return CarPart::Trim;
        if (p.y < 0.25 && !kit)
            return CarPart::Trim;
    }
    if (p.x < -2.0 && tailLampInset(p) > 0)
        return CarPart::TailLamp;
    if (kit && std::abs(p.x - 1.90) < 0.035 && std::abs(p.y - 0.30) < 0.10 && az > 0.76)
        return CarPart::Vent;
    if (!kit) {
        if (p.x < -2.17 && p.y > 0.50 && p.y < 0.565)
            return CarPart::Trim;
        // The rubbing strips stand proud of the doors.
        if (p.y > 0.47 && p.y < 0.555 && std::abs(p.x - 0.025) < 1.045 &&
            az > lowerHalfWidth(p.x, p.y) + 0.005)
            return CarPart::Trim;
        // The side repeater sits on the wing, just above the wheel arch.
        if (sq((p.x - 1.56) / 0.05) + sq((p.y - 0.722) / 0.017) < 1 && std::abs(n.z) > 0.5)
            return CarPart::Repeater;
    }
    // The scuttle grille between the bonnet's rear edge and the windscreen.
    if (p.x > 1.10 && p.x < 1.20 && p.y > 0.77 && n.y > 0.3 &&
        az < lowerHalfWidth(p.x, 0.80) - 0.08)
        return CarPart::Trim;
    // The kit's flared arches are panels of their own, even where they rise to the bonnet's edge.
    const bool flare = kit && std::hypot(p.x - kFrontAxleX, p.y - kWheelRadius) < 0.47;
    // Beside the scuttle the bonnet's rear corners reach back to the windscreen's foot.
    if (p.x > 1.12 && p.x < 2.235 && p.y > 0.6 && n.y > 0.5 && az < bonnetHalfWidth(p.x) && !flare)
        return CarPart::Bonnet;
    return CarPart::Paint;
}

}  // namespace photogen
