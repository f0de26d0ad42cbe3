// IStream (with its ISequentialStream base) and the memory-backed stream.
#pragma once

#include "platform/com/unknown.h"

// {0C733A30-2A1C-11CE-ADE5-00AA0044773D}
DEFINE_GUID(IID_ISequentialStream, 0x0C733A30, 0x2A1C, 0x11CE, 0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D);
// {0000000C-0000-0000-C000-000000000046}
DEFINE_GUID(IID_IStream, 0x0000000C, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

union LARGE_INTEGER {
  LONGLONG QuadPart;
};
union ULARGE_INTEGER {
  ULONGLONG QuadPart;
};

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct STATSTG {
  LPOLESTR pwcsName;  // null unless asked for (STATFLAG_DEFAULT); the memory stream has none
  DWORD type;         // STGTY_STREAM
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
};

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;
constexpr DWORD STGTY_STREAM = 2;
constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;
constexpr DWORD STGM_READWRITE = 2;

struct ISequentialStream : IUnknown {
  virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

struct IStream : ISequentialStream {
  virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
  virtual HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                         ULARGE_INTEGER* pcbWritten) = 0;
  virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
  virtual HRESULT Clone(IStream** ppstm) = 0;
};

// A growable stream over process memory, positioned at 0, size 0, reference
// count 1. Windows' global-memory handle argument has no counterpart here:
// the stream always owns its memory. Reading past the end reads what there
// is (S_OK, fewer bytes); writing past the end grows the stream, and a
// write at a position beyond the end fills the gap with zeros; seeking to a
// negative position (or past 2^63 - 1), or with an unknown origin, gives
// STG_E_INVALIDFUNCTION. The size is at most 2^32 - 1 bytes: SetSize or a
// Write beyond that gives STG_E_MEDIUMFULL, one whose memory cannot be had
// E_OUTOFMEMORY, and the stream stays as it was.
//
// Clone gives a second stream over the same bytes (a write through one is
// seen by the other) with its own position, starting at the original's.
// Commit and Revert do nothing (S_OK); LockRegion and UnlockRegion give
// STG_E_INVALIDFUNCTION. Stat fills cbSize, type STGTY_STREAM, grfMode
// STGM_READWRITE and zeros elsewhere (pwcsName is always null). Null buffer
// or result pointers give STG_E_INVALIDPOINTER; a zero-byte Write accepts a
// null buffer. Reference counting and every method are thread-safe.
//
// A null `stream` gives E_INVALIDARG, running out of memory E_OUTOFMEMORY.
HRESULT CreateStreamOnMemory(IStream** stream);
// The same stream holding a copy of `size` bytes, positioned at 0; `data`
// may be null only when `size` is 0.
HRESULT CreateStreamOnBytes(const void* data, ULONG size, IStream** stream);
