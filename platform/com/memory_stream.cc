/*
 * Implements IStream over a byte vector in memory. Each stream object has its own reference count
 * and position, while the bytes and their mutex sit in a shared block that clones point to, so a
 * write through one is seen by the others and the bytes last until the last stream goes. Positions
 * may lie past the end: reads there return nothing, and only a write or SetSize changes the size.
 * Failures come back as HRESULT codes, with allocation exceptions caught inside.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/com/stream.h"

namespace {

// With sizes held to 32 bits, a whole stream can be read with one ULONG count.
constexpr ULONGLONG kMaxStreamSize = 0xFFFFFFFFull;
// The largest signed 64-bit value, so each position can be passed back to Seek as a move from the
// start.
constexpr ULONGLONG kMaxPosition = 0x7FFFFFFFFFFFFFFFull;
constexpr ULONG kCopyChunk = 16 * 1024;

// The bytes that a stream and its clones share. `mutex` guards `bytes` and
// the positions of every stream over them.
struct StreamContent {
  std::mutex mutex;
  std::vector<BYTE> bytes;
};

// Grows or shrinks `bytes` to `size`; false when the memory is not there.
bool Resize(std::vector<BYTE>* bytes, ULONGLONG size) {
  try {
    // New bytes are set to zero, which fills the gap when a write starts past the end. If it
    // throws, the old content is intact.
    bytes->resize(static_cast<std::size_t>(size));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

class MemoryStream final : public IStream {
 public:
  MemoryStream(std::shared_ptr<StreamContent> content, ULONGLONG position)
      : content_(std::move(content)), position_(position) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
      AddRef();
      *ppv = static_cast<IStream*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }

  // Relaxed order is enough because the caller already holds a reference that keeps the object
  // alive.
  ULONG AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

  ULONG Release() override {
    // The release half publishes this thread's work and the acquire half lets the last owner see
    // all of it before the delete.
    ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pv == nullptr) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::mutex> lock(content_->mutex);
    const std::vector<BYTE>& bytes = content_->bytes;
    ULONG count = 0;
    if (position_ < bytes.size()) {
      count = static_cast<ULONG>(std::min<ULONGLONG>(cb, bytes.size() - position_));
      std::memcpy(pv, bytes.data() + position_, count);
      position_ += count;
    }
    // Reaching the end is not an error: the result is S_OK and the count tells how much was read.
    if (pcbRead != nullptr) *pcbRead = count;
    return S_OK;
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten != nullptr) *pcbWritten = 0;
    // Tested before the pointer, so a null buffer with zero bytes succeeds.
    if (cb == 0) return S_OK;
    if (pv == nullptr) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::mutex> lock(content_->mutex);
    std::vector<BYTE>& bytes = content_->bytes;
    // At position 0xFFFFFFFF one more byte is refused, since the limit minus 1 is 0xFFFFFFFE. A
    // write is stored whole or not at all.
    if (position_ > kMaxStreamSize - cb) return STG_E_MEDIUMFULL;
    ULONGLONG end = position_ + cb;
    if (end > bytes.size() && !Resize(&bytes, end)) return E_OUTOFMEMORY;
    std::memcpy(bytes.data() + position_, pv, cb);
    position_ = end;
    if (pcbWritten != nullptr) *pcbWritten = cb;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override {
    std::lock_guard<std::mutex> lock(content_->mutex);
    ULONGLONG base;
    switch (dwOrigin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = position_; break;
      case STREAM_SEEK_END: base = content_->bytes.size(); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    LONGLONG move = dlibMove.QuadPart;
    ULONGLONG target;
    if (move < 0) {
      // For -5 this is 4 + 1 = 5; for INT64_MIN it is INT64_MAX + 1, which fits the unsigned type.
      ULONGLONG back = static_cast<ULONGLONG>(-(move + 1)) + 1;  // no overflow at INT64_MIN
      if (back > base) return STG_E_INVALIDFUNCTION;
      target = base - back;
    } else {
      // The base never exceeds kMaxPosition, so the subtraction cannot wrap.
      if (static_cast<ULONGLONG>(move) > kMaxPosition - base) return STG_E_INVALIDFUNCTION;
      target = base + static_cast<ULONGLONG>(move);
    }
    position_ = target;
    if (plibNewPosition != nullptr) plibNewPosition->QuadPart = target;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER libNewSize) override {
    if (libNewSize.QuadPart > kMaxStreamSize) return STG_E_MEDIUMFULL;
    std::lock_guard<std::mutex> lock(content_->mutex);
    // The positions of this stream and its clones are left alone, so a shrink can put them past
    // the end.
    return Resize(&content_->bytes, libNewSize.QuadPart) ? S_OK : E_OUTOFMEMORY;
  }

  // Copies in chunks and writes outside the lock, so that the target may be
  // this stream or one of its clones.
  HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                 ULARGE_INTEGER* pcbWritten) override {
    if (pstm == nullptr) return STG_E_INVALIDPOINTER;
    BYTE chunk[kCopyChunk];
    ULONGLONG remaining = cb.QuadPart;
    ULONGLONG total_read = 0;
    ULONGLONG total_written = 0;
    HRESULT hr = S_OK;
    while (remaining > 0) {
      ULONG count;
      {
        // Held only for the copy into `chunk`. Write on the target takes the same mutex when it
        // shares these bytes, and std::mutex is not recursive.
        std::lock_guard<std::mutex> lock(content_->mutex);
        const std::vector<BYTE>& bytes = content_->bytes;
        ULONGLONG available = position_ < bytes.size() ? bytes.size() - position_ : 0;
        count = static_cast<ULONG>(std::min<ULONGLONG>({remaining, available, kCopyChunk}));
        if (count > 0) std::memcpy(chunk, bytes.data() + position_, count);
        // The position moves past the whole chunk before the write, so after a short write the
        // read total can exceed the written total.
        position_ += count;
      }
      if (count == 0) break;
      total_read += count;
      ULONG written = 0;
      hr = pstm->Write(chunk, count, &written);
      total_written += std::min(written, count);
      // Stops on a short write even when the target reports success; the caller sees it by
      // comparing the two totals.
      if (FAILED(hr) || written < count) break;
      remaining -= count;
    }
    if (pcbRead != nullptr) pcbRead->QuadPart = total_read;
    if (pcbWritten != nullptr) pcbWritten->QuadPart = total_written;
    return FAILED(hr) ? hr : S_OK;
  }

  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }

  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
    if (pstatstg == nullptr) return STG_E_INVALIDPOINTER;
    if (grfStatFlag != STATFLAG_DEFAULT && grfStatFlag != STATFLAG_NONAME) {
      return STG_E_INVALIDFLAG;
    }
    // Leaves the name null under either flag and the class id all zero.
    std::memset(pstatstg, 0, sizeof(*pstatstg));
    pstatstg->type = STGTY_STREAM;
    pstatstg->grfMode = STGM_READWRITE;
    std::lock_guard<std::mutex> lock(content_->mutex);
    pstatstg->cbSize.QuadPart = content_->bytes.size();
    return S_OK;
  }

  HRESULT Clone(IStream** ppstm) override {
    if (ppstm == nullptr) return STG_E_INVALIDPOINTER;
    ULONGLONG position;
    {
      std::lock_guard<std::mutex> lock(content_->mutex);
      // The copy is taken under the lock because another thread may be moving this stream;
      // afterwards the two positions are independent.
      position = position_;
    }
    *ppstm = new (std::nothrow) MemoryStream(content_, position);
    return *ppstm == nullptr ? E_OUTOFMEMORY : S_OK;
  }

 private:
  ~MemoryStream() = default;  // only Release destroys

  // The creator owns the first reference, so a new stream is handed out without AddRef.
  std::atomic<ULONG> references_{1};
  std::shared_ptr<StreamContent> content_;
  ULONGLONG position_;  // guarded by content_->mutex
};

}  // namespace

HRESULT CreateStreamOnBytes(const void* data, ULONG size, IStream** stream) {
  if (stream == nullptr) return E_INVALIDARG;
  *stream = nullptr;
  if (data == nullptr && size > 0) return E_INVALIDARG;
  try {
    auto content = std::make_shared<StreamContent>();
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // The bytes are copied, so the caller may change or free its buffer afterwards.
    if (size > 0) content->bytes.assign(bytes, bytes + size);
    *stream = new MemoryStream(std::move(content), 0);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CreateStreamOnMemory(IStream** stream) { return CreateStreamOnBytes(nullptr, 0, stream); }
