// The one type of every row count and row index of a copy, from the reader
// through the record loop, the writer and the copy inside SQLite to the
// executor and the outputers. It is 64 bits wide: a table of more than
// 2,147,483,647 rows is counted, numbered and committed without wrapping.
#pragma once

#include <cstdint>

using TRowCount = std::int64_t;
