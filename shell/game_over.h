// The insertion rule of the hiscore table, shared by the game-over screen and its tests.
#pragma once
#include <cstdint>
#include <string>

// The place 1..10 that a score takes in the table, or 0 when it does not qualify (below the
// tenth entry). A score equal to both the ninth and the tenth entry takes place 10.
int HiscoreInsertionPlace(std::int32_t score);

// Puts (name, score) at its place, moving the entries below it down one and dropping the
// old tenth, and sets NewEntryPlace; a score that does not qualify changes nothing.
void InsertHiscoreEntry(const std::string& name, std::int32_t score);
