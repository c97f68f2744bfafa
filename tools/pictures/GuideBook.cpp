#include "tools/pictures/Catalog.h"

namespace pictures {
void DrawGuideBook(Catalog&) {}
}  // namespace pictures
