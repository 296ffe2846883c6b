/*
 * Compares the two shapes by cross-multiplying whole numbers, so rounding cannot sway which axis
 * is filled.
 */
#include "view/screen_fit.h"

namespace gav {

FittedSize FitScreenShape(long width, long height) {
  if (width <= 0 || height <= 0) return {};
  // 1000 x 600 gives 3000 against 2400, so height fills: 800 x 600.
  if (width * kScreenAspectHeight <= height * kScreenAspectWidth) {
    return {static_cast<int>(width),
            static_cast<int>(width * kScreenAspectHeight / kScreenAspectWidth)};
  }
  return {static_cast<int>(height * kScreenAspectWidth / kScreenAspectHeight),
          static_cast<int>(height)};
}

}  // namespace gav
