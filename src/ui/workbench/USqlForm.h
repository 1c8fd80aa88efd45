// The SQL window: an SQL editor over one database, whose text runs as a
// query (its rows in an editable grid, edits kept until applied) or as a
// script (rows affected and time taken in the message memo). Before a run,
// "DEFINE" lines set values for "&&" markers and the script's "&" macros
// are asked for one by one.
//
// A run never blocks the window without a way out: the statements run on a
// worker thread while the window keeps painting; after a moment a progress
// window appears, and "Stop Execute" (or the progress window's Stop) makes
// the running statement stop as SQLite stops it. While a run lasts, other
// windows take no input, so nothing else uses the connection.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "USqlRunTask.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressDialog;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class TCachedUpdatesModel;
class TDBDictionary;
class TDBObjectFactory;
class TDefinedValuesParser;
class TPanDBGrid;
class TQueryDataModel;
class TSqlEditor;
class TSqlMruList;
class TUniConnection;
class TUniQuery;
class TUniScript;

class TSqlForm : public QWidget {
  Q_OBJECT
 public:
  // Asks the user for a text: true with the answer, false when cancelled.
  using TAskValue = std::function<bool(QWidget* parent, const QString& title, const QString& prompt,
                                       QString& value)>;
  // Replaces the input box of the macros (null restores it); tests answer
  // here.
  static void SetValueAsker(TAskValue asker);

  // After this long a run shows its progress window.
  static constexpr int kProgressDelayMs = 400;

  explicit TSqlForm(QWidget* parent = nullptr);
  ~TSqlForm() override;

  // The database the window runs on: the factory's connection and
  // dictionary (not owned, bound for the window's life).
  void BindFactory(TDBObjectFactory& factory);
  void BindConnection(TUniConnection* connection, TDBDictionary* dictionary);

  void SetSqlText(const QString& text);
  QString SqlText() const;
  // Loads the file into the editor and adds it to the recent SQL files;
  // raises "Cannot open ..." when it cannot be read.
  void LoadSqlFile(const QString& fileName);
  // Saves the editor's text, adds the file to the recent SQL files and
  // shows "Sql File "<name>" Saved". Nothing happens for an empty editor;
  // raises when the file cannot be written.
  void SaveSqlFile(const QString& fileName);

  // Runs the editor's selection, or its whole text when nothing is
  // selected. Database errors are shown in the message memo, never raised.
  void RunSql();
  // The same text run statement by statement as a script, also when it
  // starts with "select" (a select among the statements shows its rows).
  void RunSqlAsScript();
  // The editor holds text that was typed since it was set, loaded or
  // saved (empty text counts as saved).
  bool HasUnsavedText() const;
  // Shows the window as a centred modal window, runs its text and returns
  // when the user closes it.
  void RunModal();
  // Stops the running statement (no effect when nothing runs).
  void StopExecute();
  bool IsRunning() const { return Running_; }

  // Writes the grid's pending edits; a refused update appears in the
  // message memo in red and nothing is written.
  void ApplyUpdates();
  void CancelUpdates();
  // The clipboard's text into the grid's current cell.
  void PasteToGrid();
  // The cell's value in the text viewer: long or multi-line text as it is,
  // bytes in hexadecimal. Cells of other kinds open nothing.
  void ViewCell(int row, int column);

  TSqlEditor* Editor() const { return edtSql; }
  TPanDBGrid* Grid() const { return SqlGrid; }
  TCachedUpdatesModel* ResultModel() const { return Edits_; }
  QString MemoText() const;
  bool MemoIsError() const { return MemoError_; }
  bool GridShown() const;
  QString StatusText() const;
  int64_t TotalAffected() const { return TotalAffected_; }

 signals:
  void Closed();
  // A run may have changed the database's tables or views.
  void SchemaChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateLayout();
  void Run(bool asScript);
  void Execute(const std::string& text, bool asScript, TSqlRunTask::TResult& result);
  std::string PrepareText(const std::string& text);
  void RunTask(const std::string& text, bool countRecords, bool asScript,
               TSqlRunTask::TResult& result);
  void SetMemo(const QString& text, bool error);
  void AddMemoLine(const QString& line, bool error);
  void SetFirstMemoLine(const QString& line);
  void DeleteFirstMemoLine();
  void ShowGrid(bool grid);
  void OpenSqlFileClicked();
  void SaveSqlClicked();
  void FontClicked();
  void CellClicked(const QModelIndex& index);
  void MoveTo(int row);

  TUniConnection* Connection_ = nullptr;
  TDBDictionary* Dictionary_ = nullptr;
  std::unique_ptr<TUniQuery> qrySql;
  std::unique_ptr<TUniScript> scrSql;
  std::unique_ptr<TDefinedValuesParser> FDefinedValues;
  std::unique_ptr<TSqlMruList> FMruList;
  std::unique_ptr<TSqlRunTask> Task_;
  std::vector<TFieldType> FieldKinds_;
  int64_t TotalAffected_ = 0;
  int64_t Elapsed_ = 0;
  bool Running_ = false;
  bool MemoError_ = false;

  QAction* actRun;
  QAction* actRunScript;
  QAction* actClear;
  QAction* actStopExecute;
  QAction* actCopy;
  QAction* actPaste;
  QAction* actOpenSqlFile;
  QAction* actSaveSql;
  QAction* actWordWrap;
  QAction* actFont;
  QAction* actPost;
  QAction* actCancelUpdates;
  QToolBar* tlbSql;
  QSplitter* splSql;
  TSqlEditor* edtSql;
  QWidget* pnlGrid;
  QToolBar* dbnvgr1;
  TPanDBGrid* SqlGrid;
  TQueryDataModel* dsQuery;
  TCachedUpdatesModel* Edits_;
  QPlainTextEdit* memInfo;
  QStatusBar* SqlStatusBar;
  QLabel* SqlStatusPanel;
  QProgressDialog* prgExecute = nullptr;
  QTimer* tmrInterrupt;
};
