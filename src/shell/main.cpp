/*
 * Runs the command-line tool when asked, otherwise the editor.
 */
#include "shell/cli.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    if (auto exitCode = karven::runCommandLineTool(argc, argv)) return *exitCode;
    return karven::runEditor(argc, argv);
}
