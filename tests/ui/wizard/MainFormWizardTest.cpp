// The main window as the place where sessions start: the wizard and
// open-session actions of every kind, files of another kind or damaged,
// the start dialog's links and recent files, the save dialog's name rules
// and the question before a changed session is lost.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <functional>
#include <ostream>

#include "UConvertMiscOptions.h"
#include "UConvertSession.h"
#include "UFileChooser.h"
#include "UMainForm.h"
#include "UMruList.h"
#include "URegUtils.h"
#include "URegistryStore.h"
#include "USessionSaveDlg.h"
#include "UStartTaskDlg.h"
#include "USummaryDlg.h"
#include "UWizardRegistry.h"
#include "UWizardRunner.h"
#include "WizardFixture.h"

using tabulo::test::ReadFile;
using tabulo::test::WriteFile;

namespace {

// One row per session kind: its ConvertType, the object names of its new-wizard and open-session
// actions, its file extension, and the text the open dialog's filter must start with.
struct TKindRow {
  int Index;
  const char* ConvertType;
  const char* WizardAction;
  const char* OpenAction;
  const char* Extension;
  const char* Filter;
};

// The kind's name in test names and messages.
void PrintTo(const TKindRow& row, std::ostream* os) { *os << row.ConvertType; }

// Index equals the row's position, and kKinds[1] serves as the query kind in the tests below.
// Filter strings are compared as prefixes of the chooser request, so they must match the program's
// text character for character.
const TKindRow kKinds[] = {
    {0, "TableToTable", "actWizardTable", "actOpenTableSession", "uld",
     "Import Table Session File (*.uld)"},
    {1, "QueryToTable", "actWizardQuery", "actOpenQuerySession", "ulq",
     "Import Qeury Session File (*.ulq)"},
    {2, "TableSetToTableSet", "actWizardAllTables", "actOpenAllTableSession", "ula",
     "Batch Import Tables Session File (*.ula)"},
    {3, "TableSetToTable", "actWizardSimilarTables", "actOpenSimilarTableSession", "uls",
     "Import Similar Tables Session File (*.uls)"},
};

// For example, "QuerySessions" gives kTabuloRegKey, a backslash, then "QuerySessions".
std::string RecentKey(const char* list) { return std::string(kTabuloRegKey) + "\\" + list; }

// Empties a recent list for the test and again after it.
class TStoreReset {
 public:
  // The key is cleared in the constructor and again in the destructor. The destructor also runs
  // when a failed ASSERT leaves the test early.
  explicit TStoreReset(std::string key) : Key_(std::move(key)) { Clear(); }
  ~TStoreReset() { Clear(); }

