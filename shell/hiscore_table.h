// The hiscore table's rules: where a score goes in it, the insertion itself, and the
// comparison windows that the play title's live place reads.
#pragma once
#include <cstdint>
#include <string>

// A score earns a name entry when it reaches the tenth entry.
bool HiscoreQualifies(std::int32_t score);

// The place 2..10 whose comparison window holds the score, the windows tested from place 10
// up, or 0 when none does (a score below the tenth entry or above the second best, among
// others). The stages' live place reads these windows alone.
int HiscoreWindowPlace(std::int32_t score);

// The place 1..10 that a score takes in the table, or 0 when it does not qualify (below the
// tenth entry). A score equal to both the ninth and the tenth entry takes place 10.
int HiscoreInsertionPlace(std::int32_t score);

// Puts (name, score) at its place, moving the entries below it down one and dropping the
// old tenth, and sets NewEntryPlace; a score that does not qualify changes nothing.
void InsertHiscoreEntry(const std::string& name, std::int32_t score);
