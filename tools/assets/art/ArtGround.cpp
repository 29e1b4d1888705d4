#include "ArtKit.h"
#include "Catalog.h"

namespace art {

void addGroundArt(Catalog&) {}

}  // namespace art
