/*
 * Prepare checks the key and its mapping and keeps the reader, writer and unnarrowed source
 * statement. Run copies every source key, converted as the writer would store it, into a temporary
 * table on the target connection. It then deletes target rows whose key is not among them behind a
 * savepoint, rolling back when the mass-delete guard trips or a statement fails. Fate,
 * CountProblem and Description report from the counts Run kept, and Finish drops the temporary
 * table before Clear forgets the reader and writer. Active depends only on FWriter, so after Clear
 * or a failed Prepare, Run, Fate, CountProblem and Description return at once with their empty
 * result.
 */
#include "UMissingRowsDeleter.h"

#include <cstdint>
#include <string_view>

#include "UAppHooks.h"
#include "UDBHelper.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "UFieldValue.h"
#include "UIncrementalRange.h"
#include "ULog.h"
#include "UStrUtils.h"
#include "UTableStruct.h"
#include "UUniConnection.h"
#include "UUniDBReader.h"
#include "UUniDBWriter.h"
#include "UUniParam.h"
#include "UUniQuery.h"

namespace {

// The temp. prefix puts the key table in the target connection's temporary schema, so it goes with
// the connection; the one name is reused by every item and emptied before each load.
constexpr const char* kKeys = "temp.tabulo_source_keys";
constexpr const char* kSavepoint = "tabulo_delete_missing";
// Keys read between two turns of the window's message pump.
constexpr TRowCount kPumpRows = 4096;

// Start of every error message; for the key id it gives: Delete rows gone from the source by key
// "id": .
std::string What(const std::string& key) {
  return "Delete rows gone from the source by key \"" + key + "\": ";
}

}  // namespace

TMissingRowsDeleter::TMissingRowsDeleter() = default;

TMissingRowsDeleter::~TMissingRowsDeleter() = default;

void TMissingRowsDeleter::Finish() {
  // Needs FWriter still set: once Clear has run, the connection is no longer known and the table
  // stays until the connection closes.
  if (FHasKeys && FWriter && FWriter->Connection()) {
    try {
      FWriter->Connection()->ExecSQL(std::string("drop table if exists ") + kKeys);
    } catch (const Exception& e) {
      // A temporary table left behind is emptied by its next use, and goes
      // with the connection.
      LogDebug(std::string("MissingRowsDeleter: ") + e.what());
    }
  }
  Clear();
}

// FDeleted, FBefore and FAfter go back to -1, the marks for "not run" and "not counted" that
// Description and CountProblem test.
void TMissingRowsDeleter::Clear() {
  FHasKeys = false;
  FReader = nullptr;
  FWriter = nullptr;
  FKey.clear();
  FField = -1;
  FSourceColumn.clear();
  FSourceSql.clear();
  FAllowMass = false;
  FSourceRows = 0;
  FDeleted = -1;
  FBefore = -1;
  FAfter = -1;
  FCommitsAtDelete = 0;
}

void TMissingRowsDeleter::Prepare(const std::string& key, bool allowMassDelete,
                                  TUniDBReader& reader, TUniDBWriter& writer,
                                  const TStringList& sourceNames, const std::string& sourceSql) {
  // Cleared first, so a Prepare that throws leaves the deleter inactive instead of holding the
  // previous item's reader and writer.
  Clear();
  const std::string name = Trim(key);
  const TTableStruct* table = writer.TableStruct();
  if (name.empty())
    throw Exception(
        "Delete rows gone from the source needs a key: the target column that tells "
        "which source row a target row is. Give the key (--key COLUMN).");
  const std::string what = What(name);
  if (!table || !writer.Connection() || !reader.DBHelper() || !reader.Query() ||
      !reader.Query()->Connection() || !SameText(reader.SourceType(), "Table"))
    throw Exception(what + "the deletes compare a source table with a database table.");
  const std::string loadType = table->LoadType();
  if (!SameText(loadType, "Append") && !SameText(loadType, "Update") &&
      !SameText(loadType, "Upsert"))
    throw Exception(what + "the load type " + loadType +
                    " does not keep the target's rows; use Append, Update or Upsert.");
  const TStringList& targetNames = table->FieldNames();
  // Takes the first target field whose trimmed name matches the key, ignoring case; its index is
  // also the position of the mapped column in sourceNames, as the two lists pair by position.
  int index = -1;
  for (int i = 0; i < targetNames.Count() && index < 0; ++i)
    if (SameText(Trim(targetNames[i]), name)) index = i;
  // An index past the end of sourceNames, or an empty name there, means no source column feeds the
  // key.
  if (index < 0 || index >= sourceNames.Count() || Trim(sourceNames[index]).empty())
    throw Exception(what + "the key is not a column of the target table " + table->TableName() +
                    " that a source column is mapped to. Map a source column to it, or "
                    "choose a mapped key.");
  FReader = &reader;
  FWriter = &writer;
  // Keeps the name as the target's field list spells it, not the trimmed text that was given.
  FKey = targetNames[index];
  FField = index;
  FSourceColumn = sourceNames[index];
  FSourceSql = sourceSql;
  FAllowMass = allowMassDelete;
}