 private:
  void Clear() const { TRegistryStore::CurrentUser().DeleteKey(Key_); }
  std::string Key_;
};

class MainFormWizardTest : public WizardFixture {
 protected:
  // Builds a two-row source table t and an empty target u, then a shown and logged-on main window
  // whose wizards come from Runner. Every file-chooser request is recorded and answered with
  // Choose. Every yes/no/cancel question is recorded and answered with Answer. Tests steer those
  // dialogs by setting Choose and Answer before they trigger an action.
  void SetUp() override {
    WizardFixture::SetUp();
    WriteNotShowLaunch(true);
    SourceSql("create table t(a, b); insert into t values (1, 'x'), (2, 'y');");
    TargetSql("create table u(a, b);");
    Runner = std::make_unique<TWizardRunner>(*Factory, Manager);
    TWorkbenchEnv env;
    env.Wizards = Runner.get();
    Form = std::make_unique<TMainForm>(env, Side(*Source), Side(*Target),
                                       [](QWidget*) { return true; });
    Form->show();
    ASSERT_TRUE(Form->Logon());
    TFileChooser::SetHandler([this](const TFileChooser::TRequest& request) {
      Requests.push_back(request);
      return QString::fromStdString(Choose);
    });
    Manager.AskYesNoCancel = [this](const std::string& question) {
      Questions.push_back(question);
      return Answer;
    };
  }
  // The chooser handler is removed before the form goes. RegisterWizardClasses restores any wizard
  // a test unregistered, so one test's Unregister cannot reach the next.
  void TearDown() override {
    TFileChooser::SetHandler(nullptr);
    Form.reset();
    Runner.reset();
    RegisterWizardClasses();
    WizardFixture::TearDown();
  }
  // Hands the form pointers into the factory's connection, dictionary and executor; the factory
  // keeps ownership of them.
  static TMainForm::TDBSide Side(TDBObjectFactory& f) {
    TMainForm::TDBSide side;
    side.Connection = &f.GetConnection();
    side.Dictionary = &f.GetDBDictionary();
    side.Executor = &f.GetSqlExecutor();
    return side;
  }
  // A missing action is reported as a test failure naming it, and nullptr is returned.
  QAction* Action(const char* name) const {
    auto* action = Form->findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  // Runs trigger; while the wizard it opens is shown, inspect looks at it,
  // then the wizard is closed as its window's close button does. Answers
  // whether a wizard was seen.
  bool WhileWizardOpen(const std::function<void()>& trigger,
                       const std::function<void(TConvertWizard&)>& inspect) {
    // The zero-delay timer fires only once an event loop runs. If trigger opens a modal wizard,
    // that happens inside the wizard's own loop, so inspect sees it while it is shown. If no
    // wizard opens, trigger returns first, and the timer finds Runner->Current() empty, leaving
    // seen false.
    bool seen = false;
    QTimer::singleShot(0, [&] {
      TConvertWizard* wizard = Runner->Current();
      if (!wizard) return;
      seen = true;
      inspect(*wizard);
      if (TWizardDlg* shown = wizard->CurrentDialog()) shown->close();
    });
    trigger();
    // A wizard that did not open leaves the timer to fire now.
    QCoreApplication::processEvents();
    return seen;
  }
  // A saved session of the kind that opens without changes.
  std::string SessionOf(const TKindRow& kind, const std::string& name = "saved") {
    // Writes a [Load] header naming the kind. The query and table kinds also get source and
    // destination keys that point at t and u.
    const std::string file = Dir.File(name + "." + kind.Extension);
    const std::string header = std::string("[Load]\nConvertType=") + kind.ConvertType + "\n";
    if (std::string(kind.ConvertType) == "QueryToTable")
      WriteFile(file, header +
                          "SourceType=Query\nDestType=Table\nSql=select a, b from t\n"
                          "DestTable=u\nLoadType=0\n");
    else if (std::string(kind.ConvertType) == "TableToTable")
      WriteFile(file, header + "SourceType=Table\nDestType=Table\nSourceTable=t\nDestTable=u\n");
    else
      WriteFile(file, header);
    // Saved as the program saves it, with every key the session writes.
    auto session =
        Factory->CreateSession(TConvertTypeOptions::CreateFromConvertType(kind.ConvertType));
    // Kinds whose name contains "Set" are saved from a fresh session without loading the file
    // first. The others are loaded and saved back, so the file holds every key and opening it
    // shows no change.
    if (!ReadFile(file).empty() && std::string(kind.ConvertType).find("Set") == std::string::npos)
      session->LoadFromFile(file);
    session->SaveToFile(file);
    return file;
  }
  // True only when no visible top-level TWizardDlg remains and the runner holds no current wizard.
  bool NoWizardWindow() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TWizardDlg*>(w) && w->isVisible()) return false;
    return Runner->Current() == nullptr;
  }

  std::unique_ptr<TWizardRunner> Runner;
  std::unique_ptr<TMainForm> Form;
  // Every file-chooser request, in order; tests read its Save flag and its Filter.
  std::vector<TFileChooser::TRequest> Requests;
  // The file name the chooser handler returns for every request.
  std::string Choose;
  // The answer to every yes/no/cancel question; No until a test changes it.
  TSaveAnswer Answer = TSaveAnswer::No;
};

