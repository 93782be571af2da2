// A replay is drawn in its own screen's shape, centred in whatever window watches it, so nothing
// is stretched: bands beside a narrower screen, above and below a wider one.
#include <gtest/gtest.h>

#include "engine/render/PortraitColumn.h"

namespace {

using engine::PixelRect;
using engine::PortraitColumn;

TEST(PortraitColumnTest, FitCentresTheLargestRectangleOfTheScreensShape) {
  struct Case {
    int width, height;
    double aspect;
    PixelRect fit;
  };
  const Case cases[] = {
      {900, 1600, 9.0 / 16.0, {0, 0, 900, 1600}},  // the same shape: the whole drawable
      {900, 600, 9.0 / 16.0, {281, 0, 338, 600}},  // wider: bands left and right
      {450, 800, 3.0 / 4.0, {0, 100, 450, 600}},   // narrower: bands above and below
      {451, 800, 1.0, {0, 174, 451, 451}},         // an odd pixel left goes to the top band
      {0, 800, 0.75, {0, 0, 0, 800}},              // no drawable: itself
      {450, 800, 0.0, {0, 0, 450, 800}},           // no shape known: the whole drawable
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PortraitColumn::Fit(c.width, c.height, c.aspect), c.fit)
        << c.width << "x" << c.height << " at " << c.aspect;
  }
}

}  // namespace
