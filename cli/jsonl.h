// The JSON Lines mode of zerval-calc: one request per input line, one answer
// per output line, in order, in constant memory.
//
//   {"scheme": "bridge", "texts": ["0","0","0","240","200","5","0,2"]}
//     -> {"results":["0,0875","6","0"]}
//   {"scheme": "bridge", "texts": ["abc","0","0","240","200","5","0,2"]}
//     -> {"error":"'abc' is not a valid floating point value","class":"EConvertError"}
//   not json
//     -> {"error":"line 3: ...","class":"input"}
#pragma once

#include <iosfwd>

namespace zerval::cli {

// Returns the exit status: 0, or 2 when some line was not a valid request.
int RunJsonLines(std::istream& in, std::ostream& out, char separator);

}  // namespace zerval::cli
