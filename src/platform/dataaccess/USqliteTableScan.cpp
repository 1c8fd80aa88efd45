#include "USqliteTableScan.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "UUniConnection.h"
#include "UUniQuery.h"

namespace {

// Kinds of b-tree page of a rowid table.
constexpr unsigned char kInteriorTable = 0x05;
constexpr unsigned char kLeafTable = 0x0d;
// Deeper than any real table b-tree.
constexpr int kMaxDepth = 40;
// Bytes of consecutive pages read at once, at most.
constexpr size_t kRunBytes = 256 * 1024;

unsigned BigEndian16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }

uint32_t BigEndian32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A varint of the file format at p, not reading at or past end: false
// when it runs past end.
bool ReadLongVarint(const unsigned char*& p, const unsigned char* end, uint64_t& value) {
  value = 0;
  for (int i = 0; i < 8; ++i) {
    if (p >= end) return false;
    const unsigned char b = *p++;
    value = value << 7 | (b & 0x7f);
    if (!(b & 0x80)) return true;
  }
  if (p >= end) return false;
  value = value << 8 | *p++;
  return true;
}

// Most varints of a page are one byte.
inline bool ReadVarint(const unsigned char*& p, const unsigned char* end, uint64_t& value) {
  if (p < end && *p < 0x80) {
    value = *p++;
    return true;
  }
  return ReadLongVarint(p, end, value);
}

// The integer of serial type 1 to 6, 8 or 9 at p.
int64_t IntegerOf(uint64_t type, const unsigned char* p, uint64_t size) {
  if (type == 8) return 0;
  if (type == 9) return 1;
  uint64_t v = (p[0] & 0x80) ? ~uint64_t(0) : 0;
  for (uint64_t i = 0; i < size; ++i) v = v << 8 | p[i];
  return int64_t(v);
}

class TWalk {
 public:
  TWalk(sqlite3_file* file, const std::vector<TSqliteTableScan::TColumn>& columns,
        int64_t markEvery, TSqliteTableScan::TResult& result, TSqliteTableScan::TRowSink* sink,
        int64_t lo, int64_t hi, int64_t mostRows)
      : FFile(file),
        FColumns(columns),
        FMarkEvery(markEvery),
        FResult(result),
        FSink(sink),
        FLo(lo),
        FHi(hi),
        FMostRows(mostRows) {}

  bool Open() {
    unsigned char header[100];
    if (FFile->pMethods->xRead(FFile, header, sizeof header, 0) != SQLITE_OK) return false;
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return false;
    // A file in WAL mode (format versions 2): its newest pages may stand in
    // the log, where this read does not look.
    if (header[18] == 2 || header[19] == 2) return false;
    const unsigned size = BigEndian16(header + 16);
    FPageSize = size == 1 ? 65536 : size;
    if (FPageSize < 512 || (FPageSize & (FPageSize - 1)) != 0) return false;
    FUsable = FPageSize - header[20];
    if (FUsable < 480) return false;
    sqlite3_int64 bytes = 0;
    if (FFile->pMethods->xFileSize(FFile, &bytes) != SQLITE_OK) return false;
    FPages = bytes / FPageSize;
    // The texts of a sink's values are compared as UTF-8 bytes.
    if (FSink && BigEndian32(header + 56) != SQLITE_UTF8) StopSink();
    return true;
  }

  // Reads the tree whose root is page and walks it.
  bool Tree(int64_t page) {
    FChildren[0].assign(1, page);
    return Children(FChildren[0], 0);
  }

