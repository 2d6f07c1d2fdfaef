#pragma once
// The device's observer of the default notification center: for as long as it exists, every
// post, whoever makes it, becomes a notification line in the trace.

#include "platform/foundation/NSNotification.h"
#include "sim/TraceWriter.h"

namespace sim {

class NotificationTrace {
 public:
  // Adds the observer for every name and every sender.
  explicit NotificationTrace(TraceWriter& trace);
  // Removes the observer and lets it go.
  ~NotificationTrace();
  NotificationTrace(const NotificationTrace&) = delete;
  NotificationTrace& operator=(const NotificationTrace&) = delete;

  // The error the device is handing to the delegate right now, or none; a posted error is
  // traced as the same object only when it is this very one. Not owned.
  void setPassedError(objc::id error) { passedError_ = error; }

  void posted(const NSNotification& notification);

 private:
  TraceWriter& trace_;
  objc::id observer_;
  objc::id passedError_ = nullptr;
};

}  // namespace sim
