#include "ArtKit.h"
#include "Catalog.h"

namespace art {

void addScreenArt(Catalog&) {}

}  // namespace art
