// The destructor slot of the four kinds of content object: Destroy runs the
// object's own destructor whatever pointer it is called through, and frees
// the memory only when asked to; a delete expression does not compile.
#include <brontel/contributor.h>
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// Whether `delete pointer` compiles for T. GCC warns while it tries the
// expression on a class with a non-virtual destructor: that is the point.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
template <typename T>
concept Deletable = requires(T* pointer) { delete pointer; };
#pragma GCC diagnostic pop

static_assert(!Deletable<TForum>);
static_assert(!Deletable<TContributor>);
static_assert(!Deletable<TLinkList>);
static_assert(!Deletable<TSurveyQuestion>);

// Memory an object is built in with placement new, owned by the test.
template <typename T>
struct alignas(T) Room {
  unsigned char bytes[sizeof(T)];
};

template <typename T>
class DestroySlotTest : public ::testing::Test {
 protected:
  std::string Folder() const { return dir_.path() + "/"; }

  // A new object of kind T over a new file "Kept", as a TForum*, built in
  // room_ with placement new, or on the heap when room is false.
  TForum* Create(bool in_room) {
    T* object = in_room ? new (&room_) T : new (std::nothrow) T;
    EXPECT_EQ(object->Open("Kept", Folder().c_str(), TForum::kReadWrite, TForum::kCreate, TForum::kShareExclusive),
              1);
    return object;
  }

  // Whether the file "Kept" can be opened, that is, no object holds it.
  bool FileIsFree() {
    T probe;
    return probe.Open("Kept", Folder().c_str(), TForum::kReadWrite, 0, TForum::kShareExclusive) == 1;
  }

  qvtest::TempDir dir_;
  Room<T> room_;
};

using Kinds = ::testing::Types<TForum, TContributor, TLinkList, TSurveyQuestion>;
TYPED_TEST_SUITE(DestroySlotTest, Kinds);

// Bit 0 clear: the object is closed but its memory, a member of the
// fixture, is not given back (the sanitizer build reports freeing it).
TYPED_TEST(DestroySlotTest, WithoutTheFreeBitOnlyDestroys) {
  TForum* object = this->Create(true);
  EXPECT_EQ(static_cast<void*>(object), static_cast<void*>(&this->room_));
  EXPECT_FALSE(this->FileIsFree());
  object->Destroy(0x2);
  EXPECT_TRUE(this->FileIsFree());
}

// The close functions' flags: closed and freed (the sanitizer build reports
// a leak otherwise).
TYPED_TEST(DestroySlotTest, WithTheCloseFlagsDestroysAndFrees) {
  TForum* object = this->Create(false);
  EXPECT_FALSE(this->FileIsFree());
  object->Destroy(TForum::kCloseFlags);
  EXPECT_TRUE(this->FileIsFree());
}

// A closed object is destroyed as well; nothing is closed twice.
TYPED_TEST(DestroySlotTest, AClosedObjectIsDestroyedAndFreed) {
  TForum* object = new (std::nothrow) TypeParam;
  ASSERT_NE(object, nullptr);
  object->Destroy(TForum::kFreeMemory);
}

}  // namespace
