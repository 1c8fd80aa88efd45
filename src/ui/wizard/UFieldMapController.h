// Moves the field grid to and from a source's column selection and a
// destination's field list: which source column goes to which destination
// field, with which format and NULLIF text. Automatic mapping by name (and
// by position when both sides have as many entries) runs on every source
// or destination change.
#pragma once

#include <string>
#include <vector>

#include "UDataConvertController.h"
#include "UStringList.h"

class TDestOptions;
class TFieldMapView;
class TSourceOptions;

class TFieldMapController : public TDataConvertController {
 public:
  // Neither owned.
  void SetFieldMapSource(TSourceOptions* source) { FSource = source; }
  void SetDestOptions(TDestOptions* dest) { FDest = dest; }
  // Whether the grid shows its NULLIF column (the factory's switch).
  void SetShowNullIf(bool show) { FShowNullIf = show; }

  void CreateView() override;
  // Included rows with a destination field into the selection and the
  // field list, in row order.
  void SaveViewToOptions() override;
  // Refills the grid, then shows the selection and the field list; without
  // either, the automatic mapping. A field list with NULLIF texts shows
  // the grid's NULLIF column.
  void LoadOptionsToView() override;

  // One row per source column, included, without a NULLIF text; a table's
  // generated columns have none (the table computes them).
  void FillSourceRows();
  // The destination choices of every row, and the format choices.
  void FillDestFields();
  // Per row: the destination field of the same name (any case), else of
  // the sanitized name, else by position when both sides have as many
  // entries; the format detected for a date field; no NULLIF text.
  void AutoMapFields();
  // The date format for the row's destination field from the sample of
  // its source column; empty for a field that is not a date field.
  std::string DetectDateFormat(int row);

  // One entry per row: include, source column, destination, format, key
  // flag ("0": the grid has no key column).
  std::string GetFieldsMapText() const;
  void SetFieldsMapText(const std::string& text);

  // The rows are refilled and mapped again.
  void SourceChanged();
  // The same when the destination's fields changed.
  void DestChanged();

  TFieldMapView& FieldMapView() const;

 protected:
  // Every field of the destination, as the grid offers them.
  virtual TStringList DestFieldChoices() const = 0;
  TSourceOptions* Source() const { return FSource; }
  TDestOptions* Dest() const { return FDest; }

 private:
  void Refill();
  // The source columns the grid has rows for, and their origin indexes.
  TStringList GridColumns(std::vector<int>& origins) const;
  // The origin column index of a grid row.
  int OriginOfRow(int row) const;

  TSourceOptions* FSource = nullptr;
  TDestOptions* FDest = nullptr;
  bool FShowNullIf = false;
  // The origin column index of each grid row.
  std::vector<int> FRowOrigins;
};
