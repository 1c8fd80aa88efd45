/*
 * Maps source columns to destination fields in the field-map grid, one grid row per source column.
 * A table's generated columns are left out, so rows can shift against the source's OriginColumns;
 * FRowOrigins keeps each row's index there. Refill rebuilds the rows and destination choices, and
 * AutoMapFields fills the destinations by name. SaveViewToOptions and LoadOptionsToView move the
 * mapping to and from the source's column selection and the destination's field list. The text
 * form stores each row as option cells.
 */
#include "UFieldMapController.h"

#include <algorithm>

#include "UAutoMapper.h"
#include "UDestOptions.h"
#include "UException.h"
#include "UFieldMapView.h"
#include "UOptionListCodec.h"
#include "USourceColumnViewer.h"
#include "USourceOptions.h"
#include "UStrUtils.h"
#include "UTableSourceOptions.h"

namespace {
const char* const kDetectPerRecord = "Detect Per Record";
}  // namespace

void TFieldMapController::CreateView() {
  auto view = std::make_unique<TFieldMapView>(PackageAs<TFieldMapUIPackage>(), FShowNullIf);
  // Choosing a destination field detects its date format from the source's sample at once.
  view->OnDestChosen = [this](int row) { FieldMapView().SetFormat(row, DetectDateFormat(row)); };
  view->OnShowValues = [this](int row) {
    if (FSource)
      TSourceColumnViewer::Show(FieldMapView().Package().grdFields->window(), *FSource,
                                FieldMapView().SourceColumn(row));
  };
  SetView(std::move(view));
  // The grid is filled as soon as the view exists, before any options are loaded.
  Refill();
}

TFieldMapView& TFieldMapController::FieldMapView() const { return ViewAs<TFieldMapView>(); }

TStringList TFieldMapController::GridColumns(std::vector<int>& origins) const {
  origins.clear();
  TStringList names;
  if (!FSource) return names;
  // A table's generated columns are computed by the table: nothing to map.
  TStringList generated;
  if (auto* table = dynamic_cast<TTableSourceOptions*>(FSource))
    generated = table->GeneratedColumns();
  const TStringList& columns = FSource->OriginColumns();
  for (int i = 0; i < columns.Count(); ++i) {
    // Example: origin columns A, G, B with G generated give rows A and B with origins 0 and 2.
    if (generated.IndexOf(columns[i]) >= 0) continue;
    names.Add(columns[i]);
    origins.push_back(i);
  }
  return names;
}

int TFieldMapController::OriginOfRow(int row) const {
  // A row outside FRowOrigins falls back to its own index, which equals its origin when no column
  // was left out.
  return row >= 0 && row < int(FRowOrigins.size()) ? FRowOrigins[size_t(row)] : row;
}

void TFieldMapController::FillSourceRows() { FieldMapView().SetRows(GridColumns(FRowOrigins)); }

void TFieldMapController::FillDestFields() {
  FieldMapView().SetDestChoices(DestFieldChoices());
  TStringList formats;
  if (FDest && FDest->DateFormatMatcher) formats = FDest->DateFormatMatcher->GetFormatList();
  // Beside "Auto Detect" (one format for the column from its sample) the
  // list offers detection of every value by itself.
  if (!formats.Empty() && formats.IndexOf(kDetectPerRecord) < 0)
    formats.Insert(std::min(1, formats.Count()), kDetectPerRecord);
  FieldMapView().SetFormatChoices(formats);
}

void TFieldMapController::Refill() {
  TDataConvertView::TEventsOff off(View());
  FillSourceRows();
  FillDestFields();
}

std::string TFieldMapController::DetectDateFormat(int row) {
  if (!FSource || !FDest || !FDest->DateFormatMatcher) return std::string();
  const std::string field = FieldMapView().DestField(row);
  if (field.empty()) return std::string();
  // The origin index is passed, not the row, because the rows skip generated columns.
  return FDest->DateFormatMatcher->MatchColumn(field, OriginOfRow(row), FSource->DetectionRows());
}

void TFieldMapController::AutoMapFields() {
  TFieldMapView& view = FieldMapView();
  const TStringList fields = DestFieldChoices();
  // Nothing is mapped when there are no fields or rows, no source, or more rows than the source
  // has columns.
  if (fields.Empty() || view.RowCount() == 0 || !FSource ||
      view.RowCount() > FSource->OriginColumns().Count())
    return;
  TStringList columns;
  for (int r = 0; r < view.RowCount(); ++r) columns.Add(view.SourceColumn(r));
  // mapped holds, per row, an index into fields, or a negative value when no field matched.
  const std::vector<int> mapped = TAutoMapper::MapFields(columns, fields);
  TDataConvertView::TEventsOff off(View());
  for (int r = 0; r < view.RowCount(); ++r) {
    // Each row's Null If is cleared, and an unmatched row gets an empty field and format, so the
    // old mapping is replaced entirely.
    view.SetNullIf(r, std::string());
    const int field = mapped[size_t(r)];
    view.SetDestField(r, field >= 0 ? fields[field] : std::string());
    view.SetFormat(r, field >= 0 ? DetectDateFormat(r) : std::string());
  }
}

