// The plan of a run's files from the settings: which input, which outputs,
// in which order, under which names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_plan.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

TEST(RunPlan, NamesTheInputAndTheOutputsTheSettingsAskFor) {
  struct Case {
    const char* name;
    const char* settings;
    const char* input;
    bool bothInputs;
    Names outputs;
  };
  // Without an ngareas line the plan holds no areas file, while the other three outputs fall back
  // to default names, so the first case expects three names and the second four. With both input
  // keys given, fidoconfig wins over ttickcfg: the input is "config" and bothInputs is set.
  const Case cases[] = {
      {"no key", "", "ttick.cfg", false, {"netfile.ctl", "filearea.mec", "CON"}},
      {"every key",
       "ttickcfg in.cfg\nfileareactl a.ctl\nmeccalist b.mec\nasciilist c.txt\n"
       "ngareas d.toml\n",
       "in.cfg",
       false,
       {"a.ctl", "b.mec", "c.txt", "d.toml"}},
      {"Husky input",
       "fidoconfig /etc/husky/config\n",
       "/etc/husky/config",
       false,
       {"netfile.ctl", "filearea.mec", "CON"}},
      {"both inputs",
       "fidoconfig config\nttickcfg ttick.cfg\n",
       "config",
       true,
       {"netfile.ctl", "filearea.mec", "CON"}},
      {"keys in any case",
       "NGAREAS x.toml\nAsciiList list.txt\n",
       "ttick.cfg",
       false,
       {"netfile.ctl", "filearea.mec", "list.txt", "x.toml"}},
  };
  for (const Case& c : cases) {
    SettingsFile settings(c.settings);
    RunSettings run;
    readRunSettings(&settings, &run);
    RunPlan plan = makeRunPlan(run);
    // A null entry ends the whole test, later cases included; the EXPECT lines after it let the
    // loop go on.
    ASSERT_NE(plan.input.entry, nullptr) << c.name;
    EXPECT_EQ(plan.input.name.text, c.input) << c.name;
    EXPECT_EQ(plan.bothInputs, c.bothInputs) << c.name;
    Names outputs;
    for (const PlannedFile& file : plan.outputs) outputs.push_back(file.name.text);
    // Comparing whole vectors checks the number and the order of the outputs as well as their
    // names.
    EXPECT_EQ(outputs, c.outputs) << c.name;
  }
}

}  // namespace
}  // namespace plovix
