// The delegate's registration callbacks, reached the way the platform reaches them: by class and
// selector. A listener on the default center sees what was posted; the platform classes the
// callbacks touch are interposed on to see every retain and release they make, in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "bridge/RegistrationNotifications.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/UIApplication.h"
#include "support/NotificationRecorder.h"

namespace {

using objc::adoptRef;
using objc::id;
using objc::Ref;
using objc::SEL;

// The fetched name is released here after its text is copied out, so the lookup adds nothing to
// the live-object count that TearDown checks.
std::string bridgeName(NSString* (*fetch)()) {
  NSString* name = fetch();
  std::string value = name->value;
  objc::release(name);
  return value;
}

// The domain string is adopted so it goes when this returns; the caller holds the reference that
// NSError::make returned.
Ref<NSError> makeError(std::string_view domain, int64_t code) {
  auto domainString = adoptRef(NSString::make(domain));
  return adoptRef(NSError::make(domainString.get(), code, nullptr));
}

class RegistrationOutcome : public testing::Test {
 protected:
  void SetUp() override {
    // The count is taken before the application and delegate exist, so TearDown fails if either,
    // or anything a callback made, is still alive.
    live_ = objc::liveObjectCount();
    application_ = adoptRef(UIApplication::make());
    // The instance is made by class and sent init, the way the platform builds the delegate;
    // adoptRef takes over the reference that comes back.
    delegate_ = adoptRef(objc::send<id>(objc::createInstance(AppDelegateClass()), objc::selInit()));
  }
  void TearDown() override {
    // Both are dropped before the count is compared; otherwise they would show up as leftovers.
    application_ = nullptr;
    delegate_ = nullptr;
    EXPECT_EQ(objc::liveObjectCount(), live_) << "the callbacks leave nothing behind";
  }

  // The parameters run token first, but the message takes the application first, matching the
  // selector's order.
  void succeed(id token, id application) {
    objc::send(delegate_.get(),
               objc::sel<"application:didRegisterForRemoteNotificationsWithDeviceToken:">(),
               application, token);
  }
  void fail(id error, id application) {
    objc::send(delegate_.get(),
               objc::sel<"application:didFailToRegisterForRemoteNotificationsWithError:">(),
               application, error);
  }

