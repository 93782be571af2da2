// The three game colours of every palette stay clearly apart for players who see colour
// differently: the ball must be matched to a tile of its own colour at a glance, so each pair of
// the three must differ by a CIEDE2000 distance of at least kMinDeltaE, in normal vision and as a
// protanope, a deuteranope and a tritanope sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "game/scene/SceneConfig.h"
#include "game/scoring/ColorManager.h"

namespace game {
namespace {

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

struct Lab {
  double l, a, b;
};

// ΔE00 1 is about the smallest step seen between two patches side by side under a steady light.
// The player instead compares the ball with tiles rushing up the screen, on a small phone screen in
// any light, with the tiles shaded by the lighting and the fog; the colour has to be recognised,
// not merely told apart from its neighbour. Differences of 20 and more are the size that separates
// colours one would call by different names (a red from an orange, a green from a teal), not two
// shades of one colour, so each pair is clearly one colour or the other at a glance.
constexpr double kMinDeltaE = 20.0;

// Dichromacy as simulated by Machado, Oliveira & Fernandes, "A Physiologically-based Model for
// Simulation of Color Vision Deficiency", IEEE TVCG 15(6), 2009: their matrices at severity 1.0,
// which act on linear RGB.
struct Vision {
  const char* name;
  Matrix m;
};
constexpr std::array<Vision, 4> kVisions{{
    {"normal vision", {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
}};

const Vision& VisionNamed(const std::string& name) {
  for (const Vision& v : kVisions) {
    if (name == v.name) return v;
  }
  ADD_FAILURE() << "no vision " << name;
  return kVisions[0];
}

// The sRGB transfer curve, both ways.
double ToLinear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double ToEncoded(double c) {
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// An sRGB colour as someone with the given vision sees it, in sRGB.
Rgb Seen(const Rgb& srgb, const Matrix& m) {
  const Rgb lin{ToLinear(srgb[0]), ToLinear(srgb[1]), ToLinear(srgb[2])};
  Rgb out{};
  for (std::size_t i = 0; i < 3; ++i) {
    const double v = m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2];
    out[i] = ToEncoded(std::clamp(v, 0.0, 1.0));
  }
  return out;
}

// sRGB to CIELAB through linear RGB and CIE XYZ, white D65.
Lab ToLab(const Rgb& srgb) {
  const double r = ToLinear(srgb[0]), g = ToLinear(srgb[1]), b = ToLinear(srgb[2]);
  const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
  const auto f = [](double t) {
    constexpr double kEpsilon = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
  };
  const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

// Hue angle in degrees, 0 to 360; 0 for a neutral colour.
double Hue(double b, double a) {
  if (a == 0.0 && b == 0.0) return 0.0;
  const double h = std::atan2(b, a) * 180.0 / std::numbers::pi;
  return h < 0.0 ? h + 360.0 : h;
}

// The weight 2·sqrt(C^7 / (C^7 + 25^7)) of the chroma terms.
double ChromaWeight(double c) {
  const double c7 = std::pow(c, 7.0);
  return std::sqrt(c7 / (c7 + std::pow(25.0, 7.0)));
}

// CIEDE2000 colour difference, with kL = kC = kH = 1.
double DeltaE00(const Lab& p, const Lab& q) {
  const double g = 0.5 * (1.0 - ChromaWeight((std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) / 2.0));
  const double a1 = (1.0 + g) * p.a, a2 = (1.0 + g) * q.a;
  const double c1 = std::hypot(a1, p.b), c2 = std::hypot(a2, q.b);
  const double h1 = Hue(p.b, a1), h2 = Hue(q.b, a2);
  const bool neutral = c1 * c2 == 0.0;

  double dh = neutral ? 0.0 : h2 - h1;
  if (dh > 180.0) dh -= 360.0;
  if (dh < -180.0) dh += 360.0;
  const double dL = q.l - p.l, dC = c2 - c1;
  const double dH = 2.0 * std::sqrt(c1 * c2) * std::sin(Radians(dh / 2.0));

  const double lMean = (p.l + q.l) / 2.0, cMean = (c1 + c2) / 2.0;
  double hMean = h1 + h2;
  if (!neutral) {
    if (std::abs(h1 - h2) <= 180.0) {
      hMean /= 2.0;
    } else {
      hMean = hMean < 360.0 ? (hMean + 360.0) / 2.0 : (hMean - 360.0) / 2.0;
    }
  }
  const double t =
      1.0 - 0.17 * std::cos(Radians(hMean - 30.0)) + 0.24 * std::cos(Radians(2.0 * hMean)) +
      0.32 * std::cos(Radians(3.0 * hMean + 6.0)) - 0.20 * std::cos(Radians(4.0 * hMean - 63.0));
  const double rotation = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
  const double rT = -std::sin(Radians(2.0 * rotation)) * 2.0 * ChromaWeight(cMean);
  const double sL =
      1.0 + 0.015 * std::pow(lMean - 50.0, 2.0) / std::sqrt(20.0 + std::pow(lMean - 50.0, 2.0));
  const double sC = 1.0 + 0.045 * cMean;
  const double sH = 1.0 + 0.015 * cMean * t;
  const double l = dL / sL, c = dC / sC, h = dH / sH;
  return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

TEST(PaletteVision, ColourDifferenceMatchesThePublishedTestPairs) {
  // Pairs 1, 7, 11, 17, 25 and 34 of the CIEDE2000 test data of Sharma, Wu & Dalal, "The CIEDE2000
  // Color-Difference Formula: Implementation Notes, Supplementary Test Data, and Mathematical
  // Observations", Color Research & Application 30(1), 2005. Between them: the blue rotation
  // term, a neutral colour, hues 180 degrees apart, a large difference and a near-black pair.
  struct Pair {
    int number;
    Lab first, second;
    double deltaE;
  };
  const Pair pairs[] = {
      {1, {50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {7, {50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
      {11, {50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
      {17, {50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {25, {60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {34, {2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  for (const Pair& p : pairs) {
    EXPECT_NEAR(DeltaE00(p.first, p.second), p.deltaE, 1e-4) << "pair " << p.number;
    EXPECT_NEAR(DeltaE00(p.second, p.first), p.deltaE, 1e-4) << "pair " << p.number << " swapped";
  }
}

TEST(PaletteVision, LabOfReferenceColours) {
  struct Case {
    Rgb srgb;
    Lab lab;
  };
  const Case cases[] = {
      {{1.0, 1.0, 1.0}, {100.0, 0.0, 0.0}},
      {{0.5, 0.5, 0.5}, {53.389, 0.0, 0.0}},
      {{0.02, 0.02, 0.02}, {1.3983, 0.0, 0.0}},  // the straight foot of both curves
      {{1.0, 0.0, 0.0}, {53.2408, 80.0925, 67.2032}},
      {{0.0, 1.0, 0.0}, {87.7347, -86.1827, 83.1793}},
      {{0.0, 0.0, 1.0}, {32.2970, 79.1875, -107.8602}},
  };
  for (const Case& c : cases) {
    const Lab got = ToLab(c.srgb);
    SCOPED_TRACE(::testing::Message() << c.srgb[0] << "," << c.srgb[1] << "," << c.srgb[2]);
    EXPECT_NEAR(got.l, c.lab.l, 1e-3);
    EXPECT_NEAR(got.a, c.lab.a, 1e-3);
    EXPECT_NEAR(got.b, c.lab.b, 1e-3);
  }
}

TEST(PaletteVision, SimulationWorksInLinearLight) {
  // Greys stay grey for everyone; a primary becomes the matrix's column in linear light, clamped
  // to 0..1 (tritanopia takes red past both ends).
  struct Case {
    const char* vision;
    Rgb srgb, seen;
  };
  const Case cases[] = {
      {"normal vision", {0.3, 0.6, 0.9}, {0.3, 0.6, 0.9}},
      {"protanopia", {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}},
      {"deuteranopia", {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}},
      {"tritanopia", {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}},
      {"protanopia", {1.0, 0.0, 0.0}, {0.4266, 0.3727, 0.0}},
      {"deuteranopia", {0.0, 1.0, 0.0}, {0.9361, 0.8392, 0.2292}},
      {"tritanopia", {1.0, 0.0, 0.0}, {1.0, 0.0, 0.0584}},
  };
  for (const Case& c : cases) {
    const Rgb got = Seen(c.srgb, VisionNamed(c.vision).m);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(got[i], c.seen[i], 1e-4) << c.vision << " of " << c.srgb[0] << "," << c.srgb[1]
                                           << "," << c.srgb[2] << ", channel " << i;
    }
  }
}

// Two of a palette's three game colours that lie closer than kMinDeltaE for one vision.
struct Close {
  std::string vision;
  std::size_t first, second;  // 1 to 3, as in colorPlatform1..3
  double deltaE;
};

std::vector<Close> CloseColours(const std::array<Rgb, 3>& colours) {
  std::vector<Close> close;
  for (const Vision& vision : kVisions) {
    std::array<Lab, 3> seen{};
    for (std::size_t i = 0; i < 3; ++i) seen[i] = ToLab(Seen(colours[i], vision.m));
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = i + 1; j < 3; ++j) {
        const double d = DeltaE00(seen[i], seen[j]);
        if (d < kMinDeltaE) close.push_back({vision.name, i + 1, j + 1, d});
      }
    }
  }
  return close;
}

TEST(PaletteVision, ClosePairsAreFoundForEveryVisionAndPair) {
  struct Case {
    const char* what;
    std::array<Rgb, 3> colours;
    std::vector<std::string> close;  // "vision first-second"
  };
  const Case cases[] = {
      {"apart for everyone", {{{1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}}, {}},
      {"one colour twice",
       {{{0.2, 0.6, 1.0}, {1.0, 0.8, 0.1}, {0.2, 0.6, 1.0}}},
       {"normal vision 1-3", "protanopia 1-3", "deuteranopia 1-3", "tritanopia 1-3"}},
      {"pink, teal and orange",
       {{{0.93, 0.19, 0.52}, {0.16, 0.78, 0.62}, {0.99, 0.58, 0.12}}},
       {"protanopia 2-3", "deuteranopia 1-2", "tritanopia 1-3"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const Close& close : CloseColours(c.colours)) {
      got.push_back(close.vision + " " + std::to_string(close.first) + "-" +
                    std::to_string(close.second));
    }
    EXPECT_EQ(got, c.close) << c.what;
  }
}

TEST(PaletteVision, EveryPaletteKeepsItsGameColoursApartForEveryVision) {
  const SceneConfig& config = SceneConfig::Authored();
  ASSERT_FALSE(config.palettes.empty());
  ASSERT_EQ(config.palettes.size(), config.paletteNames.size());
  std::ostringstream failures;
  for (std::size_t p = 0; p < config.palettes.size(); ++p) {
    const OvColor& palette = config.palettes[p];
    const std::array<Rgb, 3> colours{{
        {palette.colorPlatform1.r, palette.colorPlatform1.g, palette.colorPlatform1.b},
        {palette.colorPlatform2.r, palette.colorPlatform2.g, palette.colorPlatform2.b},
        {palette.colorPlatform3.r, palette.colorPlatform3.g, palette.colorPlatform3.b},
    }};
    for (const Close& close : CloseColours(colours)) {
      failures << "\n  palette " << p << " (" << config.paletteNames[p] << "), " << close.vision
               << ": colorPlatform" << close.first << " and colorPlatform" << close.second
               << " differ by " << close.deltaE;
    }
  }
  EXPECT_TRUE(failures.str().empty())
      << "game colours closer than " << kMinDeltaE << " (CIEDE2000):" << failures.str();
}

}  // namespace
}  // namespace game
