// zerval-calc report: the design report for one set of field texts.
#pragma once

namespace zerval::cli {

// argv[0] is "report". Returns the exit status: 0 when the report was
// written, 1 when the calculation failed or the output could not be
// written, 2 on a usage error.
int RunReport(int argc, char** argv);

}  // namespace zerval::cli
