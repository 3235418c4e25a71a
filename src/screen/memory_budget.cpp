/*
 * Hands out zero-filled buffers against a fixed byte count, which each block gives back once,
 * through whichever object owns it last.
 */
#include "screen/memory_budget.h"

#include <utility>

namespace qv {

MemoryBudget::Block::Block(Block&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::move(other.bytes_)) {
  other.bytes_.clear();
}

MemoryBudget::Block& MemoryBudget::Block::operator=(Block&& other) noexcept {
  if (this != &other) {
    release();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::move(other.bytes_);
    other.bytes_.clear();
  }
  return *this;
}

void MemoryBudget::Block::release() {
  if (budget_) budget_->used_ -= static_cast<std::uint32_t>(bytes_.size());
  budget_ = nullptr;
  bytes_.clear();
  bytes_.shrink_to_fit();
}

MemoryBudget::Block MemoryBudget::allocate(std::uint32_t bytes) {
  Block block;
  // Comparing with the free figure avoids a sum that could wrap round.
  if (bytes > freeBytes()) return block;
  block.bytes_.assign(bytes, 0);
  block.budget_ = this;
  // Counted only after the buffer exists, in case assign throws.
  used_ += bytes;
  return block;
}

}  // namespace qv
