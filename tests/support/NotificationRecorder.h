#pragma once
// A listener on the default notification center for tests: it records what each notification
// carried at the moment it was delivered, and keeps a reference to nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSNotification.h"

namespace test {

struct Delivery {
  std::string name;
  objc::id object;                            // compared, never used: it may be gone by now
  std::string objectClass;                    // empty for none
  std::optional<std::vector<uint8_t>> bytes;  // when the object was an NSData
  bool hasUserInfo;
};

class NotificationRecorder {
 public:
  // Listens for `name`, or for every name when none; for `sender` only, unless none.
  explicit NotificationRecorder(NSString* name = nullptr, objc::id sender = nullptr);
  ~NotificationRecorder();
  NotificationRecorder(const NotificationRecorder&) = delete;
  NotificationRecorder& operator=(const NotificationRecorder&) = delete;

  const std::vector<Delivery>& deliveries() const { return deliveries_; }
  objc::id observer() const { return observer_; }
  // Runs during each delivery, after it is recorded.
  std::function<void(NSNotification&)> during;

  void deliver(NSNotification& notification);

 private:
  objc::id observer_;
  std::vector<Delivery> deliveries_;
};

}  // namespace test
