// "Save Session": the session file to save to, with OK, "Save && Make Batch
// File" and Cancel. Both save buttons check the name first
// (TSessionSaveName): a bare name lands in the documents folder's "Tabulo"
// folder with blanks turned into "_", a name without extension gets the
// kind's; a name that cannot be written keeps the dialog open with the
// reason.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class TSessionSaveDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TSessionSaveDlg(QWidget* parent = nullptr);

  // The dialog's texts: the description label, the file name proposed, the
  // file chooser's filter ("description|pattern") and the kind's
  // extension without the dot.
  void Setup(const std::string& description, const std::string& fileName,
             const std::string& fileFilter, const std::string& defaultExt);
  // Where bare names go (its "Tabulo" folder); the user's documents folder
  // unless set.
  void SetDocumentsFolder(const std::string& folder) {
    FDocumentsFolder = folder;
    ShowWhere();
  }

  // Shows the dialog modally; true when a save button closed it.
  bool Execute();
  bool Saved() const { return FSaved; }
  bool MakeBatch() const { return FMakeBatch; }
  // The checked, completed name (valid when Saved).
  std::string FileName() const;

 private:
  void SaveClicked(bool makeBatch);
  void BrowseClicked();
  // Says where a bare name goes.
  void ShowWhere();

  std::string FFileFilter;
  std::string FDefaultExt;
  std::string FDocumentsFolder;
  bool FSaved = false;
  bool FMakeBatch = false;

  QLabel* lblSessionDesc;
  QLineEdit* edtSessionFile;
  QLabel* lblWhere;
  QPushButton* btnBrowse;
  QPushButton* btnSave;
  QPushButton* btnBatch;
  QPushButton* btnCancel;
};