TRowCount TMissingRowsDeleter::LoadSourceKeys() {
  TUniConnection* target = FWriter->Connection();
  // With "if not exists" and the delete below, the table is reused across items; FHasKeys is set
  // before the delete so that Finish still drops the table if a later step throws.
  target->ExecSQL(std::string("create temp table if not exists ") + kKeys + " (k)");
  FHasKeys = true;
  target->ExecSQL(std::string("delete from ") + kKeys);
  TUniQuery insert(target);
  insert.SetSQL(std::string("insert into ") + kKeys + " values (:k)");
  insert.Prepare();
  TUniParam& slot = insert.ParamByName("k");

  const std::string column = FReader->DBHelper()->QuoteName(FSourceColumn);
  TUniQuery source(FReader->Query()->Connection());
  source.SetFetchRows(1000);
  // Fetches in batches of 1000 instead of loading the whole result first.
  source.SpecificOptions().SetValue("FetchAll", "False");
  // Reads only the key column of the unnarrowed source statement, so narrowing for an incremental
  // copy hides no source row from the comparison.
  source.SetSQL("select " + column + " from (" + FSourceSql + ") tabulo_source");
  source.Open();
  TRowCount rows = 0;
  for (; !source.Eof(); source.Next()) {
    // Counts every row, NULL keys included, so the result is the source's row count; every 4096
    // rows the window's message pump gets a turn.
    if (++rows % kPumpRows == 0) TAppHooks::ProcessMessages();
    std::string_view bytes;
    int64_t integer = 0;
    double real = 0;
    const TStorageClass kind = source.Read(0, bytes, integer, real);
    // A NULL would make "not in" unknown for every target row, so nothing would be deleted; NULL
    // keys are left out.
    if (kind == TStorageClass::Null) continue;
    const TFieldValue stored = TFieldValue::Of(kind, bytes, integer, real);
    try {
      // The key as the copy stores it.
      slot.SetValueOf(FWriter->ComparedValue(FField, FReader->ApplyReadRule(FField, stored)));
    } catch (const EOperationInterrupted&) {
      // An interrupted run passes through; any other conversion error falls back to storing the
      // raw value.
      throw;
    } catch (const Exception&) {
      // A key the copy cannot store keeps the row that has it as it came.
      SetStored(slot, kind, bytes, integer, real);
    }
    // A key the conversion turned into NULL is skipped for the same reason as a NULL source key.
    if (slot.IsNull()) continue;
    insert.ExecSQL();
  }
  return rows;
}

TRowCount TMissingRowsDeleter::CountTarget(const std::string& where) const {
  const TTableStruct* table = FWriter->TableStruct();
  const std::unique_ptr<TDBHelper> helper =
      TDBObjectFactory::CreateDBHelper(FWriter->Connection()->ProviderName());
  TUniQuery query(FWriter->Connection());
  query.SetSQL("select count(*) from " +
               helper->GetQualifiedName(table->SchemaName(), table->TableName()) + where);
  query.Open();
  // An empty result counts as 0.
  return query.Eof() ? 0 : query.AsInt64(0);
}

