/*
 * Checks the in-memory IStream through its interface: reading and writing, seeking, resizing,
 * copying, cloning, error codes and reference counts. The helpers build a stream from a string and
 * report its position, size or whole content. The content helper puts the position back, so a test
 * can look at the bytes between steps without disturbing the next one. The seek and copy tables
 * make new streams for each row, while the QueryInterface table uses a single stream throughout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/stream.h"

namespace {

using namespace std::string_literals;

LARGE_INTEGER Move(LONGLONG value) { return LARGE_INTEGER{value}; }
ULARGE_INTEGER Size(ULONGLONG value) { return ULARGE_INTEGER{value}; }

ComPtr<IStream> NewStream(const std::string& content = "") {
  ComPtr<IStream> stream;
  // EXPECT is used because ASSERT needs a function that returns void.
  EXPECT_EQ(CreateStreamOnBytes(content.data(), static_cast<ULONG>(content.size()), stream.put()),
            S_OK);
  return stream;
}

ULONGLONG PositionOf(IStream* stream) {
  // Starts at a value no seek can produce, so a call that succeeds without filling it in is
  // noticed.
  ULARGE_INTEGER position{~0ull};
  EXPECT_EQ(stream->Seek(Move(0), STREAM_SEEK_CUR, &position), S_OK);
  return position.QuadPart;
}

ULONGLONG SizeOf(IStream* stream) {
  STATSTG stat;
  EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  return stat.cbSize.QuadPart;
}

// Reads up to `count` bytes from the current position.
std::string ReadUpTo(IStream* stream, ULONG count) {
  std::string buffer(count, '#');
  // Starts at the largest count, so Read must really store 0 at the end of the stream for the
  // result to be empty.
  ULONG read = ~0u;
  EXPECT_EQ(stream->Read(buffer.data(), count, &read), S_OK);
  buffer.resize(read);
  return buffer;
}

std::string ContentOf(IStream* stream) {
  // Saved first because reading the content moves the position to the end.
  ULONGLONG position = PositionOf(stream);
  stream->Seek(Move(0), STREAM_SEEK_SET, nullptr);
  std::string content = ReadUpTo(stream, static_cast<ULONG>(SizeOf(stream)));
  stream->Seek(Move(static_cast<LONGLONG>(position)), STREAM_SEEK_SET, nullptr);
  return content;
}

// A failed ASSERT leaves only this helper; the calling test goes on.
void WriteAll(IStream* stream, const std::string& bytes) {
  ULONG written = 0;
  ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
  ASSERT_EQ(written, bytes.size());
}

TEST(MemoryStreamTest, FreshStreamIsEmptyAndDescribesItself) {
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnMemory(stream.put()), S_OK);
  STATSTG stat;
  // Filled with junk so that the null name and the zero class id checked below must come from
  // Stat.
  std::memset(&stat, 0xAB, sizeof(stat));
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  EXPECT_EQ(stat.pwcsName, nullptr);
  EXPECT_EQ(stat.type, STGTY_STREAM);
  EXPECT_EQ(stat.cbSize.QuadPart, 0u);
  EXPECT_EQ(stat.grfMode, STGM_READWRITE);
  EXPECT_EQ(stat.clsid, GUID_NULL);
  EXPECT_EQ(ReadUpTo(stream.get(), 8), "");
  EXPECT_EQ(PositionOf(stream.get()), 0u);
}

TEST(MemoryStreamTest, ReadWriteAndTheEnd) {
  ComPtr<IStream> stream = NewStream();
  WriteAll(stream.get(), "hello");
  EXPECT_EQ(PositionOf(stream.get()), 5u);
  EXPECT_EQ(ReadUpTo(stream.get(), 4), "");  // at the end: S_OK, nothing read

  ASSERT_EQ(stream->Seek(Move(1), STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(ReadUpTo(stream.get(), 3), "ell");
  EXPECT_EQ(ReadUpTo(stream.get(), 100), "o");  // fewer bytes than asked for

  // Overwriting in the middle keeps the size.
  ASSERT_EQ(stream->Seek(Move(1), STREAM_SEEK_SET, nullptr), S_OK);
  WriteAll(stream.get(), "EL");
  EXPECT_EQ(ContentOf(stream.get()), "hELlo");

  // Seeking past the end and writing fills the gap with zeros.
  ASSERT_EQ(stream->Seek(Move(3), STREAM_SEEK_END, nullptr), S_OK);
  EXPECT_EQ(SizeOf(stream.get()), 5u);  // seeking alone does not grow it
  EXPECT_EQ(ReadUpTo(stream.get(), 4), "");
  // The position is 5 + 3 = 8, so this one byte makes the size 9, with zeros at offsets 5 to 7.
  WriteAll(stream.get(), "!");
  // The s suffix keeps the embedded zeros; a plain literal would be cut at the first one.
  EXPECT_EQ(ContentOf(stream.get()), "hELlo\0\0\0!"s);

  // A null count pointer is fine; a zero-byte write changes nothing.
  ASSERT_EQ(stream->Write("?", 1, nullptr), S_OK);
  ASSERT_EQ(stream->Write(nullptr, 0, nullptr), S_OK);
  char byte = 0;
  ASSERT_EQ(stream->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
  ASSERT_EQ(stream->Read(&byte, 1, nullptr), S_OK);
  EXPECT_EQ(byte, 'h');
  // Nine bytes from before plus the "?", which went to the end because ContentOf had restored the
  // position; the null write added nothing.
  EXPECT_EQ(SizeOf(stream.get()), 10u);
}

// The rows sit on both sides of each limit. From position 4, a move of -4 reaches 0 and -5 fails;
// from the end, -10 works and -11 fails. INT64_MAX is allowed from the start but not from 4, and
// INT64_MIN covers the value that cannot simply be negated.
TEST(MemoryStreamTest, SeekTable) {
  struct Row {
    DWORD origin;
    LONGLONG move;
    HRESULT hr;
    ULONGLONG position;  // after the call (unchanged on failure)
  };
  // Each row starts on a 10-byte stream positioned at 4.
  constexpr Row kRows[] = {
      {STREAM_SEEK_SET, 0, S_OK, 0},
      {STREAM_SEEK_SET, 7, S_OK, 7},
      {STREAM_SEEK_SET, 25, S_OK, 25},
      {STREAM_SEEK_SET, -1, STG_E_INVALIDFUNCTION, 4},
      {STREAM_SEEK_CUR, 3, S_OK, 7},
      {STREAM_SEEK_CUR, -4, S_OK, 0},
      {STREAM_SEEK_CUR, -5, STG_E_INVALIDFUNCTION, 4},
      {STREAM_SEEK_END, 0, S_OK, 10},
      {STREAM_SEEK_END, -10, S_OK, 0},
      {STREAM_SEEK_END, -11, STG_E_INVALIDFUNCTION, 4},
      {STREAM_SEEK_END, 5, S_OK, 15},
      {STREAM_SEEK_SET, INT64_MAX, S_OK, INT64_MAX},
      {STREAM_SEEK_CUR, INT64_MAX, STG_E_INVALIDFUNCTION, 4},
      {STREAM_SEEK_CUR, INT64_MIN, STG_E_INVALIDFUNCTION, 4},
      {3, 0, STG_E_INVALIDFUNCTION, 4},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(testing::Message() << "row " << (&row - kRows));
    ComPtr<IStream> stream = NewStream("0123456789");
    ASSERT_EQ(stream->Seek(Move(4), STREAM_SEEK_SET, nullptr), S_OK);
    ULARGE_INTEGER position{12345};
    EXPECT_EQ(stream->Seek(Move(row.move), row.origin, &position), row.hr);
    // The returned position is compared on success only; a failing Seek does not write it.
    if (SUCCEEDED(row.hr)) {
      EXPECT_EQ(position.QuadPart, row.position);
    }
    // For a failing row this shows that the stream is still at 4.
    EXPECT_EQ(PositionOf(stream.get()), row.position);
  }
}

TEST(MemoryStreamTest, SetSizeTruncatesOrZeroExtendsAndKeepsThePosition) {
  ComPtr<IStream> stream = NewStream("abcdef");
  ASSERT_EQ(stream->Seek(Move(5), STREAM_SEEK_SET, nullptr), S_OK);
  ASSERT_EQ(stream->SetSize(Size(2)), S_OK);
  EXPECT_EQ(ContentOf(stream.get()), "ab");
  // The position is now past the end, which is allowed, so the read below finds nothing.
  EXPECT_EQ(PositionOf(stream.get()), 5u);
  EXPECT_EQ(ReadUpTo(stream.get(), 3), "");
  ASSERT_EQ(stream->SetSize(Size(4)), S_OK);
  // The shrink to 2 dropped "cdef" for good: growing again gives zeros, not the old bytes.
  EXPECT_EQ(ContentOf(stream.get()), "ab\0\0"s);
  ASSERT_EQ(stream->SetSize(Size(0)), S_OK);
  EXPECT_EQ(SizeOf(stream.get()), 0u);
}

TEST(MemoryStreamTest, SizesBeyondThirtyTwoBitsAreRefusedAndChangeNothing) {
  ComPtr<IStream> stream = NewStream("abc");
  EXPECT_EQ(stream->SetSize(Size(1ull << 40)), STG_E_MEDIUMFULL);
  EXPECT_EQ(stream->SetSize(Size(~0ull)), STG_E_MEDIUMFULL);
  // Seeking this far is allowed; it is the write that fails, because one byte at 0xFFFFFFFF would
  // make the size 2^32.
  ASSERT_EQ(stream->Seek(Move(0xFFFFFFFFll), STREAM_SEEK_SET, nullptr), S_OK);
  ULONG written = 77;
  EXPECT_EQ(stream->Write("x", 1, &written), STG_E_MEDIUMFULL);
  // The 77 must be replaced, since Write clears the count before it checks anything else.
  EXPECT_EQ(written, 0u);
  ASSERT_EQ(stream->Seek(Move(INT64_MAX), STREAM_SEEK_SET, nullptr), S_OK);
  // The same refusal at the highest position there is, this time without a count pointer.
  EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_MEDIUMFULL);
  EXPECT_EQ(ContentOf(stream.get()), "abc");
}

TEST(MemoryStreamTest, NullPointersAndUnsupportedCalls) {
  ComPtr<IStream> stream = NewStream("abc");
  ULONG count = 0;
  EXPECT_EQ(stream->Read(nullptr, 1, &count), STG_E_INVALIDPOINTER);
  EXPECT_EQ(stream->Write(nullptr, 1, &count), STG_E_INVALIDPOINTER);
  EXPECT_EQ(stream->Stat(nullptr, STATFLAG_DEFAULT), STG_E_INVALIDPOINTER);
  STATSTG stat;
  // 7 is neither of the two flags that Stat accepts.
  EXPECT_EQ(stream->Stat(&stat, 7), STG_E_INVALIDFLAG);
  EXPECT_EQ(stream->Clone(nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(stream->CopyTo(nullptr, Size(1), nullptr, nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(stream->Commit(0), S_OK);
  EXPECT_EQ(stream->Revert(), S_OK);
  EXPECT_EQ(stream->LockRegion(Size(0), Size(1), 0), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream->UnlockRegion(Size(0), Size(1), 0), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(ContentOf(stream.get()), "abc");

  EXPECT_EQ(CreateStreamOnMemory(nullptr), E_INVALIDARG);
  // A non-null marker that is never followed; it shows that a failed creation sets the result to
  // null.
  IStream* none = reinterpret_cast<IStream*>(1);
  EXPECT_EQ(CreateStreamOnBytes(nullptr, 1, &none), E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
  ASSERT_EQ(CreateStreamOnBytes(nullptr, 0, &none), S_OK);
  // A raw pointer, so the reference from the creation is given back by hand.
  none->Release();
}

TEST(MemoryStreamTest, CreateStreamOnBytesCopiesTheBytes) {
  std::string source = "source\0bytes"s;
  ComPtr<IStream> stream = NewStream(source);
  // Changes the caller's string after the creation; the stream must still hold the old first byte.
  source[0] = 'X';
  EXPECT_EQ(ContentOf(stream.get()), "source\0bytes"s);
  EXPECT_EQ(PositionOf(stream.get()), 0u);
}

TEST(MemoryStreamTest, QueryInterfaceAndReferenceCount) {
  ComPtr<IStream> stream = NewStream();
  struct Row {
    const IID* iid;
    HRESULT hr;
  };
  const Row rows[] = {{&IID_IUnknown, S_OK},
                      {&IID_ISequentialStream, S_OK},
                      {&IID_IStream, S_OK},
                      {&IID_IDispatch, E_NOINTERFACE},
                      {&IID_IClassFactory, E_NOINTERFACE}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
    void* out = reinterpret_cast<void*>(1);
    ASSERT_EQ(stream->QueryInterface(*row.iid, &out), row.hr);
    if (SUCCEEDED(row.hr)) {
      // The three supported interfaces share one pointer.
      EXPECT_EQ(out, static_cast<void*>(stream.get()));
      // Gives back the reference that QueryInterface added, so that the count is 1 again for the
      // checks after the loop.
      static_cast<IUnknown*>(out)->Release();
    } else {
      // The marker 1 must be cleared when the interface is refused.
      EXPECT_EQ(out, nullptr);
    }
  }
  EXPECT_EQ(stream->QueryInterface(IID_IStream, nullptr), E_POINTER);
  EXPECT_EQ(stream->AddRef(), 2u);
  EXPECT_EQ(stream->Release(), 1u);
}

TEST(MemoryStreamTest, CloneSharesTheBytesButNotThePosition) {
  ComPtr<IStream> stream = NewStream("shared");
  ASSERT_EQ(stream->Seek(Move(2), STREAM_SEEK_SET, nullptr), S_OK);
  ComPtr<IStream> clone;
  ASSERT_EQ(stream->Clone(clone.put()), S_OK);
  EXPECT_EQ(PositionOf(clone.get()), 2u);

  EXPECT_EQ(ReadUpTo(clone.get(), 2), "ar");
  // The clone has moved on to 4, while the original stays at 2, where the next write puts "AR".
  EXPECT_EQ(PositionOf(stream.get()), 2u);
  WriteAll(stream.get(), "AR");
  ASSERT_EQ(clone->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(ReadUpTo(clone.get(), 10), "shARed");

  // The bytes outlive the original stream.
  stream.reset();
  // The clone stands at 6 after reading everything, so the "!" is appended.
  WriteAll(clone.get(), "!");
  EXPECT_EQ(ContentOf(clone.get()), "shARed!");
}

TEST(MemoryStreamTest, CopyToMovesBothPositions) {
  std::string big(40000, '\0');
  // 40000 bytes need three chunks of 16384, 16384 and 7232. The 26-letter cycle does not divide
  // 16384, so a repeated or swapped chunk would change the result.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  struct Row {
    ULONGLONG start;
    ULONGLONG count;
    ULONGLONG expected;
  };
  const Row rows[] = {
      {0, 10, 10},
      {39990, 100, 10},          // stops at the end
      {0, 40000, 40000},         // several chunks
      {100, ~0ull, 39900},       // "everything"
      {50000, 5, 0},             // beyond the end
      {0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
    ComPtr<IStream> source = NewStream(big);
    ComPtr<IStream> target = NewStream("T");
    // Starts after the "T", so the copy must go to the target's position and leave the earlier
    // byte alone.
    ASSERT_EQ(target->Seek(Move(0), STREAM_SEEK_END, nullptr), S_OK);
    ASSERT_EQ(source->Seek(Move(static_cast<LONGLONG>(row.start)), STREAM_SEEK_SET, nullptr),
              S_OK);
    ULARGE_INTEGER read{~0ull}, written{~0ull};
    ASSERT_EQ(source->CopyTo(target.get(), Size(row.count), &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, row.expected);
    EXPECT_EQ(written.QuadPart, row.expected);
    // In the row that starts at 50000 nothing is read and the position stays there.
    EXPECT_EQ(PositionOf(source.get()), row.start + row.expected);
    // substr throws when the start is past the end, as 50000 would be, so an empty result is
    // handled apart.
    std::string copied = row.expected == 0 ? "" : big.substr(row.start, row.expected);
    EXPECT_EQ(ContentOf(target.get()), "T" + copied);
  }
}

TEST(MemoryStreamTest, CopyToItsOwnClone) {
  ComPtr<IStream> stream = NewStream("abc");
  ComPtr<IStream> clone;
  ASSERT_EQ(stream->Clone(clone.put()), S_OK);
  // The clone stands at 3 and the stream at 0 over the same bytes, so the copy appends the content
  // to itself. Holding the lock during the write would deadlock here.
  ASSERT_EQ(clone->Seek(Move(0), STREAM_SEEK_END, nullptr), S_OK);
  ULARGE_INTEGER written{0};
  ASSERT_EQ(stream->CopyTo(clone.get(), Size(3), nullptr, &written), S_OK);
  EXPECT_EQ(written.QuadPart, 3u);
  EXPECT_EQ(ContentOf(stream.get()), "abcabc");
}

TEST(MemoryStreamTest, ClonesWriteFromSeveralThreads) {
  constexpr int kThreads = 4;
  constexpr int kBytesEach = 1000;
  ComPtr<IStream> stream = NewStream();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop changes it; `stream` can be a reference because
    // the threads are joined before it goes.
    threads.emplace_back([&stream, t] {
      ComPtr<IStream> own;
      ASSERT_EQ(stream->Clone(own.put()), S_OK);
      // Thread 2 fills bytes 2000 to 2999, so the regions never overlap. If a later region is
      // written first, the gap holds zeros until its own thread fills it.
      ASSERT_EQ(own->Seek(Move(t * kBytesEach), STREAM_SEEK_SET, nullptr), S_OK);
      const char byte = static_cast<char>('0' + t);
      for (int i = 0; i < kBytesEach; ++i) {
        // The paired calls make all the threads work on one reference count at once.
        stream->AddRef();
        ASSERT_EQ(own->Write(&byte, 1, nullptr), S_OK);
        stream->Release();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::string expected;
  for (int t = 0; t < kThreads; ++t) expected += std::string(kBytesEach, static_cast<char>('0' + t));
  EXPECT_EQ(ContentOf(stream.get()), expected);
  // Clones count their own references and the pairs cancel out, so one reference was left and
  // AddRef gives 2; a lost update would show here.
  EXPECT_EQ(stream->AddRef(), 2u);
  EXPECT_EQ(stream->Release(), 1u);
}

}  // namespace
