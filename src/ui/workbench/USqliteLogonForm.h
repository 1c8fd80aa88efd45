// The logon form of an SQLite file: recent databases, the file (with "New "
// on the target side), the password with "Save Password", and "Use
// Unicode". A password is tried with each encryption algorithm in turn.
#pragma once

#include <functional>

#include "UDBLogonWindow.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

class TSqliteLogonForm : public TDBLogonWindow {
  Q_OBJECT
 public:
  explicit TSqliteLogonForm(TComponent* owner = nullptr);

  // Creates an empty database at path (enciphered with the typed password
  // when there is one), shows it in the file box and leaves it closed.
  void CreateNewDatabase(const QString& path);
  // The connection is open on the file the box shows.
  bool ShowsOpenConnection() const override;
  bool HasInput() const override;
  void ShowOpenConnection() override;
  // The "New " button: asks for a new file name (NewFileChooser when set,
  // else the save dialog) and creates it.
  void NewClick();
  std::function<QString()> NewFileChooser;

 protected:
  void InitForm() override;
  void DoConnect() override;
  bool ValidateInput() override;
  // A target file that does not exist is created only when the user says
  // so; the source side leaves the missing file to the connect's error.
  bool BeforeConnect() override;
  std::string GetConnectErrorSuffix() const override;
  void ShowOption(TDBLogonOption& option) override;
  void ReadOption(TDBLogonOption& option) override;

 private:
  void BrowseClick();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QLineEdit* edtSqliteFile;
  QToolButton* btnBrowse;
  QPushButton* btnNew;
  QLineEdit* edtPassword;
  QCheckBox* chkSavePassword;
  QCheckBox* chkUseUnicode;
};
