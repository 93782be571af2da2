// The snapshot as one JSON object: what window.prismhop.state() answers in the browser.
#pragma once

#include <nlohmann/json.hpp>

#include "app/session/Snapshot.h"

namespace prismhop {

nlohmann::json ToJson(const Snapshot& s);

}  // namespace prismhop