 private:
  // Walks page, whose bytes are data: a leaf page's cells, or an interior
  // page's children in key order.
  bool Walk(int64_t page, int depth, const unsigned char* data) {
    if (depth >= kMaxDepth || ++FVisited > FPages) return false;
    const size_t start = page == 1 ? 100 : 0;
    const unsigned char kind = data[start];
    const unsigned cells = BigEndian16(data + start + 3);
    const size_t pointers = start + (kind == kInteriorTable ? 12 : 8);
    if (pointers + 2 * size_t(cells) > FUsable) return false;
    if (kind == kInteriorTable) {
      // The children, the right-most last, one level down.
      if (depth + 1 >= kMaxDepth) return false;
      // A child holds the keys above the previous cell's and up to its
      // own; only children that reach into [FLo, FHi] are read.
      std::vector<int64_t>& children = FChildren[size_t(depth + 1)];
      children.clear();
      bool above = false;  // the previous cell's key is at or above FHi
      for (unsigned i = 0; i < cells && !above; ++i) {
        const unsigned at = BigEndian16(data + pointers + 2 * i);
        if (at + 4 > FUsable) return false;
        const unsigned char* p = data + at + 4;
        uint64_t key = 0;
        if (!ReadVarint(p, data + FUsable, key)) return false;
        if (int64_t(key) >= FLo) children.push_back(BigEndian32(data + at));
        above = int64_t(key) >= FHi;
      }
      if (!above) children.push_back(BigEndian32(data + start + 8));
      return Children(children, depth + 1);
    }
    if (kind != kLeafTable) return false;
    for (unsigned i = 0; i < cells; ++i) {
      const unsigned at = BigEndian16(data + pointers + 2 * i);
      if (at >= FUsable || !Cell(data + at, data + FUsable)) return false;
    }
    return true;
  }

  // Walks the pages of children in order. A table written in key order
  // has its children one after the other in the file: each run of
  // consecutive pages is read at once.
  bool Children(const std::vector<int64_t>& children, int depth) {
    if (depth >= kMaxDepth) return false;
    std::vector<unsigned char>& run = FRuns[size_t(depth)];
    const size_t most = std::max<size_t>(1, kRunBytes / FPageSize);
    for (size_t i = 0; i < children.size();) {
      const int64_t first = children[i];
      if (first < 1 || first > FPages) return false;
      size_t n = 1;
      while (i + n < children.size() && n < most && children[i + n] == first + int64_t(n) &&
             first + int64_t(n) <= FPages)
        ++n;
      run.resize(n * FPageSize);
      if (FFile->pMethods->xRead(FFile, run.data(), int(n * FPageSize),
                                 (first - 1) * FPageSize) != SQLITE_OK)
        return false;
      for (size_t k = 0; k < n; ++k)
        if (!Walk(first + int64_t(k), depth, run.data() + k * FPageSize)) return false;
      i += n;
    }
    return true;
  }

  // One cell of a leaf page: the row's rowid and its record header.
  bool Cell(const unsigned char* p, const unsigned char* end) {
    uint64_t payload = 0, key = 0;
    if (!ReadVarint(p, end, payload) || !ReadVarint(p, end, key)) return false;
    const int64_t rowid = int64_t(key);
    if (FSeen && rowid <= FPrevious) return false;
    FSeen = true;
    FPrevious = rowid;
    if (rowid < FLo || rowid > FHi) return true;
    if (FMarkEvery > 0 && --FToMark <= 0) {
      FResult.Marks.push_back(rowid);
      FToMark = FMarkEvery;
    }
    FResult.LastRowid = rowid;
    if (++FResult.Rows > FMostRows) return false;

    // The part of the payload on this page.
    const uint64_t usable = FUsable;
    const uint64_t most = usable - 35;
    uint64_t local = payload;
    if (payload > most) {
      const uint64_t least = (usable - 12) * 32 / 255 - 23;
      const uint64_t k = least + (payload - least) % (usable - 4);
      local = k <= most ? k : least;
    }
    if (local > uint64_t(end - p)) return false;
    const unsigned char* const record = p;
    const unsigned char* q = record;
    // The sink is told whole records.
    if (FSinkOn && payload > local) StopSink();
    uint64_t headerSize = 0;
    if (!ReadVarint(q, record + local, headerSize)) return false;
    if (headerSize > local) {
      // The header goes on in overflow pages: nothing of this row is seen.
      FLive.assign(FColumns.size(), 0);
      StopSink();
      return true;
    }
    const unsigned char* const headerEnd = record + headerSize;
    uint64_t body = headerSize;
    const size_t n = FColumns.size();
    for (size_t c = 0; c < n; ++c) {
      if (q >= headerEnd) {
        // Columns added after the row was written hold their defaults.
        for (; c < n; ++c) FLive[c] = 0;
        StopSink();
        break;
      }
      uint64_t type = *q;
      if (type < 0x80)
        ++q;
      else if (!ReadVarint(q, headerEnd, type))
        return false;
      TStorageClass stored;
      uint64_t size;
      if (type < 12) {
        // NULL, integers of 1 to 8 bytes, a real, 0, 1, and two reserved.
        static constexpr signed char kKinds[] = {0, 1, 1, 1, 1, 1, 1, 2, 1, 1, -1, -1};
        static constexpr unsigned char kSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
        if (kKinds[type] < 0) return false;
        stored = TStorageClass(kKinds[type]);
        size = kSizes[type];
      } else {
        stored = type & 1 ? TStorageClass::Text : TStorageClass::Blob;
        size = (type - 12) >> 1;
      }
      if (FLive[c] && !FTakes[c * kClassCount + size_t(stored)])
        FLive[c] = Ask(c, stored, type, record + body, size, local - std::min(body, local), rowid);
      if (FSinkOn) {
        if (body + size > local) {
          // The value goes on in overflow pages.
          StopSink();
        } else {
          TSqliteTableScan::TValue& v = FValues[c];
          v.Class = stored;
          v.Bytes = {};
          const unsigned char* at = record + body;
          if (stored == TStorageClass::Integer) {
            v.Integer = IntegerOf(type, at, size);
          } else if (stored == TStorageClass::Float) {
            const uint64_t bits = IntegerOf(6, at, 8);
            std::memcpy(&v.Real, &bits, sizeof v.Real);
          } else if (stored != TStorageClass::Null) {
            v.Bytes = {reinterpret_cast<const char*>(at), size_t(size)};
          }
        }
      }
      body += size;
    }
    if (FSinkOn)
      FSink->Row(rowid, FValues.data(), n, {reinterpret_cast<const char*>(record), size_t(local)});
    return true;
  }

