/*
 * Traces posted notifications as notification lines. The constructor creates a runtime observer
 * object that points back at this NotificationTrace and registers it with the default center, with
 * no name or sender filter. The destructor unregisters the observer and releases it. posted writes
 * the notification's name, then its object: hex for NSData, a structured form for NSError, and the
 * general platform JSON for anything else. Last it writes the user info.
 */
#include "sim/NotificationTrace.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "sim/Hex.h"
#include "sim/JsonText.h"
#include "sim/PlatformJson.h"

namespace sim {
namespace {

// A platform object, so the center can call it; it tells its NotificationTrace.
struct DeviceNotificationObserver : NSObject {
  // Not owned; it points back at the NotificationTrace, whose destructor removes the observer from
  // the center.
  NotificationTrace* owner;
};

void notificationPosted(objc::id self, objc::SEL, objc::id notification) {
  static_cast<DeviceNotificationObserver*>(self)->owner->posted(
      *static_cast<NSNotification*>(notification));
}

objc::Class* observerClass() {
  static objc::Class* const cls = objc::defineClass(
      NSObject::classObject(), "DeviceNotificationObserver", sizeof(DeviceNotificationObserver),
      {{"notificationPosted:", objc::imp(notificationPosted)}});
  return cls;
}

// Walks up the superclass chain, so instances of subclasses match too; object must not be null.
bool isKindOf(objc::id object, objc::Class* cls) {
  for (objc::Class* c = object->isa; c != nullptr; c = c->superclass) {
    if (c == cls) return true;
  }
  return false;
}

void appendError(std::string& line, const NSError& error, bool sameObject) {
  line += R"({"error":{"domain":)";
  // A null domain is written as an empty string, not as null.
  appendJsonString(line, error.domain == nullptr ? "" : error.domain->value);
  line += ",\"code\":";
  appendJsonInt(line, error.code);
  line += ",\"message\":";
  // Written only when the value is an NSString; a missing userInfo, a missing entry, or any other
  // type gives null.
  objc::id message =
      error.userInfo == nullptr ? nullptr : error.userInfo->objectForKey(NSLocalizedDescriptionKey);
  if (message != nullptr && isKindOf(message, NSString::classObject())) {
    appendJsonString(line, static_cast<NSString*>(message)->value);
  } else {
    line += "null";
  }
  // same-object compares pointers against passedError_, so an error with equal fields but a
  // different object gives false.
  line += "},\"same-object\":";
  appendJsonBool(line, sameObject);
  line += '}';
}

}  // namespace

NotificationTrace::NotificationTrace(TraceWriter& trace) : trace_(trace) {
  auto* observer = static_cast<DeviceNotificationObserver*>(objc::createInstance(observerClass()));
  observer->owner = this;
  observer_ = observer;
  // The null name and null object mean the center applies no filter by name or by sender.
  objc::send(NSNotificationCenter::defaultCenter(), selAddObserverSelectorNameObject(), observer_,
             objc::sel<"notificationPosted:">(), nullptr, nullptr);
}

NotificationTrace::~NotificationTrace() {
  objc::send(NSNotificationCenter::defaultCenter(), selRemoveObserver(), observer_);
  objc::release(observer_);
}

void NotificationTrace::posted(const NSNotification& notification) {
  std::string& line = trace_.beginLine("notification");
  line += ",\"name\":";
  if (notification.name == nullptr) {
    line += "null";
  } else {
    appendJsonString(line, notification.name->value);
  }
  line += ",\"object\":";
  objc::id object = notification.object;
  if (object == nullptr) {
    line += "null";
  } else if (isKindOf(object, NSData::classObject())) {
    line += R"({"data":")";
    appendHex(line, static_cast<NSData*>(object)->bytes);
    line += "\"}";
  } else if (isKindOf(object, NSError::classObject())) {
    appendError(line, *static_cast<NSError*>(object), object == passedError_);
  } else {
    appendPlatformObjectJson(line, object);
  }
  line += ",\"user-info\":";
  appendPlatformObjectJson(line, notification.userInfo);
  trace_.endLine();
}

}  // namespace sim
