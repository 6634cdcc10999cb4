#include "app/Program.h"
#include "pm/run.h"

int main() { return pm::RunProgram(ProgramMain); }
