// The guidebook's pages as data: every chapter is a table of page elements
// (texts, pictures and links) that the guidebook window draws into its page.
#pragma once

#include "platform/base/windef.h"
#include "platform/gdi/Gdi.h"

// Navigation codes, used as a link's chapter or as Navigate's chapter.
enum { GUIDE_BACK = 1, GUIDE_NEXT_PAGE = 2 };

// Chapter ids.
enum {
    GUIDE_CHAPTER_GENERAL = 10,
    GUIDE_CHAPTER_OPERATION = 11,
    GUIDE_CHAPTER_ANKI = 12,
    GUIDE_CHAPTER_YOMI = 13,
    GUIDE_CHAPTER_RANKING = 14,
    GUIDE_CHAPTER_GENPEI = 20,
    GUIDE_CHAPTER_TIRASI = 30,
    GUIDE_CHAPTER_KYOUGI = 40,
    GUIDE_CHAPTER_BOUZU = 50,
};

// Fonts of the page: "ＭＳ 明朝" at 16, 14, 12, 10 and 8 points.
enum { GUIDE_FONT_HEADER = 0, GUIDE_FONT_BODY = 2, GUIDE_FONT_COUNT = 5 };

// Colours of body texts.
enum : COLORREF {
    GUIDE_BLACK = 0x000000,
    GUIDE_GREEN = 0x008000,  // labels of a two-column layout
    GUIDE_BLUE = 0xFF0000,   // emphasis and links
    GUIDE_RED = 0x0000FF,
};

struct PageElement {
    int page;          // 0-based
    const char* text;  // NULL when none
    int font;          // 0 to 4
    COLORREF colour;
    int iconCell;      // 0 none, else the 1-based cell of the icon sheet
    int imageId;       // 0 none
    int left, top, right, bottom;  // page coordinates; an image uses left and top
    int linkChapter;   // 0 none
    int linkPage;
};

struct GuideChapter {
    int id;
    const char* title;
    int pages;
    const PageElement* table;  // ends at the first element without text, icon and image
};

enum { GUIDE_CHAPTER_COUNT = 9 };
extern const GuideChapter GuideChapters[GUIDE_CHAPTER_COUNT];

// The chapter of an id, NULL for an id that is not one.
const GuideChapter* FindGuideChapter(int id);
