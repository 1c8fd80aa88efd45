// The framework's session object factory: session kinds by extension, the
// file settings of each kind, and the table of class names per item kind
// and role from which the option objects of a session are created through
// the class registry. The sessions of every kind are TConvertSessions, run
// by a TConvertSessionExecutor.
//
// A derived factory fills the tables in its Register operations; its
// constructor calls Initialize (a C++ constructor cannot reach the
// overrides of the classes derived from it).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "USessionFileSetting.h"
#include "USessionObjectFactory.h"
#include "UStringList.h"

class TConvertSession;
class TConvertTypeOptions;
class TDataConvertModel;
class TDestOptions;
class TDestSetContainOptions;
class TDestSetOptions;
class TItemMapOptions;
class TSourceOptions;
class TSourceSetChoiceOptions;
class TSourceSetOptions;

class TConvertSessionObjectFactory : public TSessionObjectFactory {
 public:
  TConvertSessionObjectFactory();
  ~TConvertSessionObjectFactory() override;

  // Exact comparison of the extension with its dot: ".ULD" is not ".uld".
  bool IsSessionFile(const std::string& fileName) const override;
  // The kind from the file's content, else from its extension; then a
  // session of that kind loads the file.
  std::unique_ptr<TTaskSession> CreateSessionFromFile(const std::string& fileName) override;
  // A TConvertSessionExecutor.
  std::unique_ptr<TSessionExecutor> CreateSessionExecutor() override;
  // A TLogConvertOutputer writing to logFileName; the session file name is
  // not used.
  std::unique_ptr<TOutputer> CreateOutputer(const std::string& sessionFileName,
                                            const std::string& logFileName) override;

  // A session of the kind (which it owns) with the kind's file setting.
  std::unique_ptr<TConvertSession> CreateSession(std::unique_ptr<TConvertTypeOptions> kind);

  // The option objects of a session of the kind: 1-1, N-1 or N-N. A kind
  // that fits none raises "TConvertSessionObjectFactory." + operation +
  // " Error ConvertTypeOptions: " + the kind's text.
  std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& kind);
  std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& kind);
  std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& kind);

  // By the class names registered for the item kind.
  std::unique_ptr<TSourceOptions> NewSourceOptions(const std::string& itemKind);
  std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const std::string& itemKind);
  std::unique_ptr<TDestOptions> NewDestOptions(const std::string& itemKind);
  std::unique_ptr<TDestSetContainOptions> NewDestSetContainOptions(const std::string& itemKind);
  std::unique_ptr<TDataConvertModel> NewFileExportOptions(const std::string& itemKind);

  // The column objects of the table map of a set type.
  virtual std::unique_ptr<TDataConvertModel> NewItemMapSourceColumnOptions(
      const std::string& sourceType) = 0;
  virtual std::unique_ptr<TDataConvertModel> NewItemMapDestColumnOptions(
      const std::string& destType) = 0;
  // Whether the field map grid shows its NULLIF column.
  virtual bool ShowNullIfColumn() const { return true; }

  // Adds itemKind=className to the role's list, creating the list.
  void RegisterSourceClass(const std::string& itemKind, const std::string& role,
                           const std::string& className);
  void RegisterDestClass(const std::string& itemKind, const std::string& role,
                         const std::string& className);
  // The class name registered for the item kind and role ("Csv" and "Tsv"
  // are looked up as "Txt"); raises when the role has no list or the name
  // is empty.
  std::string GetSourceTypeClass(const std::string& itemKind, const std::string& role) const;
  std::string GetDestTypeClass(const std::string& itemKind, const std::string& role) const;
  // "U" + name + ".T" + name.
  static std::string QualifiedClassName(const std::string& className);
  // itemKind + "_Origin": the plain wizard page of a source.
  static std::string OriginKind(const std::string& itemKind);
  // All fields empty for an unknown kind.
  TSessionFileSetting GetFileSetting(const std::string& kind) const;
  // The kind of an extension given with its dot, or empty.
  std::string GetKindOfExtension(const std::string& extension) const;
  // True for the flat-file kinds ("Txt", "Csv", "Tsv", "Ini", "Excel",
  // "Xml", "Json"), none of which this system has.
  static bool IsFileType(const std::string& itemKind);
  // "tables", "collections" or "files".
  static std::string GetItemsWord(const std::string& sourceType);

 protected:
  // Runs the four Register operations in order.
  void Initialize();
  virtual void RegisterSessionKinds() {}
  virtual void RegisterFileSettings() {}
  virtual void RegisterForms() {}
  virtual void RegisterClassNames() {}

  void RegisterSessionKind(const std::string& extension, const std::string& kind);
  void RegisterFileSetting(const std::string& kind, const TSessionFileSetting& setting);

 private:
  using TClassTable = std::map<std::string, TStringList>;
  static std::string TypeClass(const TClassTable& table, const std::string& itemKind,
                               const std::string& role, const char* operation,
                               const char* typeWord);

  // extension=kind pairs.
  TStringList FExtensions;
  std::map<std::string, TSessionFileSetting> FFileSettings;
  // Kind to form class; no kind has a form of its own in this system.
  std::map<std::string, std::string> FForms;
  TClassTable FSourceClasses;
  TClassTable FDestClasses;
};

// The application's session object factory (not owned); set while the
// application object exists.
extern TConvertSessionObjectFactory* GlobalSessionObjectFactory;
