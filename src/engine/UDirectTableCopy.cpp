#include "UDirectTableCopy.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

#include "UDBHelper.h"
#include "UException.h"
#include "UFieldValue.h"
#include "ULog.h"
#include "UStrUtils.h"
#include "UTableStruct.h"
#include "UUniConnection.h"
#include "UUniDBReader.h"
#include "UUniDBWriter.h"
#include "UUniFunction.h"
#include "UUniQuery.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFunction = "tabulo_value";
constexpr const char* kRowFunction = "tabulo_row";

// Two names of one existing file.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec) && !ec;
}

}  // namespace

const char* const TDirectTableCopy::kSchema = "tabulo_source";

TDirectTableCopy::TDirectTableCopy() : FSelf(std::make_shared<TDirectTableCopy*>(this)) {}

// A function left on a connection that outlives this object (its removal
// failed) finds no copy any more and fails its statement.
TDirectTableCopy::~TDirectTableCopy() { *FSelf = nullptr; }

bool TDirectTableCopy::Decline(std::string reason) {
  FDeclined = std::move(reason);
  LogDebug("TDirectTableCopy: row by row, " + FDeclined);
  return false;
}

// Called inside a catch block. A failure of a file (a read or write error,
// a full disk) is no reason to go row by row: SQLite may have rolled back
// the item's open transaction with it, and the rows copied after it would
// be written outside that transaction (the rows Replace deleted back in
// the table). It ends the item, as a failed write does.
bool TDirectTableCopy::DeclineAfter(const std::exception& e, const std::string& context) {
  if (dynamic_cast<const EDatabaseStorageError*>(&e) != nullptr) throw;
  return Decline(context + e.what());
}

bool TDirectTableCopy::MayCopy(const TDataReader* reader, const TDataWriter* writer, bool nTo1) {
  const auto* dbReader = dynamic_cast<const TUniDBReader*>(reader);
  return !nTo1 && dbReader && dynamic_cast<const TUniDBWriter*>(writer) &&
         SameText(dbReader->SourceType(), "Table");
}

bool TDirectTableCopy::Prepare(TDataReader* dataReader, TDataWriter* dataWriter, bool nTo1) {
  FActive = false;
  FReader = nullptr;
  FWriter = nullptr;
  FDeclined.clear();
  if (!MayCopy(dataReader, dataWriter, nTo1))
    return Decline("not a table read and written by database connections");
  TUniDBReader* reader = FReader = dynamic_cast<TUniDBReader*>(dataReader);
  TUniDBWriter* writer = FWriter = dynamic_cast<TUniDBWriter*>(dataWriter);
  TUniQuery* query = reader->Query();
  TUniConnection* source = query ? query->Connection() : nullptr;
  TUniConnection* target = writer->Connection();
  if (!source || !target || !source->Connected() || !target->Connected() || !query->Active())
    return Decline("no open source or target");
  const std::string schema = Trim(reader->SchemaName());
  if (!schema.empty() && !SameText(schema, "main"))
    return Decline("the source table is in schema " + schema);
  FReaderColumns = reader->GetFieldCount();
  if (FReaderColumns == 0 || FReaderColumns != query->FieldCount() ||
      FReaderColumns > writer->GetFieldCount())
    return Decline("the source columns are not the query's");
  if (!target->CanAttach(*source)) return Decline("an enciphered source for a plain target");
  if (!IsFile(source->Database()) || !IsFile(target->Database()))
    return Decline("not two database files");
  if (SameFile(source->Database(), target->Database())) return Decline("one file");
  // In WAL mode other programs may add rows between two statements.
  if (source->JournalMode() == "wal") return Decline("the source is in WAL mode");
  if (!reader->DBHelper()) return Decline("no dialect");
  // The table the reader's statement names (its name trimmed, as there).
  const std::string table = Trim(reader->TableName());
  if (!ChooseRowidName(*source, table)) return false;
  FQualifiedSource = std::string(kSchema) + "." + reader->DBHelper()->QuoteName(table);
  if (!TargetTableIsLocal(*target)) return false;
  return AttachSource(*source, *target);
}

