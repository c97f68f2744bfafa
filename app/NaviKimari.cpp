// The navigator's kimari-ji and kana order through the 決字変化 view's rules.
#include "app/NaviKimari.h"

#include <algorithm>

#include "learning/KimariChange.h"

// The rule works by position in its own order, the caller by poem number. If m_aKimariOrder[0]
// were 87, inPlay[86] would feed position 0 and its length would come back in values[87].
void NaviKimariValues(const BOOL inPlay[100], int values[101]) {
    CKimariChange rule;
    rule.Reset();
    for (int p = 0; p < CKimariChange::kCount; ++p) rule.m_aKimariInPlay[p] = inPlay[rule.m_aKimariOrder[p] - 1] ? 1 : 0;
    rule.Recompute();
    for (int p = 0; p < CKimariChange::kCount; ++p) values[rule.m_aKimariOrder[p]] = rule.m_aKimariLength[p];
}

void SortByUpperKana(int* poems, int count) {
    std::sort(poems, poems + count, [](int a, int b) { return CompareUpperKana(a, b) < 0; });
}
