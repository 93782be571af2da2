// Antialiasing: whether a framebuffer is worth multisampling, by the size of its pixels. At two or
// more device pixels per point (CSS pixel) the pixels are small enough that an edge's stair-steps
// barely show, while four samples cost a phone's GPU (and a software renderer) about half as much
// again per frame; below that the edges show and the samples are worth their cost. Every build
// picks its framebuffer by this one rule (the browser's context, the desktop window, the offscreen
// benchmark).
#pragma once

namespace engine::gfx {

// Device pixels per point from which a framebuffer goes without multisampling.
constexpr float kNoMultisamplingPixelRatio = 2.f;
// Samples per pixel when multisampling.
constexpr int kMultisamples = 4;

// The samples per pixel for a framebuffer of that many device pixels per point (0: none). A ratio
// that is unknown (0, negative, not a number) counts as 1.
constexpr int MultisamplesFor(float devicePixelRatio) {
  return devicePixelRatio >= kNoMultisamplingPixelRatio ? 0 : kMultisamples;
}

}  // namespace engine::gfx
