/*
 * Glues shell command lines around the built program's path for RunCommand, and turns the text
 * that comes back, or that lies in files, into values a test can compare. Arguments are pasted in
 * as they are, so a caller passes paths through ShellQuoted first. JsonLines gives parsed objects,
 * whose members JsonString and JsonStrings then read without failing on an absent key.
 * ReadExpectedSamples builds on ReadFileBytes, so a missing table simply gives no rows.
 */
#include "tests/cli_support/cli_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

RunResult RunVorlexTmpl(const std::string& arguments) {
  return RunCommand(std::string(VORLEX_TMPL_PATH) + " " + arguments);
}

RunResult RunVorlexTmplStdout(const std::string& arguments) {
  return RunCommand("{ " + std::string(VORLEX_TMPL_PATH) + " " + arguments + " 2>/dev/null; }");
}

// Redirections apply from left to right: standard error first takes the place of the collected
// output, and only then is standard output discarded. The other way round both would be lost.
RunResult RunVorlexTmplStderr(const std::string& arguments) {
  return RunCommand("{ " + std::string(VORLEX_TMPL_PATH) + " " + arguments + " 2>&1 >/dev/null; }");
}

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  // The word it's becomes 'it'\''s': close the quotes, add an escaped quote, open them again.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::vector<vxjson::JsonValue> JsonLines(const std::string& output) {
  std::vector<vxjson::JsonValue> values;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != '{') continue;
    vxjson::JsonValue value;
    std::string error;
    // A failed parse is reported without leaving the loop, so later lines keep their index.
    EXPECT_TRUE(vxjson::ParseJson(line, &value, &error)) << error << "\n" << line;
    values.push_back(std::move(value));
  }
  return values;
}

std::string JsonString(const vxjson::JsonValue& object, std::string_view key) {
  const vxjson::JsonValue* member = object.Find(key);
  return member != nullptr && member->kind == vxjson::JsonValue::Kind::kString ? member->text
                                                                                 : "";
}

std::vector<std::string> JsonStrings(const vxjson::JsonValue& object, std::string_view key) {
  std::vector<std::string> strings;
  const vxjson::JsonValue* member = object.Find(key);
  if (member == nullptr) return strings;
  for (const vxjson::JsonValue& item : member->items) strings.push_back(item.text);
  return strings;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<ExpectedSample> ReadExpectedSamples(const std::string& demo,
                                                const std::string& folder) {
  std::vector<ExpectedSample> rows;
  const std::string samples = demo + "/" + folder + "/samples/";
  std::istringstream lines(ReadFileBytes(samples + "expected.tsv"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    // A trailing tab yields no last cell, so a row with an empty third column has two fields and
    // is left out. Columns after the third are ignored.
    if (fields.size() < 3) continue;
    rows.push_back({samples + fields[0], fields[1], fields[2]});
  }
  return rows;
}

std::string FixtureSample(const std::string& folder, const std::string& name) {
  return ShellQuoted(std::string(CLI_DEMO_FIXTURE) + "/" + folder + "/samples/" + name);
}
