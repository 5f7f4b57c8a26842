#ifndef PLOVIX_RUN_RUN_MESSAGES_H_
#define PLOVIX_RUN_RUN_MESSAGES_H_

#include <vector>

#include "output/language.h"
#include "run/output_commit.h"
#include "run/run_preparation.h"
#include "text/output_line.h"

namespace plovix {

// Tells on `console` why `preparation` stopped the run: the error line of
// the file at fault, in `language` where it has one, and the reason.
void showPreparationFailure(RunPreparation* preparation, OutputLine* console, Language language);

// Tells on `console` each failed output of `outputs` (in the order they
// were opened) and why; after a commit that began (`commitStarted`) and
// failed half way, also what each file holds now. Whether one failed.
bool showOutputFailures(const std::vector<StagedOutput*>& outputs, bool commitStarted,
                        OutputLine* console, Language language);

}  // namespace plovix

#endif  // PLOVIX_RUN_RUN_MESSAGES_H_
