// The rows of a select statement in a data grid, with a navigator, the
// record count and a Close button. Shown modally (ShowData) or as a child
// window of the main window (OpenData).
#pragma once

#include <QDialog>
#include <memory>
#include <string>

class QLabel;
class QToolBar;
class TDBDictionary;
class TDBObjectFactory;
class TPanDBGrid;
class TQueryDataModel;
class TUniConnection;
class TUniQuery;

class TViewDataForm : public QDialog {
  Q_OBJECT
 public:
  explicit TViewDataForm(QWidget* parent = nullptr);
  ~TViewDataForm() override;

  // The connection the statements run on and the dictionary that says
  // whether their rows can be counted (neither owned).
  void BindConnection(TUniConnection* connection, TDBDictionary* dictionary);
  // The same with the factory's connection and dictionary.
  void BindFactory(TDBObjectFactory& factory);
  // Runs the statement and shows its first rows; the count label shows
  // "<n> Records" (n with thousands separators) when the rows can be
  // counted, else nothing. Counted rows are all in the grid at once (the
  // last row is one jump away); uncounted ones come as the grid scrolls.
  // Raises the database's message when the statement fails.
  void OpenData(const std::string& selectText);
  // OpenData, then shows the window modally; the query is closed when the
  // window closes.
  void ShowData(const std::string& selectText);
  // Runs the last statement again.
  void RefreshData();

  TPanDBGrid* Grid() const { return Grid_; }
  QString RecordCountText() const;

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void MoveTo(int row);
  void MoveToLast();

  TUniConnection* Connection_ = nullptr;
  TDBDictionary* Dictionary_ = nullptr;
  std::unique_ptr<TUniQuery> Query_;
  TQueryDataModel* Model_;
  TPanDBGrid* Grid_;
  QToolBar* dbnvgr;
  QLabel* lblRecordCount;
  std::string SelectText_;
};
