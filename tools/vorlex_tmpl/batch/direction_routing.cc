/*
 * Assigns a direction to each input of a batch and groups the inputs by direction. Given a fixed
 * direction, it reads no text; otherwise it takes the start of each text as UTF-8 and passes it to
 * DetectDirection. The first input is handled alone, then a shared counter hands the others to the
 * threads. The pointers in the results refer to the caller's store, which must outlive them.
 */
#include "tools/vorlex_tmpl/batch/direction_routing.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/codepage/codepage.h"
#include "tools/vorlex_tmpl/batch/direction_detection.h"
#include "tools/vorlex_tmpl/batch/document_input.h"

namespace {

// The first `limit` bytes of the file; "" when it cannot be read.
std::string FileStart(const std::string& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  // A file shorter than the limit sets the stream's fail state, and gcount() then tells how much
  // arrived: 100 for a file of 100 bytes, 0 for one that did not open.
  bytes.resize(in ? limit : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

// The start of the input's text in UTF-8 as the analysis will read it; ""
// when it cannot be read (the analysis then says why).
std::string TextStart(const BatchInput& input, const DocumentTextOptions* document) {
  if (document == nullptr) {
    return Utf8FromAnsi(input.path.empty() ? input.text.substr(0, kDirectionDetectionBytes)
                                           : FileStart(input.path, kDirectionDetectionBytes));
  }
  std::string bytes, error;
  if (!input.path.empty() && !ReadDocumentFile(input.path, &bytes, &error)) return "";
  DocumentText text;
  if (!ExtractDocumentText(input.path.empty() ? std::string_view(input.text) : bytes, *document,
                           &text, &error)) {
    return "";
  }
  // The cut may split a character; the detection treats the leftover bytes as a separator.
  text.text.resize(std::min(text.text.size(), kDirectionDetectionBytes));
  return text.text;
}

RoutedInput Route(const StoreContent& store, const BatchInput& input,
                  const DocumentTextOptions* document) {
  RoutedInput route;
  const std::string start = TextStart(input, document);
  // An empty text takes this path too. With an empty store, DetectDirection supplies the reason
  // instead.
  if (start.empty() && !store.directions.empty()) {
    route.direction = &store.directions.front();
    return route;
  }
  DirectionDetection detection = DetectDirection(store, start);
  route.direction = detection.direction;
  route.why_none = std::move(detection.why_none);
  return route;
}

}  // namespace

std::vector<RoutedInput> RouteInputs(
    const StoreContent& store, const StoreDirection* fixed, const std::vector<BatchInput>& inputs,
    const DocumentTextOptions* document, std::size_t workers,
    const std::function<void(const RoutedInput&)>& first_routed) {
  // Sized in advance, so each thread writes its own elements and the vector does not reallocate
  // under them.
  std::vector<RoutedInput> routes(inputs.size());
  if (fixed != nullptr) {
    for (RoutedInput& route : routes) route.direction = fixed;
    if (first_routed && !routes.empty()) first_routed(routes.front());
    return routes;
  }
  if (routes.empty()) return routes;
  routes[0] = Route(store, inputs[0], document);
  if (first_routed) first_routed(routes[0]);
  std::atomic<std::size_t> next{1};
  auto work = [&] {
    // fetch_add gives each index to one thread; the first index past the end stops it.
    for (std::size_t i; (i = next.fetch_add(1)) < inputs.size();)
      routes[i] = Route(store, inputs[i], document);
  };
  // Threads the system refuses leave their share to the others and to this one.
  std::vector<std::thread> threads;
  try {
    // Starts at 1 because the calling thread works too: 4 workers and 10 inputs start 3 threads.
    for (std::size_t w = 1; w < std::min(workers, inputs.size()); ++w) threads.emplace_back(work);
  } catch (const std::system_error&) {
  }
  work();
  // The threads use this function's locals by reference, so they must end before it returns.
  for (std::thread& thread : threads) thread.join();
  return routes;
}

std::vector<std::pair<const StoreDirection*, std::vector<std::size_t>>> GroupByDirection(
    const std::vector<RoutedInput>& routes) {
  std::vector<std::pair<const StoreDirection*, std::vector<std::size_t>>> groups;
  for (std::size_t i = 0; i < routes.size(); ++i) {
    // Inputs without a direction are left out: routes A, null, B, A give A {0, 3} and B {2}.
    if (routes[i].direction == nullptr) continue;
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& g) { return g.first == routes[i].direction; });
    if (group == groups.end()) {
      groups.push_back({routes[i].direction, {}});
      // push_back may have moved the elements, so the iterator is taken anew.
      group = groups.end() - 1;
    }
    group->second.push_back(i);
  }
  return groups;
}
