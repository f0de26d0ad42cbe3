/*
 * Compiles keyword source one group at a time. Compile reads lines and hands them to
 * GroupCompiler, which collects those that continue the open head; a line with another head, or
 * the end of the text, makes Finish write the group out. Tails are compressed before heads because
 * each entry takes a copy of the finished tail index. Both steps can add blocks to the dictionary,
 * so Finish marks its state first and rolls a failed group back whole.
 */
#include "engine/keyword_source_compiler.h"

#include <new>
#include <optional>
#include <vector>

#include "engine/form_compression.h"
#include "engine/keyword_source_syntax.h"
#include "engine/tail_index.h"

namespace {

class GroupCompiler {
 public:
  explicit GroupCompiler(KeywordDictionary* dictionary) : dictionary_(dictionary) {}

  bool open() const { return open_; }
  bool Continues(const KeywordSourceLine& line) const {
    return open_ && ContinuesHead(line.phrase, head_);
  }

  void Start(const KeywordSourceLine& line) {
    open_ = true;
    head_ = line.phrase.substr(0, HeadLength(line.phrase));
    lines_.clear();
    lines_.push_back(line);
  }

  bool Add(const KeywordSourceLine& line) {
    if (lines_.size() >= kMaxGroupLines) return false;
    lines_.push_back(line);
    return true;
  }

  // Appends the group's entries; on failure leaves the dictionary as it was
  // before the group.
  bool Finish() {
    open_ = false;
    const KeywordDictionary::Mark mark = dictionary_->GetMark();
    try {
      if (AppendEntries()) return true;
    } catch (const std::bad_alloc&) {
    }
    dictionary_->RollBackTo(mark);
    return false;
  }

 private:
  bool AppendEntries() {
    std::optional<std::int16_t> own_group;
    tails_.clear();
    for (const KeywordSourceLine& line : lines_) {
      const std::string_view tail = TailOf(line.phrase, head_.size());
      if (tail.empty()) {
        own_group = line.group;
        continue;
      }
      // Room is checked before the tail is read. With one form per tail, the 3841st still finds
      // 4096 - 3840 = 256 free, while the 3842nd finds 255 and fails the group.
      if (kMaxGroupTailForms - tails_.size() < kTailFormsRoomPerTail) return false;
      forms_.clear();
      ReadForms(tail, &forms_);
      if (forms_.size() > kMaxGroupTailForms - tails_.size()) return false;
      if (!CompressForms(forms_, dictionary_, &compressed_)) return false;
      for (const CompressedForm& form : compressed_) {
        tails_.push_back({form.text, form.block_id, line.group});
      }
    }
    if (!BuildTailIndex(tails_, &tail_index_)) return false;

    forms_.clear();
    ReadForms(head_, &forms_);
    if (forms_.size() > kMaxHeadForms) return false;
    if (!CompressForms(forms_, dictionary_, &compressed_)) return false;
    for (const CompressedForm& form : compressed_) {
      // A group in which every line has a tail passes null here, which is not the same as group
      // number 0.
      if (!dictionary_->AddEntry(form.text, form.block_id, own_group ? &*own_group : nullptr,
                                 tail_index_)) {
        return false;
      }
    }
    return true;
  }

  KeywordDictionary* dictionary_;
  bool open_ = false;
  // The head and the phrases in lines_ are views into the source text, which must outlive the
  // group.
  std::string_view head_;
  std::vector<KeywordSourceLine> lines_;
  // Scratch, reused from group to group.
  std::vector<SourceForm> forms_;
  std::vector<CompressedForm> compressed_;
  std::vector<TailEntry> tails_;
  ByteBuffer tail_index_;
};

bool Compile(KeywordDictionary* dictionary, std::string_view source) {
  GroupCompiler group(dictionary);
  KeywordSourceLineReader reader(source);
  KeywordSourceLine line;
  while (reader.Next(&line)) {
    if (group.Continues(line)) {
      // The open group is dropped without Finish; it has written nothing yet, so there is nothing
      // to roll back.
      if (!group.Add(line)) return false;
      continue;
    }
    if (group.open() && !group.Finish()) return false;
    group.Start(line);
  }
  // No later line closes the last group, so it is finished here; a source without phrases opens
  // none and succeeds.
  return !group.open() || group.Finish();
}

}  // namespace

bool CompileKeywordSource(KeywordDictionary* dictionary, std::string_view source) {
  dictionary->Clear();
  try {
    return Compile(dictionary, source);
  } catch (const std::bad_alloc&) {
    // Only the collection of a group's lines gets here; the dictionary
    // holds the finished groups, whole.
    return false;
  }
}
