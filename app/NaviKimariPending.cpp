// Until the memorisation scene's kimari-ji rule is part of the program, the
// navigator knows only which poems are in play (no red characters) and keeps the
// poems in number order.
#include "app/NaviKimari.h"

void NaviKimariValues(const BOOL inPlay[100], int values[101]) {
    for (int n = 1; n <= 100; ++n) values[n] = inPlay[n - 1] ? 1 : 0;
}

void SortByUpperKana(int*, int) {}
