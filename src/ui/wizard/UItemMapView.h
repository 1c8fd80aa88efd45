// The table map on screen: per row the Include box (shown only when a
// loaded map holds rows that do not take part), the source table, its
// destination (edited in place with a list of the choices; the list is
// made only for the cell being edited, so a map of many tables stays
// quick) and the state of its field map. A click on a Fields cell is
// reported; choosing a destination is reported with its row.
#pragma once

#include <QPointer>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <string>

#include "UDataConvertView.h"
#include "UStringList.h"

class QStyledItemDelegate;
class TItemMapUIPackage;

class TItemMapView : public TDataConvertView {
 public:
  explicit TItemMapView(TItemMapUIPackage& package);
  ~TItemMapView() override;

  // One included row per name, without destination.
  void SetRows(const TStringList& sourceNames);
  int RowCount() const;
  std::string SourceName(int row) const;
  bool Included(int row) const;
  void SetIncluded(int row, bool included);
  std::string DestName(int row) const;
  void SetDestName(int row, const std::string& name);
  void SetFieldsState(int row, const std::string& text);
  std::string FieldsState(int row) const;

  // The destination choices of every row.
  void SetDestChoices(const TStringList& choices);
  const TStringList& DestChoices() const { return FChoices; }
  // Selects the row, scrolls it into view and focuses the grid.
  void FocusRow(int row);
  // Shows message, focuses row and answers false: the end of a failing
  // check of the map.
  bool RefuseAt(int row, const std::string& message);

  // Called with the row whose destination the user changed.
  std::function<void(int row)> OnDestChosen;
  // Called with the row whose Fields cell the user clicked.
  std::function<void(int row)> OnFieldsClicked;

  TItemMapUIPackage& Package() const { return FPackage; }

 private:
  void ShowIncludeColumn();
  TItemMapUIPackage& FPackage;
  // The grid may go before the view: the delegate is taken back only from
  // a grid that is still there.
  QPointer<QTableWidget> FGrid;
  TStringList FChoices;
  std::unique_ptr<QStyledItemDelegate> FDelegate;
  bool FActing = false;
};
