// The template store's content as plain values: what the database holds and
// what the JSON tool reads and writes. Texts are UTF-8; stream contents are
// bytes, kept exactly.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct StoreTemplate {
  std::string name;
  std::vector<std::string> dictionaries;       // most important first
  std::map<std::string, std::string> streams;  // name -> bytes
  bool operator==(const StoreTemplate&) const = default;
};

struct StoreDirection {
  std::int32_t dir_id = 0;
  std::string name;                      // display name
  std::string folder;                    // folder name below the product's data folder
  std::vector<StoreTemplate> templates;  // in store order
  bool operator==(const StoreDirection&) const = default;
};

struct StoreContent {
  std::vector<StoreDirection> directions;  // in store order
  bool operator==(const StoreContent&) const = default;
};

// Counts the interfaces report as signed 16-bit numbers.
inline constexpr std::size_t kMaxStoreListSize = 32767;
// The largest stream the store keeps.
inline constexpr std::size_t kMaxStreamBytes = 64u << 20;
