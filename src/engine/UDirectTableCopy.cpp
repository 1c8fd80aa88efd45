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

void Debug(const std::string& text) {
  TLogger& log = TLog::GlobalLogger();
  if (log.IsEnabled(llDebug)) log.Debug(text);
}

bool IsEnciphered(const TUniConnection& c) {
  return !c.SpecificOptions().Values("EncryptionKey").empty();
}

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

TDirectTableCopy::TDirectTableCopy() = default;

TDirectTableCopy::~TDirectTableCopy() = default;

bool TDirectTableCopy::Decline(std::string reason) {
  FDeclined = std::move(reason);
  Debug("TDirectTableCopy: row by row, " + FDeclined);
  return false;
}

bool TDirectTableCopy::Prepare(TUniDBReader* reader, TUniDBWriter* writer) {
  FActive = false;
  FReader = reader;
  FWriter = writer;
  FDeclined.clear();
  if (!reader || !writer) return Decline("not a database reader and writer");
  TUniQuery* query = reader->Query();
  TUniConnection* source = query ? query->Connection() : nullptr;
  TUniConnection* target = writer->Connection();
  if (!source || !target || !source->Connected() || !target->Connected() || !query->Active())
    return Decline("no open source or target");
  if (!SameText(reader->SourceType(), "Table")) return Decline("the source is a query");
  const std::string schema = Trim(reader->SchemaName());
  if (!schema.empty() && !SameText(schema, "main"))
    return Decline("the source table is in schema " + schema);
  FReaderColumns = reader->GetFieldCount();
  if (FReaderColumns == 0 || FReaderColumns != query->FieldCount() ||
      FReaderColumns > writer->GetFieldCount())
    return Decline("the source columns are not the query's");
  if (IsEnciphered(*source) || IsEnciphered(*target)) return Decline("an enciphered file");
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
    TUniQuery kind(&source);
    kind.SetSQL(
        "select 1 from main.sqlite_master where type = 'table' and name = :t collate nocase "
        "and lower(substr(ltrim(sql), 1, 14)) <> 'create virtual'");
    kind.ParamByName("t").SetText(table);
    kind.Open();
    if (kind.Eof()) return Decline("the source is no table of its own");
    TUniQuery columns(&source);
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
    return Decline(std::string("no rowid: ") + e.what());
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
    TUniQuery q(&target);
    q.SetSQL(
        "select 1 from main.sqlite_master where type = 'table' and name = :t collate nocase "
        "union all "
        "select 1 from temp.sqlite_master where type = 'table' and name = :u collate nocase");
    q.ParamByName("t").SetText(Trim(table->TableName()));
    q.ParamByName("u").SetText(Trim(table->TableName()));
    q.Open();
    if (q.Eof()) return Decline("the target table is not in the target file");
  } catch (const std::exception& e) {
    return Decline(e.what());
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
    target.AttachReadOnly(source.Database(), kSchema);
  } catch (const std::exception& e) {
    return Decline(e.what());
  }
  FTarget = &target;
  return true;
}

bool TDirectTableCopy::Start() {
  FActive = false;
  if (!FTarget || !FWriter || FTarget != FWriter->Connection() || !FDeclined.empty())
    return false;
  if (!FWriter->CanInsertFromSelect()) return Decline("the run is no plain insert");
  const TDBHelper& helper = *FReader->DBHelper();
  static const TStorageClass kClasses[] = {TStorageClass::Null, TStorageClass::Integer,
                                           TStorageClass::Float, TStorageClass::Text,
                                           TStorageClass::Blob};
  static const char* const kTypeNames[] = {"'null'", "'integer'", "'real'", "'text'", "'blob'"};
  std::vector<std::string> values;
  const int fields = FWriter->GetFieldCount();
  values.reserve(size_t(fields));
  for (int i = 0; i < fields; ++i) {
    // Fields the source has no column for stay NULL, as in the record loop.
    if (i >= FReaderColumns) {
      values.emplace_back("null");
      continue;
    }
    // Values of the storage classes that no rule changes go as they are;
    // the others through the rules.
    const std::string column = helper.QuoteName(FReader->GetFieldName(i));
    const std::string converted = std::string(kFunction) + "(" + IntToStr(i) + ", " + column + ")";
    // The classes that go through the rules, each a branch of a case on
    // the value's type.
    std::string branches;
    int convertedCount = 0;
    for (size_t c = 0; c < std::size(kClasses); ++c) {
      if (!FReader->HasReadRule(i) && FWriter->KeepsValue(i, kClasses[c])) continue;
      branches += std::string(" when ") + kTypeNames[c] + " then " + converted;
      ++convertedCount;
    }
    if (convertedCount == 0)
      values.push_back(column);
    else if (convertedCount == int(std::size(kClasses)))
      values.push_back(converted);
    else
      values.push_back("case typeof(" + column + ")" + branches + " else " + column + " end");
  }
  // The row counter sees every row the statement reads, in rowid order.
  const std::string rest = "from " + FQualifiedSource + " where " + FRowid + " >= :from and " +
                           kRowFunction + "(" + FRowid + ") order by " + FRowid + " limit :count";
  try {
    FTarget->CreateFunction(kFunction, 2, [this](TUniFunctionCall& call) { Call(call); });
    FTarget->CreateFunction(kRowFunction, 1, [this](TUniFunctionCall& call) {
      FLastRowid = call.Int64(0);
      ++FRowsRead;
      call.SetResult(true);
    });
    FFunctionMade = true;
    FStatement = std::make_unique<TUniQuery>(FTarget);
    FStatement->SetSQL(FWriter->InsertFromSelectSql(values, rest));
    FStatement->Prepare();
  } catch (const std::exception& e) {
    FStatement.reset();
    return Decline(e.what());
  }
  FFrom = INT64_MIN;
  FActive = true;
  Debug("TDirectTableCopy: " + FStatement->SQL());
  return true;
}

