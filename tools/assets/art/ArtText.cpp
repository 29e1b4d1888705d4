#include "ArtKit.h"
#include "Catalog.h"

namespace art {

void addTextArt(Catalog&) {}

}  // namespace art