  // A row the sink cannot be told: it is told no more.
  void StopSink() {
    FSinkOn = false;
    FResult.SinkComplete = false;
  }

  // A value the column's classes do not take, as its check sees it:
  // asked when its bytes are on this page.
  bool Ask(size_t c, TStorageClass stored, uint64_t type, const unsigned char* p, uint64_t size,
           uint64_t room, int64_t rowid) const {
    const TSqliteTableScan::TColumn& column = FColumns[c];
    if (!column.Check || size > room) return false;
    return Check(column, KindOf(column, stored), type, p, size, rowid);
  }

  // The class a query reads for a stored class.
  static TStorageClass KindOf(const TSqliteTableScan::TColumn& column, TStorageClass stored) {
    if (stored == TStorageClass::Null && column.RowidAlias) return TStorageClass::Integer;
    if (stored == TStorageClass::Integer && column.RealAffinity) return TStorageClass::Float;
    return stored;
  }

  // A value the column's classes do not take, asked of its check.
  static bool Check(const TSqliteTableScan::TColumn& column, TStorageClass kind, uint64_t type,
                    const unsigned char* p, uint64_t size, int64_t rowid) {
    switch (kind) {
      case TStorageClass::Null:
        return column.Check(kind, {}, 0, 0);
      case TStorageClass::Integer: {
        const int64_t v = type == 0 ? rowid : IntegerOf(type, p, size);
        return column.Check(kind, {}, v, double(v));
      }
      case TStorageClass::Float: {
        double real = 0;
        if (type == 7) {
          const uint64_t bits = IntegerOf(6, p, 8);
          std::memcpy(&real, &bits, sizeof real);
        } else {
          real = double(type == 0 ? rowid : IntegerOf(type, p, size));
        }
        return column.Check(kind, {}, 0, real);
      }
      case TStorageClass::Text:
      case TStorageClass::Blob:
        return column.Check(kind, {reinterpret_cast<const char*>(p), size_t(size)}, 0, 0);
    }
    return false;
  }