void TDirectTableCopy::Call(TUniFunctionCall& call) {
  const int field = int(call.Int64(0));
  const TStorageClass storageClass = call.StorageClass(1);
  if ((storageClass == TStorageClass::Text || storageClass == TStorageClass::Blob) &&
      call.Bytes(1) > kLargeValueBytes)
    throw Exception("a value of more than " + IntToStr(kLargeValueBytes >> 20) +
                    " MiB is copied row by row");
  std::string_view bytes;
  int64_t integer = 0;
  double real = 0;
  call.Read(1, bytes, integer, real);
  const TFieldValue stored = storageClass == TStorageClass::Integer ? TFieldValue::OfInteger(integer)
                             : storageClass == TStorageClass::Float ? TFieldValue::OfReal(real)
                                                                    : TFieldValue(bytes, storageClass);
  call.SetResult(FWriter->ConvertedValue(field, FReader->ApplyReadRule(field, stored)));
}

TDirectTableCopy::TStep TDirectTableCopy::CopyBatch(int64_t& rows, int64_t maxRows) {
  if (!FActive) return TStep::Done;
  int64_t limit = std::min(FWriter->RowsToNextCommit(), kMaxBatchRows);
  if (maxRows >= 0) limit = std::min(limit, maxRows);
  if (limit <= 0) {
    FActive = false;
    return TStep::Done;
  }
  FStatement->ParamByName("from").SetInt64(FFrom);
  FStatement->ParamByName("count").SetInt64(limit);
  FRowsRead = 0;
  int64_t copied = 0;
  try {
    copied = FWriter->WriteRows(*FStatement, [this] { return FRowsRead; });
  } catch (const EDatabaseStorageError&) {
    FActive = false;
    throw;
  } catch (const std::exception& e) {
    // A value the writer rejects, or a constraint: the statement left
    // nothing, and the record loop takes over from here.
    FActive = false;
    Debug(std::string("TDirectTableCopy: row by row from here, ") + e.what());
    return TStep::Failed;
  }
  rows += copied;
  if (copied < limit || copied == maxRows || FLastRowid == INT64_MAX) {
    FActive = false;
    return TStep::Done;
  }
  FFrom = FLastRowid + 1;
  return TStep::More;
}

void TDirectTableCopy::PlaceReader(int64_t copiedRows) {
  const std::string sql = FReader->Sql();
  FReader->SetSql(sql + " order by " + FRowid);
  try {
    FReader->Open();
  } catch (...) {
    FReader->SetSql(sql);
    throw;
  }
  FReader->SetSql(sql);
  FReader->GotoIndex(int(copiedRows) + 1);
}

void TDirectTableCopy::Detach(TUniConnection& target) {
  try {
    target.Detach(kSchema);
  } catch (const std::exception& e) {
    // It stays attached, read-only; the next item or the session's end
    // tries again.
    Debug(std::string("TDirectTableCopy: ") + e.what());
  }
}

void TDirectTableCopy::Finish() {
  FActive = false;
  FStatement.reset();
  if (FTarget && FTarget->Connected()) {
    if (FFunctionMade) {
      try {
        FTarget->CreateFunction(kFunction, 2, nullptr);
        FTarget->CreateFunction(kRowFunction, 1, nullptr);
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
