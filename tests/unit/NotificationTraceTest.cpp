// The device's notification lines for posts the shell does not make: anybody's post on the
// default center is traced while a session runs, and only then.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppDelegate.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "sim/Session.h"

namespace {

using objc::adoptRef;

// Makes a fresh name string for each post and releases it once the post returns.
void post(std::string_view name, objc::id object) {
  auto nameString = adoptRef(NSString::make(name));
  objc::send(NSNotificationCenter::defaultCenter(), selPostNotificationNameObject(),
             nameString.get(), object);
}

// Runs a session around `during` and answers its notification lines.
template <class F>
std::string notificationLines(F during) {
  char* text = nullptr;
  size_t size = 0;
  // A memory stream's text and size are only settled on flush or close, so the output is read
  // after the fclose below.
  std::FILE* out = open_memstream(&text, &size);
  {
    sim::TraceWriter trace(out, false);
    auto delegateName = adoptRef(NSString::make(AppDelegateClass()->name));
    const char* argv[] = {"App"};
    sim::Session session(trace, nullptr, argv, nullptr, delegateName.get());
    during(session);
    session.finish();
    // Posted after finish() but while the session still exists; the expected lines contain no such
    // name, so nothing after finish is traced.
    post("after-the-session", nullptr);
  }
  // Closing settles text and size; the buffer then belongs to the caller, hence the free once it
  // is copied.
  std::fclose(out);
  std::string all(text, size);
  std::free(text);
  std::string lines;
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find('\n', at);
    std::string line = all.substr(at, end - at);
    // Keeps only lines that carry the notification trace marker, restoring each one's newline.
    if (line.find("\"trace\":\"notification\"") != std::string::npos) lines += line + "\n";
    at = end + 1;
  }
  return lines;
}

TEST(NotificationTrace, TracesEveryPostWhoeverMakesItAndNothingAfterTheSession) {
  auto domain = adoptRef(NSString::make("elsewhere"));
  auto key = adoptRef(NSString::make(std::string(NSLocalizedDescriptionKey)));
  auto message = adoptRef(NSString::make("made by a plugin"));
  // The description key makes the error's message "made by a plugin", as the first expected line
  // shows.
  const std::pair<NSString*, objc::id> entries[] = {{key.get(), message.get()}};
  auto userInfo = adoptRef(NSDictionary::make(entries));
  auto foreignError = adoptRef(NSError::make(domain.get(), 4, userInfo.get()));
  auto text = adoptRef(NSString::make("plain"));

  std::string lines = notificationLines([&](sim::Session& session) {
    post("ForeignError", foreignError.get());
    post("Plain", text.get());
    post("Nothing", nullptr);
    // A failure event fed to the shell yields a post of its own; the expected fourth line marks it
    // same-object true with a null message, whereas the foreign error shows same-object false.
    session.feedLine(R"({"event":"register-failure","domain":"d","code":1})");
  });
  EXPECT_EQ(
      lines,
      R"({"trace":"notification","name":"ForeignError","object":{"error":{"domain":"elsewhere","code":4,"message":"made by a plugin"},"same-object":false},"user-info":null})"
      "\n"
      R"({"trace":"notification","name":"Plain","object":"plain","user-info":null})"
      "\n"
      R"({"trace":"notification","name":"Nothing","object":null,"user-info":null})"
      "\n"
      R"({"trace":"notification","name":"BridgeDidFailToRegisterForRemoteNotifications","object":{"error":{"domain":"d","code":1,"message":null},"same-object":true},"user-info":null})"
      "\n");
}

}  // namespace