bool TDirectTableCopy::ChooseRowidName(TUniConnection& source, const std::string& table) {
  try {
    // Views and virtual tables (no pages of their own) are read row by row.
    if (source.TableKind("main", table) != TUniConnection::TTableKind::Table)
      return Decline("the source is no table of its own");
    TUniQuery columns(&source);
    columns.SetKeepStatement(true);
    columns.SetSQL("select name from pragma_table_xinfo(:t)");
    columns.ParamByName("t").SetText(table);
    columns.Open();
    std::vector<std::string> names;
    for (; !columns.Eof(); columns.Next()) names.push_back(LowerCase(columns.AsString(0)));
    for (const char* alias : {"_rowid_", "rowid", "oid"}) {
      if (std::find(names.begin(), names.end(), alias) != names.end()) continue;
      // A table without rowid refuses the name.
      TUniQuery probe(&source);
      probe.SetSQL(std::string("select ") + alias + " from main." +
                   FReader->DBHelper()->QuoteName(table) + " limit 0");
      probe.Prepare();
      FRowid = alias;
      return true;
    }
  } catch (const std::exception& e) {
    return DeclineAfter(e, "no rowid: ");
  }
  return Decline("every rowid name is a column");
}

bool TDirectTableCopy::TargetTableIsLocal(TUniConnection& target) {
  TTableStruct* table = FWriter->TableStruct();
  if (!table) return Decline("no target table");
  const std::string schema = Trim(table->SchemaName());
  if (!schema.empty() && !SameText(schema, "main") && !SameText(schema, "temp"))
    return Decline("the target table is in schema " + schema);
  // An unqualified name that neither main nor temp holds would name the
  // attached source's table.
  try {
    const std::string name = Trim(table->TableName());
    if (!target.HasTable("main", name) && !target.HasTable("temp", name))
      return Decline("the target table is not in the target file");
  } catch (const std::exception& e) {
    return DeclineAfter(e, "");
  }
  return true;
}

bool TDirectTableCopy::AttachSource(TUniConnection& source, TUniConnection& target) {
  const std::string attached = target.AttachedFile(kSchema);
  if (!attached.empty()) {
    if (SameFile(attached, source.Database())) {
      FTarget = &target;
      return true;
    }
    if (target.InTransaction()) return Decline("another source is attached");
    Detach(target);
  }
  // Attaching is refused inside a transaction (rows carried from an item
  // of another source).
  if (target.InTransaction()) return Decline("a transaction is open");
  try {
    target.AttachReadOnly(source, kSchema);
  } catch (const std::exception& e) {
    return DeclineAfter(e, "");
  }
  FTarget = &target;
  return true;
}

