#include "tools/pictures/Catalog.h"

namespace pictures {
void DrawWidgets(Catalog&) {}
}  // namespace pictures