void TFieldMapController::SaveViewToOptions() {
  if (!FSource || !FDest) return;
  TFieldMapView& view = FieldMapView();
  // Both lists are rebuilt from scratch, so an unchecked row drops its column from the selection
  // and the field list alike.
  FSource->ClearSelectedColumns();
  FDest->ClearFields();
  for (int r = 0; r < view.RowCount(); ++r) {
    // A row without a destination field cannot be written; the step's
    // check refuses it, and a run never gets it.
    if (!view.Included(r) || view.DestField(r).empty()) continue;
    FSource->SelectColumn(OriginOfRow(r));
    // The k-th selected column and the k-th field are added together; LoadOptionsToView relies on
    // that pairing.
    FDest->AddField({view.DestField(r), view.Format(r), view.NullIf(r), false});
  }
}

void TFieldMapController::LoadOptionsToView() {
  if (!FSource || !FDest) return;
  Refill();
  TFieldMapView& view = FieldMapView();
  TDataConvertView::TEventsOff off(View());
  if (FDest->FieldCount() == 0 && FSource->SelectedColumnCount() == 0) {
    // A session without a field list writes every column to the field of
    // its name: the grid shows that mapping.
    AutoMapFields();
    return;
  }
  // The field list follows the selection (else the origin columns) entry
  // by entry; a row finds its field at its column's place there.
  const bool selection = FSource->SelectedColumnCount() > 0;
  for (int j = 0; j < view.RowCount(); ++j) {
    // Example: a selection holding origins 3 and 5 gives the row of origin 5 k = 1, so it reads
    // field 1; without a selection k is the origin itself.
    const int k = selection ? FSource->SelectionPosOf(OriginOfRow(j)) : OriginOfRow(j);
    if (k < 0) {
      view.SetIncluded(j, false);
      view.SetDestField(j, std::string());
      continue;
    }
    view.SetIncluded(j, true);
    // When k lies beyond the field list, the row stays included and its field, format and Null If
    // cells are not set here.
    if (k < FDest->FieldCount()) {
      view.SetDestField(j, FDest->GetFieldName(k));
      view.SetFormat(j, FDest->GetFieldDateFormat(k));
      view.SetNullIf(j, FDest->GetFieldNullIf(k));
      // Any saved Null If shows that column, so the value is not hidden from the user.
      if (!FDest->GetFieldNullIf(k).empty()) view.ShowNullIfColumn();
    }
  }
}

std::string TFieldMapController::GetFieldsMapText() const {
  TFieldMapView& view = FieldMapView();
  TOptionListCodec::TRows rows;
  for (int r = 0; r < view.RowCount(); ++r)
    rows.push_back({BoolToStr(view.Included(r)), view.SourceColumn(r), view.DestField(r),
                    view.Format(r), BoolToStr(false)});
  return TOptionListCodec::JoinRows(rows);
}

void TFieldMapController::SetFieldsMapText(const std::string& text) {
  TFieldMapView& view = FieldMapView();
  const TOptionListCodec::TRows entries = TOptionListCodec::SplitRows(text);
  TStringList columns;
  // An entry with fewer than two cells gives an empty column name.
  for (const auto& entry : entries) columns.Add(entry.size() > 1 ? entry[1] : std::string());
  TDataConvertView::TEventsOff off(View());
  view.SetRows(columns);
  FRowOrigins.clear();
  for (int r = 0; r < columns.Count(); ++r) {
    const int origin = FSource ? FSource->OriginColumns().IndexOf(columns[r]) : -1;
    // A column missing from the source's origin columns maps to its own row index.
    FRowOrigins.push_back(origin >= 0 ? origin : r);
  }
  for (int r = 0; r < int(entries.size()); ++r) {
    const auto& entry = entries[size_t(r)];
    // A missing or unreadable include cell counts as not included.
    view.SetIncluded(r, !entry.empty() && StrToBoolDef(entry[0], false));
    view.SetDestField(r, entry.size() > 2 ? entry[2] : std::string());
    view.SetFormat(r, entry.size() > 3 ? entry[3] : std::string());
  }
}

void TFieldMapController::SourceChanged() {
  Refill();
  // Every source change maps by name again, replacing the mapping made by hand.
  AutoMapFields();
}

void TFieldMapController::DestChanged() {
  // A change that leaves the destination's fields as they were (the load
  // type, the update key) keeps the grid as the user left it.
  std::vector<int> origins;
  // Example: when the destination choices are unchanged and the row count equals the source's
  // non-generated column count, the grid is kept.
  if (FieldMapView().DestChoices() == DestFieldChoices() && FSource &&
      FieldMapView().RowCount() == GridColumns(origins).Count())
    return;
  Refill();
  AutoMapFields();
}
