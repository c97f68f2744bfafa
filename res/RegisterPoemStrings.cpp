// Kept apart from the table so that reading the table does not need the resource layer.
#include "res/PoemStrings.h"

void RegisterPoemStrings() { RegisterResourceStrings(PoemStrings, PoemStringCount); }
