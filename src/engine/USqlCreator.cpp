/*
 * Builds a destination table's parameterized statement (insert, update or upsert) and turns source
 * texts into destination values or SQL-file literals. GetSql has to run before the position-based
 * methods. It rebuilds the parameter names, the date, number and LOB field classes with their
 * per-field caches, and the value expressions, in that order. It also forgets the number notations
 * and date translations detected so far. The dialect helper created in SetTableStruct quotes
 * names, forms value expressions, upserts and escaped strings, so it must exist before any SQL is
 * built.
 */
#include "USqlCreator.h"

#include <cmath>
#include <cstdlib>

#include "UDBFunctions.h"
#include "UDBHelper.h"
#include "UDBObjectFactory.h"
#include "UDateFormatParser.h"
#include "UException.h"
#include "UFieldTypes.h"
#include "ULog.h"
#include "UNumberFormatParser.h"
#include "UStrUtils.h"
#include "UTableStruct.h"

namespace {

// A parameter name that SQLite reads as one name: ASCII characters other
// than letters, digits and "_" become "_" (non-ASCII characters are name
// characters for SQLite).
std::string SafeParamName(std::string name) {
  for (char& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above are kept, so the characters of a multi-byte UTF-8 name stay in the
    // parameter name.
    if (u < 0x80 && !std::isalnum(u) && c != '_') c = '_';
  }
  return name;
}

}  // namespace

bool TSqlCreator::IsNumberText(std::string_view s) { return IsDecimalNumberText(s); }

