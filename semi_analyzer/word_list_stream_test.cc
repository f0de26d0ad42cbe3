/*
 * Runs ReadWordListStream over memory streams, a stream whose Stat misreports, a null pointer and
 * an object of another kind. The output string starts as "stale" before each call, so an empty
 * result shows that the function cleared it rather than left it alone.
 */
#include "semi_analyzer/word_list_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "com_frame/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/stream.h"
#include "semi_analyzer/recording_engine_for_testing.h"

namespace {

// A memory stream that reports `extra` bytes more than it holds, or whose
// Stat fails.
class LyingStream : public ComObjectRoot, public IStream {
 public:
  static std::span<const ComInterfaceEntry> Interfaces() {
    // Static storage keeps the array alive behind the returned span.
    static constexpr ComInterfaceEntry kEntries[] = {
        ComInterface<LyingStream, IStream>(IID_IStream),
    };
    return kEntries;
  }
  // Call this before handing the object out: Stat, Read, Write and Seek go straight through
  // inner_, which is null until then.
  void Hold(const std::string& bytes, ULONGLONG extra, bool stat_fails) {
    CreateStreamOnBytes(bytes.data(), static_cast<ULONG>(bytes.size()), inner_.put());
    extra_ = extra;
    stat_fails_ = stat_fails;
  }
  HRESULT Stat(STATSTG* stat, DWORD flag) override {
    if (stat_fails_) return E_FAIL;
    const HRESULT hr = inner_->Stat(stat, flag);
    // Only the reported size grows; Read still ends at the bytes held, which makes the short read.
    stat->cbSize.QuadPart += extra_;
    return hr;
  }
  HRESULT Read(void* pv, ULONG cb, ULONG* read) override { return inner_->Read(pv, cb, read); }
  HRESULT Write(const void* pv, ULONG cb, ULONG* written) override {
    return inner_->Write(pv, cb, written);
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    return inner_->Seek(move, origin, position);
  }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

 private:
  ComPtr<IStream> inner_;
  ULONGLONG extra_ = 0;
  bool stat_fails_ = false;
};

TEST(WordListStreamTest, ReadsTheWholeStreamFromItsStartUnchanged) {
  // The explicit length 6 keeps the text after the embedded NUL, which a plain literal conversion
  // would cut to "a".
  const std::string kContents[] = {"", "a\r\nb\r\n", std::string("a\0b\r\n\xFF", 6)};
  for (const std::string& content : kContents) {
    SCOPED_TRACE(content.size());
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnBytes(content.data(), static_cast<ULONG>(content.size()),
                                  stream.put()),
              S_OK);
    LARGE_INTEGER end{};
    // From the end, a read without a rewind would bring back nothing for the non-empty contents.
    stream->Seek(end, STREAM_SEEK_END, nullptr);  // wherever it stands
    std::string bytes = "stale";
    EXPECT_TRUE(ReadWordListStream(stream.get(), &bytes));
    EXPECT_EQ(bytes, content);
  }
}

TEST(WordListStreamTest, RefusesWhatIsNotAReadableStream) {
  struct Case {
    const char* name;
    ULONGLONG extra;
    bool stat_fails;
  };
  // "words" has 5 bytes: extra 3 makes Stat say 8 while Read can deliver 5, and extra 2^32 makes
  // it 4294967301, refused before a buffer is allocated.
  const Case kCases[] = {
      {"shorter than it says", 3, false},
      {"beyond one read", 1ull << 32, false},
      {"no size", 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ComPtr<ComObject<LyingStream>> stream(new ComObject<LyingStream>());
    stream->Hold("words", c.extra, c.stat_fails);
    std::string bytes = "stale";
    EXPECT_FALSE(ReadWordListStream(static_cast<IStream*>(stream.get()), &bytes));
    EXPECT_EQ(bytes, "");
  }
  std::string bytes = "stale";
  EXPECT_FALSE(ReadWordListStream(nullptr, &bytes));
  EXPECT_EQ(bytes, "");
  // A live object gets past the null check, so this case reaches the QueryInterface failure.
  ComPtr<ComObject<RecordingEngine>> not_a_stream(new ComObject<RecordingEngine>());
  // Set again because the null call has already emptied the string.
  bytes = "stale";
  EXPECT_FALSE(ReadWordListStream(static_cast<IDispatch*>(not_a_stream.get()), &bytes));
  EXPECT_EQ(bytes, "");
}

}  // namespace
