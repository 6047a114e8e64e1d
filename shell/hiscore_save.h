// Where the hiscore file lives, its load at start-up (LoadHiscores, screens.h) and the game
// over's save.
#pragma once
#include <cstdint>
#include <string>

// The per-user data folder's PELLORAN.dat.
std::string HiscoreFilePath();

// The game over's save: under the file's locks, reads the file again; when another game has
// saved since this one read it and the file verifies, takes the table on disk. Then inserts
// the entry by the insertion rule, writes the whole table and pauses 508 ms. The old file
// survives a failed write, and a file that cannot be read is never written over. A table that
// is not written says so in one line on standard error (unless start-up has said the file
// cannot be read); the wait for another program's lock is at most a few seconds.
void SaveHiscoreEntry(const std::string& name, std::int32_t score);
// Writes the table now in memory as that save does, under the same locks and with the same
// lines on standard error, but takes no other game's table, inserts nothing and does not pause.
// The game always saves through SaveHiscoreEntry; the tests and the fuzz target write a table
// of their own with this.
void WriteHiscoreTable();
