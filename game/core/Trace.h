// Trace: what a run did, as JSON records handed to whoever listens (the headless game writes them
// as JSON lines). Without a listener nothing is built, so the calls cost nothing in a real game.
// The browser build has no listener to offer and leaves the records out altogether
// (PRISMHOP_NO_TRACE): their code would only add to the download.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

namespace game {

class Trace {
 public:
  using Record = nlohmann::ordered_json;
  using Sink = std::function<void(const Record&)>;

#ifdef PRISMHOP_NO_TRACE
  static constexpr bool kBuilt = false;
#else
  static constexpr bool kBuilt = true;
#endif

  static bool enabled() {
    return kBuilt && static_cast<bool>(sink_);
  }
  static void SetSink(Sink sink) {
    sink_ = std::move(sink);
  }
  // Builds the record only when someone listens: Trace::Emit([&] { return json{...}; }).
  template <class Build>
  static void Emit(Build&& build) {
    if constexpr (kBuilt) {
      if (sink_) sink_(build());
    }
  }

 private:
  static inline Sink sink_;
};

}  // namespace game
