#include "tools/vorlex_tmpl/report/analysis_report.h"

#include "tools/vorlex_tmpl/json/json_text.h"

namespace {

std::string JsonList(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + JsonQuote(names[i]);
  return out + "]";
}

std::string Joined(const std::vector<std::string>& names, const char* separator) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : separator) + name;
  return out;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) return false;
    i += length;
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
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string ResultJsonLine(const ReportedResult& reported, bool explain) {
  const AnalysisOutcome& o = reported.result.outcome;
  std::string line = "{\"file\":" + JsonQuote(reported.label);
  if (!IsUtf8(reported.label)) {
    line += ",\"file_bytes\":[";
    for (std::size_t i = 0; i < reported.label.size(); ++i)
      line += (i ? "," : "") + std::to_string(static_cast<unsigned char>(reported.label[i]));
    line += "]";
  }
  line += ",\"status\":" + JsonQuote(AnalysisStatusName(o.status)) +
          ",\"template\":" + (o.template_name.empty() ? "null" : JsonQuote(o.template_name)) +
          ",\"tied\":" + JsonList(o.tied) + ",\"advice\":" + JsonList(o.advice) +
          ",\"message\":" + (o.message.empty() ? "null" : JsonQuote(o.message)) +
          ",\"dir_id\":" +
          (reported.direction ? std::to_string(reported.direction->dir_id) : "null") +
          ",\"direction\":" + (reported.direction ? JsonQuote(reported.direction->folder) : "null");
  if (explain) {
    line += ",\"explain\":[";
    const auto& explanation = reported.result.explanation;
    for (std::size_t i = 0; i < explanation.size(); ++i) {
      const ExplainedSet& set = explanation[i];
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
  for (const std::string& field :
       {reported.label, std::string(AnalysisStatusName(o.status)), o.template_name,
        reported.direction ? reported.direction->folder : std::string(), Joined(o.tied, ","),
        Joined(o.advice, ","), o.message}) {
    line += (first ? "" : "\t") + TsvField(field);
    first = false;
  }
  return line + "\n";
}

std::string ResultText(const ReportedResult& reported, bool explain, bool name_file) {
  const BatchResult& result = reported.result;
  const AnalysisOutcome& o = result.outcome;
  std::string out = name_file ? reported.label + ": " : "";
  const std::string direction =
      reported.direction ? " (direction " + reported.direction->folder + ")" : "";
  switch (o.status) {
    case AnalysisStatus::kChosen:
      out += "template " + o.template_name + direction + "\n";
      break;
    case AnalysisStatus::kDefault:
      out += "no template chosen; default " + o.template_name + direction + "\n";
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
  const std::string indent = name_file ? "  " : "";
  if (!o.tied.empty()) out += indent + "tied: " + Joined(o.tied, ", ") + "\n";
  if (!o.advice.empty()) out += indent + "advice: " + Joined(o.advice, ", ") + "\n";
  if (explain && (o.status == AnalysisStatus::kChosen || o.status == AnalysisStatus::kDefault ||
                  o.status == AnalysisStatus::kNone)) {
    out += indent +
           (result.explanation.empty() ? "no keyword set scored\n" : "keyword sets by weight:\n");
    for (const ExplainedSet& set : result.explanation) {
      out += indent + "  " + std::to_string(set.weight) + "\t" + set.name_tag + "\t" +
             Joined(set.words, ", ") + "\n";
    }
  }
  return out;
}

void TemplateTally::Add(const AnalysisOutcome& outcome) {
  ++files_;
  switch (outcome.status) {
    case AnalysisStatus::kChosen:
      ++counts_[outcome.template_name];
      break;
    case AnalysisStatus::kDefault:
      ++counts_["(default) " + outcome.template_name];
      break;
    case AnalysisStatus::kNone:
      ++counts_["(none)"];
      break;
    case AnalysisStatus::kInputError:
    case AnalysisStatus::kFailed:
      ++counts_["(error)"];
      break;
    case AnalysisStatus::kNoDirection:
      ++counts_["(no direction)"];
      break;
  }
}

std::string TemplateTally::Summary() const {
  std::string out = "summary: " + std::to_string(files_) + (files_ == 1 ? " file" : " files");
  const char* separator = ": ";
  for (const auto& [name, count] : counts_) {
    out += separator + name + " " + std::to_string(count);
    separator = ", ";
  }
  return out + "\n";
}
