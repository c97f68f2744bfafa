/*
 * Keeps the options as atomic flags and mirrors them in the registry: Load fills them from stored
 * values, Toggle flips one and saves it at once, while Set changes memory only.
 */
#include "game/GameOptions.h"

#include "game/GameIds.h"
#include "platform/text/CString.h"
#include "util/Registry.h"

namespace {

bool Valid(GameOption option) { return option >= 0 && option < kOptionCount; }

}  // namespace

const char* CGameOptions::ValueName(GameOption option) {
    static const char* const kNames[kOptionCount] = {"bSpeek", "bGraphic", "bMusic", "bHarai"};
    return Valid(option) ? kNames[option] : "";
}

void CGameOptions::Load() {
    CRegistry reg{CString(kOptionsKey)};
    for (int i = 0; i < kOptionCount; ++i) {
        BOOL value = m_values[i].load();
        // A failed read skips the assignment, so an option with no stored value keeps the one it
        // had before Load.
        if (reg.ReadBool(CString(""), CString(ValueName(GameOption(i))), &value)) m_values[i] = value;
    }
}

BOOL CGameOptions::Get(GameOption option) const { return Valid(option) ? m_values[option].load() : FALSE; }

void CGameOptions::Set(GameOption option, BOOL on) {
    if (Valid(option)) m_values[option] = on ? TRUE : FALSE;
}

BOOL CGameOptions::Toggle(GameOption option) {
    if (!Valid(option)) return FALSE;
    const BOOL on = m_values[option].load() ? FALSE : TRUE;
    // The new value goes into m_values before the call because Save writes what it finds there.
    m_values[option] = on;
    Save(option);
    return on;
}

BOOL CGameOptions::Save(GameOption option) const {
    if (!Valid(option)) return FALSE;
    CRegistry reg{CString(kOptionsKey)};
    return reg.WriteBool(CString(""), CString(ValueName(option)), m_values[option].load() ? TRUE : FALSE);
}
