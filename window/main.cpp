/*
 * Hands the command line to RunCalculator, whose result becomes the exit code.
 */
#include "window/start_up.h"

int main(int argc, char** argv) { return cubic::RunCalculator(argc, argv); }
