#include "ArtKit.h"
#include "Catalog.h"

namespace art {

void addTreasureArt(Catalog&) {}

}  // namespace art
