/*
 * Registers the analyzer options on a command and works out the kind from them. Parsing writes
 * into the AnalyzerChoice itself, so it must outlive the parse, and Kind is meaningful only
 * afterwards.
 */
#include "tools/vorlex_tmpl/batch/analyzer_options.h"

#include "tools/vorlex_tmpl/batch/kind_setting.h"
#include "tools/vorlex_tmpl/cli/command_set.h"

AnalyzerKind AnalyzerChoice::Kind() const {
  if (!kind) return StoredAnalyzerKind(client);
  // The option check admits just auto and semi, so anything but semi means auto.
  return *kind == "semi" ? AnalyzerKind::kSemi : AnalyzerKind::kAuto;
}

void AddAnalyzerChoiceOptions(CLI::App* command, AnalyzerChoice* choice, const char* dir_help) {
  command
      ->add_option("--kind", choice->kind,
                   "the analyzer: auto or semi (default: the kind `setup` chose, else auto)")
      ->type_name("auto|semi")
      ->check(OneOf({"auto", "semi"}));
  command->add_option("--dir", choice->dir, dir_help)->type_name("DIRID|NAME");
  command->add_option("--client", choice->client, "the client name the analyzer is set up for")
      ->type_name("NAME");
}
