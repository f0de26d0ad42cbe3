#include "tools/vorlex_tmpl/report/analysis_report.h"

#include "json/json_text.h"
#include "tools/vorlex_tmpl/report/terminal_text.h"

using vxjson::JsonQuote;

namespace {

std::string JsonList(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + JsonQuote(names[i]);
  return out + "]";
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + TerminalSafe(name);
  return out;
}

// ,"format":"docx","encoding":"UTF-8","characters":1234[,"warnings":[...]]
// (null and 0 for a file that could not be read).
std::string DocumentJsonMembers(const BatchResult& result) {
  std::string members =
      ",\"format\":" + (result.format.empty() ? "null" : JsonQuote(result.format)) +
      ",\"encoding\":" + (result.encoding.empty() ? "null" : JsonQuote(result.encoding)) +
      ",\"characters\":" + std::to_string(result.characters);
  if (!result.warnings.empty()) members += ",\"warnings\":" + JsonList(result.warnings);
  return members;
}

}  // namespace

std::string ResultJsonLine(const std::string& label, const BatchResult& result, bool explain) {
  const AnalysisOutcome& o = result.outcome;
  std::string line =
      "{\"file\":" + JsonQuote(label) + ",\"status\":" + JsonQuote(AnalysisStatusName(o.status)) +
      ",\"template\":" + (o.template_name.empty() ? "null" : JsonQuote(o.template_name)) +
      ",\"tied\":" + JsonList(o.tied) + ",\"advice\":" + JsonList(o.advice) +
      ",\"message\":" + (o.message.empty() ? "null" : JsonQuote(o.message));
  line += DocumentJsonMembers(result);
  if (explain) {
    line += ",\"explain\":[";
    for (std::size_t i = 0; i < result.explanation.size(); ++i) {
      const ExplainedSet& set = result.explanation[i];
      line += (i ? "," : "") + std::string("{\"name_tag\":") + JsonQuote(set.name_tag) +
              ",\"weight\":" + std::to_string(set.weight) + ",\"words\":" + JsonList(set.words) +
              "}";
    }
    line += "]";
  }
  return line + "}\n";
}

std::string ResultText(const std::string& label, const BatchResult& result, bool explain,
                       bool name_file) {
  const AnalysisOutcome& o = result.outcome;
  std::string out = name_file ? TerminalSafe(label) + ": " : "";
  switch (o.status) {
    case AnalysisStatus::kChosen:
      out += "template " + TerminalSafe(o.template_name) + "\n";
      break;
    case AnalysisStatus::kDefault:
      out += "no template chosen; default " + TerminalSafe(o.template_name) + "\n";
      break;
    case AnalysisStatus::kNone:
      out += "no template chosen\n";
      break;
    case AnalysisStatus::kInputError:
    case AnalysisStatus::kFailed:
      out += o.message + "\n";
      break;
  }
  const std::string indent = name_file ? "  " : "";
  for (const std::string& warning : result.warnings) out += indent + "warning: " + warning + "\n";
  if (!o.tied.empty()) out += indent + "tied: " + Joined(o.tied) + "\n";
  if (!o.advice.empty()) out += indent + "advice: " + Joined(o.advice) + "\n";
  if (explain && (o.status == AnalysisStatus::kChosen || o.status == AnalysisStatus::kDefault ||
                  o.status == AnalysisStatus::kNone)) {
    out += indent + "read as " + result.format +
           (result.encoding.empty() ? "" : " (" + result.encoding + ")") + ", " +
           std::to_string(result.characters) + " characters\n";
    out += indent +
           (result.explanation.empty() ? "no keyword set scored\n" : "keyword sets by weight:\n");
    for (const ExplainedSet& set : result.explanation) {
      out += indent + "  " + std::to_string(set.weight) + "\t" + TerminalSafe(set.name_tag) +
             "\t" + Joined(set.words) + "\n";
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
  }
}

void TemplateTally::CountFormat(const std::string& format) {
  if (!format.empty()) ++formats_[format];
}

std::string TemplateTally::Summary() const {
  std::string out = "summary: " + std::to_string(files_) + (files_ == 1 ? " file" : " files");
  const char* separator = ": ";
  for (const auto& [name, count] : counts_) {
    out += separator + TerminalSafe(name) + " " + std::to_string(count);
    separator = ", ";
  }
  separator = "; formats: ";
  for (const auto& [format, count] : formats_) {
    out += separator + format + " " + std::to_string(count);
    separator = ", ";
  }
  return out + "\n";
}
