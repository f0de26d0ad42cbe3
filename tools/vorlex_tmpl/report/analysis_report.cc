#include "tools/vorlex_tmpl/report/analysis_report.h"

#include <cstdio>

#include "tools/vorlex_tmpl/json/json_text.h"

namespace {

std::string JsonList(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + JsonQuote(names[i]);
  return out + "]";
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

std::string Decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string ConfidenceJson(const AnalysisConfidence& c) {
  if (!c.measured) return "null";
  return "{\"weight\":" + std::to_string(c.weight) + ",\"runner_up\":" +
         std::to_string(c.runner_up) + ",\"words\":" + std::to_string(c.words) +
         ",\"density\":" + Decimal(c.density) + "}";
}

}  // namespace

std::string ConfidenceText(const AnalysisConfidence& c) {
  return "confidence: weight " + std::to_string(c.weight) + ", runner-up " +
         std::to_string(c.runner_up) + ", density " + Decimal(c.density) + " per 1000 words (" +
         std::to_string(c.words) + " words)";
}

std::string ResultJsonLine(const std::string& label, const BatchResult& result, bool explain) {
  const AnalysisOutcome& o = result.outcome;
  std::string line =
      "{\"file\":" + JsonQuote(label) + ",\"status\":" + JsonQuote(AnalysisStatusName(o.status)) +
      ",\"template\":" + (o.template_name.empty() ? "null" : JsonQuote(o.template_name)) +
      ",\"tied\":" + JsonList(o.tied) + ",\"advice\":" + JsonList(o.advice) +
      ",\"message\":" + (o.message.empty() ? "null" : JsonQuote(o.message)) +
      ",\"confidence\":" + ConfidenceJson(result.confidence);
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
  std::string out = name_file ? label + ": " : "";
  switch (o.status) {
    case AnalysisStatus::kChosen:
      out += "template " + o.template_name + "\n";
      break;
    case AnalysisStatus::kUncertain:
      out += "uncertain: template " + o.template_name + "\n";
      break;
    case AnalysisStatus::kDefault:
      out += "no template chosen; default " + o.template_name + "\n";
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
  if (result.confidence.measured) out += indent + ConfidenceText(result.confidence) + "\n";
  if (!o.tied.empty()) out += indent + "tied: " + Joined(o.tied) + "\n";
  if (!o.advice.empty()) out += indent + "advice: " + Joined(o.advice) + "\n";
  if (explain && (o.status == AnalysisStatus::kChosen || o.status == AnalysisStatus::kUncertain ||
                  o.status == AnalysisStatus::kDefault ||
                  o.status == AnalysisStatus::kNone)) {
    out += indent +
           (result.explanation.empty() ? "no keyword set scored\n" : "keyword sets by weight:\n");
    for (const ExplainedSet& set : result.explanation) {
      out += indent + "  " + std::to_string(set.weight) + "\t" + set.name_tag + "\t" +
             Joined(set.words) + "\n";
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
    case AnalysisStatus::kUncertain:
      ++counts_["(uncertain) " + outcome.template_name];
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

std::string TemplateTally::Summary() const {
  std::string out = "summary: " + std::to_string(files_) + (files_ == 1 ? " file" : " files");
  const char* separator = ": ";
  for (const auto& [name, count] : counts_) {
    out += separator + name + " " + std::to_string(count);
    separator = ", ";
  }
  return out + "\n";
}
