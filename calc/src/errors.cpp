/*
 * Builds the conversion error's message by quoting the rejected text whole.
 */
#include "zerval/errors.h"

namespace zerval {

EConvertError::EConvertError(const std::string& text)
    : Exception("'" + text + "' is not a valid floating point value") {}

}  // namespace zerval
