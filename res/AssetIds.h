// Ids of the generated pictures. Types are separate name spaces: the same
// number can name an IMG and a BITMAP (292), or a BITMAP and an ICON (248).
#pragma once

// IMG pictures (GIF streams with the "IMG" signature).
#define IDR_IMG_READING_PICTURES 292  // 10 x 10 cells of 150 x 212
#define IDR_IMG_CARD_FACES 293        // 10 x 10 cells of 100 x 140
#define IDR_IMG_RANKING_WON 295
#define IDR_IMG_RANKING_LOST 296
#define IDR_IMG_SLIDE_PANEL 297       // face 0-164, closed panel 165-324
#define IDR_IMG_RIGHT_PANEL 299
#define IDR_IMG_GUIDE_PAGE 301
#define IDR_IMG_POPUP_COMPUTER 302
#define IDR_IMG_POPUP_PLAYER 303
#define IDR_IMG_BUTTON_FACES 304      // 10 rows x (raised, pressed) of 100 x 48
#define IDR_IMG_TRANSPORT_FACES 305   // 5 rows x (enabled, disabled) of 100 x 48
#define IDR_IMG_GUIDE_COMPETITION 306
#define IDR_IMG_GUIDE_TEAMS 307
#define IDR_IMG_HARAI_DEMO 309        // 4 frames of 380 x 280, stacked
#define IDR_IMG_TITLE 311

// Card sheets and cards.
#define IDB_FIELD_CARDS 204           // 10 x 20 cells of 50 x 70; rows 10-19 turned
#define IDB_POPUP_CARDS 205           // 1 bit, 10 x 10 cells of 150 x 212
#define IDB_READING_BACK 208
#define IDB_FIELD_BACK 210
#define IDB_FAULT_OVERLAY 217         // keyed
#define IDB_CARD_BACK 226
#define IDB_OPENING_POEM 234          // keyed
#define IDB_READING_MASK 289          // 1 bit, AND
#define IDB_READING_TEXT 290          // 1 bit, OR
#define IDB_POPUP_FRAME 291
// Caption band.
#define IDB_CAPTION_BUTTONS 314
#define IDB_CAPTION_ICON 315
// Title screen, markers, ranking board.
#define IDB_TITLE_TILE 312
#define IDB_TITLE_STRIP 280
#define IDB_GREETING 267
#define IDB_MARKERS 158               // keyed, four 32 x 32 discs
#define IDB_CURTAIN_TILE 171
#define IDB_RANKING_FRAME 177
#define IDB_HEADLINE_TOP_TEN 178
#define IDB_HEADLINE_FIRST 179
// Play modes.
#define IDB_FIELD_TILE 173
#define IDB_QUIT 274
#define IDB_QUIT_PRESSED 275
#define IDB_PORTRAITS 227             // five 98 x 139
#define IDB_BACK_WOMAN_1 251          // 251-254
#define IDB_BACK_OTHER_1 255          // 255-258
#define IDB_HARAI_START_ACTIVE 283    // keyed
#define IDB_HARAI_START 284           // keyed
#define IDB_READ_RULES 285
#define IDB_READ_RULES_PRESSED 286
// Learning and reading-aloud modes.
#define IDB_TEXT_PANEL 239
#define IDB_LIST_PANEL 241
#define IDB_SCROLL_THUMB 242
#define IDB_PLATE_YOMI 271            // keyed
#define IDB_PLATE_ANKI 240            // keyed
#define IDB_ANSWER_FRAME 238
#define IDB_KEYS 235
#define IDB_CHOICES 248               // keyed
#define IDB_SPEAKER 269
#define IDB_CHECK_ON 272
#define IDB_CHECK_OFF 273
// Guidebook.
#define IDB_GUIDE_NEXT 145
#define IDB_GUIDE_PREV 146
#define IDB_GUIDE_NEXT_BLINK 167
#define IDB_GUIDE_PREV_BLINK 168
#define IDB_GUIDE_BACK 151            // 151-154 keyed
#define IDB_GUIDE_BACK_OFF 152
#define IDB_GUIDE_PAGE 153
#define IDB_GUIDE_PAGE_OFF 154
#define IDB_GUIDE_FIELD_CARD 230      // illustrations, keyed
#define IDB_GUIDE_READING_CARD 231
#define IDB_GUIDE_HAND 157
#define IDB_GUIDE_MARKERS 228
#define IDB_GUIDE_CAPTION 229
#define IDB_GUIDE_CHOICES 155
#define IDB_GUIDE_QUIT 277
#define IDB_GUIDE_MODE_BUTTON 276
#define IDB_GUIDE_CLOSE 282
#define IDB_GUIDE_TABS 156
#define IDB_GUIDE_RANKING 278
// Dialogs.
#define IDB_SPLASH 219
#define IDB_TEST_DATA 245             // keyed
#define IDB_TEST_RANGE 292            // keyed; not the IMG of the same number

// Icons and cursors (.ico / .cur file images).
#define IDI_PROGRAM 128               // 32 x 32 and 16 x 16
#define IDI_RIGHT 247
#define IDI_WRONG 248
#define IDC_HAND_CURSOR 139           // hot spot at the fingertip
