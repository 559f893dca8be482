// The report's words in the reader's language. Every sentence of the report
// is written in English in the code and passes through Tr, which looks it up
// in the message catalogue of the language chosen.
#pragma once

namespace zerval::design {

const char* Tr(const char* english);

}  // namespace zerval::design
