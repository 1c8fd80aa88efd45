/*
 * Keeps a name-keyed map of constructor functions, filled by Register and consulted by
 * IsRegistered and the Create functions. Find logs and raises for an unknown name. The map is a
 * function-local static, so it exists whenever a registration function runs at start. Its
 * transparent comparator lets string_view names be looked up without building a string.
 */
#include "URttiUtil.h"

#include <map>

#include "ULog.h"

namespace {
struct TRegisteredClass {
  TRttiUtil::TObjectCtor Create;
  TRttiUtil::TComponentCtor CreateComponent;
};

std::map<std::string, TRegisteredClass, std::less<>>& Registry() {
  static std::map<std::string, TRegisteredClass, std::less<>> registry;
  return registry;
}

const TRegisteredClass& Find(std::string_view qualifiedName) {
  auto it = Registry().find(qualifiedName);
  if (it != Registry().end()) return it->second;
  std::string msg = "Can not find class type: " + std::string(qualifiedName);
  TLog::GlobalLogger().Error(msg);
  throw Exception(msg);
}
}  // namespace

void TRttiUtil::Register(std::string qualifiedName, TObjectCtor create, TComponentCtor createComp) {
  // operator[] overwrites an existing entry, so registering a name again replaces both
  // constructors.
  Registry()[std::move(qualifiedName)] = {std::move(create), std::move(createComp)};
}

bool TRttiUtil::IsRegistered(std::string_view qualifiedName) {
  return Registry().find(qualifiedName) != Registry().end();
}

std::unique_ptr<TObject> TRttiUtil::CreateObject(std::string_view qualifiedName) {
  return Find(qualifiedName).Create();
}

std::unique_ptr<TComponent> TRttiUtil::CreateComponent(std::string_view qualifiedName,
                                                       TComponent* owner) {
  const TRegisteredClass& c = Find(qualifiedName);
  if (c.CreateComponent) return c.CreateComponent(owner);
  // Registered as a plain class: the object must still be a component.
  std::unique_ptr<TObject> obj = c.Create();
  // CheckedCast raises before the release when the object is not a component, so obj still frees
  // it. Only after a successful cast does ownership move to the returned pointer.
  TComponent* comp = CheckedCast<TComponent>(obj.get());
  obj.release();
  return std::unique_ptr<TComponent>(comp);
}

std::string TRttiUtil::CastErrorText(const std::string& declared, const std::string& target,
                                     const std::string& real) {
  return "Cast Error: " + declared + " to " + target + ", Real type: " + real;
}
