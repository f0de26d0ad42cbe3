/*
 * Gives out 16-bit numbers for names and answers the four atom calls. Adding and finding first go
 * through ClassifyName, which settles integer atoms and refused names without the table; only
 * string names reach AtomTable. Reading a name and deleting sort the atom by its number instead.
 * Within the table a slot's position gives the atom, a map leads from the upper-case name back to
 * the slot, and one mutex guards both.
 */
#include "platform/shell/global_atoms.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/shell/last_error.h"

namespace {

// 0x10000 - 0xC000 is 16384 slots; the last one, 16383, gives atom 0xFFFF, so AtomOf always fits
// in 16 bits.
constexpr size_t kStringAtomSlots = 0x10000 - kFirstStringAtom;

struct AtomEntry {
  std::string name;  // as first added; empty for a free slot
  DWORD references = 0;
};

// The table; slot i holds atom kFirstStringAtom + i.
class AtomTable {
 public:
  ATOM Add(std::string_view name) {
    std::lock_guard lock(mutex_);
    std::string key = UpperAnsi(name);
    if (auto found = by_key_.find(key); found != by_key_.end()) {
      AtomEntry& entry = slots_[found->second];
      // The count stops at its maximum, since wrapping to 0 would mark the slot free while by_key_
      // still pointed at it.
      if (entry.references < UINT32_MAX) ++entry.references;
      return AtomOf(found->second);
    }
    const size_t slot = FreeSlot();
    if (slot == kStringAtomSlots) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    // FreeSlot returns slots_.size() when there is no gap, so one new element is just enough to
    // make the index valid.
    if (slot == slots_.size()) slots_.emplace_back();
    slots_[slot] = AtomEntry{std::string(name), 1};
    by_key_.emplace(std::move(key), slot);
    return AtomOf(slot);
  }

  ATOM Find(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto found = by_key_.find(UpperAnsi(name));
    if (found == by_key_.end()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    return AtomOf(found->second);
  }

  // Copies the string out under the lock, because a pointer into slots_ could dangle once another
  // thread's Add grows the vector.
  bool Name(ATOM atom, std::string* name) {
    std::lock_guard lock(mutex_);
    const AtomEntry* entry = EntryOf(atom);
    if (entry == nullptr) return false;
    *name = entry->name;
    return true;
  }

  bool Delete(ATOM atom) {
    std::lock_guard lock(mutex_);
    AtomEntry* entry = EntryOf(atom);
    if (entry == nullptr) return false;
    // EntryOf has already refused entries with no references, so this cannot go below zero.
    if (--entry->references == 0) {
      // The map key is worked out from the stored name, so it has to be erased before the entry is
      // cleared.
      by_key_.erase(UpperAnsi(entry->name));
      *entry = AtomEntry{};
    }
    return true;
  }

 private:
  static ATOM AtomOf(size_t slot) { return static_cast<ATOM>(kFirstStringAtom + slot); }

  // Call with mutex_ held, and drop the pointer before releasing it. The first test also keeps the
  // subtraction below from going negative.
  AtomEntry* EntryOf(ATOM atom) {
    if (atom < kFirstStringAtom) return nullptr;
    const size_t slot = atom - kFirstStringAtom;
    if (slot >= slots_.size() || slots_[slot].references == 0) return nullptr;
    return &slots_[slot];
  }

  // The lowest free slot, slots_.size() to grow, kStringAtomSlots when full.
  size_t FreeSlot() const {
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].references == 0) return i;
    }
    return slots_.size() < kStringAtomSlots ? slots_.size() : kStringAtomSlots;
  }

  std::mutex mutex_;
  std::vector<AtomEntry> slots_;
  // Holds an entry for exactly those slots whose reference count is not zero.
  std::unordered_map<std::string, size_t> by_key_;  // upper-case name -> slot
};

AtomTable& Table() {
  static AtomTable* table = new AtomTable;  // never destroyed: atoms outlive static teardown
  return *table;
}

enum class NameForm { kInvalid, kInteger, kString };

// Sorts out what `name` stands for; sets *integer for an integer atom.
NameForm ClassifyName(LPCSTR name, ATOM* integer) {
  // The pointer's value is tested before anything reads through it: MAKEINTATOM(77) is the bare
  // number 77, not an address.
  const auto bits = reinterpret_cast<std::uintptr_t>(name);
  if (bits <= 0xFFFF) {  // MAKEINTATOM, or null
    if (bits == 0 || bits > kMaxIntegerAtom) return NameForm::kInvalid;
    *integer = static_cast<ATOM>(bits);
    return NameForm::kInteger;
  }
  const std::string_view text(name);
  if (text.empty() || text.size() > kMaxAtomNameLength) return NameForm::kInvalid;
  // "#" alone and "#12a" fail this test and are ordinary strings, while "#00042" is integer atom
  // 42.
  if (text.front() == '#' && text.size() > 1 &&
      text.find_first_not_of("0123456789", 1) == std::string_view::npos) {
    unsigned value = 0;
    // A number too large for `unsigned`, such as "#99999999999", is reported as an error here
    // instead of wrapping into the valid range.
    auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), value);
    if (error != std::errc() || value == 0 || value > kMaxIntegerAtom) return NameForm::kInvalid;
    *integer = static_cast<ATOM>(value);
    return NameForm::kInteger;
  }
  return NameForm::kString;
}

}  // namespace

ATOM GlobalAddAtomA(LPCSTR name) {
  ATOM integer = 0;
  switch (ClassifyName(name, &integer)) {
    case NameForm::kInteger:
      return integer;
    case NameForm::kString:
      return Table().Add(name);
    case NameForm::kInvalid:
      break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

ATOM GlobalFindAtomA(LPCSTR name) {
  ATOM integer = 0;
  switch (ClassifyName(name, &integer)) {
    case NameForm::kInteger:
      return integer;
    case NameForm::kString:
      return Table().Find(name);
    case NameForm::kInvalid:
      break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name;
  if (atom >= 1 && atom <= kMaxIntegerAtom) {
    name = "#" + std::to_string(atom);
  } else if (!Table().Name(atom, &name)) {
    buffer[0] = '\0';
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // size is at least 1 here, so the subtraction cannot wrap; a size of 5 leaves room for 4
  // characters and the zero.
  const size_t copied = std::min(name.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, name.data(), copied);
  buffer[copied] = '\0';
  return static_cast<UINT>(copied);
}

ATOM GlobalDeleteAtom(ATOM atom) {
  if (atom >= 1 && atom <= kMaxIntegerAtom) return 0;
  if (Table().Delete(atom)) return 0;
  SetLastError(ERROR_INVALID_HANDLE);
  return atom;
}
