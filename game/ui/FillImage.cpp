#include "game/ui/FillImage.h"

#include <cmath>

#include "engine/render/Image.h"

namespace game {

void FillImage::Start() {
  if (fillImage) fillImage->SetFillAmount(0.f);
}

void FillImage::DOFillValue(float value) {
  // The image keeps the amount within 0..1; a progress that is not a number shows as empty.
  if (fillImage) fillImage->SetFillAmount(std::isnan(value) ? 0.f : value);
}

}  // namespace game