  int64_t live_ = 0;
  Ref<UIApplication> application_;
  Ref<objc::Object> delegate_;
};

// name becomes the test's suffix through the naming lambda of the instantiation, so it has to be a
// valid test-name fragment.
struct TokenCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

// The length, then the first bytes in hex: enough to tell the cases apart in a failure.
void PrintTo(const TokenCase& c, std::ostream* os) {
  // With 1000 counting bytes this prints "1000 bytes: ff fe fd fc fb fa f9 f8 ...".
  constexpr size_t kShown = 8;
  *os << c.bytes.size() << (c.bytes.size() == 1 ? " byte" : " bytes");
  // Each piece " %02x" is three characters plus the terminator; a uint8_t never needs more than
  // two hex digits.
  char hex[4];
  for (size_t i = 0; i < std::min(c.bytes.size(), kShown); ++i) {
    std::snprintf(hex, sizeof hex, " %02x", c.bytes[i]);
    *os << (i == 0 ? ":" : "") << hex;
  }
  if (c.bytes.size() > kShown) *os << " ...";
}

class TokenBytes : public RegistrationOutcome, public testing::WithParamInterface<TokenCase> {};

TEST_P(TokenBytes, ReachTheListenerAsDataWithTheSameBytesUnderTheSuccessName) {
  const std::vector<uint8_t>& bytes = GetParam().bytes;
  auto token = adoptRef(NSDataFromBytes(bytes));
  // The listener has to exist before the send, or the post would reach nobody.
  test::NotificationRecorder listener;
  succeed(token.get(), application_.get());
  // ASSERT stops the test here so the [0] below is never read when nothing was posted.
  ASSERT_EQ(listener.deliveries().size(), 1u);
  const test::Delivery& posted = listener.deliveries()[0];
  EXPECT_EQ(posted.name, bridgeName(bridge::registrationSuccessNotificationName));
  // Only the class and bytes are compared, not identity: the success post is checked by content,
  // unlike the failure post below.
  EXPECT_EQ(posted.objectClass, "NSData");
  EXPECT_EQ(posted.bytes, bytes);
  EXPECT_FALSE(posted.hasUserInfo);
}

// Counting down from 0xff, wrapped to eight bits: index 0 gives 0xff, 255 gives 0x00, and 256
// gives 0xff again.
std::vector<uint8_t> countingBytes(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(255 - i);
  return bytes;
}

// The empty, single-zero and zero-ending cases check that zero bytes and zero length come through
// intact; 1000 bytes goes well past the 32-byte case.
INSTANTIATE_TEST_SUITE_P(Lengths, TokenBytes,
                         testing::Values(TokenCase{"Empty", {}}, TokenCase{"OneZeroByte", {0}},
                                         TokenCase{"FourEndingInZero", {0xc0, 0xff, 0xee, 0x00}},
                                         TokenCase{"Bytes32", countingBytes(32)},
                                         TokenCase{"Bytes1000", countingBytes(1000)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistrationOutcome, FailurePostsTheVeryErrorUnderTheFailureName) {
  auto error = makeError("NSCocoaErrorDomain", 3010);
  test::NotificationRecorder listener;
  fail(error.get(), application_.get());
  ASSERT_EQ(listener.deliveries().size(), 1u);
  const test::Delivery& posted = listener.deliveries()[0];
  EXPECT_EQ(posted.name, bridgeName(bridge::registrationFailureNotificationName));
  // Compared by pointer: the failure post carries the very error passed in.
  EXPECT_EQ(posted.object, error.get());
  EXPECT_FALSE(posted.hasUserInfo);
  // The names must differ, or a listener could not tell the two outcomes apart.
  EXPECT_NE(bridgeName(bridge::registrationSuccessNotificationName),
            bridgeName(bridge::registrationFailureNotificationName));
}

// The application argument goes through three values: the real application, nil and a plain
// NSObject. Each gets two successes and then two failures, giving 3 × 4 = 12 posts.
TEST_F(RegistrationOutcome, EveryReportPostsAgainWhateverTheApplicationObject) {
  auto token = adoptRef(NSDataFromBytes(std::vector<uint8_t>{1, 2}));
  auto error = makeError("d", -7);
  auto stranger = adoptRef(objc::createInstance(NSObject::classObject()));
  const std::string success = bridgeName(bridge::registrationSuccessNotificationName);
  const std::string failure = bridgeName(bridge::registrationFailureNotificationName);
  test::NotificationRecorder listener;
  // The first element is cast to id so that the braced list has a single element type.
  for (id application : {static_cast<id>(application_.get()), id{nullptr}, stranger.get()}) {
    succeed(token.get(), application);
    succeed(token.get(), application);
    fail(error.get(), application);
    fail(error.get(), application);
  }
  ASSERT_EQ(listener.deliveries().size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    const test::Delivery& posted = listener.deliveries()[i];
    // Within each group of four, positions 0 and 1 are successes and 2 and 3 are failures; for
    // example, i = 6 gives 6 % 4 = 2, a failure.
    if (i % 4 < 2) {
      EXPECT_EQ(posted.name, success) << i;
      EXPECT_EQ(posted.bytes, (std::vector<uint8_t>{1, 2})) << i;
    } else {
      EXPECT_EQ(posted.name, failure) << i;
      EXPECT_EQ(posted.object, error.get()) << i;
    }
  }
}

TEST_F(RegistrationOutcome, WithNobodyListeningThePostReachesNobodyAndTheCallbackEnds) {
  auto token = adoptRef(NSDataFromBytes(std::vector<uint8_t>{9}));
  auto error = makeError("d", 1);
  succeed(token.get(), application_.get());
  fail(error.get(), application_.get());
  // A count back at 1 means the callbacks kept no reference to the token or the error once they
  // returned.
  EXPECT_EQ(objc::retainCount(token.get()), 1u);
  EXPECT_EQ(objc::retainCount(error.get()), 1u);
}

// ---- every retain and release of the token, error, center, name and posted object

struct RefEvent {
  const char* what;
  // The object is null for the single "post" step, which log() prints without a label.
  id object;
};

// on gates recording. labels names the objects log() shows, and events on unlabelled objects are
// dropped. post keeps the center's real post method for loggedPost to call.
struct RefRecording {
  bool on = false;
  std::vector<RefEvent> events;
  std::map<id, std::string> labels;
  objc::IMP post = nullptr;
};

// A function-local static, because the loggers are plain function pointers and cannot capture
// state.
RefRecording& recording() {
  static RefRecording r;
  return r;
}

void note(const char* what, id object) {
  // Nothing is recorded while on is false, so fixture setup and teardown stay out of the log.
  if (recording().on) recording().events.push_back({what, object});
}

id loggedRetain(id self, SEL cmd) {
  note("retain", self);
  // The logger forwards to the root implementation, so counting and freeing behave as usual apart
  // from the note.
  return objc::rootRetain(self, cmd);
}
void loggedRelease(id self, SEL cmd) {
  note("release", self);
  objc::rootRelease(self, cmd);
}
void loggedDealloc(id self, SEL cmd) {
  note("dealloc", self);
  objc::rootDealloc(self, cmd);
}

// What happens inside the post is the center's business: it shows as one "post" step. The name
// and the object are known from here on.
void loggedPost(id self, SEL cmd, id name, id object) {
  RefRecording& r = recording();
  if (r.on) {
    // try_emplace keeps an existing label. An error posted as the object stays "error" rather than
    // becoming "posted", which is why the failure log shows release(error).
    r.labels.try_emplace(name, "name");
    r.labels.try_emplace(object, "posted");
  }
  size_t mark = r.events.size();
  // The stored implementation is cast back to its real signature before the call.
  reinterpret_cast<void (*)(id, SEL, id, id)>(r.post)(self, cmd, name, object);
  if (r.on) {
    // The events recorded inside the post, such as the listener's own retains, are cut back to the
    // mark and replaced by the single "post" step.
    r.events.resize(mark);
    r.events.push_back({"post", nullptr});
  }
}

// The order matters: ReleaseOrder indexes its before-snapshots by position in this array.
std::array<objc::Class*, 4> interposedClasses() {
  return {NSData::classObject(), NSError::classObject(), NSString::classObject(),
          NSNotificationCenter::classObject()};
}

// The loggers take the place of the four classes' methods only while this lives: destroying it
// hands back, newest first, exactly what each replacement gave, which puts every class back as
// it was for the tests that follow in the same process.
class Interposition {
 public:
  // Four classes with three methods each, plus the center's post, make 13 replacements. Each is
  // recorded for the destructor.
  Interposition() {
    for (objc::Class* cls : interposedClasses()) {
      replace(cls, objc::selRetain(), objc::imp(loggedRetain));
      replace(cls, objc::selRelease(), objc::imp(loggedRelease));
      replace(cls, objc::selDealloc(), objc::imp(loggedDealloc));
    }
    // The replaced post method is kept where loggedPost can call it.
    recording().post = replace(NSNotificationCenter::classObject(), selPostNotificationNameObject(),
                               objc::imp(loggedPost));
  }
  ~Interposition() {
    // Restoring newest first means that if a class and selector were replaced more than once, the
    // oldest implementation is the one left. A null old value hands back "none of its own".
    for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it)
      objc::replaceMethod(it->cls, it->sel, it->old);
    // Cleared so that a loggedPost still reachable afterwards cannot be taken for having a real
    // method to forward to.
    recording().post = nullptr;
  }
  // Copying is not allowed, because a copy would hand every method back a second time.
  Interposition(const Interposition&) = delete;
  Interposition& operator=(const Interposition&) = delete;

 private:
  struct Replaced {
    objc::Class* cls;
    SEL sel;
    objc::IMP old;
  };
  objc::IMP replace(objc::Class* cls, SEL sel, objc::IMP imp) {
    objc::IMP old = objc::replaceMethod(cls, sel, imp);
    replaced_.push_back({cls, sel, old});
    return old;
  }
  std::vector<Replaced> replaced_;
};

// What a send to one of the classes would find, so the fixture can tell they were put back.
struct ClassState {
  std::vector<std::string> ownMethods;
  // found holds the implementations that retain, release, dealloc and post resolve to, in that
  // order, inherited ones included.
  std::vector<objc::IMP> found;
  bool customRR;
};

ClassState stateOf(objc::Class* cls) {
  ClassState state{{}, {}, cls->customRR.load()};
  for (SEL s : objc::methodList(cls)) state.ownMethods.emplace_back(s->name);
  for (SEL s :
       {objc::selRetain(), objc::selRelease(), objc::selDealloc(), selPostNotificationNameObject()})
    state.found.push_back(objc::findMethod(cls, s));
  return state;
}

class ReleaseOrder : public RegistrationOutcome {
 protected:
  void SetUp() override {
    RegistrationOutcome::SetUp();
    // The snapshots are taken before interposing, to compare against in TearDown.
    for (objc::Class* cls : interposedClasses()) before_.push_back(stateOf(cls));
    // recording() outlives each test, so the events and labels of an earlier test are cleared
    // before this one.
    recording() = RefRecording{};
    interposition_.emplace();
    // This comes after the reset above, which would otherwise wipe the label.
    recording().labels[NSNotificationCenter::defaultCenter()] = "center";
  }
  void TearDown() override {
    // Recording stops first, so the restores and the fixture's own releases are not logged.
    recording().on = false;
    // Methods are handed back before the base TearDown, so the live count is checked with every
    // class back as it was.
    interposition_.reset();
    RegistrationOutcome::TearDown();
    for (size_t i = 0; i < before_.size(); ++i) {
      objc::Class* cls = interposedClasses()[i];
      ClassState after = stateOf(cls);
      EXPECT_EQ(after.ownMethods, before_[i].ownMethods) << cls->name << " has its own table back";
      EXPECT_EQ(after.found, before_[i].found) << cls->name << " dispatches as before";
      EXPECT_EQ(after.customRR, before_[i].customRR) << cls->name << " has its fast path back";
    }
    // NSData is expected back on the fast path, with no retain or release of its own.
    EXPECT_FALSE(NSData::classObject()->customRR.load());
  }

  std::string log() const {
    std::string text;
    for (const RefEvent& e : recording().events) {
      std::string label;
      if (e.object != nullptr) {
        auto it = recording().labels.find(e.object);
        // Events on objects without a label are skipped, so only the token, error, center, name
        // and posted object appear. For example, a retain of the token prints "retain(token)".
        if (it == recording().labels.end()) continue;
        label = "(" + it->second + ")";
      }
      if (!text.empty()) text += ' ';
      text += e.what + label;
    }
    return text;
  }

  std::vector<ClassState> before_;
  std::optional<Interposition> interposition_;
};

TEST_F(ReleaseOrder, SuccessGivesTheTokenBackFirstAndReleasesCenterNameThenDataObject) {
  auto token = adoptRef(NSDataFromBytes(std::vector<uint8_t>{0xab, 0xcd}));
  recording().labels[token.get()] = "token";
  test::NotificationRecorder listener;
  recording().on = true;
  succeed(token.get(), application_.get());
  recording().on = false;
  // The token is retained and released before the post, so it is not held across it. The posted
  // data is a separate object, released and freed last.
  EXPECT_EQ(log(),
            "retain(token) release(token) retain(center) retain(name) post "
            "release(center) release(name) release(posted) dealloc(posted)");
  EXPECT_EQ(listener.deliveries().size(), 1u);
}

TEST_F(ReleaseOrder, FailureHoldsTheErrorThroughoutAndReleasesItLast) {
  auto error = makeError("d", 2);
  recording().labels[error.get()] = "error";
  test::NotificationRecorder listener;
  recording().on = true;
  fail(error.get(), application_.get());
  recording().on = false;
  // The error is retained on entry and again before the post; both releases come after the center
  // and name, the last two steps.
  EXPECT_EQ(log(),
            "retain(error) retain(center) retain(name) retain(error) post "
            "release(center) release(name) release(error) release(error)");
}

}  // namespace
