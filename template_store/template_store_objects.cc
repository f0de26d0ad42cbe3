/*
 * Lets COM callers browse a template database in three steps: the store, one direction's template
 * list, and a single template. OpenClient reads the database into an OpenedStore; GetDirection and
 * GetTemplate then pass the same shared pointer down with plain indices, so lists and items look
 * their data up on each call instead of holding copies. A later OpenClient puts a new OpenedStore
 * in place, while lists and items made earlier go on using the old one. Once shared, the content
 * is used under the OpenedStore's own mutex; a method of TemplateStore that needs both mutexes
 * takes its own first.
 */
#include "template_store/template_store_objects.h"

#include <new>
#include <string>
#include <utility>

#include "com_frame/com_creator.h"
#include "com_frame/guarded_call.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/com_ptr.h"
#include "platform/com/stream.h"
#include "template_store/store_database.h"
#include "template_store/variant_keys.h"

namespace {

// Makes a new BSTR that the caller of the COM method has to free. When the allocation fails, *out
// keeps its old value.
HRESULT DeliverText(const std::string& utf8, BSTR* out) {
  BSTR result = BstrFromUtf8(utf8);
  if (result == nullptr) return E_OUTOFMEMORY;
  *out = result;
  return S_OK;
}

// Turns a database status into the HRESULT the COM methods return. kIoError and kInterrupted leave
// the switch and share the general I/O error.
HRESULT StatusResult(StoreStatus status) {
  switch (status) {
    case StoreStatus::kOk:
      return S_OK;
    case StoreStatus::kDamaged:
      return kStoreDamagedError;
    case StoreStatus::kNoSuchTemplate:
      return DISP_E_BADINDEX;
    case StoreStatus::kInvalidContent:
      return E_INVALIDARG;
    case StoreStatus::kIoError:
    case StoreStatus::kInterrupted:
      break;
  }
  return kStoreIoError;
}

// A 0-based position from a variant of an integer type.
HRESULT PositionFromVariant(const VARIANT& value, std::size_t size, std::size_t* position) {
  VARTYPE type = VT_EMPTY;
  LONG integer = 0;
  if (!VariantInteger(value, &type, &integer)) return E_INVALIDARG;
  // With a size of 3, positions 0 to 2 pass, while 3 and -1 give DISP_E_BADINDEX; a size of 0
  // refuses every position. A variant that is no integer has already been told apart as
  // E_INVALIDARG.
  if (integer < 0 || static_cast<std::size_t>(integer) >= size) return DISP_E_BADINDEX;
  *position = static_cast<std::size_t>(integer);
  return S_OK;
}

// The whole content of `source` (which must answer IStream), from its start.
HRESULT ReadWholeStream(IUnknown* source, std::string* bytes) {
  if (source == nullptr) return E_POINTER;
  ComPtr<IStream> stream;
  if (FAILED(source->QueryInterface(IID_IStream, stream.put_void())) || !stream) {
    return E_NOINTERFACE;
  }
  LARGE_INTEGER start{};
  // The caller may have left the stream position anywhere, for example at the end after filling
  // it, so without this rewind the content could come out short or empty.
  HRESULT hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
  if (FAILED(hr)) return hr;
  std::string read;
  char buffer[64 * 1024];
  for (;;) {
    ULONG got = 0;
    hr = stream->Read(buffer, sizeof buffer, &got);
    if (FAILED(hr)) return hr;
    // Only a read of zero bytes counts as the end. A read that fills part of the buffer is
    // appended and the loop goes on.
    if (got == 0) break;
    // Tested before the append, so `read` never grows past kMaxStreamBytes; content of exactly
    // that size is accepted. On this and every other failure *bytes stays untouched.
    if (read.size() + got > kMaxStreamBytes) return STG_E_MEDIUMFULL;
    read.append(buffer, got);
  }
  *bytes = std::move(read);
  return S_OK;
}

}  // namespace

// --- TemplateItem ---

std::span<const ComInterfaceEntry> TemplateItem::Interfaces() {
  static constexpr ComInterfaceEntry kEntries[] = {
      ComInterface<TemplateItem, ITemplateItem>(IID_ITemplateItem),
      ComInterface<TemplateItem, IDispatch, ITemplateItem>(IID_IDispatch),
  };
  return kEntries;
}

