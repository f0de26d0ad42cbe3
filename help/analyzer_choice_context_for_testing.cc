// The analyzer choice dialog's help context, for help_files_test.cc.
#include "provider/analyzer_choice_resource.h"

unsigned AnalyzerChoiceHelpContext() { return kAnalyzerChoiceDialogId; }
