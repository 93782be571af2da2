/*
 * Stores colour and alpha keys sorted by time and samples the two lists independently. SetKeys
 * truncates, copies and then sorts, which sets up the order that Bracket depends on. Evaluate
 * clamps t, has Bracket find the neighbouring keys and blend factor for each list, and joins the
 * rgb of one result with the alpha of the other.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

namespace {
// The keys around t and the blend factor between them, for keys sorted by time.
template <class Key>
void Bracket(const Key* keys, std::size_t count, float t, std::size_t& lo, std::size_t& hi,
             float& f) {
  // Needs at least one key: this reads keys[0], and count - 1 below would wrap at zero. Evaluate
  // checks the counts first.
  if (t <= keys[0].time) {
    lo = hi = 0, f = 0.f;
    return;
  }
  for (std::size_t i = 1; i < count; ++i) {
    // The first key at or after t wins. With keys at 0, 0.5, 0.5 and 1, t = 0.5 gives the earlier
    // of the twins, while t = 0.75 blends halfway from the later one, so twins make a sharp step.
    if (t <= keys[i].time) {
      lo = i - 1, hi = i;
      const float span = keys[i].time - keys[i - 1].time;
      f = span > 0.f ? (t - keys[i - 1].time) / span : 1.f;
      return;
    }
  }
  lo = hi = count - 1, f = 0.f;
}

// Sorts keys by time, keys of equal time keeping their order. An insertion sort: there are at
// most kMaxKeys of them, and std::stable_sort would take a buffer from the heap.
template <class Key>
void SortByTime(Key* keys, std::size_t count) {
  for (std::size_t i = 1; i < count; ++i) {
    const Key key = keys[i];
    std::size_t j = i;
    // The strict comparison is what keeps keys of equal time in order.
    for (; j > 0 && key.time < keys[j - 1].time; --j) keys[j] = keys[j - 1];
    keys[j] = key;
  }
}
}  // namespace

Gradient Gradient::Constant(const Color& c) {
  return Gradient({{c, 0.f}}, {{c.a, 0.f}});
}

void Gradient::SetKeys(std::initializer_list<GradientColorKey> colors,
                       std::initializer_list<GradientAlphaKey> alphas) {
  SetKeys(colors.begin(), colors.size(), alphas.begin(), alphas.size());
}

void Gradient::SetKeys(const GradientColorKey* colors, std::size_t colorCount,
                       const GradientAlphaKey* alphas, std::size_t alphaCount) {
  // Extras are dropped before sorting, so the first kMaxKeys as passed survive, not the earliest
  // in time.
  colorCount_ = std::min(colorCount, kMaxKeys);
  alphaCount_ = std::min(alphaCount, kMaxKeys);
  std::copy_n(colors, colorCount_, colors_.begin());
  std::copy_n(alphas, alphaCount_, alphas_.begin());
  SortByTime(colors_.data(), colorCount_);
  SortByTime(alphas_.data(), alphaCount_);
}

Color Gradient::Evaluate(float t) const {
  t = std::clamp(t, 0.f, 1.f);
  Color out = Color::White();
  std::size_t lo = 0, hi = 0;
  float f = 0.f;
  if (colorCount_ > 0) {
    Bracket(colors_.data(), colorCount_, t, lo, hi, f);
    const Color c = Color::Lerp(colors_[lo].color, colors_[hi].color, f);
    out.r = c.r, out.g = c.g, out.b = c.b;
  }
  if (alphaCount_ > 0) {
    Bracket(alphas_.data(), alphaCount_, t, lo, hi, f);
    out.a = alphas_[lo].alpha + (alphas_[hi].alpha - alphas_[lo].alpha) * f;
  }
  return out;
}

bool operator==(const Gradient& a, const Gradient& b) {
  if (a.colorCount_ != b.colorCount_ || a.alphaCount_ != b.alphaCount_) return false;
  // Compares only keys in use; slots past the count may hold leftovers from an earlier SetKeys.
  for (std::size_t i = 0; i < a.colorCount_; ++i)
    if (!(a.colors_[i].color == b.colors_[i].color) || a.colors_[i].time != b.colors_[i].time)
      return false;
  for (std::size_t i = 0; i < a.alphaCount_; ++i)
    if (a.alphas_[i].alpha != b.alphas_[i].alpha || a.alphas_[i].time != b.alphas_[i].time)
      return false;
  return true;
}

}  // namespace engine
