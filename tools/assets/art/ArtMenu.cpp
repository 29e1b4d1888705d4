#include "ArtKit.h"
#include "Catalog.h"

namespace art {

void addMenuArt(Catalog&) {}

}  // namespace art
