// Dialog templates as data: the window and its controls in dialog units, as the
// resource script has them. The window layer turns the units into pixels once per
// template, from the average character size of the template font.
#pragma once

#include <cstddef>

#include "platform/base/windef.h"

namespace ui {

// Control classes a template can hold.
enum DialogItemClass { ItemButton, ItemEdit, ItemStatic, ItemListBox, ItemUpDown };

struct DialogItem {
    int id;  // -1 for an anonymous static
    DialogItemClass kind;
    DWORD style;  // WS_* with the class's own bits (BS_*, ES_*, SS_*, LBS_*, UDS_*)
    short x, y, cx, cy;
    const char* text;  // code page 932; for a static icon "#128" names the icon
};

struct DialogTemplate {
    UINT id;
    DWORD style;  // WS_* | DS_*
    short x, y, cx, cy;
    const char* caption;  // code page 932, may be NULL
    const char* face;     // template font; NULL for none
    WORD pointSize;
    const DialogItem* items;
    size_t itemCount;
};

// Registers a table of templates (static data that outlives every look-up).
void RegisterDialogTemplates(const DialogTemplate* table, size_t count);
const DialogTemplate* FindDialogTemplate(UINT id);

// Pixels per 4 horizontal and per 8 vertical dialog units of a font: the average
// width of the 52 Latin letters and the character height, as the system measures
// them. A template without a font uses the system font's units.
struct DialogBaseUnits {
    int cx;
    int cy;
};
DialogBaseUnits GetDialogBaseUnits(const char* face, int pointSize);
// A rectangle in dialog units turned into pixels.
RECT DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);

}  // namespace ui