std::string TSqlCreator::InsideBrackets(std::string_view s) {
  const size_t open = s.find('(');
  if (open == std::string_view::npos) return std::string(s);
  const size_t close = s.find(')', open + 1);
  // With no ")" after the "(", the rest of the text is taken: "(42" gives "42", and "a(1,2)b"
  // gives "1,2".
  return std::string(s.substr(
      open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

namespace {

bool IsNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || c == '_';
}

}  // namespace

TSqlCreator::TSqlCreator() : FNumberParser(std::make_unique<TNumberFormatParser>()) {}

TSqlCreator::~TSqlCreator() = default;

void TSqlCreator::SetTableStruct(TTableStruct* structure) {
  FTableStruct = structure;
  const std::string kind =
      structure && !structure->DBType().empty() ? structure->DBType() : std::string("Sqlite");
  // A null structure still gets the SQLite helper, but FTableStruct stays null, so GetSql throws.
  FDBHelper = TDBObjectFactory::CreateDBHelper(kind);
}

const TDBHelper& TSqlCreator::DBHelper() const {
  if (!FDBHelper) throw Exception("TSqlCreator: no table structure");
  return *FDBHelper;
}

// i must be a valid position in the structure's field names; it is not range-checked here.
const std::string& TSqlCreator::FieldName(int i) const { return FTableStruct->FieldNames()[i]; }

TFieldType TSqlCreator::GetFieldKind(int i) const {
  return FTableStruct->FindFieldKind(FieldName(i));
}

std::string TSqlCreator::GetQualifiedTableName() const {
  return DBHelper().GetQualifiedName(FTableStruct->SchemaName(), FTableStruct->TableName());
}

std::string TSqlCreator::GetDeleteSql() const { return "delete from " + GetQualifiedTableName(); }

void TSqlCreator::BuildParamNames() {
  FParamNamesList.Clear();
  FParamNames.clear();
  for (const std::string& field : FTableStruct->FieldNames().Items()) {
    std::string name = SafeParamName(MakeParamName(field));
    // Taken names are made unique. A name of 26 characters or fewer gets "_1" appended, so "p_x"
    // becomes "p_x_1" and then "p_x_1_1". A longer name is cut to 26 characters, and a cut tail of
    // "_" plus digits is counted up ("_1" becomes "_2"). Any other tail becomes "_1", which keeps
    // long names bounded.
    while (FParamNamesList.IndexOf(name) >= 0) {
      if (name.size() > 26) {
        const std::string rest = name.substr(26);
        name.resize(26);
        int64_t n = 0;
        if (rest.size() > 1 && rest[0] == '_' && TryStrToInt64(rest.substr(1), n) &&
            rest.find_first_not_of("0123456789", 1) == std::string::npos)
          name += "_" + IntToStr(n + 1);
        else
          name += "_1";
      } else {
        name += "_1";
      }
    }
    // The list answers "is this name taken", and the vector gives the name by field position.
    FParamNamesList.Add(name);
    FParamNames.push_back(name);
  }
}

void TSqlCreator::BuildFieldClasses() {
  FDateFields.Clear();
  FNumberFields.Clear();
  FLobFields.Clear();
  const TStringList& names = FTableStruct->FieldNames();
  // With field kinds, the classes come from the kinds, and one field can be in several lists.
  // Without them, the date fields are those named in DateFormats. The number fields are the
  // source's, recorded by InitBySourceTableStruct, or else the structure's own.
  if (!FTableStruct->FieldKinds().empty()) {
    for (const std::string& field : names.Items()) {
      const TFieldType kind = FTableStruct->FindFieldKind(field);
      if (IsDateTimeField(kind)) FDateFields.Add(field);
      if (IsNumericField(kind)) FNumberFields.Add(field);
      if (IsLobField(kind)) FLobFields.Add(field);
    }
  } else {
    const TStringList& formats = FTableStruct->DateFormats();
    for (int i = 0; i < formats.Count(); ++i) FDateFields.Add(formats.Names(i));
    FNumberFields =
        FSourceNumberFields.Empty() ? FTableStruct->NumberFields() : FSourceNumberFields;
  }
  // These caches run parallel to FieldNames, so the per-value calls (IsDateField, IsNullValue,
  // FormatDate by position) need no name lookup.
  const size_t n = size_t(names.Count());
  FIsDate.assign(n, false);
  FIsNumber.assign(n, false);
  FUntyped.assign(n, false);
  FNullTexts.assign(n, std::string());
  FDatePlans.assign(n, TDateFormatParser::TDatePlan());
  TDateFormatParser& dates = FTableStruct->DateFormatParser();
  for (size_t i = 0; i < n; ++i) {
    const std::string& field = names[int(i)];
    FIsDate[i] = FDateFields.IndexOf(field) >= 0;
    FIsNumber[i] = FNumberFields.IndexOf(field) >= 0;
    const std::string type = Trim(FTableStruct->FieldDBTypes().Values(field));
    FUntyped[i] = type.empty() || FieldTypeFromDeclaredType(type, false) == ftUnknown;
    FNullTexts[i] = FTableStruct->NullValues().Values(field);
    // Each field's date format is compiled once here, not once per value.
    FDatePlans[i] = dates.CompileFormat(FTableStruct->DateFormats().Values(field));
  }
}

void TSqlCreator::BuildValueExprs() {
  FValueExprs.clear();
  const TStringList& names = FTableStruct->FieldNames();
  for (int i = 0; i < names.Count(); ++i) {
    const std::string& field = names[i];
    // FParamNames must already be built (BuildParamNames), because it is read by the same
    // position.
    const std::string& param = FParamNames[size_t(i)];
    const std::string typeText = FTableStruct->FieldDBTypes().Values(field);
    // A field with no declared type gets the bare parameter. Otherwise the dialect forms the
    // expression: GetKeyParam for LOB fields and GetValueParam for the others.
    if (typeText.empty())
      FValueExprs.push_back(":" + param);
    else if (FLobFields.IndexOf(field) >= 0)
      FValueExprs.push_back(DBHelper().GetKeyParam(param, typeText));
    else
      FValueExprs.push_back(DBHelper().GetValueParam(param, typeText));
  }
}

std::string TSqlCreator::UpdateSql(const std::string& table) {
  const TStringList& names = FTableStruct->FieldNames();
  const std::string& key = FTableStruct->UpdateKey();
  std::string set;
  std::string where;
  for (int i = 0; i < names.Count(); ++i) {
    const std::string assignment = DBHelper().QuoteName(names[i]) + "=" + FValueExprs[size_t(i)];
    // The key is trimmed and compared case-insensitively. Only the first matching field goes to
    // the where part, and the key never enters the set part. Example: fields a,b,c with key " B "
    // give "update T set a=…,c=… CR LF where b=… ".
    if (!Trim(key).empty() && SameText(names[i], Trim(key))) {
      if (where.empty()) where = assignment;
      continue;
    }
    if (!set.empty()) set += ",";
    set += assignment;
  }
  // Without a where part every source row would overwrite the whole table.
  if (where.empty())
    throw Exception("Update key \"" + key + "\" is not a field of table " +
                    GetQualifiedTableName() + "; an update without a key is refused.");
  return "update " + table + " set " + set + "\r\n" + "where " + where + " ";
}

std::string TSqlCreator::GetSql() {
  if (!FTableStruct) throw Exception("TSqlCreator: no table structure");
  // The order matters: the value expressions index the parameter names, and the statements read
  // the expressions.
  BuildParamNames();
  BuildFieldClasses();
  BuildValueExprs();
  // One slot per field, all nfUndefined, so each field detects its notation afresh from its first
  // value.
  FNumberFormats.assign(FParamNames.size(), nfUndefined);
  FTableStruct->DateFormatParser().ResetTranslations();

  const std::string table = GetQualifiedTableName();
  const std::string loadType = LowerCase(FTableStruct->LoadType());
  // Load types other than "update" and "upsert", "replace" among them, build the plain insert.
  if (loadType == "update") return UpdateSql(table);
  TStringList exprs;
  for (const std::string& e : FValueExprs) exprs.Add(e);
  if (loadType == "upsert")
    return DBHelper().GetUpsertSql(FTableStruct->SchemaName(), FTableStruct->TableName(), exprs,
                                   FTableStruct->FieldNames(), FTableStruct->UpdateKey());
  return GetInsertSql();
}

std::string TSqlCreator::GetUpdateSql() { return UpdateSql(GetQualifiedTableName()); }

std::string TSqlCreator::GetInsertSql() const {
  return "insert into " + GetQualifiedTableName() + " (" +
         DBHelper().QuoteNameList(FTableStruct->FieldNames()) + ") " + "\r\n" + "  values (" +
         Join(FValueExprs, ",") + ") ";
}

bool TSqlCreator::IsNullValue(std::string_view field, std::string_view text) const {
  const TStringList& nulls = FTableStruct->NullValues();
  const int at = nulls.IndexOfName(field);
  return at >= 0 && SameText(nulls.ValueFromIndex(at), text);
}

bool TSqlCreator::IsNullValue(int i, std::string_view text) const {
  const std::string& nullText = FNullTexts[size_t(i)];
  return !nullText.empty() && SameText(nullText, text);
}

bool TSqlCreator::IsNullDate(std::string_view text) {
  static constexpr std::string_view Texts[] = {
      "1899-12-30",          "1899-12-30 00:00:00",   "1900-01-01",
      "1900-01-01 00:00:00", "0000-00-00 00:00:00.0", "00-00-0000",
      "0/0/0 0:0:0.0"};
  // "null" must match exactly, while "N/A" is compared ignoring case; GetLiteral passes trimmed
  // lower-case text.
  if (text.empty() || text == "null" || SameText(text, "N/A")) return true;
  for (std::string_view t : Texts)
    if (text == t) return true;
  return false;
}

std::string TSqlCreator::ParseNumber(int i, std::string_view text, std::string_view target) {
  TNumberFormat& format = FNumberFormats[size_t(i)];
  // The notation is detected from the first text of the field and then reused. A later text in
  // another notation is still converted by the first one.
  if (format == nfUndefined) {
    format = FNumberParser->DetectFormat(text);
    TLogger& log = TLog::GlobalLogger();
    if (log.IsEnabled(llDebug))
      log.Debug("In TSqlCreator.ParseNumber, " + FieldName(i) + " => " +
                std::string(NumberFormatName(format)));
  }
  return FNumberParser->ConvertNumber(text, format, target);
}

const std::string& TSqlCreator::FormatDate(std::string_view field, std::string_view text) {
  // This form looks up the format text on every call, while the position form uses the plan
  // compiled in BuildFieldClasses.
  return FTableStruct->DateFormatParser().ConvertDate(text,
                                                      FTableStruct->DateFormats().Values(field));
}

bool TSqlCreator::RewritesDates(int i) const {
  return FTableStruct->DateFormatParser().Rewrites(FDatePlans[size_t(i)]);
}

std::string_view TSqlCreator::LastDateFormat() const {
  return FTableStruct->DateFormatParser().LastFormat();
}

bool TSqlCreator::LastDateUnread() const {
  return FTableStruct->DateFormatParser().LastValueUnread();
}

const std::string& TSqlCreator::FormatDate(int i, std::string_view text) {
  return FTableStruct->DateFormatParser().ConvertDate(FDatePlans[size_t(i)], text);
}

std::string TSqlCreator::GetLiteral(int i, std::string_view text, bool isNull, bool hasNullFlag) {
  if (isNull) return "null";
  std::string s(text);
  // A text equal to the field's null text becomes "null", which the later branches turn into NULL.
  if (IsNullValue(i, s)) s = "null";
  s = ReplaceAll(s, "'&", "&");
  // Line breaks become spaces, so a value adds no line break inside the statement.
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  const bool number = IsNumberField(i);
  // Only texts of non-number fields are escaped; number texts are checked by IsNumberText instead.
  // t is the trimmed lower-case form used for keyword tests.
  if (!number) s = DBHelper().EscapeString(s);
  const std::string t = LowerCase(Trim(s));

  if (IsDateField(i)) {
    if (!hasNullFlag && IsNullDate(t)) return "null";
    // Unless the value carries its own NULL flag, a text equal to the dialect's raw date keyword
    // is written unquoted. Every other date is converted by the field's plan and quoted.
    if (hasNullFlag || t != DBHelper().GetRawDateKeyword()) return "'" + FormatDate(i, s) + "'";
    return t;
  }
  const TFieldType kind = GetFieldKind(i);
  if (kind == ftBoolean) {
    if (s.empty()) return "null";
    const std::string n = ParseNumber(i, s, "SQL");
    if (!IsNumberText(n)) throw Exception("'" + s + "' is not a valid boolean value");
    const double v = std::strtod(n.c_str(), nullptr);
    // For a DBType containing "postgres" the result is True or False. Elsewhere it is an integer:
    // "1" gives 1, "2.7" gives 2 by truncation, and "-0.5" gives 0.
    if (ContainsText(FTableStruct->DBType(), "postgres")) return v != 0 ? "True" : "False";
    int64_t whole = 0;
    return TryStrToInt64(n, whole) ? IntToStr(whole) : IntToStr(int64_t(std::trunc(v)));
  }
  if (number) {
    // A number in brackets is read from what stands inside them, so "(12)" reads as 12.
    if (t.find('(') != std::string::npos) s = InsideBrackets(s);
    if (t == "null" || t == "n/a" || t == "nan" || t == "-" || t == "--" || t.empty())
      return "null";
    // The number keeps every digit; a text that is no number never reaches
    // the statement unquoted.
    const std::string n = Trim(ParseNumber(i, Trim(s), "SQL"));
    if (!IsNumberText(n)) throw Exception("'" + s + "' is not a valid number");
    return n;
  }
  // A text field whose trimmed text is "null" in any case becomes NULL, unless the value carries
  // its own NULL flag.
  if (!hasNullFlag && t == "null") return "null";
  return "'" + s + "'";
}

std::string TSqlCreator::SetLiteralValue(const std::string& rowText, int i, std::string_view text) {
  const std::string token = ":" + GetParamName(i);
  const std::string literal = GetLiteral(i, text);
  std::string out;
  size_t from = 0;
  for (size_t at = rowText.find(token); at != std::string::npos;
       at = rowText.find(token, at + token.size())) {
    const size_t end = at + token.size();
    // A match followed by a name character is part of a longer token and is skipped. For example,
    // ":p_a_0" found inside ":p_a_0_1" is followed by "_".
    if (end < rowText.size() && IsNameChar(rowText[end])) continue;
    out.append(rowText, from, at - from);
    // The literal goes into the output, not into rowText, so a literal that contains a token is
    // never searched again.
    out += literal;
    from = end;
  }
  out.append(rowText, from, std::string::npos);
  return out;
}

void TSqlCreator::InitBySourceTableStruct(const TTableStruct& source) {
  FSourceNumberFields.Clear();
  // Only number kinds are kept. BuildFieldClasses uses them when the destination structure has no
  // field kinds.
  for (const auto& [name, kind] : source.FieldKinds())
    if (IsNumericField(kind)) FSourceNumberFields.Add(name);
}

void TSqlCreator::ReadSourceSample(const std::vector<TStringList>& rows) {
  FTableStruct->ReadSourceSampleForNToN(rows);
}
