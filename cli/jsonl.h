// The JSON Lines mode of zerval-calc: one request per input line, one answer
// per output line, in order, in bounded memory.
//
//   {"scheme": "bridge", "texts": ["0","0","0","240","200","5","0,2"]}
//     -> {"results":["0,0875","6","0"]}
//   {"scheme": "bridge", "texts": ["abc","0","0","240","200","5","0,2"]}
//     -> {"error":"'abc' is not a valid floating point value","class":"EConvertError"}
//   not json
//     -> {"error":"line 3: not valid JSON at byte 1","class":"input"}
#pragma once

namespace zerval::cli {

// Reads requests from the descriptor in_fd until its end and answers them on
// out_fd, which it closes. Returns the exit status: kSuccess, or
// kUsageOrBadRequest when some line was not a valid request, or
// kInputOutputFailed (after saying why on stderr) when a read or a write
// failed; it stops at the first such failure.
int RunJsonLines(int in_fd, int out_fd, char separator);

}  // namespace zerval::cli
