// Saving sessions from the window without a window: the questions asked,
// the save dialog's answers, backups and owner-only files with passwords.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "SessionDBFixture.h"
#include "SessionParts.h"
#include "UFileUtils.h"
#include "USessionFile.h"
#include "USessionManager.h"
#include "USessionsRegistration.h"

namespace {

// A session made of the six option objects, as the window would hold it.
class PartsSession : public TManagedSession {
 public:
  // Gives the source the table "t" that the fixture's SetUp creates, so that reloading the saved
  // parts finds a real table.
  explicit PartsSession(const std::string& kind) : Parts(kind), Kind(kind) {
    Parts.Source().SetSourceItemName("t");
  }
  // Once a save has set FileName, the session is never blank again, whatever Blank holds.
  bool IsBlank() const override { return FileName.empty() && Blank; }
  std::string GetFileName() const override { return FileName; }
  std::string GetDescription() const override { return "From : a\r\nTo : b"; }
  std::string GetFileFilter() const override { return "Import From Table Session(*.uld)|*.uld"; }
  std::string GetDefaultExt() const override { return "uld"; }
  // FileName is set before anything is written, and Backup runs before Parts.Save, so the ".bak"
  // holds the file's previous contents rather than the new ones.
  void SaveToFile(const std::string& f) override {
    FileName = f;
    TSessionFile::Backup(f);
    Parts.Save(f);
  }
  void SaveToFileWith(const std::string& f,
                      const std::function<void(const std::string&)>& more) override {
    SaveToFile(f);
    if (more) more(f);
  }
  // Builds a second set of parts of the same kind from FileName and compares the two model by
  // model; a result of -1 means no model differs.
  bool EqualsItsFile() const override {
    SessionParts fresh(Kind);
    fresh.Load(FileName);
    return Parts.FirstDifference(fresh) == -1;
  }

  SessionParts Parts;
  std::string Kind;
  std::string FileName;
  bool Blank = false;
};

class SessionManagerTest : public SessionDBFixture {
 protected:
  void SetUp() override {
    SessionDBFixture::SetUp();
    SourceSql("create table t (a)");
    // Records each question and always answers yes, so the result of AskSaveIfChanged shows only
    // whether a question was asked.
    Manager.AskYesNo = [this](const std::string& q) {
      Questions.push_back(q);
      return true;
    };
    // Stores a copy of the request before filling it in; an empty Chosen stands for a cancelled
    // dialog and makes the callback return false.
    Manager.ShowSaveDialog = [this](TSaveSessionRequest& r) {
      Requests.push_back(r);
      r.ChosenFileName = Chosen;
      r.MakeBatchFile = MakeBatch;
      return !Chosen.empty();
    };
    Manager.ShowBatchFileDialog = [this](const std::string& f) { BatchFiles.push_back(f); };
  }

  TSessionManager Manager;
  std::vector<std::string> Questions, BatchFiles;
  std::vector<TSaveSessionRequest> Requests;
  std::string Chosen;
  bool MakeBatch = false;
};

TEST_F(SessionManagerTest, AsksOnlyForChangedSessions) {
  PartsSession s("TableToTable");
  s.Blank = true;
  // A blank session with no file asks nothing; once it is not blank, the question carries the
  // session's description.
  EXPECT_FALSE(Manager.AskSaveIfChanged(s));
  s.Blank = false;
  EXPECT_TRUE(Manager.AskSaveIfChanged(s));
  EXPECT_EQ(Questions.back(), "Save changed session now?\r\nFrom : a\r\nTo : b");

  Chosen = SessionFile("m.uld");
  ASSERT_TRUE(Manager.SaveSessionAs(s));
  // In the dialog's description the line break "\r\n" of the session description is shown as two
  // spaces.
  EXPECT_EQ(Requests.back().Description, "Save Session (From : a  To : b)");
  Questions.clear();
  // After the save the parts equal their file, so nothing is asked; changing ErrorsToAllow makes
  // them differ, and the question then names the file instead of the description.
  EXPECT_FALSE(Manager.AskSaveIfChanged(s));  // equal to its file
  s.Parts.Misc->ErrorsToAllow = 1;
  EXPECT_TRUE(Manager.AskSaveIfChanged(s));
  EXPECT_EQ(Questions.back(), "Save changed session now?\r\n" + Chosen);
}

TEST_F(SessionManagerTest, SaveAsMakesBackupsAndOffersTheBatchFile) {
  PartsSession s("TableToTable");
  Chosen = SessionFile("b.uld");
  MakeBatch = true;
  ASSERT_TRUE(Manager.SaveSessionAs(s));
  // The first save has no earlier file to back up; MakeBatch makes the manager offer the batch
  // file dialog for the chosen file.
  EXPECT_FALSE(FileExists(Chosen + ".bak"));
  EXPECT_EQ(BatchFiles, std::vector<std::string>{Chosen});
  std::string first = tabulo::test::ReadFile(Chosen);
  s.Parts.Misc->LogFile = "changed.log";
  ASSERT_TRUE(Manager.SaveSessionAs(s));
  // The second save first copies the first save's contents to ".bak".
  EXPECT_EQ(tabulo::test::ReadFile(Chosen + ".bak"), first);
  Chosen.clear();  // cancelled: the result says whether the file exists
  EXPECT_TRUE(Manager.SaveSessionAs(s));
  PartsSession fresh("TableToTable");
  // A session that was never saved has no file, so a cancelled dialog gives false.
  EXPECT_FALSE(Manager.SaveSessionAs(fresh));
}

TEST_F(SessionManagerTest, FilesWithPasswordsAreReadableByTheOwnerOnly) {
  std::string f = SessionFile("p.uld");
  tabulo::test::WriteFile(f, "[SourceDB]\nDatabase=/a.db\nPassword=00AB\n");
  ::chmod(f.c_str(), 0644);
  PartsSession s("TableToTable");
  Chosen = f;
  // Saving over the file keeps its Password key, so the file is narrowed from 0644 to owner-only.
  ASSERT_TRUE(Manager.SaveSessionAs(s));
  struct stat st;
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  // Masking with 0777 keeps only the permission bits; 0600 is read and write for the owner.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(TSessionFile::Backup(f));
  ASSERT_EQ(::stat((f + ".bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::string plain = SessionFile("plain.uld");
  // A Password key with an empty value does not count, so the mode stays 0644.
  tabulo::test::WriteFile(plain, "[SourceDB]\nPassword=\n");
  ::chmod(plain.c_str(), 0644);
  TSessionFile::ProtectIfPassword(plain);
  ASSERT_EQ(::stat(plain.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(SessionManagerTest, OptionClassesAreCreatedByName) {
  // Registration must come before the lookups; names are given as "Unit.Class", while ClassName
  // returns only the class part.
  RegisterSessionsClasses();
  auto source =
      TRttiUtil::CreateObjectAs<TSourceOptions>("UTableSourceOptions.TTableSourceOptions");
  EXPECT_EQ(source->ClassName(), "TTableSourceOptions");
  EXPECT_TRUE(TRttiUtil::CreateObjectAs<TDestOptions>("UTableDestOptions.TTableDestOptions"));
  EXPECT_TRUE(
      TRttiUtil::CreateObjectAs<TDataConvertModel>("USchemaChoiceOptions.TSchemaChoiceOptions"));
  EXPECT_TRUE(
      TRttiUtil::CreateObjectAs<TDataConvertModel>("USchemaContainOptions.TSchemaContainOptions"));
  EXPECT_TRUE(TRttiUtil::CreateObjectAs<TSourceOptions>("UQuerySourceOptions.TQuerySourceOptions"));
}

}  // namespace
