/*
 * Stateless rules for one reading pass: the lower verse due, whether a fault sends a card, and
 * which swept card counts.
 */
#include "modes/KyougiRules.h"

namespace kyougi {

int LowerVerseBefore(const int order[100], int readCount) {
    if (readCount <= 0) return kOpeningLowerAgain;
    // With readCount 3 this is order[2]; counts above 100 stay on order[99].
    return order[readCount > 100 ? 99 : readCount - 1];
}

BOOL IsCardSent(const CKarutaField& field, int read, int touched) {
    int readSide, touchedSide;
    // A card not on the field has no side to match, so the fault sends.
    if (!field.FindCard(read, &readSide, nullptr, nullptr)) return TRUE;
    if (!field.FindCard(touched, &touchedSide, nullptr, nullptr)) return TRUE;
    return readSide != touchedSide;
}

int SweptTouch(const int* swept, int count, int nearest, int read) {
    if (count <= 0) return 0;
    // The card read wins even when another swept card is nearest.
    for (int i = 0; i < count; ++i)
        if (swept[i] == read) return read;
    return nearest;
}

}  // namespace kyougi
