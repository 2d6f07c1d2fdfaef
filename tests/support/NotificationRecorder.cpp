/*
 * Registers a small runtime object with the default notification center, and that object's
 * received: method hands each notification to its owning recorder. The constructor points the
 * object back at the recorder before adding it as observer. The destructor removes and releases
 * it, so the back-pointer is used only while the recorder exists. Each delivery is copied into
 * plain values when it arrives.
 */
#include "support/NotificationRecorder.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSNotificationCenter.h"

namespace test {
namespace {

// Runtime instance carrying a raw back-pointer; its size goes to defineClass so the field has
// room.
struct RecorderObject : NSObject {
  NotificationRecorder* owner;
};

void received(objc::id self, objc::SEL, objc::id notification) {
  static_cast<RecorderObject*>(self)->owner->deliver(*static_cast<NSNotification*>(notification));
}

objc::SEL selReceived() {
  static const objc::SEL s = objc::selector("received:");
  return s;
}

objc::Class* recorderClass() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "TestNotificationRecorder", sizeof(RecorderObject),
                        {{"received:", objc::imp(received)}});
  return cls;
}

}  // namespace

NotificationRecorder::NotificationRecorder(NSString* name, objc::id sender) {
  auto* object = static_cast<RecorderObject*>(objc::createInstance(recorderClass()));
  object->owner = this;
  observer_ = object;
  objc::send(NSNotificationCenter::defaultCenter(), selAddObserverSelectorNameObject(), observer_,
             selReceived(), name, sender);
}

NotificationRecorder::~NotificationRecorder() {
  // Unregistered before the release, so no later delivery reaches a released observer.
  objc::send(NSNotificationCenter::defaultCenter(), selRemoveObserver(), observer_);
  objc::release(observer_);
}

void NotificationRecorder::deliver(NSNotification& notification) {
  // A missing name or sender becomes an empty string.
  Delivery delivery{notification.name == nullptr ? "" : notification.name->value,
                    notification.object,
                    notification.object == nullptr ? "" : notification.object->isa->name,
                    std::nullopt, notification.userInfo != nullptr};
  // Exact class match: an instance of an NSData subclass gets no bytes.
  if (notification.object != nullptr && notification.object->isa == NSData::classObject()) {
    delivery.bytes = NSDataToBytes(static_cast<NSData*>(notification.object));
  }
  deliveries_.push_back(std::move(delivery));
  if (during) during(notification);
}

}  // namespace test
