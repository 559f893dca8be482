#include "words.h"

namespace zerval::design {

const char* Tr(const char* english) {
    return english;
}

}  // namespace zerval::design
