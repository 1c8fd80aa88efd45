// The create-table dialog: a table's name, columns and indexes, checked
// against the table creator's naming rules, the generated SQL on request,
// and the table created through the creator. Read-only, it shows a table's
// structure.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "UStringList.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QPushButton;
class TDBDictionary;
class TSqlEditor;
class TSqlMessageForm;
class TTableCreator;
class TTableInfo;

class TCreateTableDlg : public QDialog {
  Q_OBJECT
 public:
  // Column positions of the columns grid and of the indexes grid.
  enum TColumnCol { ccName, ccType, ccDefault, ccNotNull, ccPrimaryKey, ccAutoIncrement };
  enum TIndexCol { icName, icColumns, icType };

  // Shows the outcome window (message, error flag, SQL); the default shows
  // the dialog's "Sql Message" window modally. Tests record here.
  using TShowOutcome =
      std::function<void(const QString& message, bool isError, const QString& sql)>;
  static void SetOutcomeHandler(TShowOutcome handler);

  explicit TCreateTableDlg(QWidget* parent = nullptr);
  ~TCreateTableDlg() override;

  // Hides the insert and delete buttons; "OK" then only closes.
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return ReadOnly_; }
  // Fills the schema box from the dictionary; it shows only for databases
  // with schemas.
  // Also names the dictionary's database in the caption.
  void SetSchemas(TDBDictionary* dictionary);
  // The creator that supplies types, rules and the SQL (not owned); shows
  // or hides the grids' optional columns and the "Indexes" page.
  void SetTableCreator(TTableCreator* creator);
  // name=type entries for FillFromFieldList.
  void SetFields(const TStringList& fields);
  void FillFromFieldList();
  void FillFromTableInfo(const TTableInfo& info);
  // Cleans the name with the creator's rules.
  void SetTableName(const std::string& name);
  std::string TableName() const;

  // Checks the entries; on the first problem shows its message, focuses
  // the place and answers false.
  bool ValidateEntries();
  // The description the grids hold now, without any check.
  std::unique_ptr<TTableInfo> BuildTableInfo() const;
  // Creates the table; shows "Table created." or "Table create failed."
  // with the SQL. A database error is raised with its message.
  bool CreateFromEntries();
  bool Created() const { return Created_; }

  // Switches between the form and the generated SQL ("View SQL" builds
  // the statements without checking or running anything).
  void ViewSql();
  void ViewForm();
  bool SqlShown() const;
  QString SqlViewText() const;

  void InsertColumnRow();
  void DeleteColumnRow();
  void InsertIndexRow();
  void DeleteIndexRow();

  // The name with "_1" appended when it has room (limit - 4 characters),
  // else cut to that room with "_" + (n + 1) when the cut-off rest starts
  // with "_" + a number n, else "_1".
  static std::string MakeUniqueName(const std::string& name, int limit);

 public slots:
  void accept() override;
  void reject() override;

 private:
  void UpdateCaption();
  void ClearGrids();
  void AddColumnRow(int row, const QString& name, const QString& type, const QString& def,
                    bool notNull, bool key, bool autoInc);
  void AddIndexRow(int row, const QString& name, const QString& columns, bool unique);
  void ColumnItemChanged(int row, int column);
  bool Fail(QWidget* focus, const QString& message);
  bool FailAt(QTableWidget* grid, int row, int column, const QString& message);
  std::string UniqueColumnName(const std::string& name,
                               const std::vector<std::string>& placed) const;
  QString CellText(QTableWidget* grid, int row, int column) const;
  bool Checked(int row, int column) const;

  TTableCreator* Creator_ = nullptr;
  TStringList Fields_;
  bool ReadOnly_ = false;
  QString DatabaseName_;
  bool Created_ = false;
  std::unique_ptr<TSqlMessageForm> MessageForm_;

  QLabel* lblSchema;
  QComboBox* cbbSchema;
  QLabel* lblTableName;
  QLineEdit* edtTableName;
  QWidget* pnlDesign;
  QWidget* pnlSql;
  TSqlEditor* edtSqlView;
  QTabWidget* pcTable;
  QWidget* tsColumns;
  QWidget* tsIndexes;
  QTableWidget* grdColumns;
  QTableWidget* grdIndexes;
  QToolButton* btnInsertColumn;
  QToolButton* btnDeleteColumn;
  QToolButton* btnInsertIndex;
  QToolButton* btnDeleteIndex;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QToolButton* btnChangeView;
};
