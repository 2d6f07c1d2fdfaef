/*
 * Copies restorable objects into a new NSArray in the same order, retaining each once for the
 * array.
 */
#include "platform/uikit/UIUserActivityRestoring.h"

NSArray* NSArrayFromRestorableObjects(const RestorableObjects& objects) {
  auto* array = objc::create<NSArray>(NSArray::classObject());
  array->items.reserve(objects.size());
  for (const objc::Ref<objc::Object>& obj : objects) {
    array->items.push_back(objc::retain(obj.get()));
  }
  return array;
}
