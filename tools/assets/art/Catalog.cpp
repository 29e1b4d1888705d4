#include "Catalog.h"

namespace art {

Catalog buildCatalog() {
    Catalog c;
    addPlayfieldArt(c);
    addGroundArt(c);
    addMenuArt(c);
    addTextArt(c);
    addTreasureArt(c);
    addScreenArt(c);
    return c;
}

}  // namespace art