class EachKind : public MainFormWizardTest, public ::testing::WithParamInterface<TKindRow> {
 protected:
  // A row whose kind has no registered wizard is skipped rather than failed.
  void SetUp() override {
    MainFormWizardTest::SetUp();
    if (!TWizardRegistry::IsRegistered(GetParam().ConvertType))
      GTEST_SKIP() << GetParam().ConvertType
                   << " has no wizard class registered in this build yet; the row runs once "
                      "its wizard registers itself in RegisterWizardClasses.";
  }
};

TEST_P(EachKind, WizardActionOpensANewSessionOfItsKindAtTheFirstStep) {
  const TKindRow& kind = GetParam();
  std::string seenKind;
  bool atFirstStep = false;
  // The value starts at -1, so it fails the check for 50 if inspect never runs.
  int errorsToAllow = -1;
  EXPECT_TRUE(WhileWizardOpen([&] { Action(kind.WizardAction)->trigger(); },
                              [&](TConvertWizard& wizard) {
                                seenKind = wizard.Session().ConvertTypeOptions().ConvertType;
                                // The first step is the first entry of Dialogs(), compared by
                                // pointer.
                                atFirstStep =
                                    wizard.CurrentDialog() == wizard.Dialogs().front().get();
                                // The summary shows a new session's own error
                                // limit, not a blank control's 0 ("no limit").
                                errorsToAllow = wizard.SummaryDialog()
                                                    ->findChild<QSpinBox*>("edtErrorsToAllow")
                                                    ->value();
                              }));
  EXPECT_EQ(errorsToAllow, 50);
  EXPECT_EQ(seenKind, kind.ConvertType);
  EXPECT_TRUE(atFirstStep);
  EXPECT_TRUE(NoWizardWindow());
  // A new similar-tables session starts with every table of the source
  // checked: that is a choice, and closing offers to keep it.
  if (std::string(kind.ConvertType) != "TableSetToTable") {
    EXPECT_TRUE(Questions.empty()) << "nothing was chosen yet: " << Questions[0];
  }
  EXPECT_TRUE(Dialogs->Messages.isEmpty()) << Dialogs->Messages.join("\n").toStdString();
}

// Choose points at a saved file of the kind. There must be exactly one chooser request, it must be
// an open rather than a save, and its filter must start with the kind's filter. The wizard must
// hold that file and show the summary first.
TEST_P(EachKind, OpenSessionActionOpensASavedFileAtTheSummaryThroughTheKindsFilter) {
  const TKindRow& kind = GetParam();
  Choose = SessionOf(kind);
  std::string seenFile;
  bool atSummary = false;
  EXPECT_TRUE(WhileWizardOpen([&] { Action(kind.OpenAction)->trigger(); },
                              [&](TConvertWizard& wizard) {
                                seenFile = wizard.Session().GetFileName();
                                atSummary = wizard.CurrentDialog() == wizard.SummaryDialog();
                              }))
      << Dialogs->Messages.join("\n").toStdString();
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_FALSE(Requests[0].Save);
  EXPECT_TRUE(Requests[0].Filter.startsWith(kind.Filter)) << Requests[0].Filter.toStdString();
  EXPECT_EQ(seenFile, Choose);
  EXPECT_TRUE(atSummary);
}

// Each instance is named by its ConvertType; for example, the query row runs as
// Kinds/EachKind.<test>/QueryToTable.
INSTANTIATE_TEST_SUITE_P(Kinds, EachKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.ConvertType); });

