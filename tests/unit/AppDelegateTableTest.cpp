// The delegate's own selector table, exactly and in order, and no class-level selector.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppDelegate.h"

namespace {

// Reads the class's own method list as names and compares the whole vector, so both the set of
// selectors and their order must match.
TEST(AppDelegateTable, OwnSelectorsInOrderAndNoClassLevelOnes) {
  std::vector<std::string> names;
  for (objc::SEL sel : objc::methodList(AppDelegateClass())) names.emplace_back(sel->name);
  // Includes init and .cxx_destruct alongside the callbacks, so adding, removing or reordering any
  // method fails here.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "window",
                       "setWindow:",
                       "application:didFinishLaunchingWithOptions:",
                       "applicationWillResignActive:",
                       "applicationDidEnterBackground:",
                       "applicationWillEnterForeground:",
                       "applicationDidBecomeActive:",
                       "applicationWillTerminate:",
                       "application:didRegisterForRemoteNotificationsWithDeviceToken:",
                       "application:didFailToRegisterForRemoteNotificationsWithError:",
                       "init",
                       ".cxx_destruct",
                   }));
  // An empty class-method list means the class defines no class-level selectors.
  EXPECT_TRUE(objc::classMethodList(AppDelegateClass()).empty());
}

}  // namespace
