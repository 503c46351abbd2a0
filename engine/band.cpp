// SPDX-License-Identifier: Apache-2.0
#include "engine/band.h"

namespace billprint {

// Makes one Component per design entry, in the same order; design_ is a reference, so the design
// must outlive the band.
Band::Band(const BandDesign& design) : design_(design), height_(design.height) {
  components_.reserve(design.components.size());
  for (const ComponentDesign& component : design.components) {
    components_.push_back(std::make_unique<Component>(component));
  }
}

}  // namespace billprint
