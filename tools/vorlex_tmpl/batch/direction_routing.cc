#include "tools/vorlex_tmpl/batch/direction_routing.h"

#include <algorithm>
#include <fstream>

#include "platform/codepage/codepage.h"
#include "tools/vorlex_tmpl/batch/direction_detection.h"

namespace {

// The first `limit` bytes of the file; "" when it cannot be read.
std::string FileStart(const std::string& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  bytes.resize(in ? limit : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

}  // namespace

std::vector<RoutedInput> RouteInputs(const StoreContent& store, const StoreDirection* fixed,
                                     const std::vector<BatchInput>& inputs, bool raw_ansi) {
  std::vector<RoutedInput> routes(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (fixed != nullptr) {
      routes[i].direction = fixed;
      continue;
    }
    const BatchInput& input = inputs[i];
    std::string start = input.path.empty()
                            ? input.text.substr(0, kDirectionDetectionBytes)
                            : FileStart(input.path, kDirectionDetectionBytes);
    if (raw_ansi) start = Utf8FromAnsi(start);
    if (!input.path.empty() && start.empty() && !store.directions.empty()) {
      routes[i].direction = &store.directions.front();
      continue;
    }
    DirectionDetection detection = DetectDirection(store, start);
    routes[i].direction = detection.direction;
    routes[i].why_none = std::move(detection.why_none);
  }
  return routes;
}

std::vector<std::pair<const StoreDirection*, std::vector<std::size_t>>> GroupByDirection(
    const std::vector<RoutedInput>& routes) {
  std::vector<std::pair<const StoreDirection*, std::vector<std::size_t>>> groups;
  for (std::size_t i = 0; i < routes.size(); ++i) {
    if (routes[i].direction == nullptr) continue;
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& g) { return g.first == routes[i].direction; });
    if (group == groups.end()) {
      groups.push_back({routes[i].direction, {}});
      group = groups.end() - 1;
    }
    group->second.push_back(i);
  }
  return groups;
}