// The creator takes no constructor arguments, so the fields are filled in here, before the caller
// gets the pointer. The indices are not checked: the caller must pass ones that exist in
// store->content.
HRESULT TemplateItem::Create(SharedStore store, std::size_t direction, std::size_t position,
                             ITemplateItem** item) {
  ComPtr<ITemplateItem> made;
  HRESULT hr = CreateStandaloneObject<TemplateItem>(nullptr, IID_ITemplateItem, made.put_void());
  if (FAILED(hr)) return hr;
  // The cast back to the class is valid because Interfaces() answers IID_ITemplateItem with the
  // object's own ITemplateItem base.
  auto* object = static_cast<TemplateItem*>(made.get());
  object->store_ = std::move(store);
  object->direction_ = direction;
  object->position_ = position;
  *item = made.Detach();
  return S_OK;
}

// The lock lasts until the BSTR is made, because the name is read in place from the shared
// content.
HRESULT TemplateItem::GetName(BSTR* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  return Guarded([&] {
    std::lock_guard lock(store_->mutex);
    return DeliverText(store_->content.directions[direction_].templates[position_].name, pVal);
  });
}

HRESULT TemplateItem::GetDictionaryCount(SHORT* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  // The two indices need no range check here: GetTemplate checked them, and no method in these
  // classes adds or removes directions or templates in an opened store.
  std::lock_guard lock(store_->mutex);
  *pVal = static_cast<SHORT>(
      store_->content.directions[direction_].templates[position_].dictionaries.size());
  return S_OK;
}

HRESULT TemplateItem::GetDictionaryName(SHORT Index, BSTR* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  return Guarded([&] {
    std::lock_guard lock(store_->mutex);
    const auto& names = store_->content.directions[direction_].templates[position_].dictionaries;
    if (Index < 0 || static_cast<std::size_t>(Index) >= names.size()) return DISP_E_BADINDEX;
    return DeliverText(names[static_cast<std::size_t>(Index)], pVal);
  });
}

// A template without a stream of this name gives S_FALSE and a null pointer. S_FALSE is a success
// code, so callers have to look at the pointer or the exact result, not just at FAILED.
HRESULT TemplateItem::GetStream(BSTR Name, IUnknown** ppStream) {
  LibraryStateScope scope;
  if (ppStream == nullptr) return E_POINTER;
  return Guarded([&] {
    const std::string name = Utf8FromBstr(Name);
    std::string bytes;
    {
      std::lock_guard lock(store_->mutex);
      const auto& streams = store_->content.directions[direction_].templates[position_].streams;
      const auto found = streams.find(name);
      if (found == streams.end()) {
        *ppStream = nullptr;
        return S_FALSE;
      }
      // Copied so that the COM stream can be built after the lock is released, and so that a later
      // PutStream cannot change the bytes being handed over.
      bytes = found->second;
    }
    IStream* stream = nullptr;
    const HRESULT hr = CreateStreamOnBytes(bytes.data(), static_cast<ULONG>(bytes.size()), &stream);
    if (FAILED(hr)) return hr;
    *ppStream = stream;
    return S_OK;
  });
}

HRESULT TemplateItem::PutStream(BSTR Name, IUnknown* pStream) {
  LibraryStateScope scope;
  return Guarded([&] {
    const std::string name = Utf8FromBstr(Name);
    if (name.empty()) return E_INVALIDARG;
    std::string bytes;
    // The source is the caller's object and its Read can run any code, so it is drained before the
    // mutex is taken. A source that calls back into this store therefore does not meet a lock held
    // by its own thread.
    HRESULT hr = ReadWholeStream(pStream, &bytes);
    if (FAILED(hr)) return hr;
    std::lock_guard lock(store_->mutex);
    const StoreDirection& direction = store_->content.directions[direction_];
    // The database is written first and the memory copy follows only on success, so a failed write
    // leaves GetStream answering with the old bytes. Both happen under one lock, which keeps two
    // writers in the same order in both places. The template is addressed by its direction's DirID
    // and its position.
    hr = StatusResult(
        WriteStoreStream(store_->path, direction.dir_id, static_cast<int>(position_), name, bytes));
    if (SUCCEEDED(hr)) {
      // Adds the stream, or replaces the one already held under that name.
      store_->content.directions[direction_].templates[position_].streams[name] = std::move(bytes);
    }
    return hr;
  });
}

