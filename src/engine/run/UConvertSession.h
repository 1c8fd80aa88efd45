// A copy session: its kind and five more option objects, saved, loaded and
// compared in a fixed order, and the convert item that the session points
// at one item after another when it runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UTaskSession.h"

class TConvertItem;
class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TConvertTypeOptions;
class TDataConvertModel;
class TDestSetOptions;
class TItemMapOptions;
class TSourceSetOptions;

class TConvertSession : public TTaskSession {
 public:
  // Takes the kind; the source set, destination set and item map come from
  // GlobalSessionObjectFactory for that kind (which must exist).
  explicit TConvertSession(std::unique_ptr<TConvertTypeOptions> convertTypeOptions);
  ~TConvertSession() override;

  // Every option object reads its keys and prepares itself, in the fixed
  // order; a file without "ConvertType" takes the kind registered for its
  // extension. One that fails does not stop the others: the first failure
  // is raised after all have tried, so the session is read whole either
  // way.
  void LoadFromFile(const std::string& fileName) override;
  // The other must be a TConvertSession; equal when every option object
  // equals its counterpart.
  bool IsEqual(const TTaskSession& other) const override;
  // Every option object into the session's section ("Convert" when the
  // session has none).
  void SaveOptions(const std::string& fileName) override;
  // False once the session has a file; otherwise true while the
  // destination set has no description or there is no item.
  bool IsBlank() const override;
  std::unique_ptr<TTaskSession> CreateNewSession() const override;
  // "From : " + source set description + "\r\n" + "To : " + destination
  // set description.
  std::string GetDescription() const override;

  // One, or one per selected table.
  int GetItemCount() const;
  // Points the sets at item index (0-based), logs every option object's
  // debug text, and gives the convert item that item's options.
  void ConfigOne(int index);
  // False when the item's destination wants only the structure.
  bool NeedConvertData() const;
  void AfterConvertOne(int index);
  // After the run's last item (the item map's AfterConvertAll); lines for
  // the run's log.
  std::vector<std::string> AfterConvertAll();
  std::string GetCurrentSourceItemName() const;
  std::string GetCurrentDestItemName() const;
  // The destination the item set up last was to have, also when its setup
  // failed before the destination was set; empty when not told apart.
  std::string GetConfiguredDestItemName() const;

  TConvertItem& ConvertItem() const { return *FConvertItem; }
  TConvertTypeOptions& ConvertTypeOptions() const { return *FConvertTypeOptions; }
  TSourceSetOptions& SourceSetOptions() const { return *FSourceSetOptions; }
  TDestSetOptions& DestSetOptions() const { return *FDestSetOptions; }
  TItemMapOptions& ItemMapOptions() const { return *FItemMapOptions; }
  TConvertRowsSelectOptions& RowsSelectOptions() const { return *FRowsSelectOptions; }
  TConvertMiscOptions& MiscOptions() const { return *FMiscOptions; }
  // The six option objects in their fixed order.
  const std::vector<std::unique_ptr<TDataConvertModel>>& Models() const { return FModels; }

 private:
  // The section the options live in: the kind's, or "Convert".
  const std::string& Section();

  // Owns the six option objects; the typed pointers below point into it.
  std::vector<std::unique_ptr<TDataConvertModel>> FModels;
  TConvertTypeOptions* FConvertTypeOptions = nullptr;
  TSourceSetOptions* FSourceSetOptions = nullptr;
  TDestSetOptions* FDestSetOptions = nullptr;
  TItemMapOptions* FItemMapOptions = nullptr;
  TConvertRowsSelectOptions* FRowsSelectOptions = nullptr;
  TConvertMiscOptions* FMiscOptions = nullptr;
  std::unique_ptr<TConvertItem> FConvertItem;
};
