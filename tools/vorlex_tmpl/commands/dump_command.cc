// vorlex-tmpl dump: a compiled keyword file, for people to read.
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "engine/compiled_keyword_file.h"
#include "platform/codepage/codepage.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/report/compiled_file_listing.h"
#include "tools/vorlex_tmpl/data/host_file.h"
#include "json/json_text.h"

using vxjson::JsonQuote;

namespace {

constexpr char kDetails[] =
    "Lists what a compiled keyword file holds: each entry (head word) with its stem,\n"
    "hash, ending block, the forms it matches, its own group number and its tails\n"
    "(phrase continuations with their group numbers), then each ending block with its\n"
    "bucket lists. Texts are shown in UTF-8, quoted. A file that the engine would\n"
    "refuse is reported as such.\n"
    "Exit: 0 listed, 3 the file cannot be read or is no valid compiled keyword file.";

// Written by the command line parser and read by RunDump once parsing is over.
struct DumpOptions {
  bool json = false;
  std::string path;
};

// A text of the dictionary (ANSI) as a quoted UTF-8 string.
std::string Quoted(const std::string& ansi) { return JsonQuote(Utf8FromAnsi(ansi)); }

// Separates the quoted texts with one space. Testing out.empty() is enough even for empty texts,
// because a quoted empty text still adds its two quote marks: the texts "" and a give "" "a".
std::string QuotedList(std::span<const std::string> texts) {
  std::string out;
  for (const std::string& text : texts) out += (out.empty() ? "" : " ") + Quoted(text);
  return out;
}

// The string starts as "[", so a size above 1 means that an element is already there and a comma
// is due. An empty span gives "[]".
std::string JsonList(std::span<const std::string> texts) {
  std::string out = "[";
  for (const std::string& text : texts) out += (out.size() > 1 ? "," : "") + Quoted(text);
  return out + "]";
}

// Form B prints a heading with the prefix for each group and indents its records two columns
// deeper. Form A has no heading, so its records stand directly under the title.
void PrintTextTails(const TailIndexListing& tails) {
  if (tails.form == 'A') {
    std::printf("  tails (form A):\n");
  } else {
    std::printf("  tails (form B, prefix length %zu):\n", tails.prefix_length);
  }
  for (const TailGroupListing& group : tails.groups) {
    const char* indent = "    ";
    if (tails.form == 'B') {
      std::printf("    prefix %s:\n", Quoted(group.prefix).c_str());
      indent = "      ";
    }
    for (const TailRecordListing& record : group.records) {
      std::printf("%s%s group %d", indent, Quoted(record.text).c_str(), record.group);
      // Block 0 stands for no ending block, so the reference is left out.
      if (record.block_id != 0) std::printf(", endings of block %u", record.block_id);
      // An empty list of forms is what marks a reference to an unknown block here; the record
      // itself has no separate flag for it as EntryListing does.
      std::printf(": %s\n", record.forms.empty() ? "(no such block)"
                                                  : QuotedList(record.forms).c_str());
    }
  }
  // This follows the groups, so whatever the listing holds of a damaged index is still shown
  // before the note.
  if (tails.damaged) std::printf("    (damaged: the rest of the tail index does not decode)\n");
}

// Prints the totals, then the entries with their tails, then the ending blocks. Entries name their
// blocks by id only, so the endings of a block are looked up in the second part.
void PrintText(const std::string& path, const DictionaryListing& listing) {
  std::printf("compiled keyword file %s\n", path.c_str());
  std::printf("  %d entries in %zu bytes, %zu ending blocks in %zu bytes, max ending length %d\n",
              listing.entry_count, listing.entries_size, listing.blocks.size(),
              listing.block_data_size, listing.max_ending_length);
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    const EntryListing& entry = listing.entries[i];
    // Entries are counted from 1 for the reader, while the offset is printed as stored. A hash
    // that differs from the stem's is only noted; the entry is still listed in full.
    std::printf("\nentry %zu at %zu: stem %s, hash %d%s, %u bytes\n", i + 1, entry.offset,
                Quoted(entry.stem).c_str(), entry.hash,
                entry.hash_matches_stem ? "" : " (does not match the stem)", entry.record_length);
    // Zero has to be tested first: it means that the entry has no block, which is different from
    // naming a block that the file does not hold.
    if (entry.block_id == 0) {
      std::printf("  no endings\n");
    } else if (!entry.block_known) {
      std::printf("  endings of block %u (no such block)\n", entry.block_id);
    } else {
      std::printf("  endings of block %u\n", entry.block_id);
    }
    if (!entry.forms.empty()) std::printf("  forms: %s\n", QuotedList(entry.forms).c_str());
    // Presence is tested, not the number, so an own group of 0 is printed too.
    if (entry.own_group) std::printf("  own group: %d\n", *entry.own_group);
    if (entry.tails) PrintTextTails(*entry.tails);
  }
  for (const EndingBlockListing& block : listing.blocks) {
    std::printf("\nending block %u at %u: %u bytes, max ending length %u%s\n", block.id,
                block.offset, block.length, block.max_ending_length,
                block.bare_stem ? ", bare stem" : "");
    for (const EndingBucketListing& bucket : block.buckets) {
      std::printf("  bucket %u: %s\n", bucket.bucket, QuotedList(bucket.endings).c_str());
    }
    if (block.damaged) std::printf("  (damaged: the block does not decode)\n");
  }
}

