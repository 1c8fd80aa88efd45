/*
 * Tests the run-time class registry. Types are registered under "Unit.ClassName" and created by
 * that name. Checked casts report the declared, target and real types, and components are created
 * with an owner. By default the unit is "U" plus the class name without its leading "T", so
 * TTestSqliteDictionary registers as "UTestSqliteDictionary.TTestSqliteDictionary".
 */
#include <gtest/gtest.h>

#include "UException.h"
#include "URttiUtil.h"

// Test classes live in the global namespace, as the system's classes do.
class TTestDictionary : public TObject {};
class TTestSqliteDictionary : public TTestDictionary {
 public:
  // Returns a fixed value so the test can show that the created object really is the derived
  // class.
  int Answer() const { return 42; }
};
class TTestSqliteHelper : public TObject {};
class TTestLogonForm : public TComponent {
 public:
  using TComponent::TComponent;
};

TEST(RttiUtilTest, RegisteringTwiceStillCreatesOneWorkingObject) {
  TRttiUtil::RegisterType<TTestSqliteDictionary>();
  TRttiUtil::RegisterType<TTestSqliteDictionary>();
  // CreateObjectAs gives a smart pointer to the base type, and CheckedCast then reaches the
  // derived member.
  auto obj =
      TRttiUtil::CreateObjectAs<TTestDictionary>("UTestSqliteDictionary.TTestSqliteDictionary");
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->ClassName(), "TTestSqliteDictionary");
  EXPECT_EQ(TRttiUtil::CheckedCast<TTestSqliteDictionary>(obj.get())->Answer(), 42);
}

TEST(RttiUtilTest, UnitNameCanBeGiven) {
  // An explicit unit name replaces the default "U..." one, which is then not registered.
  TRttiUtil::RegisterType<TTestSqliteHelper>("SqliteUnit");
  EXPECT_TRUE(TRttiUtil::IsRegistered("SqliteUnit.TTestSqliteHelper"));
  EXPECT_FALSE(TRttiUtil::IsRegistered("UTestSqliteHelper.TTestSqliteHelper"));
}

TEST(RttiUtilTest, UnknownNameRaisesCanNotFindClassType) {
  try {
    TRttiUtil::CreateObject("UNothing.TNothing");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Can not find class type: UNothing.TNothing");
  }
}

TEST(RttiUtilTest, CastErrorNamesDeclaredTargetAndRealType) {
  TTestSqliteHelper helper;
  // The message names the static type of the argument, TObject here, not the type it points to.
  TObject* declared = &helper;
  try {
    TRttiUtil::CheckedCast<TTestDictionary>(declared);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cast Error: TObject to TTestDictionary, Real type: TTestSqliteHelper");
  }
}

TEST(RttiUtilTest, CreatedObjectOfTheWrongClassRaisesCastError) {
  // Registration succeeds; the failure comes from casting the created object to TTestDictionary.
  TRttiUtil::RegisterType<TTestSqliteHelper>();
  try {
    TRttiUtil::CreateObjectAs<TTestDictionary>("UTestSqliteHelper.TTestSqliteHelper");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cast Error: TObject to TTestDictionary, Real type: TTestSqliteHelper");
  }
}

TEST(RttiUtilTest, CheckedCastOfNullGivesNull) {
  TObject* none = nullptr;
  EXPECT_EQ(TRttiUtil::CheckedCast<TTestDictionary>(none), nullptr);
}

TEST(RttiUtilTest, ComponentsAreCreatedWithTheirOwner) {
  TRttiUtil::RegisterComponent<TTestLogonForm>();
  TComponent owner;
  auto form = TRttiUtil::CreateComponentAs<TTestLogonForm>("UTestLogonForm.TTestLogonForm", &owner);
  EXPECT_EQ(form->Owner(), &owner);
  TRttiUtil::RegisterType<TTestSqliteDictionary>();
  try {
    // A registered type that is not a TComponent cannot be created as a component and raises a
    // cast error naming TComponent.
    TRttiUtil::CreateComponent("UTestSqliteDictionary.TTestSqliteDictionary", &owner);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cast Error: TObject to TComponent, Real type: TTestSqliteDictionary");
  }
}
