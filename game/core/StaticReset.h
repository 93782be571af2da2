// Registers how a class's static state goes back to its start value, so that each new World (each
// test, each fresh start of the headless game) sees the game as a new process would.
//
//   PRISMHOP_STATIC_RESET(GameManager, &GameManager::ResetStatics);   // at namespace scope, in a
//   .cpp
#pragma once

#include "engine/core/World.h"

#define PRISMHOP_STATIC_RESET(Name, fn)                 \
  namespace {                                           \
  [[maybe_unused]] const bool kStaticReset##Name =      \
      (::engine::World::RegisterStaticReset(fn), true); \
  }