// Returns the object as a string instead of printing it, because PrintJson passes it as one printf
// argument that may also be "null". Unlike the text form, prefix_length and each group's prefix
// are written for both forms, so the keys are the same in either case.
std::string JsonTails(const TailIndexListing& tails) {
  std::string out = std::string("{\"form\":\"") + tails.form + "\",\"prefix_length\":" +
                    std::to_string(tails.prefix_length) + ",\"groups\":[";
  for (std::size_t g = 0; g < tails.groups.size(); ++g) {
    const TailGroupListing& group = tails.groups[g];
    // One operand has to be a std::string for + to join text; two plain character pointers cannot
    // be added. Each group opens its "records" array here, and the "]}" after the inner loop
    // closes it.
    out += (g ? "," : "") + std::string("{\"prefix\":") + Quoted(group.prefix) + ",\"records\":[";
    for (std::size_t r = 0; r < group.records.size(); ++r) {
      const TailRecordListing& record = group.records[r];
      out += (r ? "," : "") + std::string("{\"text\":") + Quoted(record.text) +
             ",\"block\":" + std::to_string(record.block_id) +
             ",\"group\":" + std::to_string(record.group) + ",\"forms\":" +
             JsonList(record.forms) + "}";
    }
    out += "]}";
  }
  // Closes the groups array before the damaged flag, which therefore covers the whole index and
  // not a single group.
  return out + "],\"damaged\":" + (tails.damaged ? "true" : "false") + "}";
}

// Writes the object piece by piece as it walks the listing, so each array opened in a format
// string must be closed by a later printf. Texts of the dictionary go through Quoted, which
// converts them from ANSI; the path goes through JsonQuote alone, as it is not dictionary text.
void PrintJson(const std::string& path, const DictionaryListing& listing) {
  std::printf("{\"file\":%s,\"entry_count\":%d,\"entries_size\":%zu,\"block_count\":%zu,"
              "\"block_data_size\":%zu,\"max_ending_length\":%d,\"entries\":[",
              JsonQuote(path).c_str(), listing.entry_count, listing.entries_size,
              listing.blocks.size(), listing.block_data_size, listing.max_ending_length);
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    const EntryListing& entry = listing.entries[i];
    // Every key is present for every entry. A missing own group or tail index is null, which keeps
    // an own group of 0 distinct from none, and "block":0 means no endings. The temporary strings
    // behind the c_str() pointers last until printf returns.
    std::printf("%s{\"offset\":%zu,\"record_length\":%u,\"hash\":%d,\"hash_matches_stem\":%s,"
                "\"stem\":%s,\"block\":%u,\"forms\":%s,\"own_group\":%s,\"tails\":%s}",
                i ? "," : "", entry.offset, entry.record_length, entry.hash,
                entry.hash_matches_stem ? "true" : "false", Quoted(entry.stem).c_str(),
                entry.block_id, JsonList(entry.forms).c_str(),
                entry.own_group ? std::to_string(*entry.own_group).c_str() : "null",
                entry.tails ? JsonTails(*entry.tails).c_str() : "null");
  }
  std::printf("],\"blocks\":[");
  for (std::size_t i = 0; i < listing.blocks.size(); ++i) {
    const EndingBlockListing& block = listing.blocks[i];
    std::printf("%s{\"id\":%u,\"offset\":%u,\"length\":%u,\"max_ending_length\":%u,"
                "\"bare_stem\":%s,\"buckets\":[",
                i ? "," : "", block.id, block.offset, block.length, block.max_ending_length,
                block.bare_stem ? "true" : "false");
    for (std::size_t b = 0; b < block.buckets.size(); ++b) {
      std::printf("%s{\"bucket\":%u,\"endings\":%s}", b ? "," : "", block.buckets[b].bucket,
                  JsonList(block.buckets[b].endings).c_str());
    }
    // Written after the buckets, so a damaged block still lists the buckets that the listing has
    // for it.
    std::printf("],\"damaged\":%s}", block.damaged ? "true" : "false");
  }
  std::printf("]}\n");
}

// Reads the file, decodes it, makes a listing and prints that in one of two forms. Both printers
// take the same listing, so a new value has to be added to each of them to show in both outputs.
// Failures return before any of the listing is printed.
int RunDump(const DumpOptions& options) {
  std::string error;
  const std::string& path = options.path;
  std::string bytes;
  if (!ReadHostFile(path, &bytes, &error)) {
    PrintErrorf("cannot read %s: %s", path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  KeywordDictionary dictionary;
  // The decoder takes unsigned bytes while the file was read into a string. The cast looks at the
  // same storage without copying it, so bytes must stay alive and unchanged during the call.
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // A file that does not decode ends with the same exit code 3 as one that cannot be read; only
  // the message tells the two apart.
  if (!DecodeCompiledKeywordFile({data, bytes.size()}, &dictionary)) {
    PrintErrorf("%s is not a valid compiled keyword file (wrong magic number, cut short, or "
                "records that do not fit their counts); the engine would not load it",
                path.c_str());
    return kExitInstallationError;
  }
  const DictionaryListing listing = ListDictionary(dictionary);
  if (options.json) {
    PrintJson(path, listing);
  } else {
    PrintText(path, listing);
  }
  return kExitOk;
}

}  // namespace

void AddDumpCommand(CommandSet& commands) {
  // Shared between the parser, which writes the fields through the references given below, and the
  // lambda, which keeps them alive until RunDump reads them.
  auto options = std::make_shared<DumpOptions>();
  CLI::App* command = commands.Add("dump", "list what a compiled keyword file holds", kDetails,
                                   [options] { return RunDump(*options); });
  command->add_flag("--json", options->json, "print one JSON object");
  // Because FILE is required, the parser refuses a call without it and RunDump never starts with
  // an unset path.
  command->add_option("FILE", options->path, "the compiled keyword file")
      ->type_name("FILE.bdb")
      ->required();
}
