// The snapshot as one JSON object: what window.prismhop.state() answers in the browser.
#pragma once

#include "app/session/Snapshot.h"
#include "engine/json/Json.h"

namespace prismhop {

engine::json::Value ToJson(const Snapshot& s);

}  // namespace prismhop