// --- TemplateList ---

std::span<const ComInterfaceEntry> TemplateList::Interfaces() {
  static constexpr ComInterfaceEntry kEntries[] = {
      ComInterface<TemplateList, ITemplateList>(IID_ITemplateList),
      ComInterface<TemplateList, IDispatch, ITemplateList>(IID_IDispatch),
  };
  return kEntries;
}

// Follows the same steps as TemplateItem::Create: make the object, fill its fields, then give the
// reference away. `direction` must already be a valid index.
HRESULT TemplateList::Create(SharedStore store, std::size_t direction, ITemplateList** list) {
  ComPtr<ITemplateList> made;
  HRESULT hr = CreateStandaloneObject<TemplateList>(nullptr, IID_ITemplateList, made.put_void());
  if (FAILED(hr)) return hr;
  auto* object = static_cast<TemplateList*>(made.get());
  object->store_ = std::move(store);
  object->direction_ = direction;
  *list = made.Detach();
  return S_OK;
}

HRESULT TemplateList::GetTemplateCount(SHORT* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  std::lock_guard lock(store_->mutex);
  *pVal = static_cast<SHORT>(store_->content.directions[direction_].templates.size());
  return S_OK;
}

HRESULT TemplateList::GetTemplate(VARIANT varIndex, ITemplateItem** ppItem) {
  LibraryStateScope scope;
  if (ppItem == nullptr) return E_POINTER;
  return Guarded([&] {
    std::size_t position = 0;
    {
      std::lock_guard lock(store_->mutex);
      const HRESULT hr = PositionFromVariant(
          varIndex, store_->content.directions[direction_].templates.size(), &position);
      if (FAILED(hr)) return hr;
    }
    // The item receives the list's own store_, so it reads the same opened content even if the
    // TemplateStore has been reopened since.
    return TemplateItem::Create(store_, direction_, position, ppItem);
  });
}

// --- TemplateStore ---

std::span<const ComInterfaceEntry> TemplateStore::Interfaces() {
  static constexpr ComInterfaceEntry kEntries[] = {
      ComInterface<TemplateStore, ITemplateStore>(IID_ITemplateStore),
      ComInterface<TemplateStore, IDispatch, ITemplateStore>(IID_IDispatch),
  };
  return kEntries;
}

// The client name is only kept beside the content; neither the path nor what is read depends on
// it. The second argument is ignored.
HRESULT TemplateStore::OpenClient(BSTR Client, VARIANT) {
  LibraryStateScope scope;
  return Guarded([&] {
    auto opened = std::make_shared<OpenedStore>();
    opened->path = TemplateStorePath();
    opened->client = Utf8FromBstr(Client);
    // Reads into an object no other thread can see yet, so no lock is needed during the slow part.
    // If it fails, store_ is not touched and a store opened earlier stays in use.
    const HRESULT hr = StatusResult(ReadStoreContent(opened->path, &opened->content));
    if (FAILED(hr)) return hr;
    std::lock_guard lock(mutex_);
    store_ = std::move(opened);
    return S_OK;
  });
}

// Dereferences store_ without a test, so callers must have checked it for null and must hold both
// mutexes. If a DirID occurred twice, the first one would win; on false *index is not written.
bool TemplateStore::FindDirection(LONG dir_id, std::size_t* index) const {
  const auto& directions = store_->content.directions;
  for (std::size_t i = 0; i < directions.size(); ++i) {
    if (directions[i].dir_id == dir_id) {
      *index = i;
      return true;
    }
  }
  return false;
}

HRESULT TemplateStore::GetDirectionCount(SHORT* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  // This mutex keeps store_ from being replaced during the call, and the second one guards the
  // content it points to. The methods below use the same order, which must stay the same
  // everywhere to avoid a deadlock.
  std::lock_guard lock(mutex_);
  if (!store_) return kStoreNotOpenError;
  std::lock_guard content_lock(store_->mutex);
  *pVal = static_cast<SHORT>(store_->content.directions.size());
  return S_OK;
}

