/*
 * Edits the SQLite logon settings and connects to the chosen file through the hooks of
 * TDBLogonWindow. ShowOption and ReadOption move settings between the option and the boxes, and
 * ValidateInput and BeforeConnect run before DoConnect, which tries each encryption algorithm. On
 * the target side a missing file can be created, either from the New button or when a connect
 * names a file that does not exist. The open state is judged by comparing the box's normalised
 * path with the connection's database path. Enter in the file or password box connects until that
 * match holds.
 */
#include "USqliteLogonForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "UActionGuard.h"
#include "UException.h"
#include "UFileChooser.h"
#include "UMessageDlg.h"
#include "USSHConnection.h"
#include "USqliteDBLogonOption.h"
#include "UStrUtils.h"
#include "UTryEncryptionAlgorithms.h"
#include "UUniConnection.h"
#include "UWaitCursor.h"

namespace {
const char* const kFileFilter = "SQLite DB Files (*.db *.db3 *.sqlite);;All Files (*)";

// Raises when the option is not SQLite settings, so ShowOption and ReadOption never work on the
// wrong kind.
TSqliteDBLogonOption& SqliteOption(TDBLogonOption& option) {
  auto* sqlite = dynamic_cast<TSqliteDBLogonOption*>(&option);
  if (!sqlite) throw Exception("The SQLite logon form needs SQLite logon settings.");
  return *sqlite;
}
}  // namespace

TSqliteLogonForm::TSqliteLogonForm(TComponent* owner) : TDBLogonWindow(owner) {
  setObjectName("SqliteLogonForm");
  setWindowTitle("SQLite Logon");
  auto* cbbRecentDatabases = new QComboBox(this);
  cbbRecentDatabases->setObjectName("cbbRecentDatabases");
  cbbRecentDatabases->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbbRecentDatabases->setMinimumContentsLength(24);
  cbbRecentDatabases->setPlaceholderText("No recent databases");
  edtSqliteFile = new QLineEdit(this);
  edtSqliteFile->setObjectName("edtSqliteFile");
  edtSqliteFile->setPlaceholderText("Path of the database file");
  btnBrowse = new QToolButton(this);
  btnBrowse->setObjectName("btnBrowseSqliteFile");
  btnBrowse->setText("...");
  btnBrowse->setToolTip("Choose an SQLite file");
  // Hidden until InitForm shows it for a target form; it is not an auto-default, so Enter never
  // presses it.
  btnNew = new QPushButton("New ", this);
  btnNew->setObjectName("btnNew");
  btnNew->setToolTip("Create a new, empty SQLite file");
  btnNew->setAutoDefault(false);
  btnNew->hide();
  edtPassword = new QLineEdit(this);
  edtPassword->setObjectName("edtPassword");
  edtPassword->setEchoMode(QLineEdit::Password);
  edtPassword->setPlaceholderText("Only for an encrypted file");
  chkSavePassword = new QCheckBox("Save Password", this);
  chkSavePassword->setObjectName("chkSavePassword");
  chkUseUnicode = new QCheckBox("Use Unicode", this);
  chkUseUnicode->setObjectName("chkUseUnicode");
  // Checked by default; ShowOption sets it from the stored option.
  chkUseUnicode->setChecked(true);
  auto* btnConnect = new QPushButton("Connect", this);
  btnConnect->setObjectName("btnConnect");
  btnConnect->setDefault(true);
  auto* btnHelp = new QPushButton("Help", this);
  btnHelp->setObjectName("btnHelp");
  btnHelp->setAutoDefault(false);
  auto* lblConnect = new QLabel("Not Connected", this);
  lblConnect->setObjectName("lblConnect");

  // The buddy makes each label's & mnemonic move focus to its field.
  auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  auto* fileRow = new QHBoxLayout;
  fileRow->setSpacing(4);
  fileRow->addWidget(edtSqliteFile, 1);
  fileRow->addWidget(btnBrowse);
  fileRow->addWidget(btnNew);
  auto* checks = new QHBoxLayout;
  checks->addWidget(chkSavePassword);
  checks->addSpacing(16);
  checks->addWidget(chkUseUnicode);
  checks->addStretch();
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->addWidget(label("&Recent Databases", cbbRecentDatabases), 0, 0);
  grid->addWidget(cbbRecentDatabases, 0, 1);
  grid->addWidget(label("Sqlite &File", edtSqliteFile), 1, 0);
  grid->addLayout(fileRow, 1, 1);
  grid->addWidget(label("&Password", edtPassword), 2, 0);
  grid->addWidget(edtPassword, 2, 1);
  grid->addLayout(checks, 3, 1);
  grid->setColumnStretch(1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(lblConnect, 1);
  bottom->addWidget(btnHelp);
  bottom->addWidget(btnConnect);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addStretch();
  layout->addLayout(bottom);
  resize(394, 193);

  connect(btnBrowse, &QToolButton::clicked, this,
          [this] { TActionGuard::Run([this] { BrowseClick(); }); });
  connect(btnNew, &QPushButton::clicked, this,
          [this] { TActionGuard::Run([this] { NewClick(); }); });
  // The status follows the path shown: another path is not yet connected.
  connect(edtSqliteFile, &QLineEdit::textChanged, this, [this] { ShowState(); });
  // Both boxes pass their key presses through eventFilter below.
  edtSqliteFile->installEventFilter(this);
  edtPassword->installEventFilter(this);
}

// Enter in the file or password box connects this page, whichever button
// of the surrounding dialog is its default; once the page shows its open
// connection, Enter is the dialog's own (Ok).
bool TSqliteLogonForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers() == Qt::NoModifier) {
      // While the page is not yet connected to the file shown, Enter connects and is consumed.
      if (!ShowsOpenConnection()) {
        TActionGuard::Run([this] { ConnectClick(); });
        return true;
      }
      // A page of a dialog: the dialog's default button (Ok) takes it.
      if (window() != this) {
        // Embedded as a page, the key goes on to the top-level window so that its default button
        // handles it; a standalone form falls through to the base filter.
        QCoreApplication::sendEvent(window(), event);
        return true;
      }
    }
  }
  return TDBLogonWindow::eventFilter(watched, event);
}

