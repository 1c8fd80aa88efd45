// How the program sets SQLite up: once per process, before SQLite starts.
#pragma once

// Turns SQLite's memory statistics off (they take a global mutex on every
// allocation, and nothing reads them) and serves its small allocations
// from per-thread lists of freed blocks: the library this program runs on
// is built without its own lookaside memory, so each statement prepared
// asks the system allocator hundreds of times. Every opening of a database
// calls this first; once SQLite has started (another part of the process
// used it before) the settings stay as they are, which changes speed
// only. Safe from any thread.
void ConfigureSqlite();

// Whether ConfigureSqlite gave SQLite the per-thread block lists.
bool SqliteUsesBlockLists();
