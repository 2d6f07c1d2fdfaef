// main against a UIApplicationMain that records what it receives and answers what the test
// asks it to.

#include <gtest/gtest.h>

#include <climits>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "platform/uikit/UIApplicationMain.h"

// This is the entry under test, called in place of main.
int appMainEntry(int argc, char* argv[]);

namespace {

struct Received {
  int calls = 0;
  int argc = -1;
  char** argv = nullptr;
  std::vector<std::string> arguments;
  // The non-null starting value shows whether a real null was actually passed.
  NSString* principalClassName = reinterpret_cast<NSString*>(1);
  NSString* delegateClassName = nullptr;
  uint32_t nameCountDuringCall = 0;
};

Received gReceived;
int gAnswer = 0;

}  // namespace

// This definition stands in for the device's UIApplicationMain when linked into the test,
// recording its arguments and returning gAnswer.
int UIApplicationMain(int argc, char* argv[], NSString* principalClassName,
                      NSString* delegateClassName) {
  ++gReceived.calls;
  gReceived.argc = argc;
  gReceived.argv = argv;
  for (int i = 0; i < argc; ++i) gReceived.arguments.emplace_back(argv[i]);
  gReceived.principalClassName = principalClassName;
  // The extra retain keeps the name alive after main lets go of it, so its count can be checked
  // afterwards.
  gReceived.delegateClassName = objc::retain(delegateClassName);  // kept to watch main's release
  // Subtracting this function's own retain leaves the references the caller held during the call.
  gReceived.nameCountDuringCall = objc::retainCount(delegateClassName) - 1;
  return gAnswer;
}

namespace {

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  int answer;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "argv {";
  for (size_t i = 0; i < c.arguments.size(); ++i)
    *os << (i ? ", " : "") << std::quoted(c.arguments[i]);
  *os << "}, answer " << c.answer;
}

class MainTest : public testing::TestWithParam<Case> {};

TEST_P(MainTest, HandsOverArgumentsAndNameAndReleasesNameOnce) {
  const Case& c = GetParam();
  // The copies give writable char pointers, and argv ends in a null entry, as a real main receives
  // it.
  std::vector<std::string> storage = c.arguments;
  std::vector<char*> argv;
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The shared records are reset for each case.
  gReceived = Received{};
  gAnswer = c.answer;
  // Comparing with this count after the pool drains and the test's own reference is released shows
  // that nothing leaked.
  int64_t liveBefore = objc::liveObjectCount();
  {
    objc::AutoreleasePool pool;
    // main must return 0 whatever UIApplicationMain answered, including 1, -1, 65 and INT_MAX.
    EXPECT_EQ(appMainEntry(static_cast<int>(storage.size()), argv.data()), 0);

    EXPECT_EQ(gReceived.calls, 1);
    EXPECT_EQ(gReceived.argc, static_cast<int>(storage.size()));
    EXPECT_EQ(gReceived.argv, argv.data()) << "the very vector main was given";
    EXPECT_EQ(gReceived.arguments, c.arguments);
    EXPECT_EQ(gReceived.principalClassName, nullptr);
    ASSERT_NE(gReceived.delegateClassName, nullptr);
    EXPECT_EQ(NSClassFromString(gReceived.delegateClassName), AppDelegateClass());
    EXPECT_EQ(gReceived.delegateClassName->value, NSStringFromClass(AppDelegateClass())->value);
    // main held one reference during the call and gave up exactly one after it.
    EXPECT_EQ(objc::retainCount(gReceived.delegateClassName), gReceived.nameCountDuringCall);
    objc::release(gReceived.delegateClassName);
  }
  EXPECT_EQ(objc::liveObjectCount(), liveBefore);
}

INSTANTIATE_TEST_SUITE_P(
    ArgumentsAndAnswers, MainTest,
    testing::Values(Case{"NoArguments", {}, 0}, Case{"OneArgument", {"App"}, 0},
                    Case{"AnswerOne", {"App"}, 1}, Case{"AnswerMinusOne", {"App"}, -1},
                    Case{"AnswerMax", {"App"}, INT_MAX}, Case{"Answer65", {"App"}, 65},
                    Case{"ManyLikeOptions",
                         {"/path/to/App", "--help", "-NSDoubleLocalizedStrings", "YES", "--", "-",
                          "", "-AppleLanguages", "(fr)", "a b", "\xC3\xA9t\xC3\xA9"},
                         0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClassAccessor, GivesOneClassRegisteredUnderItsName) {
  objc::Class* cls = AppDelegateClass();
  // Two calls must return the same class, and the runtime must find it under its own name.
  EXPECT_EQ(AppDelegateClass(), cls);
  EXPECT_EQ(objc::lookUpClass(cls->name), cls);
}

}  // namespace
