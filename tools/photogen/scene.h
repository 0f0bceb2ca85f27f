#pragma once

#include <cstdint>
#include <vector>

#include "camera.h"
#include "car.h"
#include "labels.h"
#include "vec.h"

namespace photogen {

// Which of the car's surfaces a camera ray met first (none for wheels, ground and scenery);
// the compositor confines the tints, the kit and the bonnet with these.
enum SurfaceBit : std::uint8_t {
    kSeenSideGlass = 1u << 0,
    kSeenWindscreen = 1u << 1,
    kSeenBody = 1u << 2,
    kSeenBonnet = 1u << 3,
};

struct Tree {
    Vec3 crown;   // centre of the crown
    Vec3 radius;  // semi-axes of the crown
    double trunkRadius;
    std::vector<std::pair<Vec3, Vec3>> boughs;  // from the trunk out into each lobe
    std::vector<Vec3> clumps;                   // leaf clump centres
    double clumpRadius;
    double bound;  // radius of a sphere round the crown holding every clump
    bool dense;    // a cypress: tightly packed foliage that hides the sky
    Vec3 tint;
};

class Scene {
  public:
    Scene(const Camera& camera, unsigned retouches);

    // Linear radiance arriving along a camera ray; `seen` receives the SurfaceBit of the first hit.
    Vec3 cameraRay(const Vec3& origin, const Vec3& dir, std::uint32_t seed,
                   std::uint8_t& seen) const;

    // The label of the surface that a camera ray meets first.
    Label label(const Vec3& origin, const Vec3& dir) const;

  private:
    enum class Kind { None, Car, Ground, Tuft, Hedge, Tree, Bark, Castle, Pole };
    struct Hit {
        double t = 1e30;
        Kind kind = Kind::None;
        int index = 0;
    };

    struct Pane {
        Vec3 transmission;  // one pass through the glass and any film
        double coating;     // normal-incidence reflectance of the inner face
        Vec3 sheen;         // colour of what the outer face reflects
    };
    Pane paneOf(CarPart part) const;

    Hit trace(const Vec3& o, const Vec3& d, bool withCar) const;
    Vec3 radiance(const Vec3& o, const Vec3& d, int depth, std::uint32_t seed,
                  std::uint8_t* seen) const;
    Vec3 background(const Vec3& d) const;  // sky, clouds and far tree line
    Vec3 shadeCar(const Vec3& p, const Vec3& d, int depth, std::uint32_t seed,
                  std::uint8_t* seen) const;
    Vec3 throughCabin(const Vec3& p, const Vec3& d, int depth, std::uint32_t seed) const;
    Vec3 shadeGround(const Vec3& p, const Vec3& n) const;
    Vec3 shadeHedge(const Vec3& p) const;
    Vec3 shadeTree(const Vec3& p, int index) const;
    Vec3 shadeBark(const Vec3& p, int index) const;
    Vec3 shadeCastle(const Vec3& p) const;
    Vec3 shadePole(const Vec3& p, int index) const;
    Vec3 haze(const Vec3& colour, double distance) const;

    bool marchCar(const Vec3& o, const Vec3& d, double tmax, double& t) const;
    Vec3 carNormal(const Vec3& p) const;
    double sunShadow(const Vec3& p) const;
    double carOcclusion(const Vec3& p, const Vec3& n) const;
    Vec3 skyLight(const Vec3& n) const;
    double hedgeDistance(const Vec3& p) const;
    double castleDistance(const Vec3& p) const;
    double tuftHeight(double x, double z) const;

    Camera camera_;
    Vec3 polariserAxis_;
    CarConfig car_;
    bool blackBonnet_ = false;
    bool tintSide_ = false;
    bool tintScreen_ = false;
    bool tufts_ = false;
    std::vector<Tree> trees_;
    Vec3 castleBase_;
    Vec3 poleBase_;
    Vec3 wireEnd_;
    Vec3 trackA_, trackB_, trackSide_;
};

// World lift that moves the point p up by `pixels` rows in the image.
double liftForShift(const Camera& camera, const Vec3& p, double pixels);

}  // namespace photogen