bool TDirectTableCopy::Start() {
  FActive = false;
  if (!FTarget || !FWriter || FTarget != FWriter->Connection() || !FDeclined.empty()) return false;
  if (!FWriter->CanInsertFromSelect()) return Decline("the run is no plain insert");
  const TDBHelper& helper = *FReader->DBHelper();
  static const TStorageClass kClasses[] = {TStorageClass::Null, TStorageClass::Integer,
                                           TStorageClass::Float, TStorageClass::Text,
                                           TStorageClass::Blob};
  static const char* const kTypeNames[] = {"'null'", "'integer'", "'real'", "'text'", "'blob'"};
  // Two forms of the statement. The typed one looks at each value's type
  // and sends the classes a rule may change through the rules. The quick
  // one sends a column's values as they are when the classes its declared
  // type leads to need no rule, and lets the row function check their
  // types: a value of another class fails the statement, and the batch is
  // done again by the typed one.
  std::vector<std::string> typed;
  std::vector<std::string> quick;
  std::string checked;
  FCheckedKinds.clear();
  const int fields = FWriter->GetFieldCount();
  for (int i = 0; i < fields; ++i) {
    // Fields the source has no column for stay NULL, as in the record loop.
    if (i >= FReaderColumns) {
      typed.emplace_back("null");
      quick.emplace_back("null");
      continue;
    }
    const std::string column = helper.QuoteName(FReader->GetFieldName(i));
    const std::string converted = std::string(kFunction) + "(" + IntToStr(i) + ", " + column + ")";
    TStorageClassSet kept = 0;
    std::string branches;
    for (size_t c = 0; c < std::size(kClasses); ++c) {
      if (!FReader->HasReadRule(i) && FWriter->KeepsValue(i, kClasses[c])) {
        kept |= StorageClassBit(kClasses[c]);
        continue;
      }
      branches += std::string(" when ") + kTypeNames[c] + " then " + converted;
    }
    if (kept == kAllStorageClasses) {
      typed.push_back(column);
      quick.push_back(column);
      continue;
    }
    typed.push_back((kept & ~StorageClassBit(TStorageClass::Null)) == 0
                        ? converted
                        : "case typeof(" + column + ")" + branches + " else " + column + " end");
    // The classes the source column's affinity leads to; the row function
    // checks that no other comes.
    if ((StorageClassesOfDeclaredType(FReader->Query()->FieldDeclaredType(i)) & ~kept) == 0) {
      quick.push_back(column);
      checked += ", " + column;
      FCheckedKinds.push_back(kept);
    } else {
      quick.push_back(converted);
    }
  }
  // The row function sees every row the statement reads, in rowid order.
  const std::string from = "from " + FQualifiedSource + " where " + FRowid + " >= :from and ";
  const std::string order = " order by " + FRowid + " limit :count";
  try {
    FTarget->CreateFunction(kFunction, 2, [self = FSelf](TUniFunctionCall& call) {
      if (!*self) throw Exception("no copy is running");
      (*self)->Call(call);
    });
    FTarget->CreateFunction(kRowFunction, -1, [self = FSelf](TUniFunctionCall& call) {
      if (!*self) throw Exception("no copy is running");
      (*self)->CountRow(call);
    });
    FFunctionMade = true;
    FTyped = std::make_unique<TUniQuery>(FTarget);
    FTyped->SetSQL(
        FWriter->InsertFromSelectSql(typed, from + kRowFunction + "(" + FRowid + ")" + order));
    FTyped->Prepare();
    // Functions take a limited number of arguments.
    if (!FCheckedKinds.empty() && FCheckedKinds.size() < 100) {
      FQuick = std::make_unique<TUniQuery>(FTarget);
      FQuick->SetSQL(FWriter->InsertFromSelectSql(
          quick, from + kRowFunction + "(" + FRowid + checked + ")" + order));
      FQuick->Prepare();
    }
  } catch (const std::exception& e) {
    FTyped.reset();
    FQuick.reset();
    return DeclineAfter(e, "");
  }
  FStatement = FQuick ? FQuick.get() : FTyped.get();
  // What each form sends, for the verify after the copy.
  for (auto [sql, values] : {std::pair{&FSentSql, &typed}, {&FSentSqlQuick, &quick}}) {
    *sql = "select ";
    for (size_t i = 0; i < values->size(); ++i)
      *sql += (i ? ", " : "") + (*values)[i] + " as v" + IntToStr(int64_t(i));
    *sql += " " + from.substr(0, from.size() - 5) + order;
  }
  FFrom = INT64_MIN;
  FActive = true;
  LogDebug("TDirectTableCopy: " + FStatement->SQL());
  return true;
}

void TDirectTableCopy::CountRow(TUniFunctionCall& call) {
  FLastRowid = call.Int64(0);
  ++FRowsRead;
  const int checked = call.ArgCount() - 1;
  for (int j = 0; j < checked; ++j) {
    if (FCheckedKinds[size_t(j)] & StorageClassBit(call.StorageClass(j + 1))) continue;
    FWrongKind = true;
    throw Exception("a value needs the rules of its field");
  }
  call.SetResult(true);
}

void TDirectTableCopy::Call(TUniFunctionCall& call) {
  const int field = int(call.Int64(0));
  std::string_view bytes;
  int64_t integer = 0;
  double real = 0;
  const TStorageClass storageClass = call.Read(1, bytes, integer, real);
  if (bytes.size() > size_t(kLargeValueBytes))
    throw Exception("a value of more than " + IntToStr(kLargeValueBytes >> 20) +
                    " MiB is copied row by row");
  const TFieldValue stored = TFieldValue::Of(storageClass, bytes, integer, real);
  call.SetResult(FWriter->ConvertedValue(field, FReader->ApplyReadRule(field, stored)));
}

