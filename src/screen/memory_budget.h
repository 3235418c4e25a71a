#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace qv {

// The memory the kit's buffers draw from: save buffers under windows and list
// boxes. A fixed budget stands in for the DOS heap, so the free figure moves as
// windows open and close and running out can happen (and be tested).
class MemoryBudget {
 public:
  static constexpr std::uint32_t defaultCapacity = 65536;

  // A buffer taken from the budget; gives its room back when released or destroyed.
  class Block {
   public:
    Block() = default;
    Block(Block&& other) noexcept;
    Block& operator=(Block&& other) noexcept;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() { release(); }

    explicit operator bool() const { return budget_ != nullptr; }
    std::span<std::uint8_t> bytes() { return bytes_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    void release();

   private:
    friend class MemoryBudget;
    MemoryBudget* budget_ = nullptr;
    std::vector<std::uint8_t> bytes_;
  };

  explicit MemoryBudget(std::uint32_t capacity = defaultCapacity) : capacity_(capacity) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  std::uint32_t capacity() const { return capacity_; }
  std::uint32_t freeBytes() const { return capacity_ - used_; }
  // The budget does not fragment: the largest block is all that is free.
  std::uint32_t largestFreeBlock() const { return freeBytes(); }

  // An empty (false) block when the room is not there.
  Block allocate(std::uint32_t bytes);

 private:
  std::uint32_t capacity_;
  std::uint32_t used_ = 0;
};

}  // namespace qv
