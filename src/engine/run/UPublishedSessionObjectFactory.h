// Publishes a session object factory (not owned) as
// GlobalSessionObjectFactory while it lives, and withdraws it at its end
// when it is still the one published. The application object holds one;
// so do the tests, the screenshots and the benchmarks that stand in for it
// (beside their TPublishedDBFactories).
#pragma once

class TConvertSessionObjectFactory;

class TPublishedSessionObjectFactory {
 public:
  explicit TPublishedSessionObjectFactory(TConvertSessionObjectFactory* factory);
  ~TPublishedSessionObjectFactory();
  TPublishedSessionObjectFactory(const TPublishedSessionObjectFactory&) = delete;
  TPublishedSessionObjectFactory& operator=(const TPublishedSessionObjectFactory&) = delete;

 private:
  TConvertSessionObjectFactory* FFactory;
};