// Every new-wizard action must sit in the three popup menus named in the loop and in mnuWizard.
// Every open action must sit in mnuOpenSession and pmSession. After Logoff, the query start
// actions, the open menu and btnWizard must be disabled.
TEST_F(MainFormWizardTest, MenusToolbarAndTreeMenusOfferEveryStart) {
  auto* wizardMenu = Form->findChild<QMenu*>("mnuWizard");
  auto* openMenu = Form->findChild<QMenu*>("mnuOpenSession");
  ASSERT_NE(wizardMenu, nullptr);
  ASSERT_NE(openMenu, nullptr);
  for (const char* name : {"pmWizard", "pmSourceDBTree", "pmTargetDBTree"}) {
    auto* menu = Form->findChild<QMenu*>(name);
    ASSERT_NE(menu, nullptr) << name;
    for (const TKindRow& kind : kKinds)
      EXPECT_TRUE(menu->actions().contains(Action(kind.WizardAction))) << name;
  }
  for (const TKindRow& kind : kKinds) {
    EXPECT_TRUE(wizardMenu->actions().contains(Action(kind.WizardAction)));
    EXPECT_TRUE(openMenu->actions().contains(Action(kind.OpenAction)));
    EXPECT_TRUE(Form->findChild<QMenu*>("pmSession")->actions().contains(Action(kind.OpenAction)));
  }
  EXPECT_EQ(Action("actWizardSimilarTables")->text(), "Similar Tables To 1 Table Copy");
  EXPECT_EQ(Action("actOpenAllTableSession")->text(), "Tables To Tables Session");
  auto* btnSession = Form->findChild<QToolButton*>("btnSession");
  ASSERT_NE(btnSession, nullptr);
  EXPECT_EQ(btnSession->toolTip(), "Open Session File");
  EXPECT_EQ(btnSession->popupMode(), QToolButton::InstantPopup);
  EXPECT_TRUE(btnSession->isEnabled());
  EXPECT_TRUE(openMenu->isEnabled());

  // Logged off, the starts are off with the databases.
  ASSERT_TRUE(Form->Logoff());
  EXPECT_FALSE(Action("actWizardQuery")->isEnabled());
  EXPECT_FALSE(Action("actOpenQuerySession")->isEnabled());
  EXPECT_FALSE(openMenu->isEnabled());
  EXPECT_FALSE(Form->findChild<QToolButton*>("btnWizard")->isEnabled());
}

TEST_F(MainFormWizardTest, AKindWithoutAWizardSaysSoAndOpensNothing) {
  // TearDown registers the class again through RegisterWizardClasses.
  TWizardRegistry::Unregister("QueryToTable");
  // No wizard opens. Exactly one message names the missing wizard, and no error is shown.
  EXPECT_FALSE(
      WhileWizardOpen([&] { Action("actWizardQuery")->trigger(); }, [](TConvertWizard&) {}));
  ASSERT_EQ(Dialogs->Messages.size(), 1);
  EXPECT_TRUE(Dialogs->Messages[0].startsWith("There is no wizard for Query To Table Copy"))
      << Dialogs->Messages[0].toStdString();
  EXPECT_TRUE(Dialogs->Errors.empty());

  // A saved file of such a kind says which kind it holds.
  Choose = SessionOf(kKinds[1]);
  Dialogs->Messages.clear();
  // Opening a saved file of that kind shows a message that names the ConvertType found in the
  // file.
  EXPECT_FALSE(
      WhileWizardOpen([&] { Action("actOpenQuerySession")->trigger(); }, [](TConvertWizard&) {}));
  ASSERT_EQ(Dialogs->Messages.size(), 1);
  EXPECT_NE(Dialogs->Messages[0].indexOf("it holds a QueryToTable session"), -1)
      << Dialogs->Messages[0].toStdString();
  EXPECT_TRUE(NoWizardWindow());
}

TEST_F(MainFormWizardTest, AFileOfAnotherKindOpensInTheWizardOfItsRealKind) {
  // A query session, chosen under "Table To Table Session" and named .uld.
  Choose = Dir.File("really-a-query.uld");
  WriteFile(Choose, ReadFile(SessionOf(kKinds[1])));
  std::string seenKind;
  // The wizard follows the ConvertType written inside the file, not the .uld extension or the
  // action that asked for it. It opens at the summary with no message.
  EXPECT_TRUE(WhileWizardOpen([&] { Action("actOpenTableSession")->trigger(); },
                              [&](TConvertWizard& wizard) {
                                seenKind = wizard.Session().ConvertTypeOptions().ConvertType;
                                EXPECT_EQ(wizard.CurrentDialog(), wizard.SummaryDialog());
                              }))
      << Dialogs->Messages.join("\n").toStdString();
  EXPECT_EQ(seenKind, "QueryToTable");
  EXPECT_TRUE(Dialogs->Messages.isEmpty());
}

