/*
 * Drives the dual SQLite logon dialog as a user would, then checks connection state, status text,
 * the recent-logon list and the messages that were raised. The user actions are typing paths and
 * passwords, pressing Connect, New, Ok and Cancel, and pressing Enter or Escape. LogonFixture
 * publishes two SQLite factories as the process-wide source and target, then builds and shows the
 * dialog over them. Its destructor tears the dialog down before clearing those globals.
 * TRecordedDialogs collects the messages and errors the dialog would show, and its Answer field is
 * the reply given to questions such as whether to create a missing file. Tests that need a fresh
 * program run rebuild both factories and the dialog in the same order.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBLogonOption.h"
#include "UDBObjectFactory.h"
#include "UDBToDBLogonForm.h"
#include "UDbRegistration.h"
#include "UMDIPager.h"
#include "UMainForm.h"
#include "USqliteLogonForm.h"
#include "UUniConnection.h"
#include "UUniQuery.h"
#include "UWorkbenchRegistration.h"
#include "UiDbFixture.h"
#include "UiTestSupport.h"

using namespace tabulo::test;

namespace {
// Two SQLite factories published as the process-wide source and target,
// and the dual logon dialog over them.
struct LogonFixture : UiTest {
  LogonFixture() {
    // The database and workbench classes are registered before any factory or form is built, so
    // both factories below are made after registration.
    RegisterDbClasses();
    RegisterWorkbenchClasses();
    Source = std::make_unique<TDBObjectFactory>("Sqlite");
    Target = std::make_unique<TDBObjectFactory>("Sqlite");
    // The globals point at the same factories the dialog receives, so anything that reaches them
    // through the globals sees the connections the tests inspect.
    SourceDBObjectFactory = Source.get();
    TargetDBObjectFactory = Target.get();
    Dialog = std::make_unique<TDBToDBLogonForm>(Source.get(), Target.get());
    Dialog->show();
  }
  ~LogonFixture() override {
    // The dialog is destroyed first, while the factories it was built over still exist; the
    // globals are then cleared so they do not keep pointing at factories destroyed right after
    // this body.
    Dialog.reset();
    SourceDBObjectFactory = nullptr;
    TargetDBObjectFactory = nullptr;
  }
  static QWidget* Page(TDBLogonWindow* form) { return form; }
  template <class T>
  static T* Control(TDBLogonWindow* form, const char* name) {
    // EXPECT is used rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void; the streamed name says which control was missing.
    T* control = form->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // Types the path (and password) and presses Connect, as a user would.
  void Connect(TDBLogonWindow* form, const std::string& path, const std::string& password = "") {
    auto* file = Control<QLineEdit>(form, "edtSqliteFile");
    // Clearing first replaces whatever a recent entry or an earlier call left in the box.
    // keyClicks sends real key events, so handlers tied to user edits run as they would for a
    // person, unlike setText.
    file->clear();
    QTest::keyClicks(file, QString::fromStdString(path));
    auto* pass = Control<QLineEdit>(form, "edtPassword");
    pass->clear();
    // With no password given, the box is left empty rather than typed into.
    if (!password.empty()) QTest::keyClicks(pass, QString::fromStdString(password));
    QTest::mouseClick(Control<QPushButton>(form, "btnConnect"), Qt::LeftButton);
  }
  static void MakeAes256File(const std::string& path, const std::string& password) {
    TUniConnection c;
    c.SetProviderName("SQLite");
    c.SetDatabase(path);
    // ForceCreateDatabase lets Connect create the file that does not exist yet, and the cipher
    // options make it an encrypted file readable only with this password.
    c.SpecificOptions().SetValue("ForceCreateDatabase", "True");
    c.SpecificOptions().SetValue("EncryptionAlgorithm", "leAES256");
    c.SpecificOptions().SetValue("EncryptionKey", password);
    c.SetNewFileKdfIterations(1000);
    c.Connect();
    c.ExecSQL("create table hidden(a)");
  }
  static void MakePlainFile(const std::string& path) {
    // Table t is what the main-window test later finds in the source tree.
    auto c = OpenSqlite(path);
    c->ExecSQL("create table t(a)");
  }
  // The file SQLite itself has open on the connection; empty when closed.
  static std::string OpenFile(TUniConnection& c) {
    // A closed connection yields an empty string, so a comparison with a non-empty shown path
    // fails unless nothing is shown.
    if (!c.Connected()) return std::string();
    TUniQuery q(&c);
    q.SetSQL("select file from pragma_database_list where name = 'main'");
    q.Open();
    return q.AsString(0);
  }
  static std::string Shown(TDBLogonWindow* form) {
    return Control<QLineEdit>(form, "edtSqliteFile")->text().toStdString();
  }
  // What the dialog shows as connected is what SQLite has open.
  static void ExpectShownIsOpen(TDBLogonWindow* form, TUniConnection& c) {
    // For example, with a.db open and b.db typed, the status is not "Connected.", OpenFile returns
    // a's full path, and Shown returns b's, so the inequality holds. When connected,
    // weakly_canonical turns the typed path into the same full form SQLite reports.
    if (form->StatusText() == "Connected.")
      EXPECT_EQ(OpenFile(c), std::filesystem::weakly_canonical(Shown(form)).string());
    else
      EXPECT_NE(OpenFile(c), Shown(form));
  }

  // Dir is declared before Config, and members initialize in declaration order, so Dir.File is
  // usable when Config is built.
  TempDir Dir;
  // Each test starts with an empty recent-logon list.
  EnvScope Config{"XDG_CONFIG_HOME", Dir.File("config")};
  TRecordedDialogs Dialogs;
  // The factories are declared before Dialog, so reverse-order member destruction never destroys
  // them while the dialog still exists.
  std::unique_ptr<TDBObjectFactory> Source, Target;
  std::unique_ptr<TDBToDBLogonForm> Dialog;
};
}  // namespace

TEST_F(LogonFixture, DialogShowsOneSqlitePagePerRoleWithTheirControls) {
  // Without recent entries the pages start empty and disconnected; the roles are named "Source"
  // and "Dest" even though the second tab reads Target.
  EXPECT_EQ(Dialog->windowTitle(), "Tabulo Logon");
  QTabWidget* pages = Dialog->Pages();
  EXPECT_EQ(pages->tabText(0), "SQLite (Source)");
  EXPECT_EQ(pages->tabText(1), "SQLite (Target)");
  EXPECT_EQ(Dialog->SourceForm()->GetRole(), "Source");
  EXPECT_EQ(Dialog->TargetForm()->GetRole(), "Dest");
  // "New " only on the target side; defaults without recent entries.
  EXPECT_TRUE(Control<QPushButton>(Dialog->SourceForm(), "btnNew")->isHidden());
  EXPECT_FALSE(Control<QPushButton>(Dialog->TargetForm(), "btnNew")->isHidden());
  EXPECT_TRUE(Control<QCheckBox>(Dialog->SourceForm(), "chkUseUnicode")->isChecked());
  EXPECT_TRUE(Control<QLineEdit>(Dialog->SourceForm(), "edtSqliteFile")->text().isEmpty());
  EXPECT_EQ(Control<QLineEdit>(Dialog->SourceForm(), "edtPassword")->echoMode(),
            QLineEdit::Password);
  EXPECT_EQ(Dialog->SourceForm()->StatusText(), "Not Connected.");
}

TEST_F(LogonFixture, ConnectsAPlainFileByTypedPathAndRemembersIt) {
  std::string path = Dir.File("plain.db");
  MakePlainFile(path);
  Connect(Dialog->SourceForm(), path);
  // The text after << is only built when the check fails, that is, when Errors has an entry, so
  // front() is never called on an empty list.
  EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
  EXPECT_TRUE(Source->GetConnection().Connected());
  EXPECT_EQ(Dialog->SourceForm()->StatusText(), "Connected.");
  // After one successful connect, the typed path becomes the only recent entry, the last name for
  // the Source role, and the combo box's current text.
  TStringList recent;
  Source->GetDBLogon().GetLogonOption().GetRecentNames(recent);
  ASSERT_EQ(recent.Count(), 1);
  EXPECT_EQ(recent[0], path);
  EXPECT_EQ(Source->GetDBLogon().GetLogonOption().ReadLastName("Source"), path);
  auto* box = Control<QComboBox>(Dialog->SourceForm(), "cbbRecentDatabases");
  EXPECT_EQ(box->currentText().toStdString(), path);
}

TEST_F(LogonFixture, ConnectsAnAes256FileWithItsPasswordAfterTryingTheOthers) {
  std::string path = Dir.File("secret.db");
  MakeAes256File(path, "s3cret");
  // Only the password is typed; no cipher is chosen on the form, yet the connection ends up with
  // the leAES256 algorithm in its options.
  Connect(Dialog->SourceForm(), path, "s3cret");
  EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
  EXPECT_TRUE(Source->GetConnection().Connected());
  EXPECT_EQ(Source->GetConnection().SpecificOptions().Values("EncryptionAlgorithm"), "leAES256");
  EXPECT_EQ(Dialog->SourceForm()->StatusText(), "Connected.");
}

TEST_F(LogonFixture, FailedConnectShowsCannotConnectAndRaisesWithTheFileSuffix) {
  std::string path = Dir.File("missing.db");
  // The file was never made, so the source page fails to connect. The error must end with two
  // spaces, "Sqlite file: " and the path, and the status label gets a colour in its style sheet.
  Connect(Dialog->SourceForm(), path);
  EXPECT_FALSE(Source->GetConnection().Connected());
  EXPECT_EQ(Dialog->SourceForm()->StatusText(), "Cannot Connect.");
  EXPECT_NE(Control<QLabel>(Dialog->SourceForm(), "lblConnect")->styleSheet().indexOf("color"), -1);
  ASSERT_EQ(Dialogs.Errors.size(), 1u);
  const std::string suffix = "  Sqlite file: " + path;
  EXPECT_EQ(Dialogs.Errors[0].substr(Dialogs.Errors[0].size() - suffix.size()), suffix);
  EXPECT_FALSE(std::filesystem::exists(path));  // the source side never creates files
}

TEST_F(LogonFixture, EmptyFileNameAsksForOneAndDoesNotConnect) {
  // An empty name produces a plain message rather than an error, and the status stays at "Not
  // Connected.".
  Connect(Dialog->SourceForm(), "");
  EXPECT_EQ(Dialogs.Messages, QStringList({"Please input Sqlite file name."}));
  EXPECT_TRUE(Dialogs.Errors.empty());
  EXPECT_EQ(Dialog->SourceForm()->StatusText(), "Not Connected.");
}

TEST_F(LogonFixture, TargetAsksBeforeCreatingAMissingFileOnConnectAndNewCreatesOneAtOnce) {
  std::string typed = Dir.File("typed.db");
  // Declining the question leaves no file and no connection; answering yes on the next try creates
  // the file and connects to it.
  Dialogs.Answer = false;
  Connect(Dialog->TargetForm(), typed);
  ASSERT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_TRUE(Dialogs.Messages[0].contains("does not exist")) << Dialogs.Messages[0].toStdString();
  EXPECT_FALSE(std::filesystem::exists(typed));
  EXPECT_FALSE(Target->GetConnection().Connected());
  EXPECT_EQ(Dialog->TargetForm()->StatusText(), "Not Connected.");

  Dialogs.Answer = true;
  Connect(Dialog->TargetForm(), typed);
  EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
  EXPECT_TRUE(Target->GetConnection().Connected());
  EXPECT_TRUE(std::filesystem::exists(typed));

  // Disconnecting first lets the later check show that New itself does not connect.
  Target->GetDBLogon().Disconnect();
  auto* form = static_cast<TSqliteLogonForm*>(Dialog->TargetForm());
  std::string chosen = Dir.File("made");
  // Replacing the chooser avoids a modal file dialog. The chosen name "made" has no extension, and
  // the form creates and shows "made.db".
  form->NewFileChooser = [&] { return QString::fromStdString(chosen); };
  QTest::mouseClick(Control<QPushButton>(form, "btnNew"), Qt::LeftButton);
  EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
  EXPECT_TRUE(std::filesystem::exists(chosen + ".db"));
  EXPECT_EQ(Control<QLineEdit>(form, "edtSqliteFile")->text().toStdString(), chosen + ".db");
  EXPECT_FALSE(Target->GetConnection().Connected());

  // After "New", a typed path that does not exist is still not created
  // unasked.
  Dialogs.Answer = false;
  std::string other = Dir.File("other.db");
  Connect(form, other);
  EXPECT_FALSE(std::filesystem::exists(other));
  EXPECT_FALSE(Target->GetConnection().Connected());
}

TEST_F(LogonFixture, ConnectionHoldsTheShownFileAfterEveryPickConnectAndCancel) {
  std::string a = Dir.File("a.db"), b = Dir.File("b.db");
  MakePlainFile(a);
  MakePlainFile(b);
  // Both roles go through the same sequence; SCOPED_TRACE tags any failure with the role of the
  // page.
  for (TDBLogonWindow* form : {Dialog->SourceForm(), Dialog->TargetForm()}) {
    SCOPED_TRACE(form->GetRole());
    TUniConnection& c =
        form == Dialog->SourceForm() ? Source->GetConnection() : Target->GetConnection();
    auto* file = Control<QLineEdit>(form, "edtSqliteFile");
    Connect(form, a);
    EXPECT_EQ(form->StatusText(), "Connected.");
    ExpectShownIsOpen(form, c);
    // Another path typed: not connected until Connect.
    file->setText(QString::fromStdString(b));
    EXPECT_EQ(form->StatusText(), "Not Connected.");
    ExpectShownIsOpen(form, c);
    QTest::mouseClick(Control<QPushButton>(form, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(form->StatusText(), "Connected.");
    EXPECT_EQ(OpenFile(c), std::filesystem::weakly_canonical(b).string());
    // A failing or declined connect leaves nothing shown as open that the
    // connection does not hold.
    Dialogs.Answer = false;
    Connect(form, Dir.File("missing.db"));
    Dialogs.Answer = true;
    if (form == Dialog->SourceForm()) {
      EXPECT_FALSE(c.Connected());
    }
    ExpectShownIsOpen(form, c);
    EXPECT_EQ(form->StatusText(),
              form == Dialog->SourceForm() ? "Cannot Connect." : "Not Connected.");
    Connect(form, a);
    ExpectShownIsOpen(form, c);
  }
  Dialogs.Errors.clear();
  // Cancelled after typing another path: the pages show the open files again.
  QTimer::singleShot(0, [&] {
    Control<QLineEdit>(Dialog->SourceForm(), "edtSqliteFile")->setText(QString::fromStdString(b));
    Dialog->findChild<QPushButton*>("btCancel")->click();
  });
  // After Cancel, Execute still returns true here, with both pages connected to a.db from the loop
  // above. The source box shows a again instead of the b typed before cancelling.
  EXPECT_TRUE(Dialog->Execute());
  EXPECT_EQ(Shown(Dialog->SourceForm()), a);
  EXPECT_EQ(Dialog->SourceForm()->StatusText(), "Connected.");
  ExpectShownIsOpen(Dialog->SourceForm(), Source->GetConnection());
}

TEST_F(LogonFixture, OkConnectsWhatIsShownAndEnterInTheFileBoxConnectsItsPage) {
  std::string a = Dir.File("a.db"), b = Dir.File("b.db");
  MakePlainFile(a);
  MakePlainFile(b);
  auto* sourceFile = Control<QLineEdit>(Dialog->SourceForm(), "edtSqliteFile");
  sourceFile->setText(QString::fromStdString(a));
  // Enter in the file box connects only its own page; the dialog stays open and the target stays
  // disconnected.
  QTest::keyClick(sourceFile, Qt::Key_Return);
  EXPECT_TRUE(Source->GetConnection().Connected());
  EXPECT_TRUE(Dialog->isVisible());
  EXPECT_FALSE(Target->GetConnection().Connected());

  // Ok with the target path filled connects it and closes the dialog.
  Control<QLineEdit>(Dialog->TargetForm(), "edtSqliteFile")->setText(QString::fromStdString(b));
  // Ok connects the target path that was only filled in, not yet connected, and closes the dialog
  // without any message.
  QTest::mouseClick(Dialog->findChild<QPushButton*>("btConnect"), Qt::LeftButton);
  EXPECT_TRUE(Dialogs.Messages.isEmpty()) << Dialogs.Messages.join("|").toStdString();
  EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_EQ(OpenFile(Target->GetConnection()), std::filesystem::weakly_canonical(b).string());

  // Escape in a page closes the dialog, not the page's form.
  Dialog->show();
  // Escape pressed inside a page's file box hides the dialog, while the page widget itself stays
  // not hidden.
  QTest::keyClick(sourceFile, Qt::Key_Escape);
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_FALSE(Dialog->SourceForm()->isHidden());
}

// Enter in the password box connects its page; once both pages are
// connected, Enter there is Ok. Ok has an Alt+letter.
TEST_F(LogonFixture, EnterInThePasswordConnectsItsPageAndOnceBothAreConnectedIsOk) {
  const std::string a = Dir.File("a.db"), b = Dir.File("b.db");
  MakePlainFile(a);
  MakePlainFile(b);
  EXPECT_EQ(Dialog->findChild<QPushButton*>("btConnect")->text(), "&Ok");
  // The source gets a.db and the target b.db; Enter in each password box connects that page, and
  // the dialog stays open after each.
  for (const auto& [form, path] : {std::pair{Dialog->SourceForm(), a}, {Dialog->TargetForm(), b}}) {
    Control<QLineEdit>(form, "edtSqliteFile")->setText(QString::fromStdString(path));
    QTest::keyClick(Control<QLineEdit>(form, "edtPassword"), Qt::Key_Return);
    EXPECT_TRUE(Dialog->isVisible());
  }
  EXPECT_TRUE(Dialog->BothConnected());
  // With both pages connected, the same key acts as Ok and closes the dialog.
  QTest::keyClick(Control<QLineEdit>(Dialog->TargetForm(), "edtPassword"), Qt::Key_Return);
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_TRUE(Dialogs.Messages.isEmpty()) << Dialogs.Messages.join("|").toStdString();
}

TEST_F(LogonFixture, OkWithOnlySourceConnectedSwitchesToTargetPage) {
  std::string path = Dir.File("plain.db");
  MakePlainFile(path);
  QTest::mouseClick(Dialog->findChild<QPushButton*>("btConnect"), Qt::LeftButton);
  // QList::value returns an empty string when there is no such entry, so a missing message fails
  // the comparison instead of reading past the end.
  EXPECT_EQ(Dialogs.Messages.value(0), "Please log on to source SQLite");
  EXPECT_EQ(Dialog->Pages()->currentIndex(), 0);
  Connect(Dialog->SourceForm(), path);
  QTest::mouseClick(Dialog->findChild<QPushButton*>("btConnect"), Qt::LeftButton);
  EXPECT_EQ(Dialogs.Messages.value(1), "Please log on to target SQLite");
  EXPECT_EQ(Dialog->Pages()->currentIndex(), 1);
  EXPECT_TRUE(Dialog->isVisible());
  // target.db was never made beforehand, yet the dialog ends with both sides connected after this
  // Connect and Ok.
  Connect(Dialog->TargetForm(), Dir.File("target.db"));
  QTest::mouseClick(Dialog->findChild<QPushButton*>("btConnect"), Qt::LeftButton);
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_TRUE(Dialog->BothConnected());
}

TEST_F(LogonFixture, NextLogonPreselectsEachRolesLastFileAndKeepsUnsavedPasswordOut) {
  std::string a = Dir.File("a.db"), b = Dir.File("b.db");
  MakePlainFile(a);
  MakeAes256File(b, "pw-not-saved");
  // The sequence is source a, target b, source b, source a. The last names are therefore a for
  // source and b for target, and the recent list holds two entries because each file was used
  // twice.
  Connect(Dialog->SourceForm(), a);
  Connect(Dialog->TargetForm(), b, "pw-not-saved");  // "Save Password" is off
  Connect(Dialog->SourceForm(), b, "pw-not-saved");
  Connect(Dialog->SourceForm(), a);
  EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
  // A fresh program run: new factories read the same recent list.
  Dialog.reset();
  Source = std::make_unique<TDBObjectFactory>("Sqlite");
  Target = std::make_unique<TDBObjectFactory>("Sqlite");
  SourceDBObjectFactory = Source.get();
  TargetDBObjectFactory = Target.get();
  Dialog = std::make_unique<TDBToDBLogonForm>(Source.get(), Target.get());
  EXPECT_EQ(Control<QLineEdit>(Dialog->SourceForm(), "edtSqliteFile")->text().toStdString(), a);
  EXPECT_EQ(Control<QLineEdit>(Dialog->TargetForm(), "edtSqliteFile")->text().toStdString(), b);
  // The target's password box is empty because "Save Password" was off when b was connected.
  EXPECT_TRUE(Control<QLineEdit>(Dialog->TargetForm(), "edtPassword")->text().isEmpty());
  auto* box = Control<QComboBox>(Dialog->SourceForm(), "cbbRecentDatabases");
  EXPECT_EQ(box->count(), 2);
  // Choosing another entry fills the form with it.
  box->setCurrentIndex(box->findText(QString::fromStdString(b)));
  EXPECT_EQ(Control<QLineEdit>(Dialog->SourceForm(), "edtSqliteFile")->text().toStdString(), b);
}

// A saved password that no longer opens (the key file is another user's
// now) is said on the form when its entry is shown: which database, why,
// and what to do. Connect without typing it stops with the same sentence;
// typed again, it connects.
TEST_F(LogonFixture, SavedPasswordThatCannotBeReadIsSaidWithWhatToDo) {
  const std::string path = Dir.File("saved.db");
  MakeAes256File(path, "pw-saved");
  // Checking "Save Password" before connecting stores the password with the recent entry.
  Control<QCheckBox>(Dialog->SourceForm(), "chkSavePassword")->setChecked(true);
  Connect(Dialog->SourceForm(), path, "pw-saved");
  ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
  // Replacing the key file in the per-test config folder means the password saved under the
  // earlier key can no longer be read back.
  WriteFile(Dir.File("config/Tabulo/password.key"),
            "tabulo password key 1\n" + std::string(64, '7') + "\n");

  Dialog.reset();
  Source = std::make_unique<TDBObjectFactory>("Sqlite");
  Target = std::make_unique<TDBObjectFactory>("Sqlite");
  SourceDBObjectFactory = Source.get();
  TargetDBObjectFactory = Target.get();
  Dialog = std::make_unique<TDBToDBLogonForm>(Source.get(), Target.get());
  Dialog->show();
  TDBLogonWindow* form = Dialog->SourceForm();
  EXPECT_EQ(Shown(form), path);
  const std::string status = form->StatusText().toStdString();
  // Each part is searched for separately, so wording between the parts may change without breaking
  // the test.
  for (const std::string& part :
       {"The saved password of " + path + " cannot be used.",
        std::string("stored under another key"), std::string("Type the password again"),
        std::string("password_env=NAME")})
    EXPECT_NE(status.find(part), std::string::npos) << part << " | " << status;

  // Connect without typing the password fails, and the single error carries the same opening
  // sentence as the status.
  QTest::mouseClick(Control<QPushButton>(form, "btnConnect"), Qt::LeftButton);
  EXPECT_FALSE(Source->GetConnection().Connected());
  ASSERT_EQ(Dialogs.Errors.size(), 1u);
  EXPECT_NE(Dialogs.Errors[0].find("The saved password of " + path + " cannot be used."),
            std::string::npos)
      << Dialogs.Errors[0];

  Connect(form, path, "pw-saved");
  EXPECT_TRUE(Source->GetConnection().Connected());
  EXPECT_EQ(form->StatusText(), "Connected.");
}

TEST_F(LogonFixture, FormUseModesChangeCaptionButtonAndStatus) {
  TDBLogonWindow* form = Dialog->SourceForm();
  auto* button = Control<QPushButton>(form, "btnConnect");
  // fumConfig turns the button into "Test Connection" and empties the status. fumSwitchLogon hides
  // the button, the status label and Help. fumSingleLogon sets the window title and shows
  // "Connect" again.
  form->SetFormUseMode(fumConfig);
  EXPECT_EQ(button->text(), "Test Connection");
  EXPECT_EQ(form->StatusText(), "");
  form->SetFormUseMode(fumSwitchLogon);
  EXPECT_TRUE(button->isHidden());
  EXPECT_TRUE(Control<QLabel>(form, "lblConnect")->isHidden());
  EXPECT_TRUE(Control<QPushButton>(form, "btnHelp")->isHidden());
  form->SetFormUseMode(fumSingleLogon);
  EXPECT_EQ(form->windowTitle(), "Logon - Tabulo");
  EXPECT_EQ(button->text(), "Connect");
  EXPECT_FALSE(button->isHidden());
  form->SetFormUseMode(fumMultiLogon);
}

TEST_F(LogonFixture, MainWindowLogsOnThroughTheDialogAndLogoffClosesEverything) {
  // The fixture's own dialog is dropped because the main window builds and runs its own logon
  // dialog over the same factories.
  Dialog.reset();  // the main window runs its own logon dialog
  std::string source = Dir.File("source.db"), target = Dir.File("target.db");
  MakePlainFile(source);
  TMainForm form(TWorkbenchEnv(), Source.get(), Target.get());
  form.show();
  // The user fills both pages of the modal dialog and presses "Ok".
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TDBToDBLogonForm*>(QApplication::activeModalWidget());
    // A failed ASSERT here only returns from the lambda, not from the test.
    ASSERT_NE(dialog, nullptr);
    Connect(dialog->SourceForm(), source);
    dialog->Pages()->setCurrentIndex(1);
    Connect(dialog->TargetForm(), target);
    QTest::mouseClick(dialog->findChild<QPushButton*>("btConnect"), Qt::LeftButton);
  });
  EXPECT_TRUE(form.Logon());
  EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
  // The caption names both files as "Source SQLite: <path>", then two spaces, then "Target SQLite:
  // <path>".
  EXPECT_EQ(form.windowTitle().toStdString(),
            "Tabulo -- Source SQLite: " + source + "  Target SQLite: " + target);
  auto* tree = form.findChild<QTreeWidget*>("tvSourceDB");
  // Table t comes from MakePlainFile; viewing its data adds one child to the pager.
  auto found = tree->findItems("t", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1);
  tree->setCurrentItem(found[0]);
  form.findChild<QAction*>("actSourceViewTableData")->trigger();
  EXPECT_EQ(form.Pager()->ChildCount(), 1);

  // Logoff closes every child, disconnects both sides, and swaps which of Logon and Logoff is
  // enabled.
  EXPECT_TRUE(form.Logoff());
  EXPECT_EQ(form.Pager()->ChildCount(), 0);
  EXPECT_FALSE(Source->GetConnection().Connected());
  EXPECT_FALSE(Target->GetConnection().Connected());
  EXPECT_FALSE(form.findChild<QAction*>("actLogoff")->isEnabled());
  EXPECT_TRUE(form.findChild<QAction*>("actLogon")->isEnabled());
}
