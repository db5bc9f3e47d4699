// The solve request behind Enter in D and the compute button.
#pragma once

#include "solver/equation_fields.h"

namespace cubic {

// Parses A from Edit1. For A = 0 runs SolveLowerDegree; otherwise
// SolveByCardano, then SolveApproximately (which ends with
// SolveRemainingQuadratic). Clears no field: a field the path does not write
// keeps its text. A failure ends the request where it happens; the fields
// written before it keep their new texts.
void SolveEquation(EquationFields& fields);

// The same dispatch for an A that the caller has already parsed and stored.
void SolveFor(double a, EquationFields& fields);

}  // namespace cubic
