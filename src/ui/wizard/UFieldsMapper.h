// The field map of one table pair of a tables-to-tables session, edited in
// the Map Fields dialog or made without it. It owns the dialog, a field
// grid package bound to it and a table field-map controller on the
// session's source and destination options; the source set and the
// destination set must already point at the pair (SelectItem, ConfigItem).
#pragma once

#include <functional>
#include <memory>
#include <string>

class TDestOptions;
class TFieldMapUIPackage;
class TMapFieldsDlg;
class TSourceOptions;
class TTableFieldMapController;
class TTableItemMapDestColumnOptions;

class TFieldsMapper {
 public:
  // source, dest: the session's (not owned); maps: where the field maps
  // are stored (not owned).
  TFieldsMapper(TSourceOptions& source, TDestOptions& dest, TTableItemMapDestColumnOptions& maps);
  ~TFieldsMapper();

  // Shows the stored map of the source table (or, without one, the
  // automatic mapping) in the dialog. OK (after the grid's check) stores
  // the grid's map under sourceName and answers true; Cancel or closing
  // answers false and leaves the stored map exactly as it was.
  bool MapFields(const std::string& sourceName);
  // The automatic mapping of the pair, stored under sourceName (replacing
  // what was stored); the dialog is not shown.
  void AutoConfig(const std::string& sourceName);
  // The grid's field-map text.
  std::string FieldsMapText() const;

  TMapFieldsDlg& Dialog() const { return *FDialog; }
  TTableFieldMapController& Controller() const { return *FController; }

  // Runs the dialog modally and answers its result; tests replace it.
  std::function<int(TMapFieldsDlg& dialog)> Exec;

 private:
  TSourceOptions& FSource;
  TDestOptions& FDest;
  TTableItemMapDestColumnOptions& FMaps;
  std::unique_ptr<TMapFieldsDlg> FDialog;
  std::unique_ptr<TFieldMapUIPackage> FPackage;
  std::unique_ptr<TTableFieldMapController> FController;
};
