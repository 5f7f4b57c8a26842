// plovix --list-files, end to end with the built program: every file a run
// reads and writes and every folder it writes in, absolute, as a systemd
// drop-in needs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

TEST(ListFiles, NamesEveryFileAndFolderOfARun) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string settings;  // empty: the Husky example's
    bool ttick;            // a ttick.cfg is there
    int exitStatus;
    std::string out;  // "D" stands for the folder of the case
    std::string err;
  };
  // Outputs that share a folder give one folder line, as the three in D do. /dev/null is listed as
  // an output but adds no folder, and an output set to none is left out. With an input missing the
  // list is still printed, but the status is 1; a wrong command line gives status 2 and no list.
  const Case cases[] = {
      {"the Husky example with its include",
       {"--list-files", "husky.cfg"},
       "",
       false,
       0,
       "input D/husky.cfg\ninput D/husky/config\ninput D/husky/fileareas\n"
       "output D/netfile.ctl\noutput D/filearea.mec\noutput D/arealist.txt\nfolder D\n",
       ""},
      {"folders, an output off, a stream, the terminal and the log",
       {"--list-files"},
       "fileareactl out/netfile.ctl\nmeccalist none\nngareas /dev/null\n"
       "numberfile out/numbers\nlogfile logs/plovix.log\n",
       true,
       0,
       "input D/plovix.cfg\ninput D/ttick.cfg\noutput D/out/netfile.ctl\noutput /dev/null\n"
       "output D/out/numbers\noutput D/logs/plovix.log\nfolder D/out\nfolder D/logs\n",
       ""},
      {"an input that is missing",
       {"--list-files", "plovix.cfg"},
       "meccalist none\n",
       false,
       1,
       "input D/plovix.cfg\ninput D/ttick.cfg\noutput D/netfile.ctl\nfolder D\n",
       "plovix: ttick.cfg: No such file or directory\r\n"},
      {"two settings files",
       {"--list-files", "a", "b"},
       "",
       false,
       2,
       "",
       "plovix: --list-files takes at most one settings file name\r\n"
       "Usage: plovix [-q] [--check] [--] [SETTINGS-FILE]\r\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.makeDirectory("out");
    dir.makeDirectory("logs");
    dir.makeDirectory("husky");
    // The last case has empty settings too and so gets the Husky files, which makes no difference:
    // it is refused for its two names.
    if (c.settings.empty()) {
      std::string examples = testDataPath("../../examples");
      dir.writeFile("husky.cfg", readFileBytes(examples + "/husky.cfg").value_or(""));
      for (const char* file : {"config", "fileareas"}) {
        dir.writeFile(std::string("husky/") + file,
                      readFileBytes(examples + "/husky/" + file).value_or(""));
      }
    } else {
      dir.writeFile("plovix.cfg", c.settings);
    }
    if (c.ttick) dir.writeFile("ttick.cfg", "Area A /f A\n");
    ProgramRun run = dir.run(c.arguments);
    // The expected paths are resolved ones, so symbolic links on the way to the scratch folder
    // have to be followed here.
    std::string folder = std::filesystem::canonical(dir.path()).string();
    std::string out = c.out;
    // Stepping over the inserted path keeps a D inside the folder's own name from being replaced
    // again and again. With the folder /tmp/x, the D of "input D/a" is found at 6 and the search
    // goes on at 12. The expected texts must hold no other capital D.
    for (size_t at = out.find('D'); at != std::string::npos; at = out.find('D', at)) {
      out.replace(at, 1, folder);
      at += folder.size();
    }
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name;
    EXPECT_EQ(run.out, out) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
  }
}

}  // namespace
}  // namespace plovix
