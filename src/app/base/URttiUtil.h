// The class registry: turns a unit-qualified class name ("USqliteDBHelper.
// TSqliteDBHelper") into a new object, and checks that an object is of the
// class a caller expects. Classes are registered by one explicit
// registration function per layer, called at program start.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "UException.h"
#include "UObject.h"

class TRttiUtil {
 public:
  using TObjectCtor = std::function<std::unique_ptr<TObject>()>;
  using TComponentCtor = std::function<std::unique_ptr<TComponent>(TComponent* owner)>;

  // Registers T under unitName + "." + T's class name; the unit defaults to
  // "U" + the class name without its leading "T". Registering a name again
  // replaces the entry, so registration is idempotent.
  template <class T>
  static void RegisterType(std::string unitName = {}) {
    Register(QualifiedName<T>(std::move(unitName)), [] { return std::make_unique<T>(); }, {});
  }
  // Registers a component class: T(TComponent* owner) must exist.
  template <class T>
  static void RegisterComponent(std::string unitName = {}) {
    Register(
        QualifiedName<T>(std::move(unitName)), [] { return std::make_unique<T>(nullptr); },
        [](TComponent* owner) { return std::make_unique<T>(owner); });
  }
  static bool IsRegistered(std::string_view qualifiedName);

  // A new object of the registered class; the caller owns it. An unknown
  // name logs and raises "Can not find class type: " + name.
  static std::unique_ptr<TObject> CreateObject(std::string_view qualifiedName);
  // The same through the component constructor; the class must have been
  // registered with RegisterComponent.
  static std::unique_ptr<TComponent> CreateComponent(std::string_view qualifiedName,
                                                     TComponent* owner);

  // The object seen as T: nullptr for nullptr; raises "Cast Error: " +
  // declared type + " to " + T + ", Real type: " + the object's class when
  // the object is not a T.
  template <class T, class S>
  static T* CheckedCast(S* object) {
    if (!object) return nullptr;
    if (T* t = dynamic_cast<T*>(object)) return t;
    throw Exception(
        CastErrorText(TypeNameOf(typeid(S)), TypeNameOf(typeid(T)), object->ClassName()));
  }

  // CreateObject followed by CheckedCast to T; a wrong class is freed.
  template <class T>
  static std::unique_ptr<T> CreateObjectAs(std::string_view qualifiedName) {
    std::unique_ptr<TObject> obj = CreateObject(qualifiedName);
    T* t = CheckedCast<T>(obj.get());
    obj.release();
    return std::unique_ptr<T>(t);
  }
  template <class T>
  static std::unique_ptr<T> CreateComponentAs(std::string_view qualifiedName, TComponent* owner) {
    std::unique_ptr<TComponent> obj = CreateComponent(qualifiedName, owner);
    T* t = CheckedCast<T>(obj.get());
    obj.release();
    return std::unique_ptr<T>(t);
  }

  static std::string CastErrorText(const std::string& declared, const std::string& target,
                                   const std::string& real);

 private:
  template <class T>
  static std::string QualifiedName(std::string unitName) {
    std::string cls = TypeNameOf(typeid(T));
    if (unitName.empty()) unitName = "U" + (cls.size() > 1 && cls[0] == 'T' ? cls.substr(1) : cls);
    return unitName + "." + cls;
  }
  static void Register(std::string qualifiedName, TObjectCtor create, TComponentCtor createComp);
};