void TMissingRowsDeleter::Run(bool countCheck) {
  if (!Active()) return;
  // Keys are loaded before the savepoint, so a rollback of the delete leaves the key table filled
  // for CountProblem.
  FSourceRows = LoadSourceKeys();
  TUniConnection* target = FWriter->Connection();
  const TTableStruct* table = FWriter->TableStruct();
  const std::unique_ptr<TDBHelper> helper =
      TDBObjectFactory::CreateDBHelper(target->ProviderName());
  const std::string key = helper->QuoteName(FKey);
  // A savepoint inside the writer's already open transaction, so the rollback below undoes only
  // the delete.
  target->ExecSQL(std::string("savepoint ") + kSavepoint);
  try {
    FBefore = CountTarget(std::string());
    TUniQuery statement(target);
    statement.SetSQL("delete from " +
                     helper->GetQualifiedName(table->SchemaName(), table->TableName()) + " where " +
                     key + " not in (select k from " + kKeys + ")");
    statement.ExecSQL();
    const TRowCount deleted = statement.RowsAffected();
    // Mass when anything is deleted and either the source had no rows or more rows go than stay:
    // with 10 before, 6 deleted gives 6 > 4, a mass delete; 5 deleted gives 5 > 5, false, so
    // exactly half is allowed.
    const bool mass = deleted > 0 && (FSourceRows == 0 || deleted > FBefore - deleted);
    if (mass && !FAllowMass) {
      // Set before the throw so MassDeleteMessage can quote the count; the catch below then resets
      // it.
      FDeleted = deleted;
      throw Exception(MassDeleteMessage(FBefore));
    }
    // -1 tells CountProblem to skip the before-and-after comparison.
    FAfter = countCheck ? CountTarget(std::string()) : -1;
    FDeleted = deleted;
  } catch (...) {
    try {
      target->ExecSQL(std::string("rollback to ") + kSavepoint + "; release " + kSavepoint);
    } catch (const Exception& e) {
      // The failure that led here is the one to report; the transaction
      // that held the deletes ends with the item.
      LogDebug(std::string("MissingRowsDeleter rollback: ") + e.what());
    }
    // 0 rather than -1, so Description and CountProblem still report a run that deleted nothing.
    FDeleted = 0;
    throw;
  }
  target->ExecSQL(std::string("release ") + kSavepoint);
  // Fate compares the writer's later commit count against this one.
  FCommitsAtDelete = FWriter->Commits();
}

TMissingRowsDeleter::TFate TMissingRowsDeleter::Fate() const {
  // With no row deleted there is nothing to keep, so the fate is Lost.
  if (!Active() || FDeleted <= 0) return TFate::Lost;
  // A commit after the delete means the transaction holding it was committed.
  if (FWriter->Commits() > FCommitsAtDelete) return TFate::Stored;
  return FWriter->Transaction().RunAbandoned() ? TFate::Lost : TFate::Waiting;
}

std::string TMissingRowsDeleter::MassDeleteMessage(TRowCount total) const {
  const std::string what = What(FKey);
  const std::string table = FWriter->TableStruct()->TableName();
  const std::string advice =
      " Nothing was deleted and no row was copied. Check the source; if the deletes are "
      "meant, allow them (--allow-mass-delete, session key AllowMassDelete) and run again.";
  // The no-source-rows case says the whole target would go; the other case quotes FDeleted, which
  // Run set before throwing.
  if (FSourceRows == 0)
    return what + "the source table " + FReader->TableName() + " holds no rows, so all " +
           IntToStr(total) + " rows of the target table " + table + " would be deleted." + advice;
  return what + IntToStr(FDeleted) + " of the " + IntToStr(total) + " rows of the target table " +
         table + " are not in the source table " + FReader->TableName() +
         ", more than half of them." + advice;
}

std::string TMissingRowsDeleter::CountProblem() {
  if (!Active() || FDeleted < 0) return std::string();
  try {
    std::string problem;
    // For example, FBefore 100, FAfter 93 and FDeleted 5: the table lost 7, not 5, so the counts
    // differ.
    if (FAfter >= 0 && FBefore - FAfter != FDeleted)
      problem = "the delete of rows gone from the source took " + IntToStr(FDeleted) +
                " rows, but the table lost " + IntToStr(FBefore - FAfter);
    const std::unique_ptr<TDBHelper> helper =
        TDBObjectFactory::CreateDBHelper(FWriter->Connection()->ProviderName());
    // Target rows whose key is missing from the key table; a NULL target key makes "not in"
    // unknown and is not counted.
    const TRowCount left =
        CountTarget(" where " + helper->QuoteName(FKey) + " not in (select k from " + kKeys + ")");
    if (left != 0)
      problem += (problem.empty() ? "" : "; ") + IntToStr(left) +
                 " rows of the table have a key the source does not hold";
    return problem;
  } catch (const Exception& e) {
    // A count that fails becomes the returned problem text instead of an exception.
    return std::string("the deletes could not be checked: ") + e.what();
  }
}

std::string TMissingRowsDeleter::Description() const {
  if (!Active() || FDeleted < 0) return std::string();
  // Singular "row" only when exactly one row was deleted.
  return IntToStr(FDeleted) + (FDeleted == 1 ? " row" : " rows") +
         " deleted that are gone from the source (key " + FKey + ")";
}