  sqlite3_file* FFile;
  const std::vector<TSqliteTableScan::TColumn>& FColumns;
  const int64_t FMarkEvery;
  // Rows to the next mark (the first row is one).
  int64_t FToMark = 1;
  TSqliteTableScan::TResult& FResult;
  TSqliteTableScan::TRowSink* const FSink;
  bool FSinkOn = false;
  std::vector<TSqliteTableScan::TValue> FValues;
  const int64_t FLo;
  const int64_t FHi;
  const int64_t FMostRows;
  // The last rowid met, in range or not: they must rise.
  bool FSeen = false;
  int64_t FPrevious = 0;
  unsigned FPageSize = 0;
  unsigned FUsable = 0;
  int64_t FPages = 0;
  int64_t FVisited = 0;
  // Per level of the tree: the runs of pages read at once, and the
  // children of the interior page being walked (level 0: the root).
  std::array<std::vector<unsigned char>, kMaxDepth> FRuns;
  std::array<std::vector<int64_t>, kMaxDepth> FChildren;
  static constexpr size_t kClassCount = size_t(TStorageClass::Blob) + 1;
  // Per column and stored class: the column takes it by its classes.
  std::vector<char> FTakes;
  // Per column: every value so far was taken.
  std::vector<char> FLive;

 public:
  void Prepare() {
    FSinkOn = FSink != nullptr;
    FValues.assign(FColumns.size(), TSqliteTableScan::TValue());
    FLive.assign(FColumns.size(), 1);
    FTakes.assign(FColumns.size() * kClassCount, 0);
    for (size_t c = 0; c < FColumns.size(); ++c)
      for (size_t k = 0; k < kClassCount; ++k)
        FTakes[c * kClassCount + k] =
            (FColumns[c].Taken & StorageClassBit(KindOf(FColumns[c], TStorageClass(k)))) != 0;
  }
  void Collect() {
    for (size_t c = 0; c < FColumns.size(); ++c) FResult.ColumnTaken[c] = FLive[c] != 0;
  }
};

}  // namespace

bool TSqliteTableScan::IsRealAffinity(std::string_view declaredType) {
  const auto has = [declaredType](std::string_view word) {
    if (word.size() > declaredType.size()) return false;
    for (size_t i = 0; i + word.size() <= declaredType.size(); ++i) {
      size_t j = 0;
      while (j < word.size() && (declaredType[i + j] & ~0x20) == word[j]) ++j;
      if (j == word.size()) return true;
    }
    return false;
  };
  // SQLite's order: INT, then the text words, then BLOB, then the reals.
  if (has("INT") || has("CHAR") || has("CLOB") || has("TEXT") || has("BLOB")) return false;
  return has("REAL") || has("FLOA") || has("DOUB");
}

bool TSqliteTableScan::TResult::AllTaken() const {
  for (bool taken : ColumnTaken)
    if (!taken) return false;
  return true;
}

