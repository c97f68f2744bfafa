// Compiles the headers until the implementation lands.
#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Rect.h"
