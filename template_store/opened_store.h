// What one opened template store shares with the lists and items it hands
// out: the database's path and the content read at OpenClient. Lists and
// items keep it alive; the mutex guards `content` (PutStream updates it).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "template_store/store_content.h"

struct OpenedStore {
  std::string path;
  std::string client;
  std::mutex mutex;
  StoreContent content;
};

using SharedStore = std::shared_ptr<OpenedStore>;
