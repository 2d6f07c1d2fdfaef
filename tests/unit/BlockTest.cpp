// Blocks: a copy is another reference to the same object, and what a block captured goes with
// its last reference, once.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/NSBlock.h"
#include "platform/foundation/NSString.h"

namespace {

TEST(Block, CopiesShareOneObjectWhoseCapturesGoWithTheLastReference) {
  int64_t live = objc::liveObjectCount();
  auto captured = std::make_shared<std::string>("captured");
  std::weak_ptr<std::string> watch = captured;
  auto* block =
      Block<size_t(NSString*, int)>::make([text = std::move(captured)](NSString* s, int n) {
        return text->size() + s->value.size() + n;
      });
  EXPECT_EQ(objc::liveObjectCount(), live + 1);

  auto* copy = Block_copy(block);
  EXPECT_EQ(copy, block);
  EXPECT_EQ(objc::retainCount(block), 2u);
  {
    auto arg = objc::adoptRef(NSString::make("abc"));
    EXPECT_EQ((*copy)(arg.get(), 10), 8u + 3u + 10u);
  }

  Block_release(block);
  EXPECT_FALSE(watch.expired()) << "the copy still holds the captures";
  Block_release(copy);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(objc::liveObjectCount(), live);
}

}  // namespace