TEST_F(MainFormWizardTest, AFileThatCannotOpenSaysWhatIsWrongAndOpensNothing) {
  struct TCase {
    std::string Name;
    std::string Content;  // empty: the file does not exist
    std::string Says;
  };
  const std::vector<TCase> cases = {
      {"gone.ulq", "", "the file does not exist"},
      {"notes.txt", "just some text\n", "it names no session kind"},
      // A kind this system has no classes for.
      {"damaged.ulq",
       "[Load]\nConvertType=QueryToTable\nSourceType=Query\nDestType=Tabel\n"
       "Sql=select a, b from t\nDestTable=u\n",
       "The file was left as it was"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Choose = Dir.File(c.Name);
    if (!c.Content.empty()) WriteFile(Choose, c.Content);
    // The content is kept, so the check below can show the failed open did not rewrite the file.
    const std::string before = c.Content.empty() ? std::string() : ReadFile(Choose);
    Dialogs->Messages.clear();
    EXPECT_FALSE(
        WhileWizardOpen([&] { Action("actOpenQuerySession")->trigger(); }, [](TConvertWizard&) {}));
    ASSERT_EQ(Dialogs->Messages.size(), 1);
    const QString text = Dialogs->Messages[0];
    // Each message starts with "Can not open session file" and the quoted path, then contains the
    // case's reason.
    EXPECT_TRUE(text.startsWith(QString::fromStdString("Can not open session file \"" + Choose)))
        << text.toStdString();
    EXPECT_NE(text.indexOf(QString::fromStdString(c.Says)), -1) << text.toStdString();
    EXPECT_TRUE(NoWizardWindow());
    if (!c.Content.empty()) {
      EXPECT_EQ(ReadFile(Choose), before);
    }
  }
  EXPECT_TRUE(Dialogs->Errors.empty());

  // A sound file naming what the database no longer has is not damaged: it
  // opens, says what is missing, and the steps let the user choose again.
  Choose = Dir.File("no-such-table.ulq");
  WriteFile(Choose,
            "[Load]\nConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
            "Sql=select * from nowhere\nDestTable=u\n");
  Dialogs->Messages.clear();
  // This time a wizard does open, and one message names the missing table.
  EXPECT_TRUE(
      WhileWizardOpen([&] { Action("actOpenQuerySession")->trigger(); }, [](TConvertWizard&) {}));
  ASSERT_EQ(Dialogs->Messages.size(), 1);
  EXPECT_NE(Dialogs->Messages[0].indexOf("nowhere"), -1) << Dialogs->Messages[0].toStdString();
}

// The spin box change marks the session as changed. Form->close with Cancel asks the first
// question and leaves both windows open. After Answer turns to No, WhileWizardOpen closes the
// wizard, which asks the second question. The file keeps its saved text.
TEST_F(MainFormWizardTest, ClosingWithAChangedSessionAsksYesNoCancel) {
  Choose = SessionOf(kKinds[1]);
  const std::string saved = ReadFile(Choose);
  bool stillOpenAfterCancel = false;
  bool formOpenAfterCancel = false;
  EXPECT_TRUE(WhileWizardOpen(
      [&] { Action("actOpenQuerySession")->trigger(); },
      [&](TConvertWizard& wizard) {
        wizard.SummaryDialog()->findChild<QSpinBox*>("edtErrorsToAllow")->setValue(7);
        // The main window closes: the wizard asks first.
        Answer = TSaveAnswer::Cancel;
        Form->close();
        stillOpenAfterCancel = Runner->Current() && !wizard.Finished();
        formOpenAfterCancel = Form->isVisible();
        // No: the change is dropped and both close.
        Answer = TSaveAnswer::No;
      }));
  ASSERT_EQ(Questions.size(), 2u);
  EXPECT_EQ(Questions[0], "Save changed session now?\r\n" + Choose);
  EXPECT_TRUE(stillOpenAfterCancel);
  EXPECT_TRUE(formOpenAfterCancel);
  EXPECT_EQ(ReadFile(Choose), saved);
  EXPECT_TRUE(NoWizardWindow());

  // Yes saves (over the file: its old content stays as ".bak").
  Questions.clear();
  SaveAs = Choose;
  // The change to 9 is answered Yes when the wizard closes. Exactly one question is asked, the
  // file gets ErrorsToAllow=9, and the .bak holds the text from before the save.
  EXPECT_TRUE(WhileWizardOpen(
      [&] { Action("actOpenQuerySession")->trigger(); },
      [&](TConvertWizard& wizard) {
        wizard.SummaryDialog()->findChild<QSpinBox*>("edtErrorsToAllow")->setValue(9);
        Answer = TSaveAnswer::Yes;
      }));
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_NE(ReadFile(Choose).find("ErrorsToAllow=9"), std::string::npos);
  EXPECT_EQ(ReadFile(Choose + ".bak"), saved);

  // Saved as the wizard holds it, it opens and closes without a question.
  Questions.clear();
  // The file now matches the session the wizard builds from it, so closing asks nothing.
  EXPECT_TRUE(
      WhileWizardOpen([&] { Action("actOpenQuerySession")->trigger(); }, [](TConvertWizard&) {}));
  EXPECT_TRUE(Questions.empty()) << Questions[0];
}

TEST_F(MainFormWizardTest, StartDialogLinksAndRecentFilesOpenTheirWizards) {
  const std::string older = SessionOf(kKinds[1], "older");
  const std::string newer = SessionOf(kKinds[1], "newer");
  TStoreReset reset(RecentKey("QuerySessions"));
  TMruList recent;
  recent.SetKey(RecentKey("QuerySessions"));
  // Newer is added last and must come first in the list.
  recent.Add(older);
  recent.Add(newer);

  std::string seenKind, seenFile;
  // The outer timer fires inside the start dialog's modal loop and checks that the dialog is
  // StartTaskDlg. It then queues an inner timer and clicks. The inner timer fires inside whatever
  // wizard the click opened, records its kind and file, and closes it. If nothing opens, seenKind
  // and seenFile stay cleared.
  auto openThrough = [&](const std::function<void(QDialog&)>& click) {
    seenKind.clear();
    seenFile.clear();
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ASSERT_EQ(dialog->objectName(), "StartTaskDlg");
      QTimer::singleShot(0, [&] {
        if (TConvertWizard* wizard = Runner->Current()) {
          seenKind = wizard->Session().ConvertTypeOptions().ConvertType;
          seenFile = wizard->Session().GetFileName();
          wizard->CurrentDialog()->close();
        }
      });
      click(*dialog);
    });
    Form->ShowStartTaskDialog();
  };
  // The first recent entry is the newest file.
  openThrough([](QDialog& d) {
    d.findChild<QToolButton*>("btnRecentQuery")->menu()->actions().value(0)->trigger();
  });
  EXPECT_EQ(seenFile, newer);
  // The link starts a new session in the query wizard.
  openThrough([](QDialog& d) { d.findChild<QToolButton*>("lblWizardQuery")->click(); });
  EXPECT_EQ(seenKind, "QueryToTable");
  // A new session from the link has an empty file name.
  EXPECT_EQ(seenFile, "");
  Choose = older;
  openThrough([](QDialog& d) { d.findChild<QToolButton*>("lblOpenQuery")->click(); });
  EXPECT_EQ(seenFile, older) << "the open link asks for a file";
  EXPECT_TRUE(NoWizardWindow());
}

