#include "tools/pictures/Catalog.h"

namespace pictures {
void DrawIcons(Catalog&) {}
}  // namespace pictures
