// The authored scene data: what each value in the file becomes, and what a malformed file leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/scene/SceneConfig.h"
#include "game/scene/SceneData.h"

namespace game {
namespace {

void ExpectSame(const SceneConfig& got, const SceneConfig& want) {
  EXPECT_EQ(got.sizeBlock, want.sizeBlock);
  EXPECT_EQ(got.deltaBetweenBlocks, want.deltaBetweenBlocks);
  EXPECT_EQ(got.doGameOver, want.doGameOver);
  EXPECT_EQ(got.timeToMaxSpeed, want.timeToMaxSpeed);
  EXPECT_EQ(got.rotationCameraNormal, want.rotationCameraNormal);
  EXPECT_EQ(got.rotationCameraSpeed, want.rotationCameraSpeed);
  EXPECT_EQ(got.posYCameraNormal, want.posYCameraNormal);
  EXPECT_EQ(got.posYCameraSpeed, want.posYCameraSpeed);
  EXPECT_EQ(got.cameraPosition, want.cameraPosition);
  EXPECT_EQ(got.cameraPitch, want.cameraPitch);
  EXPECT_EQ(got.fieldOfView, want.fieldOfView);
  EXPECT_EQ(got.cameraMinimumAspect, want.cameraMinimumAspect);
  EXPECT_EQ(got.nearClip, want.nearClip);
  EXPECT_EQ(got.farClip, want.farClip);
  EXPECT_EQ(std::signbit(got.farClip), std::signbit(want.farClip));
  EXPECT_EQ(got.fogStart, want.fogStart);
  EXPECT_EQ(got.fogEnd, want.fogEnd);
  EXPECT_EQ(got.fogColor, want.fogColor);
  EXPECT_EQ(got.palettes, want.palettes);
  EXPECT_EQ(got.paletteNames, want.paletteNames);
}

// Each kind of value the file may hold, and each it should not: a value of the wrong type, an
// array of the wrong length or with a non-number in it, a section that is not an object, a
// palette that is not an object. The expected values are what the earlier parser made of it.
TEST(SceneConfig, EachValueReadsAsBeforeAndAnythingOddKeepsTheDefault) {
  const std::string text = R"({
  "track": { "sizeBlock": 2, "deltaBetweenBlocks": "1.0" },
  "run": {
    "doGameOver": 0,
    "timeToMaxSpeed": 1.5e2,
    "rotationCameraNormal": -12.345678901234567,
    "rotationCameraSpeed": 3.4e38,
    "posYCameraNormal": 1e-46,
    "posYCameraSpeed": null
  },
  "camera": {
    "position": [1, -2.5, 0.1],
    "pitch": 0.30000001192092896,
    "fieldOfView": [80],
    "minimumAspect": 9007199254740993,
    "near": 0.1e1,
    "far": -0.0,
    "_units": "ignored \u00e9 \ud83c\udf88 \"quoted\""
  },
  "fog": [40, 120],
  "environment": { "fogColor": [0.1, 0.2, 0.3] },
  "palettes": [
    {
      "name": "n\u00e9on",
      "colorPlatform1": [0.94, 0.27, 0.33, 1],
      "colorPlatform2": [0.2, 0.86, "x", 1.0],
      "colorPlatform3": [0.22, 0.56, 0.98, 1.0, 1.0],
      "uiTutoColor": [1E0, 1e-1, 12.5E-1, 0.9]
    },
    3,
    "skip",
    { },
    { "name": "second", "backgroundBottom": [0, 0, 0, 0], "extra": { "deep": [[[1]]] } }
  ],
  "unknown": true
})";
  std::string error;
  const SceneConfig got = SceneConfig::Parse(text, error);
  EXPECT_EQ(error, "");

  SceneConfig want;
  want.sizeBlock = 2.f;                         // an int
  want.timeToMaxSpeed = 150.f;                  // 1.5e2
  want.rotationCameraNormal = -0x1.8b0fcep+3f;  // 17 digits, rounded once to a double
  want.rotationCameraSpeed = 0x1.ff933cp+127f;  // 3.4e38
  want.posYCameraNormal = 0.f;                  // below the smallest float
  want.cameraPosition = {1.f, -2.5f, 0x1.99999ap-4f};
  want.cameraPitch = 0x1.333334p-2f;
  want.cameraMinimumAspect = 0x1p+53f;  // an int past 2^53
  want.nearClip = 1.f;
  want.farClip = -0.f;
  OvColor first;
  first.colorPlatform1 = {0x1.e147aep-1f, 0x1.147ae2p-2f, 0x1.51eb86p-2f, 1.f};
  first.uiTutoColor = {1.f, 0x1.99999ap-4f, 1.25f, 0x1.ccccccp-1f};
  OvColor second;
  second.backgroundBottom = {0.f, 0.f, 0.f, 0.f};
  want.palettes = {first, OvColor(), second};
  want.paletteNames = {"n\xc3\xa9on", "", "second"};
  ExpectSame(got, want);
}

TEST(SceneConfig, AMalformedFileGivesTheDefaultsAndSaysSo) {
  const char* texts[] = {"",
                         "[]",
                         "null",
                         "{\"track\":",
                         "{} x",
                         "{\"a\":1,}",
                         "{\"track\":{\"sizeBlock\":2},\"track\":{}}"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::string error;
    ExpectSame(SceneConfig::Parse(text, error), SceneConfig());
    EXPECT_EQ(error, "the authored scene data is not a JSON object");
  }
}

TEST(SceneConfig, TheAuthoredDataReadsWhole) {
  std::string error;
  const SceneConfig c = SceneConfig::Parse(AuthoredSceneJson(), error);
  EXPECT_EQ(error, "");
  EXPECT_FALSE(c.palettes.empty());
  EXPECT_EQ(c.palettes.size(), c.paletteNames.size());
  EXPECT_EQ(c.sizeBlock + c.deltaBetweenBlocks, 4.f) << "the ball's hop";
}

}  // namespace
}  // namespace game