HRESULT TemplateStore::GetDirectionId(SHORT Index, LONG* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  std::lock_guard lock(mutex_);
  if (!store_) return kStoreNotOpenError;
  std::lock_guard content_lock(store_->mutex);
  const auto& directions = store_->content.directions;
  if (Index < 0 || static_cast<std::size_t>(Index) >= directions.size()) return DISP_E_BADINDEX;
  *pVal = directions[static_cast<std::size_t>(Index)].dir_id;
  return S_OK;
}

HRESULT TemplateStore::GetDirectionName(VARIANT varIndex, BSTR* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  return Guarded([&] {
    std::lock_guard lock(mutex_);
    if (!store_) return kStoreNotOpenError;
    std::lock_guard content_lock(store_->mutex);
    const auto& directions = store_->content.directions;
    std::size_t position = 0;
    // An integer of any accepted type is a position here, unlike in GetDirection, where the type
    // changes the meaning.
    const HRESULT hr = PositionFromVariant(varIndex, directions.size(), &position);
    if (FAILED(hr)) return hr;
    return DeliverText(directions[position].name, pVal);
  });
}

HRESULT TemplateStore::GetDirection(VARIANT varKey, ITemplateList** ppList) {
  LibraryStateScope scope;
  if (ppList == nullptr) return E_POINTER;
  return Guarded([&] {
    std::lock_guard lock(mutex_);
    if (!store_) return kStoreNotOpenError;
    std::size_t index = 0;
    {
      std::lock_guard content_lock(store_->mutex);
      VARTYPE type = VT_EMPTY;
      LONG key = 0;
      if (!VariantInteger(varKey, &type, &key)) return E_INVALIDARG;
      // The type of the variant decides what the number means: 16-bit integers are positions,
      // other accepted integers are DirIDs. VT_I2 with 1 picks the second direction, whereas VT_I4
      // with 1 picks the direction whose dir_id is 1. Both kinds of miss give the same
      // unknown-direction error.
      if (type == VT_I2 || type == VT_UI2) {
        if (key < 0 || static_cast<std::size_t>(key) >= store_->content.directions.size()) {
          return kStoreUnknownDirectionError;
        }
        index = static_cast<std::size_t>(key);
      } else if (!FindDirection(key, &index)) {
        return kStoreUnknownDirectionError;
      }
    }
    return TemplateList::Create(store_, index, ppList);
  });
}

HRESULT TemplateStore::GetDirectionFolder(VARIANT varDir, BSTR* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  return Guarded([&] {
    std::lock_guard lock(mutex_);
    if (!store_) return kStoreNotOpenError;
    LONG dir_id = 0;
    VARTYPE type = VT_EMPTY;
    const VARTYPE base = VariantBaseType(varDir);
    // An optional argument that was left out arrives as VT_ERROR, so it is treated like an empty
    // or null one: no folder, and S_FALSE instead of an error.
    if (base == VT_EMPTY || base == VT_NULL || base == VT_ERROR) {
      *pVal = nullptr;
      return S_FALSE;
    }
    if (base == VT_BSTR) {
      // The string can sit in the variant itself, behind a pointer to a BSTR, or in another
      // variant passed by reference. The outer variant is unwrapped first, then the BSTR pointer;
      // a null pointer gives null text for ParseDirIdText to judge.
      const VARIANT& value = varDir.vt == (VT_BYREF | VT_VARIANT) ? *varDir.pvarVal : varDir;
      BSTR text = (value.vt & VT_BYREF) != 0
                      ? (value.pbstrVal != nullptr ? *value.pbstrVal : nullptr)
                      : value.bstrVal;
      if (!ParseDirIdText(text, &dir_id)) return E_INVALIDARG;
    } else if (!VariantInteger(varDir, &type, &dir_id)) {
      return E_INVALIDARG;
    }
    std::lock_guard content_lock(store_->mutex);
    std::size_t index = 0;
    if (!FindDirection(dir_id, &index)) return kStoreUnknownDirectionError;
    return DeliverText(store_->content.directions[index].folder, pVal);
  });
}