bool TSqliteTableScan::Scan(TUniConnection& connection, const std::string& schema, int64_t rootPage,
                            const std::vector<TColumn>& columns, int64_t markEvery, TResult& result,
                            TRowSink* sink, int64_t lo, int64_t hi, int64_t mostRows) {
  result = TResult();
  result.ColumnTaken.assign(columns.size(), true);
  sqlite3* db = connection.Handle();
  sqlite3_file* file = nullptr;
  if (!db ||
      sqlite3_file_control(db, schema.c_str(), SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
      !file || !file->pMethods)
    return false;
  TWalk walk(file, columns, markEvery, result, sink, lo, hi, mostRows);
  walk.Prepare();
  if (walk.Open() && walk.Tree(rootPage)) {
    walk.Collect();
    return true;
  }
  result = TResult();
  return false;
}

bool TSqliteTableScan::PlanRead(TUniConnection& connection, const std::string& qualifiedTable,
                                const std::vector<std::string>& quotedColumns, TReadPlan& plan) {
  plan = TReadPlan();
  if (quotedColumns.empty()) return false;
  std::string columns;
  for (const std::string& c : quotedColumns) columns += (columns.empty() ? "" : ", ") + c;
  // The program of the plain scan: one table opened, each column taken from
  // the record (Column), the rowid (Rowid) and, for REAL affinity, made a
  // real (RealAffinity). Any other step reads in a way the scan does not.
  TUniQuery program(&connection);
  program.SetSQL("explain select " + columns + " from " + qualifiedTable + " not indexed");
  program.Open();
  int64_t cursor = -1;
  int64_t database = -1;
  int64_t first = -1;
  int64_t count = 0;
  std::vector<std::pair<int64_t, int>> registers;  // register, field
  std::vector<int64_t> reals;
  for (; !program.Eof(); program.Next()) {
    const std::string op = program.AsString(1);
    const int64_t p1 = program.AsInt64(2), p2 = program.AsInt64(3), p3 = program.AsInt64(4);
    if (op == "OpenRead") {
      // A table's P4 is its count of columns; an index's is its key.
      const std::string p4 = program.AsString(5);
      if (cursor >= 0 || p4.empty() ||
          !std::all_of(p4.begin(), p4.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return false;
      cursor = p1;
      plan.RootPage = p2;
      database = p3;
    } else if (op == "Column") {
      if (p1 != cursor || p2 < 0 || p2 > 32767) return false;
      registers.emplace_back(p3, int(p2));
    } else if (op == "Rowid") {
      if (p1 != cursor) return false;
      registers.emplace_back(p2, TReadPlan::kRowid);
    } else if (op == "RealAffinity") {
      reals.push_back(p1);
    } else if (op == "ResultRow") {
      if (first >= 0) return false;
      first = p1;
      count = p2;
    } else if (op != "Init" && op != "Transaction" && op != "TableLock" && op != "Goto" &&
               op != "Rewind" && op != "Next" && op != "Halt" && op != "ColumnsUsed") {
      return false;
    }
  }
  program.Close();
  if (cursor < 0 || plan.RootPage < 2 || first < 0 || count != int64_t(quotedColumns.size()))
    return false;
  for (int64_t r = first; r < first + count; ++r) {
    int field = INT32_MIN;
    for (const auto& [reg, f] : registers)
      if (reg == r) {
        if (field != INT32_MIN) return false;  // written twice
        field = f;
      }
    if (field == INT32_MIN) return false;
    plan.Field.push_back(field);
    plan.Real.push_back(std::find(reals.begin(), reals.end(), r) != reals.end());
    plan.Fields = std::max(plan.Fields, field + 1);
  }
  TUniQuery databases(&connection);
  databases.SetSQL("select name from pragma_database_list where seq = :s");
  databases.ParamByName("s").SetInt64(database);
  databases.Open();
  if (databases.Eof()) return false;
  plan.Schema = databases.AsString(0);
  return true;
}

bool TSqliteTableScan::ScanVisible(TUniConnection& connection, const TReadPlan& plan,
                                   TRowSink& sink, int64_t lo, int64_t hi, TResult& result) {
  result = TResult();
  sqlite3* db = connection.Handle();
  if (!db || plan.Schema.empty() || plan.Schema == "temp") return false;
  // A running statement may hold pages that a flush leaves unwritten.
  for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
    if (sqlite3_stmt_busy(s)) return false;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, plan.Schema.c_str(), SQLITE_FCNTL_FILE_POINTER, &file) !=
          SQLITE_OK ||
      !file || !file->pMethods)
    return false;
  unsigned char header[20];
  if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK) return false;
  if (header[18] == 2 || header[19] == 2) return false;  // WAL: the rows may be in the log
  // The schema name comes from SQLite's own list; quoted for the statements.
  std::string quoted = "\"";
  for (char ch : plan.Schema) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  quoted += "\"";
  TUniQuery hold(&connection);
  const int state = sqlite3_txn_state(db, plan.Schema.c_str());
  if (state == SQLITE_TXN_WRITE) {
    // Without spilling, the flush writes nothing (cache_spill off).
    TUniQuery spill(&connection);
    spill.SetSQL("pragma " + quoted + ".cache_spill");
    spill.Open();
    if (spill.Eof() || spill.AsInt64(0) == 0) return false;
    spill.Close();
    // Every changed page of the transaction but page 1 (the schema's root
    // and the header) goes to the file; no cursor holds one.
    if (sqlite3_db_cacheflush(db) != SQLITE_OK) return false;
  } else if (state == SQLITE_TXN_NONE) {
    // A statement that stands on a row holds the read transaction.
    hold.SetSQL("select 1 from " + quoted + ".sqlite_master");
    hold.Open();
    if (hold.Eof()) return false;
  } else if (state != SQLITE_TXN_READ) {
    return false;
  }
  std::vector<TColumn> columns(size_t(plan.Fields));
  result.ColumnTaken.assign(columns.size(), true);
  TWalk walk(file, columns, 0, result, &sink, lo, hi, std::numeric_limits<int64_t>::max());
  walk.Prepare();
  if (walk.Open() && walk.Tree(plan.RootPage)) {
    walk.Collect();
    return true;
  }
  result = TResult();
  return false;
}
