// The log when memory runs out. This program's own operator new can fail one
// chosen allocation of the calling thread; being the program's, it takes the
// place of the sanitizer's too.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "library/log_records.h"
#include "logging.h"

namespace {

// Allocations of this thread that still succeed; the next one fails, once.
// Negative: none fails.
thread_local long tAllocationsLeft = -1;
// When set, the next allocation of another thread than the one that set it
// fails, and it is cleared.
std::atomic<bool> gFailElsewhere{false};
thread_local bool tSetFailElsewhere = false;

void* Allocate(std::size_t size) {
  if (tAllocationsLeft >= 0 && tAllocationsLeft-- == 0) throw std::bad_alloc();
  if (!tSetFailElsewhere && gFailElsewhere.load() && gFailElsewhere.exchange(false)) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// Every form that pairs with the deletes below, so that no block of the
// sanitizer's own allocator is handed to free.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

TEST(LogWithoutMemory, TheChosenAllocationFails) {
  tAllocationsLeft = 1;
  auto first = std::make_unique<int>(1);
  EXPECT_THROW((void)std::make_unique<int>(2), std::bad_alloc);
  auto third = std::make_unique<int>(3);  // one failure only
  EXPECT_EQ(tAllocationsLeft, -1);
}

// Each allocation that building and handing over one record makes fails in
// turn: the record is dropped, never written cut short, the caller goes on,
// and the records after it are written.
TEST(LogWithoutMemory, ARecordBuiltWhileMemoryRunsOutIsDropped) {
  testlog::RecordsSince since;  // sets the log up while memory is plenty
  // Longer than the writer's inline buffer, so that queueing it allocates too.
  const std::string text(400, 'x');
  long failed = 0;
  for (;; ++failed) {
    tAllocationsLeft = failed;
    LOG(INFO) << "short-of-memory-" << failed << ' ' << text;
    const bool reached = tAllocationsLeft < 0;
    tAllocationsLeft = -1;
    if (!reached) break;  // the record needed fewer allocations: it is whole
  }
  EXPECT_GE(failed, 5);  // the stream, the record text and the queue each failed

  LOG(INFO) << "memory-back-marker";
  // Nothing that was dropped is waited for.
  EXPECT_TRUE(gLogManager->Flush());
  // Only the record that nothing failed and the one after it, each whole.
  const auto records = since.Get();
  ASSERT_EQ(records.size(), 2u) << ::testing::PrintToString(records);
  EXPECT_TRUE(records[0].ends_with("\tshort-of-memory-" + std::to_string(failed) + " " + text)) << records[0];
  EXPECT_TRUE(records[1].ends_with("\tmemory-back-marker")) << records[1];
}

// The writer thread runs out of memory for a record's line: that record is
// dropped, the ones after it are written, and nothing waits for it.
TEST(LogWithoutMemory, ALineTheWriterCannotBuildIsDroppedAndNotWaitedFor) {
  testlog::RecordsSince since;
  tSetFailElsewhere = true;
  gFailElsewhere = true;
  // Longer than the writer's inline buffer, so that its line allocates.
  LOG(INFO) << "writer-short-of-memory " << std::string(400, 'x');
  LOG(INFO) << "writer-memory-back-marker";
  EXPECT_TRUE(gLogManager->Flush());
  EXPECT_FALSE(gFailElsewhere.exchange(false));  // the writer's allocation did fail
  tSetFailElsewhere = false;
  const auto records = since.Get();
  ASSERT_EQ(records.size(), 1u) << ::testing::PrintToString(records);
  EXPECT_TRUE(records[0].ends_with("\twriter-memory-back-marker")) << records[0];
}

}  // namespace