TDirectTableCopy::TStep TDirectTableCopy::CopyBatch(TRowCount& rows, TRowCount maxRows) {
  if (!FActive) return TStep::Done;
  TRowCount limit = std::min<TRowCount>(FWriter->RowsToNextCommit(), kMaxBatchRows);
  if (maxRows >= 0) limit = std::min(limit, maxRows);
  if (limit <= 0) {
    FActive = false;
    return TStep::Done;
  }
  TRowCount copied = 0;
  for (;;) {
    FStatement->ParamByName("from").SetInt64(FFrom);
    FStatement->ParamByName("count").SetInt64(limit);
    FRowsRead = 0;
    FWrongKind = false;
    try {
      copied = FWriter->WriteRows(*FStatement, [this] { return FRowsRead; });
      break;
    } catch (const EDatabaseStorageError&) {
      FActive = false;
      throw;
    } catch (const std::exception& e) {
      if (FWrongKind && FStatement != FTyped.get()) {
        // A value of a class the quick statement does not convert: this
        // batch and the rest go by the typed one.
        LogDebug("TDirectTableCopy: values of mixed types, " + FTyped->SQL());
        FStatement = FTyped.get();
        continue;
      }
      // A value the writer rejects, or a constraint: the statement left
      // nothing, and the record loop takes over from here.
      FActive = false;
      LogDebug(std::string("TDirectTableCopy: row by row from here, ") + e.what());
      return TStep::Failed;
    }
  }
  rows += copied;
  if (copied < limit || copied == maxRows || FLastRowid == INT64_MAX) {
    FActive = false;
    return TStep::Done;
  }
  FFrom = FLastRowid + 1;
  return TStep::More;
}

TRowCount TDirectTableCopy::RowsAtMost() {
  try {
    TUniQuery q(FTarget);
    // Each aggregate alone is one lookup at an end of the table.
    q.SetSQL("select (select max(" + FRowid + ") from " + FQualifiedSource + ") - (select min(" +
             FRowid + ") from " + FQualifiedSource + ") + 1");
    q.Open();
    if (q.Eof() || q.IsNull(0)) return 0;
    return q.AsInt64(0);
  } catch (const EDatabaseStorageError&) {
    throw;  // the item's transaction may be gone with it: the item ends
  } catch (const std::exception& e) {
    LogDebug(std::string("TDirectTableCopy: ") + e.what());
    return -1;
  }
}

void TDirectTableCopy::PlaceReader(TRowCount copiedRows) {
  const std::string sql = FReader->Sql();
  FReader->SetCountOnOpen(true);
  FReader->SetSql(sql + " order by " + FRowid);
  try {
    FReader->Open();
  } catch (...) {
    FReader->SetSql(sql);
    throw;
  }
  FReader->SetSql(sql);
  FReader->GotoIndex(copiedRows + 1);
}

void TDirectTableCopy::Detach(TUniConnection& target) {
  try {
    target.Detach(kSchema);
  } catch (const std::exception& e) {
    // It stays attached, read-only; the next item or the session's end
    // tries again.
    LogDebug(std::string("TDirectTableCopy: ") + e.what());
  }
}

void TDirectTableCopy::Finish() {
  FActive = false;
  FStatement = nullptr;
  FTyped.reset();
  FQuick.reset();
  if (FTarget && FTarget->Connected()) {
    if (FFunctionMade) {
      try {
        FTarget->CreateFunction(kFunction, 2, nullptr);
        FTarget->CreateFunction(kRowFunction, -1, nullptr);
      } catch (const std::exception&) {
        // Closing the connection removes it.
      }
    }
    if (!FTarget->InTransaction()) {
      Detach(*FTarget);
      FTarget = nullptr;
    }
  }
  FFunctionMade = false;
}

void TDirectTableCopy::ReleaseSource() {
  if (FTarget && FTarget->Connected() && !FTarget->InTransaction()) Detach(*FTarget);
  FTarget = nullptr;
}
