/*
 * Implements the modal "Save Session" dialog. Setup fills in the description, the proposed name,
 * the chooser filter and the default extension. Execute resets the result flags and runs the
 * dialog, and the caller then reads Saved, MakeBatch and FileName. OK and the batch button share
 * SaveClicked, which passes the typed name through TSessionSaveName::Check and accepts only when
 * no error comes back; Browse only replaces the edit's text. The documents folder comes from
 * SetDocumentsFolder, or is the user's documents folder when none was set, and both the hint under
 * the name and the check use it.
 */
#include "USessionSaveDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UAppFolders.h"
#include "UFileChooser.h"
#include "UMessageDlg.h"
#include "UMnemonics.h"
#include "USessionSaveName.h"

TSessionSaveDlg::TSessionSaveDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("SessionSaveDlg");
  setWindowTitle("Save Session");
  lblSessionDesc = new QLabel(this);
  lblSessionDesc->setObjectName("lblSessionDesc");
  lblSessionDesc->setWordWrap(true);
  edtSessionFile = new QLineEdit(this);
  edtSessionFile->setObjectName("edtSessionFile");
  auto* lblSessionFile = new QLabel("Session File", this);
  lblSessionFile->setObjectName("lblSessionFile");
  lblSessionFile->setBuddy(edtSessionFile);
  edtSessionFile->setMinimumWidth(420);
  btnBrowse = new QPushButton("...", this);
  btnBrowse->setObjectName("btnBrowse");
  btnBrowse->setToolTip("Choose the session file");
  btnBrowse->setAutoDefault(false);
  btnBrowse->setMaximumWidth(40);
  lblWhere = new QLabel(this);
  lblWhere->setObjectName("lblWhere");
  // The placeholder role dims the hint about where bare names go.
  lblWhere->setForegroundRole(QPalette::PlaceholderText);
  btnSave = new QPushButton("OK", this);
  btnSave->setObjectName("btnSave");
  // OK is the only default button; the others have auto-default off, so Return always means OK.
  btnSave->setDefault(true);
  // A doubled ampersand shows one literal "&", because a single one would mark a mnemonic.
  btnBatch = new QPushButton("Save && Make Batch File", this);
  btnBatch->setObjectName("btnBatch");
  btnBatch->setAutoDefault(false);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setAutoDefault(false);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(lblSessionFile);
  fileRow->addWidget(edtSessionFile, 1);
  fileRow->addWidget(btnBrowse);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnBatch);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblSessionDesc);
  layout->addLayout(fileRow);
  layout->addWidget(lblWhere);
  layout->addStretch(1);
  layout->addLayout(buttons);

  // Both save paths run the same check; the flag only decides what MakeBatch reports afterwards.
  connect(btnSave, &QPushButton::clicked, this, [this] { SaveClicked(false); });
  connect(btnBatch, &QPushButton::clicked, this, [this] { SaveClicked(true); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnBrowse, &QPushButton::clicked, this, &TSessionSaveDlg::BrowseClicked);
  TMnemonics::Assign(this, {btnSave, btnBatch, btnCancel});
}

void TSessionSaveDlg::Setup(const std::string& description, const std::string& fileName,
                            const std::string& fileFilter, const std::string& defaultExt) {
  lblSessionDesc->setText(QString::fromStdString(description));
  edtSessionFile->setText(QString::fromStdString(fileName));
  // A name shown again is selected: typing replaces it instead of adding
  // to it.
  edtSessionFile->selectAll();
  edtSessionFile->setFocus();
  FFileFilter = fileFilter;
  FDefaultExt = defaultExt;
  ShowWhere();
}

void TSessionSaveDlg::ShowWhere() {
  // An empty FDocumentsFolder means none was set, so the user's documents folder is used.
  const std::string documents = FDocumentsFolder.empty() ? GetDocumentsFolder() : FDocumentsFolder;
  lblWhere->setText(QString::fromStdString("A name without a folder is saved in " +
                                           TSessionSaveName::ProductFolder(documents) + "."));
}

bool TSessionSaveDlg::Execute() {
  // The flags are reset so that a reused dialog does not report an earlier save.
  FSaved = false;
  FMakeBatch = false;
  // The result of exec is not used. FSaved is set only in SaveClicked just before accept, so
  // Cancel, Escape or closing the window leave it false.
  exec();
  return FSaved;
}

std::string TSessionSaveDlg::FileName() const { return edtSessionFile->text().toStdString(); }

void TSessionSaveDlg::SaveClicked(bool makeBatch) {
  const std::string documents = FDocumentsFolder.empty() ? GetDocumentsFolder() : FDocumentsFolder;
  TSessionSaveName::TResult checked =
      TSessionSaveName::Check(edtSessionFile->text().toStdString(), FDefaultExt, documents);
  // The completed name is written back even when the check also fails, so the message appears next
  // to the name as it was corrected.
  if (!checked.Name.empty()) edtSessionFile->setText(QString::fromStdString(checked.Name));
  if (!checked.Error.empty()) {
    TMessageDlg::ShowMessage(this, QString::fromStdString(checked.Error));
    // Without accept the dialog stays open, and focus returns to the name so it can be fixed.
    edtSessionFile->setFocus();
    return;
  }
  FSaved = true;
  FMakeBatch = makeBatch;
  accept();
}

void TSessionSaveDlg::BrowseClicked() {
  // The kind's filter and "All Files (*)" are joined with ";;", the separator Qt file dialogs use
  // between filters.
  QString name = TFileChooser::SaveFileName(this, "Save Session", edtSessionFile->text(),
                                            TFileChooser::FilterOf(FFileFilter) + ";;All Files (*)",
                                            QString::fromStdString(FDefaultExt));
  // An empty result means the chooser was cancelled, so the typed name stays. A chosen name is
  // checked only when a save button is pressed.
  if (!name.isEmpty()) edtSessionFile->setText(name);
}
