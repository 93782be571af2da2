/*
 * Records a racer's place before showing it, so rank() is current even with no label set.
 */
#include "game/actors/Ranking.h"

#include "engine/render/TextLabel.h"
#include "game/persistence/Util.h"

namespace game {

void Ranking::SetText(int rank) {
  rank_ = rank;
  engine::TextLabel* label = worldLabel ? worldLabel : screenLabel;
  if (label) label->SetText(Util::GetRankString(rank));
}

}  // namespace game
