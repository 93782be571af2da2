// A TweenManager on its own clock, a float to tween and a log of the callbacks, for the tween
// tests that need no scene.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"

namespace engine::testing {

class TweenTest : public ::testing::Test {
 protected:
  // Runs frames of dt seconds with the global time scale at 1 (both clocks advance alike).
  void Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
  }
  // A tween of `value` towards end.
  TweenHandle ValueTo(float end, float duration) {
    return tweens.To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
  // Logs every callback of h as "update", "step <value>" and "complete".
  TweenHandle Logged(TweenHandle h) {
    return h.OnUpdate([this] { log.push_back("update"); })
        .OnStepComplete([this] { log.push_back("step " + Format(value)); })
        .OnComplete([this] { log.push_back("complete"); });
  }
  std::vector<std::string> TakeLog() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  // Only the step and complete lines, the per-frame updates left out.
  std::vector<std::string> TakeEnds() {
    std::vector<std::string> out;
    for (auto& line : TakeLog())
      if (line != "update") out.push_back(line);
    return out;
  }
  static std::string Format(float v) {
    if (std::fabs(v) < 5e-4f) v = 0.f;  // no "-0.000"
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    return buf;
  }

  Time time;
  TweenManager tweens{time};
  float value = 0.f;
  std::vector<std::string> log;
};

}  // namespace engine::testing
