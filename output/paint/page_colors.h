// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two fills of the page model on screen and paper.
#include <QColor>

#include "engine/page_items.h"

namespace billprint {

// The classic button-face grey of the caption cells.
inline const QColor& FillColor(Fill fill) {
  static const QColor white(0xFF, 0xFF, 0xFF);
  static const QColor grey(0xD4, 0xD0, 0xC8);
  return fill == Fill::Grey ? grey : white;
}

}  // namespace billprint
