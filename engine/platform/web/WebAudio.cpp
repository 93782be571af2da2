#include "engine/platform/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>

// The page's one AudioContext, kept on the Module. op 0 asks, 1 starts it (making it on the first
// call that comes with the player's doing: made any earlier it would only be refused), 2 suspends,
// 3 resumes; the answer is whether it runs now. Suspending and resuming take effect a moment
// later.
//
// The context plays through an AudioWorklet of the page's own (a module made from the text below,
// so there is no file to fetch) that queues the blocks it is sent and asks for another each time
// one is played out; this page answers on its main thread with prismhop_audio_pull. Each block
// holds `frames` frames at the context's rate, the left channel's then the right's, and `blocks`
// are on their way at a time: the sound lags by as much, but a busy frame is covered.
// Worklets are for secure pages only: elsewhere a script processor pulls the same blocks.
// clang-format off
EM_JS(int, prismhop_audio, (int op, int rate, int frames, int blocks), {
  var ac = Module["audioContext"];
  var Context = window["AudioContext"];
  var activation = navigator["userActivation"];
  if (op == 1 && !ac && Context && !(activation && !activation["isActive"])) {
    // A browser that will not run at the game's rate runs at its own.
    try { ac = new Context({"sampleRate": rate}); } catch (e) { ac = new Context(); }
    Module["audioContext"] = ac;
    // The worklet's side: q the blocks come in, a how far into the first one it has played, 128
    // frames (one quantum) a call.
    var queue = "registerProcessor(\"prismhop\",class extends AudioWorkletProcessor{constructor(){super();" +
      "this.q=[];this.a=0;this.port.onmessage=e=>this.q.push(e.data)}process(i,o){var b=this.q[0],a=this.a,h;" +
      "if(b){h=b.length/2;o[0][0].set(b.subarray(a,a+128));o[0][1].set(b.subarray(h+a,h+a+128));" +
      "if((this.a+=128)>=h){this.q.shift();this.a=0;this.port.postMessage(0)}}return 1}})";
    // A page that is not secure (a phone reaching a desktop's server by its address) has no
    // worklets: a script processor on the main thread plays there instead.
    if (!window["AudioWorkletNode"]) {
      var sp = ac["createScriptProcessor"](2048, 0, 2);
      sp["onaudioprocess"] = function(e) {
        var b = e["outputBuffer"], n = b["length"], p = _prismhop_audio_pull(n, ac["sampleRate"]) >> 2;
        b["getChannelData"](0)["set"](HEAPF32.subarray(p, p + n));
        b["getChannelData"](1)["set"](HEAPF32.subarray(p + n, p + 2 * n));
      };
      sp["connect"](ac["destination"]);
    } else ac["audioWorklet"]["addModule"](URL["createObjectURL"](new Blob([queue], {"type": "text/javascript"})))["then"](function() {
      var node = new window["AudioWorkletNode"](ac, "prismhop", {"outputChannelCount": [2]});
      var port = node["port"];
      port["onmessage"] = function() {
        var p = _prismhop_audio_pull(frames, ac["sampleRate"]) >> 2;
        port["postMessage"](HEAPF32.slice(p, p + 2 * frames));
      };
      for (var i = 0; i < blocks; i++) port["onmessage"]();
      node["connect"](ac["destination"]);
    });
  }
  if (!ac) return 0;
  if (op == 2) ac["suspend"]();
  if (op & 1 && ac["state"] != "running") ac["resume"]();
  return ac["state"] == "running";
});
// clang-format on

namespace engine {

namespace {

enum ContextOp { kAsk = 0, kStart = 1, kSuspend = 2, kResume = 3 };

bool Context(ContextOp op) {
  return prismhop_audio(op, WebAudio::kSampleRate, WebAudio::kBlockFrames,
                        WebAudio::kBlocksQueued) != 0;
}

// The backend the page's blocks come from, and the block they are written to.
WebAudio* active = nullptr;
float block[2 * WebAudio::kMaxBlockFrames];

}  // namespace

WebAudio::WebAudio(Mixer& mixer) : AudioBackend(mixer) {
  active = this;
}

WebAudio::~WebAudio() {
  if (active == this) active = nullptr;
  Context(kSuspend);
}

void WebAudio::Start() {
  started_ = true;
  if (!suspended_) Context(kStart);
}

void WebAudio::Suspend() {
  suspended_ = true;
  Context(kSuspend);
}

void WebAudio::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  if (started_) Context(kResume);
}

bool WebAudio::IsRunning() const {
  // Not once suspended, although the context says so for a moment longer.
  return started_ && !suspended_ && Context(kAsk);
}

void WebAudio::Advance() {
  if (cursor_ == kChunkFrames) {
    PullFrames(chunk_.data(), static_cast<int>(kChunkFrames));
    cursor_ = 0;
  }
  from_ = to_;
  to_ = {chunk_[2 * cursor_], chunk_[2 * cursor_ + 1]};
  ++cursor_;
}

void WebAudio::Render(float* planar, int frames, int outputRate) {
  // At the game's own rate every step is one frame, and each frame passes unchanged.
  const double step = outputRate > 0 ? static_cast<double>(kSampleRate) / outputRate : 1.0;
  for (int i = 0; i < frames; ++i) {
    for (; phase_ >= 1.0; phase_ -= 1.0) Advance();
    const auto along = static_cast<float>(phase_);
    planar[i] = from_[0] + (to_[0] - from_[0]) * along;
    planar[frames + i] = from_[1] + (to_[1] - from_[1]) * along;
    phase_ += step;
  }
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE const float* prismhop_audio_pull(int frames, int outputRate) {
  frames = std::clamp(frames, 0, engine::WebAudio::kMaxBlockFrames);
  if (engine::active) {
    engine::active->Render(engine::block, frames, outputRate);
  } else {
    std::fill_n(engine::block, 2 * frames, 0.f);
  }
  return engine::block;
}
