// A bounded record of the most recent entries, with a count of every entry ever added.
//
// The host records what the module asks of it so that tests can read it back; over a run of
// millions of frames a growing list would eat the machine, so each record keeps only its last
// `capacity` entries in a ring of fixed size and counts the rest. Entries read oldest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace simhost {

template <typename T>
class RecentRecord {
 public:
  // Every slot of the ring is made here, so that adding never allocates for the ring itself.
  explicit RecentRecord(size_t capacity) : capacity_(capacity > 0 ? capacity : 1), slots_(capacity_) {}

  // Adds an entry; once full, the oldest one makes room.
  void Add(T entry) { Next() = std::move(entry); }

  // Adds an entry written in place by `fill(T& slot)`, into the slot of the entry it replaces,
  // so that an entry that holds storage (a vector) reuses the storage that slot holds.
  template <typename Fill>
  void AddInPlace(Fill fill) {
    fill(Next());
  }

  // Entries kept (at most the capacity), and entries added since the start.
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint64_t Total() const { return total_; }
  size_t Capacity() const { return capacity_; }

  // The `index`-th entry kept, oldest first.
  const T& operator[](size_t index) const { return slots_[(first_ + index) % capacity_]; }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[size() - 1]; }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    const_iterator(const RecentRecord* record, size_t index) : record_(record), index_(index) {}
    reference operator*() const { return (*record_)[index_]; }
    pointer operator->() const { return &(*record_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    const RecentRecord* record_ = nullptr;
    size_t index_ = 0;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

 private:
  // The slot the next entry goes into, counted as added.
  T& Next() {
    ++total_;
    if (size_ < capacity_) return slots_[size_++];
    T& oldest = slots_[first_];
    if (++first_ == capacity_) first_ = 0;
    return oldest;
  }

  size_t capacity_;
  std::vector<T> slots_;
  size_t size_ = 0;   // entries kept
  size_t first_ = 0;  // the oldest entry, once the ring is full
  uint64_t total_ = 0;
};

}  // namespace simhost
