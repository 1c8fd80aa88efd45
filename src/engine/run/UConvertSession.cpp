/*
 * Holds one session's option models and the single item that runs them. The constructor gets the
 * set, item-map and option models from the global factory, wires the item map to both sets and
 * keeps every model in FModels. That order is the order of saving, loading, comparing and,
 * reversed, freeing. ConfigOne makes the item map configure one index and then hands the current
 * source and destination options to the shared TConvertItem.
 */
#include "UConvertSession.h"

#include <exception>

#include "UConvertItem.h"
#include "UConvertMiscOptions.h"
#include "UConvertRowsSelectOptions.h"
#include "UConvertSessionObjectFactory.h"
#include "UConvertTypeOptions.h"
#include "UDestSetOptions.h"
#include "UException.h"
#include "UItemMapOptions.h"
#include "ULog.h"
#include "URttiUtil.h"
#include "USourceSetOptions.h"

namespace {

TConvertSessionObjectFactory& Factory() {
  // Every session needs the global factory; without it construction and cloning raise.
  if (!GlobalSessionObjectFactory) throw Exception("No session object factory");
  return *GlobalSessionObjectFactory;
}

// The extension of a file name with its dot, or empty.
std::string ExtensionOf(const std::string& fileName) {
  // Only '/' counts as a separator: "dir/a.b/file" gives empty, "s.uld" gives ".uld".
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return fileName.substr(dot);
}

template <class T>
T* Keep(std::vector<std::unique_ptr<TDataConvertModel>>& models, std::unique_ptr<T> model) {
  T* raw = model.get();
  models.push_back(std::move(model));
  return raw;
}

}  // namespace

TConvertSession::TConvertSession(std::unique_ptr<TConvertTypeOptions> convertTypeOptions) {
  if (!convertTypeOptions) throw Exception("TConvertSession: no ConvertTypeOptions");
  TConvertSessionObjectFactory& factory = Factory();
  const TConvertTypeOptions& kind = *convertTypeOptions;
  auto sourceSet = factory.NewSourceSetOptions(kind);
  auto destSet = factory.NewDestSetOptions(kind);
  auto itemMap = factory.NewItemMapOptions(kind);
  // The item map gets the sets while their unique_ptrs still own them; the raw pointers stay valid
  // after the moves into FModels.
  itemMap->SetSourceSet(sourceSet.get());
  itemMap->SetDestSet(destSet.get());
  FConvertTypeOptions = Keep(FModels, std::move(convertTypeOptions));
  FSourceSetOptions = Keep(FModels, std::move(sourceSet));
  FDestSetOptions = Keep(FModels, std::move(destSet));
  FItemMapOptions = Keep(FModels, std::move(itemMap));
  FRowsSelectOptions = Keep(FModels, std::make_unique<TConvertRowsSelectOptions>());
  FMiscOptions = Keep(FModels, std::make_unique<TConvertMiscOptions>());
  FConvertItem = std::make_unique<TConvertItem>();
}

TConvertSession::~TConvertSession() {
  // The item refers to options of the sets; it goes first.
  FConvertItem.reset();
  // The item map refers to the sets: free in reverse order.
  while (!FModels.empty()) FModels.pop_back();
}

const std::string& TConvertSession::Section() {
  // An empty section name falls back to "Convert" on first use.
  if (FSectionName.empty()) FSectionName = "Convert";
  return FSectionName;
}

void TConvertSession::SaveOptions(const std::string& fileName) {
  const std::string& section = Section();
  // Every model writes its own part into the same file and section.
  for (auto& model : FModels) model->SaveToFile(fileName, section);
}

void TConvertSession::LoadFromFile(const std::string& fileName) {
  // The base session loads first; the models follow in FModels order.
  TTaskSession::LoadFromFile(fileName);
  const std::string& section = Section();
  // An object that cannot be read or prepared (a table no longer there)
  // keeps the others from being skipped: the first failure is raised once
  // all have tried.
  std::exception_ptr failure;
  for (auto& model : FModels) {
    try {
      model->LoadFromFile(fileName, section);
      model->PrepareConvert();
    } catch (const Exception&) {
      // Only Exception is collected; any other exception leaves the loop at once.
      if (!failure) failure = std::current_exception();
    }
  }
  // Runs before the rethrow, so a session whose models failed to load still gets a kind from its
  // file's extension.
  if (FConvertTypeOptions->ConvertType.empty() && GlobalSessionObjectFactory)
    FConvertTypeOptions->ConvertType =
        GlobalSessionObjectFactory->GetKindOfExtension(ExtensionOf(fileName));
  if (failure) std::rethrow_exception(failure);
}

bool TConvertSession::IsEqual(const TTaskSession& other) const {
  // The cast raises for another session class; models are then compared pairwise by position.
  const auto& o = *TRttiUtil::CheckedCast<const TConvertSession>(&other);
  if (FModels.size() != o.FModels.size()) return false;
  for (size_t i = 0; i < FModels.size(); ++i)
    if (!FModels[i]->IsEqual(*o.FModels[i])) return false;
  return true;
}

bool TConvertSession::IsBlank() const {
  // A session from a file is never blank; otherwise it is blank with no destination description or
  // no items.
  if (!FFileName.empty()) return false;
  return FDestSetOptions->GetSetDescription().empty() || GetItemCount() == 0;
}

std::unique_ptr<TTaskSession> TConvertSession::CreateNewSession() const {
  // The new session has a copy of this session's type options and none of its other settings.
  return Factory().CreateSession(TConvertTypeOptions::Clone(*FConvertTypeOptions));
}

std::string TConvertSession::GetDescription() const {
  // The two lines are joined with CR LF.
  return "From : " + FSourceSetOptions->GetSetDescription() + "\r\n" +
         "To : " + FDestSetOptions->GetSetDescription();
}

int TConvertSession::GetItemCount() const { return FItemMapOptions->ItemCount(); }

void TConvertSession::ConfigOne(int index) {
  // The item map fills the sets' current source and destination options first, so the pointers
  // passed below refer to this index's settings.
  FItemMapOptions->ConfigItem(index);
  TLogger& log = TLog::GlobalLogger();
  if (log.IsEnabled(llDebug))
    for (const auto& model : FModels) log.Debug(model->GetDebugInfo());
  FConvertItem->SetOptions(&FSourceSetOptions->SourceOptions(), &FDestSetOptions->DestOptions(),
                           FRowsSelectOptions, FMiscOptions);
}

bool TConvertSession::NeedConvertData() const { return FConvertItem->NeedConvertData(); }

void TConvertSession::AfterConvertOne(int index) { FItemMapOptions->AfterConvertItem(index); }

std::vector<std::string> TConvertSession::AfterConvertAll() {
  return FItemMapOptions->AfterConvertAll(*FMiscOptions);
}

std::string TConvertSession::GetCurrentSourceItemName() const {
  return FSourceSetOptions->SourceOptions().GetSourceItemName();
}

// Gives the name the item map configured, which can differ from the destination options' current
// name below.
std::string TConvertSession::GetConfiguredDestItemName() const {
  return FItemMapOptions->ConfiguredDestName();
}

std::string TConvertSession::GetCurrentDestItemName() const {
  return FDestSetOptions->DestOptions().GetDestItemName();
}