TEST_F(MainFormWizardTest, SaveSessionPlacesBareNamesKeepsABackupAndTopsTheRecentList) {
  const std::string documents = Dir.File("Documents");
  TStoreReset reset(RecentKey("QuerySessions"));
  std::string typed;
  bool batch = false;
  // The real save dialog, answered as a user does.
  Manager.ShowSaveDialog = [&](TSaveSessionRequest& request) {
    TSessionSaveDlg dialog;
    dialog.SetDocumentsFolder(documents);
    dialog.Setup(request.Description, request.FileName, request.FileFilter, request.DefaultExt);
    EXPECT_EQ(dialog.windowTitle(), "Save Session");
    dialog.findChild<QLineEdit*>("edtSessionFile")->setText(QString::fromStdString(typed));
    dialog.findChild<QPushButton*>(batch ? "btnBatch" : "btnSave")->click();
    if (!dialog.Saved()) return false;
    request.ChosenFileName = dialog.FileName();
    request.MakeBatchFile = dialog.MakeBatch();
    return true;
  };
  std::vector<std::string> batchFor;
  Manager.ShowBatchFileDialog = [&](const std::string& file) { batchFor.push_back(file); };

  auto session = Factory->CreateSession(TConvertTypeOptions::CreateFromConvertType("QueryToTable"));
  // Blanks only: the dialog says what to do and stays.
  typed = "   ";
  EXPECT_FALSE(Manager.SaveSessionAs(*session));
  EXPECT_EQ(TakeMessage(), "Please choose/enter Sessoin file.");

  // The blanks around the name are dropped and the inner spaces become underscores. The bare name
  // is placed under Documents/Tabulo with the default .ulq, giving my_daily_copy.ulq.
  typed = "  my daily copy ";
  EXPECT_TRUE(Manager.SaveSessionAs(*session));
  const std::string placed = documents + "/Tabulo/my_daily_copy.ulq";
  EXPECT_EQ(session->GetFileName(), placed);
  const std::string first = ReadFile(placed);
  EXPECT_NE(first.find("ConvertType=QueryToTable"), std::string::npos);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(placed + ".bak")))
      << "a new file has nothing to back up";
  EXPECT_EQ(TStartTaskDlg::ReadRecentFiles(RecentKey("QuerySessions")).value(0),
            QString::fromStdString(placed));

  // Another file, then the first again over itself with the batch button.
  typed = Dir.File("other.ulq");
  EXPECT_TRUE(Manager.SaveSessionAs(*session));
  EXPECT_EQ(TStartTaskDlg::ReadRecentFiles(RecentKey("QuerySessions")).value(0),
            QString::fromStdString(typed));
  session->MiscOptions().ErrorsToAllow = 3;
  typed = placed;
  batch = true;
  // Saving over placed keeps its first text as placed.bak and puts placed back at the top of the
  // recent list, ahead of other.ulq. The batch button asks for a batch file for placed, and only
  // once.
  EXPECT_TRUE(Manager.SaveSessionAs(*session));
  EXPECT_EQ(ReadFile(placed + ".bak"), first);
  EXPECT_NE(ReadFile(placed).find("ErrorsToAllow=3"), std::string::npos);
  EXPECT_EQ(
      TStartTaskDlg::ReadRecentFiles(RecentKey("QuerySessions")),
      QStringList({QString::fromStdString(placed), QString::fromStdString(Dir.File("other.ulq"))}));
  EXPECT_EQ(batchFor, std::vector<std::string>({placed}));

  // A file that cannot be made keeps the dialog open with the reason.
  typed = Dir.File("no-such-folder-file");
  // A regular file stands where a folder is expected, so "inside.ulq" below it cannot be created.
  WriteFile(typed, "x");
  typed += "/inside.ulq";
  batch = false;
  // Passes when the save fails or the session did not take the bad name.
  EXPECT_FALSE(Manager.SaveSessionAs(*session) && session->GetFileName() == typed);
  EXPECT_EQ(TakeMessage().rfind("Can not create Session file \"" + typed + "\": ", 0), 0u);
}

}  // namespace
