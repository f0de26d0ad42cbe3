// Helpers for the end-to-end tests of vorlex-tmpl: running the program the
// way a person does (a command line, its exit code and what it printed) in a
// temporary installation, and reading its JSON lines back.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "json/json_value.h"

// Runs "vorlex-tmpl ARGUMENTS" (a shell command line: quote what needs it).
RunResult RunVorlexTmpl(const std::string& arguments);
// The same with only standard output, or only standard error, collected.
RunResult RunVorlexTmplStdout(const std::string& arguments);
RunResult RunVorlexTmplStderr(const std::string& arguments);

// A word for a shell command line: in single quotes, with any single quote
// in it escaped.
std::string ShellQuoted(const std::string& word);

// The shell-quoted path of a sample text of the tests' small demo:
// <fixture>/<folder>/samples/<name>.
std::string FixtureSample(const std::string& folder, const std::string& name);

// The JSON values of the lines of `output` that start with '{' (other lines,
// such as messages and the summary, are skipped). A line that does not
// parse fails the test that called this.
std::vector<vxjson::JsonValue> JsonLines(const std::string& output);

// A member's string, "" when it is missing or not a string.
std::string JsonString(const vxjson::JsonValue& object, std::string_view key);
// A member's array of strings.
std::vector<std::string> JsonStrings(const vxjson::JsonValue& object, std::string_view key);

// The whole file, "" when it cannot be read; writes replace the file.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// One row of a direction's samples/expected.tsv.
struct ExpectedSample {
  std::string file;  // host path of the sample text
  std::string auto_template;
  std::string semi_template;
};

// The rows of <demo>/<folder>/samples/expected.tsv (empty when there is no
// such file).
std::vector<ExpectedSample> ReadExpectedSamples(const std::string& demo, const std::string& folder);
