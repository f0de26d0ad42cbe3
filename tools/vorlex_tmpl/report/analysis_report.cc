/*
 * Turns one analysis result into a text block, a TSV line or a JSON line, and tallies many results
 * into a closing summary. The functions only build strings; writing them out is left to the
 * caller. ResultJsonLine, ResultTsvLine and ResultText read the same ReportedResult, which holds
 * references, so the label and the result must outlive the call. Names are escaped to suit the
 * form: JsonQuote for JSON, TsvField for TSV, TerminalSafe for text and the summary. TemplateTally
 * is fed per file through Add and CountFormat before Summary is asked for.
 */
#include "tools/vorlex_tmpl/report/analysis_report.h"

#include <cstdio>

#include "json/json_text.h"
#include "tools/vorlex_tmpl/report/terminal_text.h"

using vxjson::JsonQuote;

namespace {

// An empty list gives "[]", so readers of the line find an array in either case.
std::string JsonList(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + JsonQuote(names[i]);
  return out + "]";
}

// The separator is written once something stands in the output, so no separator comes first. Each
// name is made safe on its own, and the separator is added as given.
std::string Joined(const std::vector<std::string>& names, const char* separator) {
  std::string out;
  for (const std::string& name : names)
    out += (out.empty() ? "" : separator) + TerminalSafe(name);
  return out;
}

bool IsUtf8(std::string_view text) {
  char32_t c = 0;
  for (std::size_t length; !text.empty(); text.remove_prefix(length)) {
    length = DecodeUtf8Character(text, &c);
    // A length of 0 marks bytes that do not decode. Leaving here also keeps the loop from running
    // forever, since removing 0 bytes would make no progress.
    if (length == 0) return false;
  }
  return true;
}

// Tab, line ends and backslash escaped; every other byte as it is.
std::string TsvField(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // The backslash must be escaped too, or a name holding a real backslash followed by t would
      // read back as a tab.
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

// ,"format":"docx","encoding":"UTF-8","characters":1234[,"warnings":[...]]
// (null and 0 for a file that could not be read).
std::string DocumentJsonMembers(const BatchResult& result) {
  // Starts with a comma: the result is spliced into an object that already has members, and is not
  // valid JSON alone.
  std::string members =
      ",\"format\":" + (result.format.empty() ? "null" : JsonQuote(result.format)) +
      ",\"encoding\":" + (result.encoding.empty() ? "null" : JsonQuote(result.encoding)) +
      ",\"characters\":" + std::to_string(result.characters);
  if (!result.warnings.empty()) members += ",\"warnings\":" + JsonList(result.warnings);
  return members;
}

// One decimal, rounded: 461.54 becomes "461.5". JSON and text both use it, so they show the same
// figure.
std::string Decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string ConfidenceJson(const AnalysisConfidence& c) {
  // Null tells "nothing was chosen to measure" apart from a chosen set that weighed 0, which gives
  // an object with weight 0.
  if (!c.measured) return "null";
  return "{\"weight\":" + std::to_string(c.weight) + ",\"runner_up\":" +
         std::to_string(c.runner_up) + ",\"words\":" + std::to_string(c.words) +
         ",\"density\":" + Decimal(c.density) + ",\"min_density\":" + Decimal(c.min_density) +
         "}";
}

}  // namespace

// Does not look at c.measured; ResultText checks it before calling, as the zeros of an unmeasured
// result would read like a real finding.
std::string ConfidenceText(const AnalysisConfidence& c) {
  return "confidence: weight " + std::to_string(c.weight) + ", runner-up " +
         std::to_string(c.runner_up) + ", density " + Decimal(c.density) + " per 1000 words (" +
         std::to_string(c.words) + " words; uncertain below " + Decimal(c.min_density) + ")";
}

std::string ResultJsonLine(const ReportedResult& reported, bool explain) {
  const AnalysisOutcome& o = reported.result.outcome;
  std::string line = "{\"file\":" + JsonQuote(reported.label);
  if (!IsUtf8(reported.label)) {
    line += ",\"file_bytes\":[";
    // The cast to unsigned char keeps the numbers within 0 to 255: the byte E9 is written as 233,
    // where a signed char would give -23.
    for (std::size_t i = 0; i < reported.label.size(); ++i)
      line += (i ? "," : "") + std::to_string(static_cast<unsigned char>(reported.label[i]));
    line += "]";
  }
  // These members are written in every case, with null or [] for what is absent. A null direction
  // pointer makes both dir_id and direction null.
  line += ",\"status\":" + JsonQuote(AnalysisStatusName(o.status)) +
          ",\"template\":" + (o.template_name.empty() ? "null" : JsonQuote(o.template_name)) +
          ",\"tied\":" + JsonList(o.tied) + ",\"advice\":" + JsonList(o.advice) +
          ",\"message\":" + (o.message.empty() ? "null" : JsonQuote(o.message)) +
          ",\"dir_id\":" +
          (reported.direction ? std::to_string(reported.direction->dir_id) : "null") +
          ",\"direction\":" + (reported.direction ? JsonQuote(reported.direction->folder) : "null");
  line += DocumentJsonMembers(reported.result);
  line += ",\"confidence\":" + ConfidenceJson(reported.result.confidence);
  if (explain) {
    line += ",\"explain\":[";
    const auto& explanation = reported.result.explanation;
    for (std::size_t i = 0; i < explanation.size(); ++i) {
      const ExplainedSet& set = explanation[i];
      // The std::string is needed: without it the line would add two character pointers, which
      // does not compile.
      line += (i ? "," : "") + std::string("{\"name_tag\":") + JsonQuote(set.name_tag) +
              ",\"weight\":" + std::to_string(set.weight) + ",\"words\":" + JsonList(set.words) +
              "}";
    }
    line += "]";
  }
  return line + "}\n";
}

std::string TsvHeader() { return "file\tstatus\ttemplate\tdirection\ttied\tadvice\tmessage\n"; }

std::string ResultTsvLine(const ReportedResult& reported) {
  const AnalysisOutcome& o = reported.result.outcome;
  std::string line;
  bool first = true;
  // The order of this list must match the columns of TsvHeader. An empty field still gets its tab,
  // so a line has seven columns whatever is absent.
  for (const std::string& field :
       {reported.label, std::string(AnalysisStatusName(o.status)), o.template_name,
        reported.direction ? reported.direction->folder : std::string(), Joined(o.tied, ","),
        Joined(o.advice, ","), o.message}) {
    // A flag is used rather than line.empty(), since an empty first field would otherwise lose the
    // tab after it and shift the columns.
    line += (first ? "" : "\t") + TsvField(field);
    first = false;
  }
  return line + "\n";
}

std::string ResultText(const ReportedResult& reported, bool explain, bool name_file) {
  const BatchResult& result = reported.result;
  const AnalysisOutcome& o = result.outcome;
  std::string out = name_file ? TerminalSafeFileName(reported.label) + ": " : "";
  const std::string direction =
      reported.direction ? " (direction " + TerminalSafe(reported.direction->folder) + ")" : "";
  // There is no default branch: a status added to the enum needs a case here, or the block would
  // open without a result line.
  switch (o.status) {
    case AnalysisStatus::kChosen:
      out += "template " + TerminalSafe(o.template_name) + direction + "\n";
      break;
    case AnalysisStatus::kUncertain:
      out += "uncertain: template " + TerminalSafe(o.template_name) + direction + "\n";
      break;
    case AnalysisStatus::kDefault:
      out += "no template chosen; default " + TerminalSafe(o.template_name) + direction + "\n";
      break;
    case AnalysisStatus::kNone:
      out += "no template chosen" + direction + "\n";
      break;
    case AnalysisStatus::kInputError:
    case AnalysisStatus::kFailed:
    case AnalysisStatus::kNoDirection:
      out += o.message + "\n";
      break;
  }
  // Detail lines are indented only under a file name; without one the block starts at the left
  // edge.
  const std::string indent = name_file ? "  " : "";
  for (const std::string& warning : result.warnings) out += indent + "warning: " + warning + "\n";
  if (result.confidence.measured) out += indent + ConfidenceText(result.confidence) + "\n";
  if (!o.tied.empty()) out += indent + "tied: " + Joined(o.tied, ", ") + "\n";
  if (!o.advice.empty()) out += indent + "advice: " + Joined(o.advice, ", ") + "\n";
  // The statuses left out are input error, failure and no direction, for which the message stands
  // in place of an explanation.
  if (explain && (o.status == AnalysisStatus::kChosen || o.status == AnalysisStatus::kUncertain ||
                  o.status == AnalysisStatus::kDefault ||
                  o.status == AnalysisStatus::kNone)) {
    out += indent + "read as " + result.format +
           (result.encoding.empty() ? "" : " (" + result.encoding + ")") + ", " +
           std::to_string(result.characters) + " characters\n";
    out += indent +
           (result.explanation.empty() ? "no keyword set scored\n" : "keyword sets by weight:\n");
    for (const ExplainedSet& set : result.explanation) {
      out += indent + "  " + std::to_string(set.weight) + "\t" + TerminalSafe(set.name_tag) +
             "\t" + Joined(set.words, ", ") + "\n";
    }
  }
  return out;
}

void TemplateTally::Add(const AnalysisOutcome& outcome) {
  // Counts files whatever their status, so the summary's total includes errors.
  ++files_;
  switch (outcome.status) {
    case AnalysisStatus::kChosen:
      ++counts_[outcome.template_name];
      break;
    case AnalysisStatus::kUncertain:
      // The prefix keeps this count apart from the certain choices of the same template: LAW and
      // "(uncertain) LAW" are two keys.
      ++counts_["(uncertain) " + outcome.template_name];
      break;
    case AnalysisStatus::kDefault:
      ++counts_["(default) " + outcome.template_name];
      break;
    case AnalysisStatus::kNone:
      ++counts_["(none)"];
      break;
    case AnalysisStatus::kInputError:
    // Both kinds of error share one counter; the summary does not tell them apart.
    case AnalysisStatus::kFailed:
      ++counts_["(error)"];
      break;
    case AnalysisStatus::kNoDirection:
      ++counts_["(no direction)"];
      break;
  }
}

void TemplateTally::CountFormat(const std::string& format) {
  // Skipping unread files means that the format counts can add up to less than the number of
  // files.
  if (!format.empty()) ++formats_[format];
}

std::string TemplateTally::Summary() const {
  std::string out = "summary: " + std::to_string(files_) + (files_ == 1 ? " file" : " files");
  const char* separator = ": ";
  // The map yields its keys in byte order, so the output does not depend on the order of the
  // files, and keys in brackets come before names that start with a letter.
  for (const auto& [name, count] : counts_) {
    out += separator + TerminalSafe(name) + " " + std::to_string(count);
    separator = ", ";
  }
  // Written only in front of the first format, so the whole formats part vanishes when none was
  // counted.
  separator = "; formats: ";
  for (const auto& [format, count] : formats_) {
    out += separator + format + " " + std::to_string(count);
    separator = ", ";
  }
  return out + "\n";
}
