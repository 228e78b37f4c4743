#pragma once
// forcerun-stage's command line: lint, map and solve over a time table, headless.

namespace forcerun::stagetool {

/// Exit status: 0 done, 1 lint found an error, 2 bad input (named in one line on stderr).
int RunStageTool(int argc, char** argv);

}  // namespace forcerun::stagetool
