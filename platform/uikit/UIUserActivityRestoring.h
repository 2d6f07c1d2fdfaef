#pragma once
// Restorable objects: platform objects adopting UIUserActivityRestoring, which a continued
// user activity's restoration handler takes as an optional array.

#include <vector>

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSBlock.h"

// A list of restorable objects as a plain value: a strong reference to each.
using RestorableObjects = std::vector<objc::Ref<objc::Object>>;

// A new array of the same objects in the same order, owned by the caller.
NSArray* NSArrayFromRestorableObjects(const RestorableObjects& objects);

// The platform's restoration handler: takes an array of restorable objects, or none.
using RestorationHandlerBlock = Block<void(NSArray*)>;
