/*
 * Hands the command line to RunGavtool and returns its result as the exit status.
 */
#include "tools/gavtool/gavtool.h"

int main(int argc, char** argv) {
  return gav::tool::RunGavtool(argc, argv);
}
