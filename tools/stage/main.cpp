// forcerun-stage: answers about the time table's stages for designers, headless.

#include "stage/StageCommands.h"

int main(int argc, char** argv) {
    return forcerun::stagetool::RunStageTool(argc, argv);
}