namespace {
// Makes two spellings of one file compare equal: with working directory C:/w, "data/../x.db"
// becomes "C:/w/x.db".
QString CleanAbsolutePath(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
}  // namespace

bool TSqliteLogonForm::ShowsOpenConnection() const {
  if (!TDBLogonWindow::ShowsOpenConnection()) return false;
  QString shown = edtSqliteFile->text().trimmed();
  // An empty box never counts as showing the connection, even when one is open.
  return !shown.isEmpty() && CleanAbsolutePath(shown) ==
                                 CleanAbsolutePath(QString::fromStdString(FConnection->Database()));
}

bool TSqliteLogonForm::HasInput() const { return !edtSqliteFile->text().trimmed().isEmpty(); }

void TSqliteLogonForm::ShowOpenConnection() {
  // Fills the box only when a connection is open and the box shows another path; the text change
  // calls ShowState.
  if (!TDBLogonWindow::ShowsOpenConnection() || ShowsOpenConnection()) return;
  edtSqliteFile->setText(QString::fromStdString(FConnection->Database()));
}

void TSqliteLogonForm::InitForm() {
  FillRecentList();
  // New is offered only on the target side.
  btnNew->setVisible(IsTargetForm());
}

bool TSqliteLogonForm::ValidateInput() {
  // A name of only spaces counts as empty: the user is told, focus returns to the box and the
  // connect does not go ahead.
  if (!Trim(edtSqliteFile->text().toStdString()).empty()) return true;
  TMessageDlg::ShowMessage(this, "Please input Sqlite file name.");
  edtSqliteFile->setFocus();
  return false;
}

// CreateNewDatabase leaves ForceCreateDatabase set to "True" on the shared connection, so every
// connect resets it first.
bool TSqliteLogonForm::BeforeConnect() {
  // A connect opens what exists; only CreateNewDatabase creates.
  Connection().SpecificOptions().SetValue("ForceCreateDatabase", "False");
  QString path = edtSqliteFile->text().trimmed();
  // An existing file, or any file on the source side, goes straight on to the connect.
  if (QFileInfo::exists(path) || !IsTargetForm()) return true;
  if (!TMessageDlg::Confirm(this, "The file \"" + path +
                                      "\" does not exist. Create a new, empty SQLite database "
                                      "there?"))
    return false;
  // Creating leaves the new file closed; returning true lets the usual connect open it.
  CreateNewDatabase(path);
  return true;
}

// A password is tried with every algorithm until one opens the file; an
// empty one opens a plain file.
void TSqliteLogonForm::DoConnect() { TryEncryptionAlgorithms(Connection()); }

std::string TSqliteLogonForm::GetConnectErrorSuffix() const {
  // Appended to a connect error message; the two leading spaces separate it from the message.
  return "  Sqlite file: " + edtSqliteFile->text().trimmed().toStdString();
}

void TSqliteLogonForm::ShowOption(TDBLogonOption& option) {
  TSqliteDBLogonOption& sqlite = SqliteOption(option);
  edtSqliteFile->setText(QString::fromStdString(sqlite.GetDatabase()));
  // Use Unicode is stored as text; a value that StrToBoolDef cannot read leaves the box unchecked.
  chkUseUnicode->setChecked(StrToBoolDef(sqlite.GetUseUnicode(), false));
  edtPassword->setText(QString::fromStdString(sqlite.GetPassword()));
  chkSavePassword->setChecked(sqlite.GetSavePassword());
}

void TSqliteLogonForm::ReadOption(TDBLogonOption& option) {
  TSqliteDBLogonOption& sqlite = SqliteOption(option);
  sqlite.SetDatabase(edtSqliteFile->text().trimmed().toStdString());
  // The path is trimmed, but the password is kept exactly as typed.
  sqlite.SetPassword(edtPassword->text().toStdString());
  sqlite.SetSavePassword(chkSavePassword->isChecked());
  // Written back as "True" or "False", the text that ShowOption reads.
  sqlite.SetUseUnicode(chkUseUnicode->isChecked() ? "True" : "False");
}

// The new file takes the typed password, so that the logon that follows
// opens it with the same key.
void TSqliteLogonForm::CreateNewDatabase(const QString& path) {
  TWaitCursor wait;
  edtSqliteFile->setText(path);
  TUniConnection& connection = Connection();
  // The connection is closed before its options change, and is then configured from the boxes.
  connection.Disconnect();
  ReadOption(Option());
  if (FSSHConnection) Option().SaveToConnection(connection, *FSSHConnection);
  // Only here does a connect create the file; BeforeConnect turns this off again.
  connection.SpecificOptions().SetValue("ForceCreateDatabase", "True");
  connection.SpecificOptions().SetValue("Direct", "True");
  TryEncryptionAlgorithms(connection);
  // The database is closed again right after creation, and ShowState then runs to match.
  connection.Disconnect();
  ShowState();
}

void TSqliteLogonForm::NewClick() {
  QString path = NewFileChooser ? NewFileChooser()
                                : TFileChooser::SaveFileName(this, "New SQLite File",
                                                             edtSqliteFile->text(), kFileFilter);
  // An empty path means the chooser was cancelled.
  if (path.isEmpty()) return;
  // A name with no extension gets ".db": "C:/w/test" becomes "C:/w/test.db", while "x.sqlite" is
  // kept.
  if (QFileInfo(path).suffix().isEmpty()) path += ".db";
  CreateNewDatabase(path);
}

void TSqliteLogonForm::BrowseClick() {
  QString path =
      TFileChooser::OpenFileName(this, "Sqlite File", edtSqliteFile->text(), kFileFilter);
  // A cancelled dialog returns an empty path and leaves the box as it was.
  if (!path.isEmpty()) edtSqliteFile->setText(path);
}
